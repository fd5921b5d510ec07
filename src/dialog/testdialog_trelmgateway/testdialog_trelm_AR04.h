/*
 * Configures the shared page for four RTD channels, where raw -32000 marks a broken circuit and
 * 32000 a shorted one, not a temperature.
 */
#ifndef TESTDIALOG_TRELM_AR04_H
#define TESTDIALOG_TRELM_AR04_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the AR04 sub-module: 4 resistance thermometer inputs.
class CTestDialog_Trelm_AR04 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_AR04(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmAnalogMix(4, TrelmAnalogInput::Rtd, 0), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_AR04_H
