/*
 * Configures the shared page for eight NTC channels, read together as eight input registers and
 * shown as temperature labels with a circuit status.
 */
#ifndef TESTDIALOG_TRELM_AN08_H
#define TESTDIALOG_TRELM_AN08_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the AN08 sub-module: 8 thermistor inputs.
class CTestDialog_Trelm_AN08 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_AN08(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmAnalogMix(8, TrelmAnalogInput::Ntc, 0), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_AN08_H
