/*
 * Configures the shared digital test dialog for 32 outputs, four channels a row, with its own
 * Modbus failure text.
 */
#include "dialog/testdialog/testdialog_32DO.h"

namespace {
const DigitalChannelMix_t kMix{0, 32, 4, "Modbus通信失败，请检查网络配置！"};
}

CTestDialog_32DO::CTestDialog_32DO(QString devMac, QWidget *parent)
    : CDigitalTestDialog(devMac, kMix, parent)
{
}

CTestDialog_32DO::CTestDialog_32DO(int modbusID, QWidget *parent)
    : CDigitalTestDialog(modbusID, kMix, parent)
{
}
