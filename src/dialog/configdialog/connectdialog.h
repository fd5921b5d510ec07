#ifndef CONNECTDIALOG_H
#define CONNECTDIALOG_H

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QPushButton;
class QTabWidget;
class CComboBox;
class CTitleBar;

// Opens and closes the one transport the program works over: the UDP side, bound
// through a chosen network adapter, or a serial port with its line settings. It only
// emits start and stop requests; both workers answer through processConnectStatus,
// and the new state goes back to the main window through connectStateChangedSignal.
class CConnectDialog : public QDialog
{
    Q_OBJECT
public:
    // connect and info are the main window's current connection kind and text; the
    // text only presets the controls.
    CConnectDialog(int connect, QString info, QWidget *parent = nullptr);

    // Test seam. Port names offered after those the system lists, with an empty
    // description. Ptys are not listed by the system, so tests hand theirs in here;
    // the program never sets any.
    static void setExtraSerialPorts(const QStringList &portNames);

signals:
    void connectStateChangedSignal(int state, QString connectInfo);
    void startUdpConnectSignal(QString connectInfo);
    void stopUdpConnectSignal();
    void startSerialConnectSignal(QString connectInfo);
    void stopSerialConnectSignal();

public slots:
    void processConnectStatus(bool connectResult);
    void ethernetConnect();
    void serialConnect();
    void updateNwkAdapterList();
    void updateSerialComList();

private:
    QWidget *setEthernetConnectWidget();
    QWidget *setSerialConnectWidget();
    QString serialConnectInfo() const;

    CTitleBar *m_widgetTitle;
    QTabWidget *m_tabWidget;
    int m_connectState;
    QString m_connectInfo;
    // Address and interface name of each adapter item, in item order.
    QStringList m_nwkAdapterList;
    QStringList m_nwkAdapterNames;

    CComboBox *m_nwkAdapterComCBox = nullptr;
    QPushButton *m_ethernetConnectBtn = nullptr;

    CComboBox *m_serialComCBox = nullptr;
    QComboBox *m_serialBaudCBox = nullptr;
    QComboBox *m_serialCrcCBox = nullptr;
    QComboBox *m_serialStopCBox = nullptr;
    QPushButton *m_serialConnectBtn = nullptr;
};

#endif // CONNECTDIALOG_H
