#ifndef MQTTCONFIGDIALOG_H
#define MQTTCONFIGDIALOG_H

#include <QString>

#include "dialog/configdialog/nwksettingsdialog.h"

class QLineEdit;
class QToolBox;

// Reads and writes the MQTT client settings of a device reached over Ethernet: broker
// address and port, client id, user name, password, publish and subscribe topics.
class CMqttConfigDialog : public CNwkSettingsDialog
{
    Q_OBJECT
public:
    CMqttConfigDialog(QString devMac, QWidget *parent = nullptr);

signals:
    void nwkReadDevMqttInfoSignal(QString devMac);
    void nwkWriteDevMqttInfoSignal(QString mqttInfo);

private slots:
    void readConfigParameter() override;
    void writeConfigParameter() override;
    void nwkShowReadParaResult(QString mqttInfo);

private:
    // The main window wires the workers' answers to the private slots above.
    friend class CMainWindow;
    QToolBox *nwkToolBoxInitWidget();

    QLineEdit *m_mqttServerIpLEdit = nullptr;
    QLineEdit *m_mqttServerPortLEdit = nullptr;
    QLineEdit *m_mqttClientIdLEdit = nullptr;
    QLineEdit *m_mqttUserNameLEdit = nullptr;
    QLineEdit *m_mqttUserPasswordLEdit = nullptr;
    QLineEdit *m_mqttPubTopicLEdit = nullptr;
    QLineEdit *m_mqttSubTopicLEdit = nullptr;
};

#endif // MQTTCONFIGDIALOG_H
