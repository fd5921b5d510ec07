#ifndef TESTDIALOG_TRELM_DT32_H
#define TESTDIALOG_TRELM_DT32_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the DT32 sub-module: 16 digital inputs and 16 transistor outputs.
class CTestDialog_Trelm_DT32 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_DT32(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmDigitalMix(16, 16, 4), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_DT32_H
