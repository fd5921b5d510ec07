/*
 * Configures the shared digital test dialog for 16 outputs and no inputs, with its own Modbus
 * failure text.
 */
#include "dialog/testdialog/testdialog_16DO.h"

namespace {
const DigitalChannelMix_t kMix{0, 16, 2, "Modbus通信失败，请检查网络配置！"};
}

CTestDialog_16DO::CTestDialog_16DO(QString devMac, QWidget *parent)
    : CDigitalTestDialog(devMac, kMix, parent)
{
}

CTestDialog_16DO::CTestDialog_16DO(int modbusID, QWidget *parent)
    : CDigitalTestDialog(modbusID, kMix, parent)
{
}
