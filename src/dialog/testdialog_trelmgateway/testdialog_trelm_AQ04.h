/*
 * Configures the shared page for four outputs, read back from holding registers; the Current
 * argument is unused because the input count is zero.
 */
#ifndef TESTDIALOG_TRELM_AQ04_H
#define TESTDIALOG_TRELM_AQ04_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the AQ04 sub-module: 4 analog outputs.
class CTestDialog_Trelm_AQ04 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_AQ04(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmAnalogMix(0, TrelmAnalogInput::Current, 4), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_AQ04_H
