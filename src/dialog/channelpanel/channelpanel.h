#ifndef CHANNELPANEL_H
#define CHANNELPANEL_H

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVector>

#include "dialog/channelpanel/testwindow.h"
#include "modbus/modbuspoller.h"

class QGridLayout;
class QLineEdit;
class QRadioButton;
class CCircleLight;
class CSwitchButton;
class CValueStatusLabel;

// The channels of one Modbus unit on screen, polled through its own engine: what the
// module test windows (CTestDialogBase) and the gateway's sub-module pages
// (CTestDialog_Trelm_Device) are both built on. It holds the poller and relays its
// frames and monitor lines, the lamps, switches, value fields and the raw/actual
// switch with their decoding, the coil and register writes of the switches and output
// fields, and the box that ends the test when the unit stops answering.
//
// Where the panel sits is the subclass's business: it builds its own frame and
// headers and places the grids and fields made here. The frames and monitor lines leave
// through the signals of CTestWindow.
class CChannelPanel : public CTestWindow
{
    Q_OBJECT
public:
    ~CChannelPanel() override;

    CModbusPoller *poller() const { return mPoller; }

    // The channel widgets, in channel order (empty where there are none).
    const QVector<CCircleLight *> &lamps() const { return mCircleLight; }
    const QVector<CSwitchButton *> &switches() const { return mSwitchButton; }
    const QVector<CValueStatusLabel *> &temperatureLabels() const { return m_pNTC; }
    const QVector<QLineEdit *> &outputEdits() const { return m_pAQ; }
    QRadioButton *valueSwitch() const { return m_pValueSwitchBtn; }

public slots:
    // Every received chunk; an accepted reply goes to the decode of its read.
    void reveModbusCmd(QByteArray cmd) override;
    void reveTimeout();
    void sendModbusCmd();
    // checkedChanged(bool) of every switch: one coil write for that channel.
    void changeDoutState(bool state);
    // editingFinished() of every output field: one register write for that channel.
    void changeAqValue();
    // The raw/actual switch: relabels itself; the next reply shows the new form.
    void onValueSwitchBtn(bool state);

protected:
    // Switch k writes coil firstCoil + k, output field k holding register
    // firstOutputRegister + k.
    CChannelPanel(int connectStatus, const ModbusPollSettings_t &settings, int firstCoil,
                  int firstOutputRegister, QWidget *parent);

    // ---- Widgets; each is appended to its array ----
    // A grid of count gray lamps, cells "<stem>0"...
    QGridLayout *createLampGrid(int count, int pairsPerRow, const QString &labelStem);
    // A grid of count switches "关"/"开" wired to changeDoutState, cells "<stem>0"...
    QGridLayout *createSwitchGrid(int count, int pairsPerRow, const QString &labelStem);
    // A read-only 0-20 mA input field.
    QLineEdit *createInputField();
    // A value-and-lamp label of a temperature input.
    CValueStatusLabel *createTemperatureLabel();
    // An output field taking 0-27648, wired to changeAqValue.
    QLineEdit *createOutputEdit();
    // The raw/actual switch "切换实际值", wired to onValueSwitchBtn.
    QRadioButton *createValueSwitch();

    // ---- Reads and decoding ----
    // Discrete-input read of every lamp and coil read of every switch, from first on.
    ModbusRead_t lampRead(int first);
    ModbusRead_t switchRead(int first);
    // Bit k of the data: lamp k green or gray / switch k's position. Setting a switch
    // does not signal, so a read-back never writes.
    void showLamps(const QByteArray &data);
    void showSwitches(const QByteArray &data);
    // Input field k from register firstReg + k: raw (unsigned or signed) while the
    // raw/actual switch is off, mA with two decimals while it is on.
    void showCurrents(const QByteArray &data, int firstReg, bool signedValues);
    // Output field k from register firstReg + k, except a field being typed in.
    void showOutputs(const QByteArray &data, int firstReg);
    // Whether replies are shown as actual values (raw/actual switch on).
    bool showActualValues() const;

    // Shows one warning box (modal, no parent), then closes the window the panel is in.
    void endWithMessage(const QString &title, const QString &text, const QString &iconFile);

    QRadioButton *m_pValueSwitchBtn = nullptr;
    QVector<CCircleLight *> mCircleLight;
    QVector<CSwitchButton *> mSwitchButton;
    QVector<QLineEdit *> m_pADI;
    QVector<CValueStatusLabel *> m_pNTC;
    QVector<QLineEdit *> m_pAQ;

private slots:
    void onCommunicationLost(QString message);

private:
    CModbusPoller *const mPoller;
    const int mFirstCoil;
    const int mFirstOutputRegister;
};

#endif // CHANNELPANEL_H
