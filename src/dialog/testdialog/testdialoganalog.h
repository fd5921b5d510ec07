#ifndef TESTDIALOGANALOG_H
#define TESTDIALOGANALOG_H

#include "dialog/testdialog/testdialogbase.h"

// The channel mix of an analog, temperature or analog output module and where its
// channels sit in the module's registers.
struct AnalogChannelMix_t {
    // Input registers read with function 04 from 0; 0: the module has no inputs.
    int inputRegisters = 0;
    // Thermistors: temperatures in input registers 0..n-1, sensor states from
    // temperatureStatusFirst on.
    int temperatures = 0;
    int temperatureStatusFirst = 0;
    // 0-20 mA inputs from input register currentFirst on, read as unsigned or (the
    // thermistor modules) as two's complement.
    int currents = 0;
    int currentFirst = 0;
    int currentPairsPerRow = 2;
    bool signedCurrents = false;
    // Outputs: holding registers 0..n-1, read back with function 03 and written with 06.
    int outputs = 0;
    // The 4AQ's output panel has a button for its header.
    bool outputButtonHeader = false;
};

// The analog input, temperature and analog output module windows: the raw/actual switch
// above the input panels (thermistors and currents side by side), the output panel below;
// polled with one input-register read and then one holding-register read. Finishing an
// output edit writes that register.
class CAnalogTestDialog : public CTestDialogBase
{
    Q_OBJECT
protected:
    CAnalogTestDialog(const QString &devMac, const AnalogChannelMix_t &mix, QWidget *parent);
    CAnalogTestDialog(int modbusID, const AnalogChannelMix_t &mix, QWidget *parent);

private:
    void build(const AnalogChannelMix_t &mix);
    void showInputs(const AnalogChannelMix_t &mix, const QByteArray &data);
};

#endif // TESTDIALOGANALOG_H
