#ifndef TESTDIALOG_8ADI_H
#define TESTDIALOG_8ADI_H

#include "dialog/testdialog/testdialoganalog.h"

// Test window of the 8ADI module (and of the 8ADVI): eight 0-20 mA inputs.
class CTestDialog_8ADI : public CAnalogTestDialog
{
    Q_OBJECT
public:
    CTestDialog_8ADI(QString devMac, QWidget *parent = nullptr);
    CTestDialog_8ADI(int modbusID, QWidget *parent = nullptr);
};

// The 8ADI's inputs, which the other modules with eight currents share: ADI0-ADI7 in
// input registers 0-7, unsigned.
AnalogChannelMix_t channelMix_8ADI();

#endif // TESTDIALOG_8ADI_H
