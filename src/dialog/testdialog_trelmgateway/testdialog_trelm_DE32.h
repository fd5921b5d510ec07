/*
 * Configures the shared page for thirty-two lamps, four to a row, which keeps the grid at eight
 * rows, as with sixteen lamps in pairs.
 */
#ifndef TESTDIALOG_TRELM_DE32_H
#define TESTDIALOG_TRELM_DE32_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the DE32 sub-module: 32 digital inputs.
class CTestDialog_Trelm_DE32 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_DE32(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmDigitalMix(32, 0, 4), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_DE32_H
