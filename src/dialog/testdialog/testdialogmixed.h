#ifndef TESTDIALOGMIXED_H
#define TESTDIALOGMIXED_H

#include "dialog/testdialog/testdialoganalog.h"

// The channel mix of a module with digital inputs and outputs beside its analog ones.
struct MixedChannelMix_t {
    int digitalInputs = 0;
    int digitalOutputs = 0;
    AnalogChannelMix_t analog;
};

// The mixed module windows: the raw/actual switch on top, the digital input and output
// panels in the row below it, and the module's two analog panels (of thermistors,
// currents and outputs, in that order) in the bottom row. Polled with the coil read,
// the discrete-input read, then the analog reads; a switch click writes its coil, a
// finished output edit its register.
class CMixedTestDialog : public CAnalogTestDialog
{
    Q_OBJECT
protected:
    CMixedTestDialog(const QString &devMac, const MixedChannelMix_t &mix, QWidget *parent);
    CMixedTestDialog(int modbusID, const MixedChannelMix_t &mix, QWidget *parent);

private:
    void build(const MixedChannelMix_t &mix);
};

#endif // TESTDIALOGMIXED_H
