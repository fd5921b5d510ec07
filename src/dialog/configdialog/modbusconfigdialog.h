#ifndef MODBUSCONFIGDIALOG_H
#define MODBUSCONFIGDIALOG_H

#include <QString>

#include "dialog/configdialog/nwksettingsdialog.h"

class QComboBox;
class QLineEdit;
class QToolBox;

// Reads and writes the Modbus TCP settings of a device reached over Ethernet: unit id,
// client or server mode, local port, remote address and remote port.
class CModbusConfigDialog : public CNwkSettingsDialog
{
    Q_OBJECT
public:
    CModbusConfigDialog(QString devMac, QWidget *parent = nullptr);

signals:
    void nwkReadDevModbusInfoSignal(QString devMac);
    void nwkWriteDevModbusInfoSignal(QString modbusInfo);

private slots:
    void readConfigParameter() override;
    void writeConfigParameter() override;
    void nwkShowReadParaResult(QString modbusInfo);

private:
    // The main window wires the workers' answers to the private slots above.
    friend class CMainWindow;
    QToolBox *nwkToolBoxInitWidget();

    QLineEdit *m_modbusTcpIdLEdit = nullptr;
    QComboBox *m_modbusTcpModeCcbox = nullptr;
    QLineEdit *m_modbusLocalPortLEdit = nullptr;
    QLineEdit *m_modbusRemoteIpAddrLEdit = nullptr;
    QLineEdit *m_modbusRemotePortLEdit = nullptr;
};

#endif // MODBUSCONFIGDIALOG_H
