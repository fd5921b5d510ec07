/*
 * Configures the shared digital test dialog for 16 inputs but only eight outputs, two channels a
 * row.
 */
#include "dialog/testdialog/testdialog_16DI8DO.h"

namespace {
const DigitalChannelMix_t kMix{16, 8, 2};
}

CTestDialog_16DI8DO::CTestDialog_16DI8DO(QString devMac, QWidget *parent)
    : CDigitalTestDialog(devMac, kMix, parent)
{
}

CTestDialog_16DI8DO::CTestDialog_16DI8DO(int modbusID, QWidget *parent)
    : CDigitalTestDialog(modbusID, kMix, parent)
{
}
