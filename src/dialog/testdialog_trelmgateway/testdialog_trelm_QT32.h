/*
 * Configures the shared page for thirty-two switches, four to a row, with no blank before the
 * heading's range; the QR32 page inherits it.
 */
#ifndef TESTDIALOG_TRELM_QT32_H
#define TESTDIALOG_TRELM_QT32_H

#include "dialog/testdialog_trelmgateway/testdialog_trelm_device.h"

// Page of the QT32 sub-module: 32 transistor outputs.
class CTestDialog_Trelm_QT32 : public CTestDialog_Trelm_Device
{
    Q_OBJECT
public:
    CTestDialog_Trelm_QT32(int modbusID, ModbusStartAddr_t modbusStartAddr, QWidget *parent = nullptr)
        : CTestDialog_Trelm_Device(modbusID, modbusStartAddr, trelmDigitalMix(0, 32, 4, false), parent)
    {
    }
};

#endif // TESTDIALOG_TRELM_QT32_H
