#ifndef MODBUSCONFIGDIALOG_H
#define MODBUSCONFIGDIALOG_H

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolBox;
class CTitleBar;

// Reads and writes the Modbus TCP settings of a device reached over Ethernet: unit id,
// client or server mode, local port, remote address and remote port.
class CModbusConfigDialog : public QDialog
{
    Q_OBJECT
public:
    CModbusConfigDialog(QString devMac, QWidget *parent = nullptr);

signals:
    void nwkReadDevModbusInfoSignal(QString devMac);
    void nwkWriteDevModbusInfoSignal(QString modbusInfo);

private slots:
    void readConfigParameter();
    void writeConfigParameter();
    void nwkShowReadParaResult(QString modbusInfo);
    void nwkShowWriteParaResult(int index, QString result);

private:
    QToolBox *nwkToolBoxInitWidget();

    CTitleBar *m_widgetTitle = nullptr;
    QString mDevMac;
    int mConnectStatus = 0;
    QToolBox *m_nwkConfigTBox = nullptr;
    QPushButton *m_readConfigBtn = nullptr;
    QPushButton *m_writeConfigBtn = nullptr;

    QLineEdit *m_modbusTcpIdLEdit = nullptr;
    QComboBox *m_modbusTcpModeCcbox = nullptr;
    QLineEdit *m_modbusLocalPortLEdit = nullptr;
    QLineEdit *m_modbusRemoteIpAddrLEdit = nullptr;
    QLineEdit *m_modbusRemotePortLEdit = nullptr;
};

#endif // MODBUSCONFIGDIALOG_H
