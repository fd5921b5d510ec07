/*
 * Configures the shared digital test dialog for 32 inputs, no outputs and four channels a row.
 */
#include "dialog/testdialog/testdialog_32DI.h"

namespace {
const DigitalChannelMix_t kMix{32, 0, 4};
}

CTestDialog_32DI::CTestDialog_32DI(QString devMac, QWidget *parent)
    : CDigitalTestDialog(devMac, kMix, parent)
{
}

CTestDialog_32DI::CTestDialog_32DI(int modbusID, QWidget *parent)
    : CDigitalTestDialog(modbusID, kMix, parent)
{
}
