#ifndef TESTDIALOG_TRELM_DEVICE_H
#define TESTDIALOG_TRELM_DEVICE_H

#include <QString>
#include <QVector>

#include "common/common.h"
#include "modbus/modbuspoller.h"
#include "dialog/channelpanel/channelpanel.h"

class QKeyEvent;
class QLabel;
class QVBoxLayout;

// What the analog inputs of a sub-module measure; it decides the widget, the texts and
// how a reading is shown.
enum class TrelmAnalogInput {
    Current,      // 0-20 mA, value fields
    Ntc,          // thermistors, value-and-lamp labels
    Rtd,          // resistance thermometers, as Ntc
    Thermocouple, // thermocouples, as Ntc but with their own fault codes
};

// The channels of one sub-module. Each kind is counted from the page's start address of
// that kind; the gateway window moves its running addresses on by these counts.
struct TrelmChannelMix_t {
    int digitalInputs = 0;
    int digitalOutputs = 0;
    int pairsPerRow = 2; // label-widget pairs per row of the digital grids
    // The output range of the 8-output and the input-and-output sub-modules starts with a
    // blank: " [ DQ:0...]".
    bool blankBeforeOutputRange = true;
    int analogInputs = 0;
    TrelmAnalogInput analogInputKind = TrelmAnalogInput::Current;
    int analogOutputs = 0;
};

// Lamps and switches.
TrelmChannelMix_t trelmDigitalMix(int inputs, int outputs, int pairsPerRow, bool blankBeforeOutputRange = true);
// Input registers of one kind and holding registers.
TrelmChannelMix_t trelmAnalogMix(int inputs, TrelmAnalogInput kind, int outputs);

// One sub-module page of the gateway test window. The page is built from its channel
// mix: lamps for discrete inputs, switches for coils, value fields (or value-and-lamp
// labels) for input registers, editable fields for holding registers, each panel headed
// by its kind and address range. It polls through its own engine while it is the
// current page; its frames and monitor lines leave through its signals, which the
// gateway window relays, and the gateway window hands it the replies (reveModbusCmd:
// only intact frames of the gateway's unit, each an answer whatever it holds). Widgets, decoding and writes are
// those of every channel panel (CChannelPanel).
//
// The page classes only name their mix:
//   CTestDialog_Trelm_DT08::CTestDialog_Trelm_DT08(int modbusID, ModbusStartAddr_t a, QWidget *p)
//       : CTestDialog_Trelm_Device(modbusID, a, kMix, p) {}
class CTestDialog_Trelm_Device : public CChannelPanel
{
    Q_OBJECT
public:
    // The engine's settings for every page: seven missed replies end the test, a reply
    // may be longer than its byte count asks, a write never throws away another.
    static ModbusPollSettings_t pollSettings();

    ~CTestDialog_Trelm_Device() override;

    const TrelmChannelMix_t &channelMix() const { return mMix; }
    const ModbusStartAddr_t &startAddresses() const { return mModbusStartAddr; }
    // The start addresses of a sub-module listed after this one.
    ModbusStartAddr_t nextStartAddresses() const;

    // The 0-20 mA input fields, in channel order (empty where the page has none).
    const QVector<QLineEdit *> &inputFields() const { return m_pADI; }
    // The panel headers, top to bottom.
    QStringList headerTexts() const;

public slots:
    // The text is not used. The first frame leaves at once, then one per 300 ms.
    virtual void startTest(QString info);
    // Stops the ticks only: queue, widgets and the count of missed replies stay.
    virtual void stopTest();
    // Does nothing: the gateway window holds the test connection, and a page polls when
    // it is chosen (startTest).
    void showConnectStatus(QString statusInfo) override;

protected:
    CTestDialog_Trelm_Device(int modbusID, const ModbusStartAddr_t &modbusStartAddr,
                             const TrelmChannelMix_t &mix, QWidget *parent);

    // Escape belongs to the gateway window: a page is part of it, not a dialog of its own.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void initWindow();
    QWidget *createDigitalBody();
    QWidget *createAnalogInputBody();
    QWidget *createAnalogOutputBody();
    QVector<ModbusRead_t> readSet();
    QLabel *addHeader(QVBoxLayout *layout, const char *kind, const QString &range);

    void showTemperatures(const QByteArray &data);

    const TrelmChannelMix_t mMix;
    const ModbusStartAddr_t mModbusStartAddr;
    QVector<QLabel *> mHeaders;
};

#endif // TESTDIALOG_TRELM_DEVICE_H
