/*
 * Configures the shared page for four current inputs and no outputs, giving two rows of two fields
 * filled by one read of four input registers.
 */
#ifndef TESTDIALOG_TRELM_AE04_H
#define TESTDIALOG_TRELM_AE04_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the AE04 sub-module: 4 current inputs, 0-20 mA.
class CTestDialog_Trelm_AE04 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_AE04(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmAnalogMix(4, TrelmAnalogInput::Current, 0), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_AE04_H
