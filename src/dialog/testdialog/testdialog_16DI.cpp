/*
 * Configures the shared digital test dialog for 16 inputs, no outputs and two channels a row.
 */
#include "dialog/testdialog/testdialog_16DI.h"

namespace {
const DigitalChannelMix_t kMix{16, 0, 2};
}

CTestDialog_16DI::CTestDialog_16DI(QString devMac, QWidget *parent)
    : CDigitalTestDialog(devMac, kMix, parent)
{
}

CTestDialog_16DI::CTestDialog_16DI(int modbusID, QWidget *parent)
    : CDigitalTestDialog(modbusID, kMix, parent)
{
}
