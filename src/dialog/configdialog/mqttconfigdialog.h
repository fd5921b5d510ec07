#ifndef MQTTCONFIGDIALOG_H
#define MQTTCONFIGDIALOG_H

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QToolBox;
class CTitleBar;

// Reads and writes the MQTT client settings of a device reached over Ethernet: broker
// address and port, client id, user name, password, publish and subscribe topics.
class CMqttConfigDialog : public QDialog
{
    Q_OBJECT
public:
    CMqttConfigDialog(QString devMac, QWidget *parent = nullptr);

signals:
    void nwkReadDevMqttInfoSignal(QString devMac);
    void nwkWriteDevMqttInfoSignal(QString mqttInfo);

private slots:
    void readConfigParameter();
    void writeConfigParameter();
    void nwkShowReadParaResult(QString mqttInfo);
    void nwkShowWriteParaResult(int index, QString result);

private:
    QToolBox *nwkToolBoxInitWidget();

    CTitleBar *m_widgetTitle = nullptr;
    QString mDevMac;
    int mConnectStatus = 0;
    QToolBox *m_nwkConfigTBox = nullptr;
    QPushButton *m_readConfigBtn = nullptr;
    QPushButton *m_writeConfigBtn = nullptr;

    QLineEdit *m_mqttServerIpLEdit = nullptr;
    QLineEdit *m_mqttServerPortLEdit = nullptr;
    QLineEdit *m_mqttClientIdLEdit = nullptr;
    QLineEdit *m_mqttUserNameLEdit = nullptr;
    QLineEdit *m_mqttUserPasswordLEdit = nullptr;
    QLineEdit *m_mqttPubTopicLEdit = nullptr;
    QLineEdit *m_mqttSubTopicLEdit = nullptr;
};

#endif // MQTTCONFIGDIALOG_H
