/*
 * Configures the shared page for eight current inputs in four rows of two, and moves the following
 * sub-module's analog input start on by eight.
 */
#ifndef TESTDIALOG_TRELM_AE08_H
#define TESTDIALOG_TRELM_AE08_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the AE08 sub-module: 8 current inputs, 0-20 mA.
class CTestDialog_Trelm_AE08 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_AE08(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmAnalogMix(8, TrelmAnalogInput::Current, 0), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_AE08_H
