/*
 * Configures the shared digital test dialog for 16 inputs and 16 outputs, two channels a row.
 */
#include "dialog/testdialog/testdialog_16DI16DO.h"

namespace {
const DigitalChannelMix_t kMix{16, 16, 2};
}

CTestDialog_16DI16DO::CTestDialog_16DI16DO(QString devMac, QWidget *parent)
    : CDigitalTestDialog(devMac, kMix, parent)
{
}

CTestDialog_16DI16DO::CTestDialog_16DI16DO(int modbusID, QWidget *parent)
    : CDigitalTestDialog(modbusID, kMix, parent)
{
}
