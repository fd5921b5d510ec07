/*
 * Configures the shared page for four thermocouple channels, where raw 32000 marks a broken
 * circuit, unlike NTC and RTD, which use it for a short.
 */
#ifndef TESTDIALOG_TRELM_AT04_H
#define TESTDIALOG_TRELM_AT04_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the AT04 sub-module: 4 thermocouple inputs.
class CTestDialog_Trelm_AT04 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_AT04(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmAnalogMix(4, TrelmAnalogInput::Thermocouple, 0), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_AT04_H
