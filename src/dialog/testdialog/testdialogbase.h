#ifndef TESTDIALOGBASE_H
#define TESTDIALOGBASE_H

#include <QByteArray>
#include <QColor>
#include <QDialog>
#include <QSize>
#include <QString>
#include <QVector>

#include "modbus/modbuspoller.h"

class QGridLayout;
class QLineEdit;
class QRadioButton;
class CCircleLight;
class CSwitchButton;
class CTitleBar;
class CValueStatusLabel;

// What every module test window shares: the frameless window with its title bar and
// "Window" body, the poll engine, the connect-status handling with its message boxes,
// the two writes, and the panels, lamps, switches and value fields the windows are
// built from. A window class only gives its settings, its content and its read set:
//
//   CTestDialog_X::CTestDialog_X(QString devMac, QWidget *parent)
//       : CTestDialogBase(devMac, kSettings, parent) { setupWindow(initWindow(), readSet()); }
//
// and the same with (int modbusID, QWidget *parent). The main window wires every window
// by signature: startTestConnectSignal, sendModbusCmdSignal, monitorInfoSignal,
// showConnectStatus and reveModbusCmd, then calls startConnect.
class CTestDialogBase : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWindowWidth = 600;
    static constexpr int kWindowHeight = 400;

    ~CTestDialogBase() override;

    // Asks the worker for the test connection: the MAC text (Ethernet) or the row's
    // serial parameter text (serial), passed on unchanged. Invokable by name, so the
    // dispatch reaches it on any test window class.
    Q_INVOKABLE void startConnect(QString devMac);

    int connectStatus() const { return mConnectStatus; }
    CModbusPoller *poller() const { return mPoller; }

    // The channel widgets, in channel order (empty where a window has none).
    const QVector<CCircleLight *> &lamps() const { return mCircleLight; }
    const QVector<CSwitchButton *> &switches() const { return mSwitchButton; }
    const QVector<QLineEdit *> &currentFields() const { return m_pADI; }
    const QVector<CValueStatusLabel *> &temperatureLabels() const { return m_pNTC; }
    const QVector<QLineEdit *> &outputEdits() const { return m_pAQ; }
    QRadioButton *valueSwitch() const { return m_pValueSwitchBtn; }

signals:
    void startTestConnectSignal(QString devMac);
    void sendModbusCmdSignal(QByteArray cmd);
    void monitorInfoSignal(QString info, QColor color);

public slots:
    // "failed connect" and "mode error" end the window after their message box; any
    // other text starts polling (Ethernet: the text is the unit id).
    void showConnectStatus(QString statusInfo);
    // Every received chunk; an accepted reply goes to the decode of its read.
    void reveModbusCmd(QByteArray cmd);
    void sendModbusCmd();
    void reveTimeout();
    // The raw/actual switch: relabels itself; the next reply shows the new form.
    void onValueSwitchBtn(bool state);
    // checkedChanged(bool) of every output switch: one coil write for that channel.
    void changeDoutState(bool state);
    // editingFinished() of every output edit: one register write for that channel.
    void changeAqValue();
    // However the window ends, it sends nothing more.
    void done(int result) override;

