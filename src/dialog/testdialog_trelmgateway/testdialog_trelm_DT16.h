#ifndef TESTDIALOG_TRELM_DT16_H
#define TESTDIALOG_TRELM_DT16_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the DT16 sub-module: 8 digital inputs and 8 transistor outputs.
class CTestDialog_Trelm_DT16 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_DT16(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmDigitalMix(8, 8, 2), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_DT16_H
