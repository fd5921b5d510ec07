#ifndef TESTDIALOGDIGITAL_H
#define TESTDIALOGDIGITAL_H

#include "dialog/testdialog/testdialogbase.h"

// The channel mix of a digital module: lamps for its discrete inputs, switches for its
// coils, both counted from address 0.
struct DigitalChannelMix_t {
    int inputs = 0;
    int outputs = 0;
    int pairsPerRow = 2;
    // The time-out text; nullptr keeps the usual one.
    const char *lostMessage = nullptr;
    // How an RTU reply's length is held against its byte count (the eight-channel
    // modules' windows take the data from the front of a frame at least that long).
    RtuReplyLength rtuReplyLength = RtuReplyLength::Exact;
    // A register write keeps the writes still queued (ModbusPollSettings_t).
    bool keepQueuedWrites = false;
};

// The digital module windows: an input panel of lamps and an output panel of switches
// side by side (or the one panel a module has), polled with a coil read and then a
// discrete-input read; a click on a switch writes that coil.
class CDigitalTestDialog : public CTestDialogBase
{
    Q_OBJECT
protected:
    CDigitalTestDialog(const QString &devMac, const DigitalChannelMix_t &mix, QWidget *parent);
    CDigitalTestDialog(int modbusID, const DigitalChannelMix_t &mix, QWidget *parent);

private:
    static ModbusPollSettings_t pollSettings(const DigitalChannelMix_t &mix);
    void build(const DigitalChannelMix_t &mix);
};

#endif // TESTDIALOGDIGITAL_H
