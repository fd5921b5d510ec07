/*
 * Configures the shared page for sixteen lamps, two to a row, and moves the following sub-module's
 * digital input start on by sixteen.
 */
#ifndef TESTDIALOG_TRELM_DE16_H
#define TESTDIALOG_TRELM_DE16_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the DE16 sub-module: 16 digital inputs.
class CTestDialog_Trelm_DE16 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_DE16(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmDigitalMix(16, 0, 2), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_DE16_H
