/*
 * Builds the Modbus TCP page and turns its five fields into a ";" separated record and back. The
 * constructor creates the widgets and hands them to the base class, whose buttons run the read and
 * write slots. A read only sends out the device's MAC by signal; the answer arrives later in
 * nwkShowReadParaResult(). A write checks the edits first and then emits one record led by the
 * MAC.
 */
#include "modbusconfigdialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QToolBox>

#include "dialog/configdialog/fieldvalidators.h"
#include "dialog/configdialog/settingsfields.h"

namespace {
// Read result: id;mode;remote port;local port;remote address;
const int MODBUS_READ_FRONT_FIELDS = 4;
}

CModbusConfigDialog::CModbusConfigDialog(QString devMac, QWidget *parent)
    : CNwkSettingsDialog(devMac, parent)
{
    setupDialog(nwkToolBoxInitWidget());
}

QToolBox *CModbusConfigDialog::nwkToolBoxInitWidget()
{
    QWidget *page = new QWidget;
    QGridLayout *grid = new QGridLayout(page);

    m_modbusTcpIdLEdit = createPatternEdit("modbusTcpIdLEdit", MODBUS_ID_PATTERN,
                                           integerRangeTip(QStringLiteral("Modbus ID"), 1, 255));
    m_modbusTcpModeCcbox = new QComboBox;
    m_modbusTcpModeCcbox->setObjectName(QStringLiteral("modbusTcpModeCcbox"));
    // The position of an entry is the value in the record: 0 is client, 1 is server. Reordering
    // the entries would swap the modes.
    m_modbusTcpModeCcbox->addItems({QStringLiteral("客户端模式"), QStringLiteral("服务器模式")});
    m_modbusLocalPortLEdit = createPortEdit("modbusLocalPortLEdit", QStringLiteral("本地端口号"));
    m_modbusRemoteIpAddrLEdit = createFrameTextEdit("modbusRemoteIpAddrLEdit", QStringLiteral("远端地址"));
    m_modbusRemotePortLEdit = createPortEdit("modbusRemotePortLEdit", QStringLiteral("远端端口号"));

    addSettingsRow(grid, 0, QStringLiteral("ModbusID："), m_modbusTcpIdLEdit);
    addSettingsRow(grid, 1, QStringLiteral("工作模式："), m_modbusTcpModeCcbox);
    addSettingsRow(grid, 2, QStringLiteral("本地端口号："), m_modbusLocalPortLEdit);
    addSettingsRow(grid, 3, QStringLiteral("远端地址："), m_modbusRemoteIpAddrLEdit);
    addSettingsRow(grid, 4, QStringLiteral("远端端口号："), m_modbusRemotePortLEdit);

    QToolBox *toolBox = createSettingsToolBox(page, QStringLiteral("ModbusTCP参数设置"));
    toolBox->setObjectName(QStringLiteral("nwkConfigTBox"));
    return toolBox;
}

void CModbusConfigDialog::readConfigParameter()
{
    emit nwkReadDevModbusInfoSignal(mDevMac);
}

void CModbusConfigDialog::nwkShowReadParaResult(QString modbusInfo)
{
    const QStringList fields = readResultFields(modbusInfo, MODBUS_READ_FRONT_FIELDS, 0);
    if (fields.isEmpty())
        return;
    // All four numbers are checked before the first edit is touched, so a malformed answer leaves
    // the page as it was and not half filled.
    for (int i = 0; i < MODBUS_READ_FRONT_FIELDS; ++i) {
        if (!isDecimalField(fields.at(i)))
            return;
    }
    showFieldText(m_modbusTcpIdLEdit, fields[0]);
    // Only the exact text "0" picks the first entry; any other number picks the second.
    m_modbusTcpModeCcbox->setCurrentIndex(fields[1] == QLatin1String("0") ? 0 : 1);
    // The record has the remote port before the local one, the reverse of the rows on the page.
    showFieldText(m_modbusRemotePortLEdit, fields[2]);
    showFieldText(m_modbusLocalPortLEdit, fields[3]);
    showFieldText(m_modbusRemoteIpAddrLEdit, fields[4]);
}

void CModbusConfigDialog::writeConfigParameter()
{
    if (m_modbusTcpIdLEdit->text().isEmpty()) {
        showSettingsWarning(QStringLiteral("Modbus ID不能为空，请重新填写！"));
        return;
    }
    if (m_modbusLocalPortLEdit->text().isEmpty()) {
        showSettingsWarning(QStringLiteral("本地端口号不能为空，请重新填写！"));
        return;
    }
    if (m_modbusRemotePortLEdit->text().isEmpty()) {
        showSettingsWarning(QStringLiteral("远端端口号不能为空，请重新填写！"));
        return;
    }
    // checkFrameText() shows its own warning. It accepts empty text, so the remote address may be
    // left blank, unlike the numbers above.
    if (!checkFrameText(m_modbusRemoteIpAddrLEdit, QStringLiteral("远端地址")))
        return;

    const QStringList fields = {
        mDevMac,
        m_modbusTcpIdLEdit->text(),
        QString::number(m_modbusTcpModeCcbox->currentIndex()),
        m_modbusRemotePortLEdit->text(),
        m_modbusLocalPortLEdit->text(),
        m_modbusRemoteIpAddrLEdit->text(),
    };
    emit nwkWriteDevModbusInfoSignal(fields.join(QLatin1Char(';')) + QLatin1Char(';'));
}
