/*
 * Configures the shared page for four NTC channels, labelled NTC0 to NTC3, whose registers carry
 * tenths of a degree or a fault code.
 */
#ifndef TESTDIALOG_TRELM_AN04_H
#define TESTDIALOG_TRELM_AN04_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the AN04 sub-module: 4 thermistor inputs.
class CTestDialog_Trelm_AN04 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_AN04(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmAnalogMix(4, TrelmAnalogInput::Ntc, 0), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_AN04_H
