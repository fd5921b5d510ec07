/*
 * Configures the shared page for eight switches, two to a row; the DR08 page inherits this
 * constructor, so changes here reach it too.
 */
#ifndef TESTDIALOG_TRELM_DT08_H
#define TESTDIALOG_TRELM_DT08_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the DT08 sub-module: 8 transistor outputs.
class CTestDialog_Trelm_DT08 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_DT08(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmDigitalMix(0, 8, 2), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_DT08_H
