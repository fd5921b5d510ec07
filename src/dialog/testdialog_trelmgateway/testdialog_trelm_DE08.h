/*
 * Configures the shared page for eight lamps, two to a row, with no switches, so its read set
 * holds just the lamp read.
 */
#ifndef TESTDIALOG_TRELM_DE08_H
#define TESTDIALOG_TRELM_DE08_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the DE08 sub-module: 8 digital inputs.
class CTestDialog_Trelm_DE08 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_DE08(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmDigitalMix(8, 0, 2), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_DE08_H
