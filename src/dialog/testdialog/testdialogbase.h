#ifndef TESTDIALOGBASE_H
#define TESTDIALOGBASE_H

#include <QSize>
#include <QString>
#include <QVector>

#include "modbus/modbuspoller.h"
#include "dialog/channelpanel/channelpanel.h"

class QGridLayout;
class CTitleBar;

// What every module test window shares: the frameless window with its title bar and
// "Window" body, the connect-status handling with its message boxes, and the panels the
// windows are built from. The poll engine, the channel widgets, their decoding and the
// two writes are those of every channel panel (CChannelPanel). A window class only gives its settings, its content and its read set:
//
//   CTestDialog_X::CTestDialog_X(QString devMac, QWidget *parent)
//       : CTestDialogBase(devMac, kSettings, parent) { setupWindow(initWindow(), readSet()); }
//
// and the same with (int modbusID, QWidget *parent). The main window wires every window
// through CTestWindow: startTestConnectSignal, sendModbusCmdSignal, monitorInfoSignal,
// showConnectStatus and reveModbusCmd, then calls startConnect.
class CTestDialogBase : public CChannelPanel
{
    Q_OBJECT
public:
    static constexpr int kWindowWidth = 600;
    static constexpr int kWindowHeight = 400;

    ~CTestDialogBase() override;

    int connectStatus() const { return mConnectStatus; }
    // The 0-20 mA input fields, in channel order (empty where a window has none).
    const QVector<QLineEdit *> &currentFields() const { return m_pADI; }

public slots:
    // "failed connect" and "mode error" end the window after their message box; any
    // other text starts polling (Ethernet: the text is the unit id).
    void showConnectStatus(QString statusInfo) override;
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
    // A panel: header label "TestDialogSubTitle" (max height 25) above the grid of cells,
    // vertical layout spacing 5, margin 5.
    static QWidget *createPanel(const QString &header, const char *objectName, QGridLayout *grid);
    // The same under another header widget.
    static QWidget *createPanel(QWidget *header, const char *objectName, QGridLayout *grid);
    // Cells: addChannelCell of channelwidgets.h.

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
    // The raw/actual switch: createValueSwitch of the channel panel.

    // ---- Reads and decoding ----
    // Coil read of every switch (function 01) and discrete-input read of every lamp
    // (function 02), both from address 0, decoding into the switches and lamps.
    ModbusRead_t switchRead() { return CChannelPanel::switchRead(0); }
    ModbusRead_t lampRead() { return CChannelPanel::lampRead(0); }
    // Current fields: showCurrents of the channel panel.
    // Temperature label k from signed register firstReg + k: raw, or degrees with one
    // decimal while the switch is on.
    void showTemperatures(const QByteArray &data, int firstReg);
    // Lamp of temperature label k from register firstReg + k (0, 1, 2; other values
    // leave it).
    void showTemperatureStatus(const QByteArray &data, int firstReg);
    // Output edits: showOutputs of the channel panel.

    CTitleBar *mTitleBar;
    const int mConnectStatus;

private slots:
    void onConnectFailed();
    void onModeError();

private:
    CTestDialogBase(const QString &title, int connectStatus, const ModbusPollSettings_t &settings,
                    QWidget *parent, const QSize &size);
    static QString translated(const QString &text);

    QWidget *mCenterWidget;
    int mSerialUnitId = -1; // serial windows: the address given at construction
};

#endif // TESTDIALOGBASE_H
