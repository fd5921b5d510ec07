#ifndef TESTDIALOG_TRELM_AM16_H
#define TESTDIALOG_TRELM_AM16_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the AM16 sub-module: 8 current inputs and 8 analog outputs.
class CTestDialog_Trelm_AM16 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_AM16(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmAnalogMix(8, TrelmAnalogInput::Current, 8), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_AM16_H
