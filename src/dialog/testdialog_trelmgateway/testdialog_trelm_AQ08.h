/*
 * Configures the shared page for eight outputs in four rows of two; the input kind is only a
 * filler beside a zero count.
 */
#ifndef TESTDIALOG_TRELM_AQ08_H
#define TESTDIALOG_TRELM_AQ08_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the AQ08 sub-module: 8 analog outputs.
class CTestDialog_Trelm_AQ08 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_AQ08(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmAnalogMix(0, TrelmAnalogInput::Current, 8), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_AQ08_H
