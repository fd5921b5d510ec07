/*
 * Configures the shared page for sixteen switches, two to a row; the false argument drops the
 * blank before the address range in the heading.
 */
#ifndef TESTDIALOG_TRELM_QT16_H
#define TESTDIALOG_TRELM_QT16_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the QT16 sub-module: 16 transistor outputs.
class CTestDialog_Trelm_QT16 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_QT16(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmDigitalMix(0, 16, 2, false), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_QT16_H
