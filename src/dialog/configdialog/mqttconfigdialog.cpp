#include "mqttconfigdialog.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QToolBox>

#include "dialog/configdialog/settingsfields.h"

namespace {
const int MQTT_READ_FIELD_COUNT = 7;
}

CMqttConfigDialog::CMqttConfigDialog(QString devMac, QWidget *parent)
    : CNwkSettingsDialog(devMac, parent)
{
    setupDialog(nwkToolBoxInitWidget());
}

QToolBox *CMqttConfigDialog::nwkToolBoxInitWidget()
{
    QWidget *page = new QWidget;
    QGridLayout *grid = new QGridLayout(page);

    m_mqttServerIpLEdit = createFrameTextEdit("mqttServerIpLEdit");
    m_mqttServerPortLEdit = createPatternEdit("mqttServerPortLEdit", PORT_PATTERN);
    m_mqttClientIdLEdit = createFrameTextEdit("mqttClientIdLEdit");
    m_mqttUserNameLEdit = createFrameTextEdit("mqttUserNameLEdit");
    m_mqttUserPasswordLEdit = createFrameTextEdit("mqttUserPasswordLEdit");
    m_mqttUserPasswordLEdit->setEchoMode(QLineEdit::Password);
    m_mqttPubTopicLEdit = createFrameTextEdit("mqttPubTopicLEdit");
    m_mqttSubTopicLEdit = createFrameTextEdit("mqttSubTopicLEdit");

    addSettingsRow(grid, 0, QStringLiteral("MQTT服务器地址："), m_mqttServerIpLEdit);
    addSettingsRow(grid, 1, QStringLiteral("MQTT端口号："), m_mqttServerPortLEdit);
    addSettingsRow(grid, 2, QStringLiteral("Client ID："), m_mqttClientIdLEdit);
    addSettingsRow(grid, 3, QStringLiteral("MQTT用户名："), m_mqttUserNameLEdit);
    addSettingsRow(grid, 4, QStringLiteral("MQTT用户密码："), m_mqttUserPasswordLEdit);
    addSettingsRow(grid, 5, QStringLiteral("MQTT发布主题："), m_mqttPubTopicLEdit);
    addSettingsRow(grid, 6, QStringLiteral("MQTT订阅主题："), m_mqttSubTopicLEdit);

    // The arrow comes from the img/ folder beside the executable, as for the other
    // settings dialogs; the program compiles no such picture in.
    QToolBox *toolBox = createSettingsToolBox(page, QStringLiteral("MQTT参数设置"));
    toolBox->setObjectName(QStringLiteral("nwkConfigTBox"));
    return toolBox;
}

void CMqttConfigDialog::readConfigParameter()
{
    emit nwkReadDevMqttInfoSignal(mDevMac);
}

void CMqttConfigDialog::nwkShowReadParaResult(QString mqttInfo)
{
    const QStringList fields = readResultFields(mqttInfo, MQTT_READ_FIELD_COUNT);
    if (fields.isEmpty())
        return;
    m_mqttServerPortLEdit->setText(fields[0]);
    m_mqttServerIpLEdit->setText(fields[1]);
    m_mqttClientIdLEdit->setText(fields[2]);
    m_mqttUserNameLEdit->setText(fields[3]);
    m_mqttUserPasswordLEdit->setText(fields[4]);
    m_mqttPubTopicLEdit->setText(fields[5]);
    m_mqttSubTopicLEdit->setText(fields[6]);
}

void CMqttConfigDialog::writeConfigParameter()
{
    if (m_mqttServerPortLEdit->text().isEmpty()) {
        showSettingsWarning(QStringLiteral("MQTT服务器端口号不能为空，请重新填写！"));
        return;
    }
    if (m_mqttServerIpLEdit->text().isEmpty()) {
        showSettingsWarning(QStringLiteral("MQTT服务器地址不能为空，请重新填写！"));
        return;
    }
    const struct {
        QLineEdit *edit;
        const char *name;
    } texts[] = {
        {m_mqttServerIpLEdit, "MQTT服务器地址"}, {m_mqttClientIdLEdit, "Client ID"},
        {m_mqttUserNameLEdit, "MQTT用户名"},     {m_mqttUserPasswordLEdit, "MQTT用户密码"},
        {m_mqttPubTopicLEdit, "MQTT发布主题"},   {m_mqttSubTopicLEdit, "MQTT订阅主题"},
    };
    QStringList fields = {mDevMac, m_mqttServerPortLEdit->text()};
    for (const auto &text : texts) {
        if (!checkFrameText(text.edit, QString::fromUtf8(text.name)))
            return;
        fields << text.edit->text();
    }
    emit nwkWriteDevMqttInfoSignal(fields.join(QLatin1Char(';')) + QLatin1Char(';'));
}