protected:
    // Ethernet window (Modbus TCP), titled "测试设备  <MAC>"; the unit id comes with the
    // connect status, so nothing is queued before it.
    CTestDialogBase(const QString &devMac, const ModbusPollSettings_t &settings, QWidget *parent,
                    const QSize &size = QSize(kWindowWidth, kWindowHeight));
    // Serial window (Modbus RTU), titled "测试设备  ID:<address>", unit id = modbusID.
    CTestDialogBase(int modbusID, const ModbusPollSettings_t &settings, QWidget *parent,
                    const QSize &size = QSize(kWindowWidth, kWindowHeight));

    // Last step of every window constructor: the content goes under the title bar and
    // the read set into the engine; a serial window queues its first read set here.
    void setupWindow(QWidget *content, const QVector<ModbusRead_t> &readSet);

    // ---- Panels and cells ----
    // Panel kinds by object name, which the style sheet draws.
    static const char *const kAnalogPanel;  // "TestDialogSubWindow"
    static const char *const kDigitalPanel; // "Window"
    // A panel: header label "TestDialogSubTitle" (max height 25) above a grid of cells,
    // vertical layout spacing 5, margin 5. *grid receives the grid.
    static QWidget *createPanel(const QString &header, const char *objectName, QGridLayout **grid);
    // Cells and value fields: addChannelCell and createValueField of testdialogwidgets.h.

    // Panels of the usual channel kinds; each appends its widgets to the matching array.
    // Digital inputs: "  数字量输入", cells DIN0..., gray lamps.
    QWidget *createLampPanel(int count, int pairsPerRow);
    // Digital outputs: "  数字量输出", cells DOUT0..., switches "关"/"开" wired to
    // changeDoutState.
    QWidget *createSwitchPanel(int count, int pairsPerRow);
    // 0-20 mA inputs: read-only fields, cells <prefix>0...
    QWidget *createCurrentPanel(int count, int pairsPerRow,
                                const QString &header = QStringLiteral("  ADI采集值, 0~20mA对应0~27648"),
                                const QString &prefix = QStringLiteral("ADI"));
    // Temperature inputs: value-and-lamp labels of at least 100 x 22, every grid column
    // stretched 3.
    QWidget *createTemperaturePanel(int count, int pairsPerRow,
                                    const QString &header = QStringLiteral("  NTC采集值，单位°C，显示值=10*实际值"),
                                    const QString &prefix = QStringLiteral("NTC"));
    // Analog outputs: editable fields taking 0-27648, wired to changeAqValue. The header
    // is a label, or (buttonHeader) a flat button that does nothing.
    QWidget *createOutputPanel(int count, int pairsPerRow, bool buttonHeader = false,
                               const QString &header = QStringLiteral("  AQ输出值"),
                               const QString &prefix = QStringLiteral("AQ"));
    // The raw/actual switch "切换实际值", wired to onValueSwitchBtn.
    QRadioButton *createValueSwitch();

    // ---- Reads and decoding ----
    // Coil read of every switch (function 01) and discrete-input read of every lamp
    // (function 02), both from address 0, decoding into the switches and lamps.
    ModbusRead_t switchRead();
    ModbusRead_t lampRead();
    // Bit k of the data: switch k's position / lamp k green or gray.
    void showSwitches(const QByteArray &data);
    void showLamps(const QByteArray &data);
    // Current field k from register firstReg + k: raw (unsigned or signed) while the
    // raw/actual switch is off, mA with two decimals while it is on.
    void showCurrents(const QByteArray &data, int firstReg, bool signedValues);
    // Temperature label k from signed register firstReg + k: raw, or degrees with one
    // decimal while the switch is on.
    void showTemperatures(const QByteArray &data, int firstReg);
    // Lamp of temperature label k from register firstReg + k (0, 1, 2; other values
    // leave it).
    void showTemperatureStatus(const QByteArray &data, int firstReg);
    // Output edit k from register firstReg + k, except an edit being typed in.
    void showOutputs(const QByteArray &data, int firstReg);
    // Whether replies are shown as actual values (raw/actual switch on).
    bool showActualValues() const;

    CTitleBar *mTitleBar;
    QRadioButton *m_pValueSwitchBtn = nullptr;
    QVector<CCircleLight *> mCircleLight;
    QVector<CSwitchButton *> mSwitchButton;
    QVector<QLineEdit *> m_pADI;
    QVector<CValueStatusLabel *> m_pNTC;
    QVector<QLineEdit *> m_pAQ;
    const int mConnectStatus;

private slots:
    void onConnectFailed();
    void onModeError();
    void onCommunicationLost(QString message);

private:
    CTestDialogBase(const QString &title, int connectStatus, const ModbusPollSettings_t &settings,
                    QWidget *parent, const QSize &size);
    static QString translated(const QString &text);
    // Shows one warning box (modal, no parent), then closes the window.
    void endWithMessage(const QString &title, const QString &text, const QString &iconFile);

    QWidget *mCenterWidget;
    CModbusPoller *mPoller;
    int mSerialUnitId = -1; // serial windows: the address given at construction
};

#endif // TESTDIALOGBASE_H
