#ifndef TESTDIALOG_TRELM_AM08_H
#define TESTDIALOG_TRELM_AM08_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the AM08 sub-module: 4 current inputs and 4 analog outputs.
class CTestDialog_Trelm_AM08 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_AM08(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmAnalogMix(4, TrelmAnalogInput::Current, 4), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_AM08_H
