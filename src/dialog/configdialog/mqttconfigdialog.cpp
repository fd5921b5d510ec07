/*
 * Builds the MQTT page and converts its seven fields to and from a ";" separated record. The read
 * button sends the MAC out by signal, and the answer is later split and shown by
 * nwkShowReadParaResult(). The write button checks the edits and emits the MAC, the port and six
 * texts as one record. Because the texts are free, a ";" inside one would shift those after it:
 * the write refuses it and the read fills in nothing.
 */
#include "mqttconfigdialog.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QToolBox>

#include "dialog/configdialog/fieldvalidators.h"
#include "dialog/configdialog/settingsfields.h"

namespace {
// Read result: port;server;client id;user;password;publish topic;subscribe topic;
const int MQTT_READ_TEXT_FIELDS = 6;

// The text fields' names in their tooltips and warnings.
const char *const SERVER_NAME = "MQTT服务器地址";
const char *const CLIENT_ID_NAME = "Client ID";
const char *const USER_NAME = "MQTT用户名";
const char *const PASSWORD_NAME = "MQTT用户密码";
const char *const PUB_TOPIC_NAME = "MQTT发布主题";
const char *const SUB_TOPIC_NAME = "MQTT订阅主题";
} // namespace

CMqttConfigDialog::CMqttConfigDialog(QString devMac, QWidget *parent)
    : CNwkSettingsDialog(devMac, parent)
{
    setupDialog(nwkToolBoxInitWidget());
}

QToolBox *CMqttConfigDialog::nwkToolBoxInitWidget()
{
    QWidget *page = new QWidget;
    QGridLayout *grid = new QGridLayout(page);

    m_mqttServerIpLEdit = createFrameTextEdit("mqttServerIpLEdit", QString::fromUtf8(SERVER_NAME));
    m_mqttServerPortLEdit = createPortEdit("mqttServerPortLEdit", QStringLiteral("MQTT端口号"));
    m_mqttClientIdLEdit = createFrameTextEdit("mqttClientIdLEdit", QString::fromUtf8(CLIENT_ID_NAME));
    m_mqttUserNameLEdit = createFrameTextEdit("mqttUserNameLEdit", QString::fromUtf8(USER_NAME));
    m_mqttUserPasswordLEdit = createFrameTextEdit("mqttUserPasswordLEdit", QString::fromUtf8(PASSWORD_NAME));
    // Hides the characters on screen only; text() still returns the real password, which the write
    // puts into the record.
    m_mqttUserPasswordLEdit->setEchoMode(QLineEdit::Password);
    m_mqttPubTopicLEdit = createFrameTextEdit("mqttPubTopicLEdit", QString::fromUtf8(PUB_TOPIC_NAME));
    m_mqttSubTopicLEdit = createFrameTextEdit("mqttSubTopicLEdit", QString::fromUtf8(SUB_TOPIC_NAME));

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
    // The port, then six texts.
    const QStringList record = readResultFields(mqttInfo, 1, 0);
    // "1883;host;c1;u;p;a/b;c/d;" gives "1883" as the first element and "host;c1;u;p;a/b;c/d" as
    // the second. An empty list means that the record was refused.
    if (record.isEmpty() || !isDecimalField(record.at(0)))
        return;
    // split() keeps empty parts, so a blank user name still holds its place and the topics do not
    // move up.
    const QStringList texts = record.at(1).split(QLatin1Char(';'));
    if (texts.size() < MQTT_READ_TEXT_FIELDS)
        return;
    if (texts.size() > MQTT_READ_TEXT_FIELDS) {
        // Six free texts and a ";" in one of them: which text the extra ";" belongs to
        // cannot be told. Nothing is filled in that might be wrong.
        showSettingsNotice(QStringLiteral("读取的MQTT参数中含有“;”，无法区分各项参数，请重新填写后写入！"));
        return;
    }
    // Reached only with a valid port and exactly six texts, so the page is filled completely or
    // not at all.
    showFieldText(m_mqttServerPortLEdit, record.at(0));
    // The order is that of the record, not of the rows: edits[i] receives texts[i].
    QLineEdit *const edits[] = {m_mqttServerIpLEdit, m_mqttClientIdLEdit, m_mqttUserNameLEdit,
                                m_mqttUserPasswordLEdit, m_mqttPubTopicLEdit, m_mqttSubTopicLEdit};
    for (int i = 0; i < MQTT_READ_TEXT_FIELDS; ++i)
        showFieldText(edits[i], texts.at(i));
}

void CMqttConfigDialog::writeConfigParameter()
{
    // Only the port and the server address must be filled. The other texts may be blank, as
    // checkFrameText() accepts empty text.
    if (m_mqttServerPortLEdit->text().isEmpty()) {
        showSettingsWarning(QStringLiteral("MQTT服务器端口号不能为空，请重新填写！"));
        return;
    }
    if (m_mqttServerIpLEdit->text().isEmpty()) {
        showSettingsWarning(QStringLiteral("MQTT服务器地址不能为空，请重新填写！"));
        return;
    }
    // Pairs each edit with the name its warning shows. The loop below appends in this order, so it
    // is also the order of the record and must match the one in nwkShowReadParaResult().
    const struct {
        QLineEdit *edit;
        const char *name;
    } texts[] = {
        {m_mqttServerIpLEdit, SERVER_NAME},    {m_mqttClientIdLEdit, CLIENT_ID_NAME},
        {m_mqttUserNameLEdit, USER_NAME},      {m_mqttUserPasswordLEdit, PASSWORD_NAME},
        {m_mqttPubTopicLEdit, PUB_TOPIC_NAME}, {m_mqttSubTopicLEdit, SUB_TOPIC_NAME},
    };
    QStringList fields = {mDevMac, m_mqttServerPortLEdit->text()};
    // The first refused text ends the write: its warning has been shown, and the partly built list
    // is dropped without a signal.
    for (const auto &text : texts) {
        if (!checkFrameText(text.edit, QString::fromUtf8(text.name)))
            return;
        fields << text.edit->text();
    }
    // The closing ";" ends the last field, so a blank subscribe topic is still seen as a field.
    // Read results must end the same way.
    emit nwkWriteDevMqttInfoSignal(fields.join(QLatin1Char(';')) + QLatin1Char(';'));
}
