/*
 * Configures the shared page for two outputs; with zero inputs, the Current argument has no effect
 * and no input panel is built.
 */
#ifndef TESTDIALOG_TRELM_AQ02_H
#define TESTDIALOG_TRELM_AQ02_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the AQ02 sub-module: 2 analog outputs.
class CTestDialog_Trelm_AQ02 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_AQ02(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmAnalogMix(0, TrelmAnalogInput::Current, 2), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_AQ02_H
