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
    // Header and channel label prefix of the temperature panel; nullptr: the thermistor
    // texts.
    const char *temperatureHeader = nullptr;
    const char *temperaturePrefix = nullptr;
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
    // How an RTU reply's length is held against its byte count (the eight-channel
    // modules' windows take the data from the front of a frame at least that long).
    RtuReplyLength rtuReplyLength = RtuReplyLength::Exact;
    // A register write keeps the writes still queued (ModbusPollSettings_t).
    bool keepQueuedWrites = false;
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
    // For windows that place the analog panels among panels of their own: nothing is
    // built; the subclass lays out createAnalogPanels() and polls analogReads().
    CAnalogTestDialog(const QString &devMac, const ModbusPollSettings_t &settings, QWidget *parent);
    CAnalogTestDialog(int modbusID, const ModbusPollSettings_t &settings, QWidget *parent);

    // The panels of a mix; nullptr for a kind it does not have (no switch without inputs).
    struct AnalogPanels_t {
        QRadioButton *valueSwitch = nullptr;
        QWidget *temperatures = nullptr;
        QWidget *currents = nullptr;
        QWidget *outputs = nullptr;
    };
    AnalogPanels_t createAnalogPanels(const AnalogChannelMix_t &mix);
    // The input-register read, then the read-back of the outputs (where the mix has them).
    QVector<ModbusRead_t> analogReads(const AnalogChannelMix_t &mix);
    static ModbusPollSettings_t pollSettings(const AnalogChannelMix_t &mix);

private:
    void build(const AnalogChannelMix_t &mix);
    void showInputs(const AnalogChannelMix_t &mix, const QByteArray &data);
};

#endif // TESTDIALOGANALOG_H
