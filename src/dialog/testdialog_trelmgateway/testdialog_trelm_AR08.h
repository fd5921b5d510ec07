/*
 * Configures the shared page for eight RTD channels, labelled RTD0 to RTD7 in four rows of two and
 * polled with one input-register read.
 */
#ifndef TESTDIALOG_TRELM_AR08_H
#define TESTDIALOG_TRELM_AR08_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the AR08 sub-module: 8 resistance thermometer inputs.
class CTestDialog_Trelm_AR08 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_AR08(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmAnalogMix(8, TrelmAnalogInput::Rtd, 0), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_AR08_H
