/*
 * Edits a device's basic settings in one of two forms, chosen once by mConnectStatus in the
 * constructor. The network form sends a read request, fills its fields when the answer arrives,
 * and packs them into a ";" record for writing. The serial form is filled from the row's text and
 * goes straight to writing. Both write paths check their fields first and send nothing after a
 * warning. A write the device accepted ends in updateDevBasicInfoSignal, built from what the form
 * holds at that moment.
 */
#include "basicconfigdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBox>

#include "common/common.h"
#include "component/titlebar/titlebar.h"
#include "dialog/configdialog/dialogframe.h"
#include "dialog/configdialog/fieldvalidators.h"
#include "dialog/configdialog/settingsfields.h"

namespace {
const char *const WATCHDOG_MINUTES_PATTERN =
    "^([1-2]\\d{4}|3[0-1]\\d{3}|32[0-6]\\d{2}|327[0-5]\\d|3276[0-7]|[1-9]\\d{1,3})$";

// Read result: ip;mask;gateway;dns;watchdog;name;baud;parity;stop;filter;
const int BASIC_READ_FRONT_FIELDS = 5;
// Together with the five front fields this leaves the name alone at index 5: indexes 0 to 4 lie
// before it and 6 to 9 after it.
const int BASIC_READ_BACK_FIELDS = 4;
// The watchdog travels as one 16-bit word: bit 15 is the enable flag and the low 15 bits are the
// minutes, hence the limit of 32767. 60 minutes enabled is 32768 + 60 = 32828.
const quint16 WATCHDOG_ENABLE_BIT = 0x8000;

// A combo filled this way starts on its first item, so a caller that has to show "nothing chosen"
// must set the index to -1 itself, as a failed findText does.
QComboBox *createCombo(const char *objectName, const QStringList &items)
{
    QComboBox *combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(objectName));
    combo->addItems(items);
    return combo;
}

QLineEdit *createAddressEdit(const char *objectName, const QString &fieldName)
{
    return createPatternEdit(objectName, IPV4_ADDRESS_PATTERN,
                             QStringLiteral("%1为4个0到255的整数，以“.”分隔").arg(fieldName));
}

// The position of an item is its level, so currentIndex() can be written to the device as it is. A
// count of 5 gives levels 0 to 4.
QStringList filterLevels(int count)
{
    QStringList levels;
    for (int i = 0; i < count; ++i)
        levels << QStringLiteral("%1级").arg(i);
    return levels;
}

// A read result or a row may carry a level the combo does not list; the combo then has
// no current item, and a write is refused until the user picks one, so that no level
// the device does not know is written.
bool comboChosen(QComboBox *combo, const QString &fieldName)
{
    if (combo->currentIndex() >= 0)
        return true;
    showSettingsWarning(QStringLiteral("%1未选择，请重新选择！").arg(fieldName));
    return false;
}
} // namespace

// mConnectStatus has to be set before buildDialog runs, since it decides which form is built.
CBasicConfigDialog::CBasicConfigDialog(QString devMac, QWidget *parent)
    : QDialog(parent)
    , mConnectStatus(UDP_CONNECTED)
    , mDevMac(devMac)
{
    buildDialog(QStringLiteral("%1 %2").arg(QStringLiteral("配置设备 "), devMac));
}

// The ID and the row's text are stored before buildDialog, because the serial form reads its
// presets from them. They also open the write record later.
CBasicConfigDialog::CBasicConfigDialog(int modbusrtuID, QString para, QWidget *parent)
    : QDialog(parent)
    , mConnectStatus(SERIAL_CONNECTED)
    , mDevID(modbusrtuID)
    , mCurSerialPara(para)
{
    // The first arg call fills %1 and %2 together and the second fills %3, so ID 5 gives a title
    // ending in "ID:5".
    buildDialog(QStringLiteral("%1 %2:%3").arg(QStringLiteral("配置设备 "), QStringLiteral("ID"))
                    .arg(modbusrtuID));
    setFixedWidth(384);
}

// Only one of the two forms is created, so the edits and combos that belong to the other one stay
// null. Code that touches them has to know the form first.
void CBasicConfigDialog::buildDialog(const QString &title)
{
    m_widgetTitle = newDialogTitleBar(title);
    m_nwkConfigTBox = mConnectStatus == UDP_CONNECTED ? nwkToolBoxInitWidget() : serialToolBoxInitWidget();
    // The serial protocol has no read command.
    const SettingsButtons buttons = layOutSettingsDialog(
        this, m_widgetTitle, m_nwkConfigTBox, mConnectStatus == UDP_CONNECTED, &CBasicConfigDialog::readConfigParameter,
        &CBasicConfigDialog::writeConfigParameter);
    m_readConfigBtn = buttons.read;
    m_writeConfigBtn = buttons.write;
}

// The name field takes no more than the device keeps.
void CBasicConfigDialog::createNameEdit()
{
    m_devNameLEdit = new QLineEdit;
    m_devNameLEdit->setObjectName(QStringLiteral("devNameLEdit"));
    new CDeviceNameValidator(m_devNameLEdit);
}

// The address, name and watchdog fields start empty and the filter starts at level 0; real values
// come only with the answer to a read.
QToolBox *CBasicConfigDialog::nwkToolBoxInitWidget()
{
    QWidget *page = new QWidget;
    QGridLayout *grid = new QGridLayout(page);

    m_ipAddrLEdit = createAddressEdit("ipAddrLEdit", QStringLiteral("IP地址"));
    m_subAddrLEdit = createAddressEdit("subAddrLEdit", QStringLiteral("子网掩码"));
    m_gwAddrLEdit = createAddressEdit("gwAddrLEdit", QStringLiteral("网关地址"));
    m_dnsAddrLEdit = createAddressEdit("dnsAddrLEdit", QStringLiteral("DNS地址"));
    createNameEdit();
    m_watchDogEnableCBox = new QCheckBox;
    m_watchDogEnableCBox->setObjectName(QStringLiteral("watchDogEnableCBox"));
    m_watchDogTimeLEdit = createPatternEdit("watchDogTimeLEdit", WATCHDOG_MINUTES_PATTERN,
                                            integerRangeTip(QStringLiteral("启动时间"), 1, 32767));
    // The network form offers levels 0 to 4, the serial form only 0 to 3.
    m_filterCoefficient = createCombo("filterCoefficient", filterLevels(5));

    addSettingsRow(grid, 0, QStringLiteral("IP地址："), m_ipAddrLEdit);
    addSettingsRow(grid, 1, QStringLiteral("子网掩码："), m_subAddrLEdit);
    addSettingsRow(grid, 2, QStringLiteral("网关地址："), m_gwAddrLEdit);
    addSettingsRow(grid, 3, QStringLiteral("DNS地址："), m_dnsAddrLEdit);
    addSettingsRow(grid, 4, QStringLiteral("设备名称："), m_devNameLEdit);
    addSettingsRow(grid, 5, QStringLiteral("开门狗使能："), m_watchDogEnableCBox);
    addSettingsRow(grid, 6, QStringLiteral("启动时间："), m_watchDogTimeLEdit);
    grid->addWidget(new QLabel(QStringLiteral("（分钟）")), 6, 2);
    QLabel *note = new QLabel(QStringLiteral("说明：开门狗作用主要是防止W5500死机，到达开门狗时间后，\n"
                                             "单片机会复位W5500并重新配置网络参数。\n"
                                             "该设置值最小为1分钟,最大为32767分钟"));
    note->setObjectName(QStringLiteral("watchDogNoteLabel"));
    grid->addWidget(note, 7, 0, 1, 3);
    m_filterLabel = new QLabel(QStringLiteral("滤波系数："));
    grid->addWidget(m_filterLabel, 11, 0);
    grid->addWidget(m_filterCoefficient, 11, 1);

    return createSettingsToolBox(page, QStringLiteral("设备参数设置"));
}

QToolBox *CBasicConfigDialog::serialToolBoxInitWidget()
{
    // "baud,parity,8,stop,filter,name,type". A name holding "," (given to the device by
    // other means) spans several parts: the type is the last part, the name all between.
    const QStringList para = mCurSerialPara.split(QLatin1Char(','));
    // Seven parts are the least a complete row can have. "9600,N,8,1,2,a,b,4AW_S" splits into 8,
    // so the name is the 8 - 6 = 2 parts from index 5, joined again to "a,b", and the type is the
    // last part. A shorter text gives part 5 or an empty name, and no type.
    const bool whole = para.size() >= 7;
    const QString name = whole ? para.mid(5, para.size() - 6).join(QLatin1Char(',')) : para.value(5);
    const QString type = whole ? para.last() : QString();

    QWidget *page = new QWidget;
    QGridLayout *grid = new QGridLayout(page);

    m_modbusRtuIdLEdit = createPatternEdit("modbusRtuIdLEdit", MODBUS_ID_PATTERN,
                                           integerRangeTip(QStringLiteral("Modbus地址"), 1, 255));
    showFieldText(m_modbusRtuIdLEdit, QString::number(mDevID));
    m_baudCcbox = createCombo("baudCcbox", {QStringLiteral("2400"), QStringLiteral("4800"),
                                            QStringLiteral("9600"), QStringLiteral("19200"),
                                            QStringLiteral("38400"), QStringLiteral("57600"),
                                            QStringLiteral("115200")});
    // A rate that is not listed, or a missing one, makes findText return -1. The combo then shows
    // nothing and serialWriteInfo refuses to write until a rate is picked.
    m_baudCcbox->setCurrentIndex(m_baudCcbox->findText(para.value(0)));
    m_parityCcbox = createCombo("parityCcbox", {QStringLiteral("ODD"), QStringLiteral("EVEN"),
                                                QStringLiteral("NONE")});
    const QString parity = para.value(1);
    // Every text other than "O" and "E", a missing part included, selects NONE. Parity therefore
    // always has a current item, unlike the baud rate and the stop bits.
    m_parityCcbox->setCurrentIndex(parity == QLatin1String("O") ? 0 : parity == QLatin1String("E") ? 1 : 2);
    m_stopbitCcbox = createCombo("stopbitCcbox", {QStringLiteral("1bit"), QStringLiteral("2bit")});
    // Part 2, the data bits, is skipped because the form does not offer them. A "1" in part 3 is
    // looked up as "1bit"; a missing part finds nothing and leaves the combo without a choice.
    m_stopbitCcbox->setCurrentIndex(m_stopbitCcbox->findText(para.value(3) + QStringLiteral("bit")));
    m_filterCoefficient = createCombo("filterCoefficient", filterLevels(4));
    // A missing or non-numeric level becomes 0 through toInt, while a number past the last item
    // leaves no current item.
    m_filterCoefficient->setCurrentIndex(para.value(4).toInt());
    createNameEdit();
    showFieldText(m_devNameLEdit, name);

    // The weighing module calls the same level its sampling level.
    m_filterLabel = new QLabel(type == QLatin1String("4AW_S") ? QStringLiteral("采样等级：")
                                                              : QStringLiteral("滤波系数："));
    addSettingsRow(grid, 1, QStringLiteral("Modbus地址："), m_modbusRtuIdLEdit);
    addSettingsRow(grid, 2, QStringLiteral("波特率："), m_baudCcbox);
    addSettingsRow(grid, 3, QStringLiteral("校验位："), m_parityCcbox);
    addSettingsRow(grid, 4, QStringLiteral("停止位："), m_stopbitCcbox);
    grid->addWidget(m_filterLabel, 5, 0);
    grid->addWidget(m_filterCoefficient, 5, 1);
    addSettingsRow(grid, 6, QStringLiteral("设备名称："), m_devNameLEdit);

    return createSettingsToolBox(page, QStringLiteral("本地参数设置"));
}

// Only asks; the fields change later, when nwkShowReadParaResult gets the answer.
void CBasicConfigDialog::readConfigParameter()
{
    if (mConnectStatus == UDP_CONNECTED)
        emit nwkReadDevBasicInfoSignal(mDevMac);
}

void CBasicConfigDialog::nwkShowReadParaResult(QString basicInfo)
{
    // An empty list stands for an answer that cannot be used. All checks come before the first
    // field is changed, so a refused answer leaves the form as it was instead of half filled.
    const QStringList fields = readResultFields(basicInfo, BASIC_READ_FRONT_FIELDS, BASIC_READ_BACK_FIELDS);
    if (fields.isEmpty() || mConnectStatus != UDP_CONNECTED)
        return;
    for (int i : {0, 1, 2, 3}) {
        if (!isCompleteAddress(fields.at(i)))
            return;
    }
    // Index 5 is left out because the name is free text; the watchdog word, the three serial codes
    // and the filter level must be numbers.
    for (int i : {4, 6, 7, 8, 9}) {
        if (!isDecimalField(fields.at(i)))
            return;
    }
    showFieldText(m_ipAddrLEdit, fields[0]);
    showFieldText(m_subAddrLEdit, fields[1]);
    showFieldText(m_gwAddrLEdit, fields[2]);
    showFieldText(m_dnsAddrLEdit, fields[3]);
    // Splits the word into its two controls: 32828 ticks the box and shows 60, while 60 clears the
    // box and still shows 60.
    const quint16 word = quint16(fields[4].toInt());
    m_watchDogEnableCBox->setChecked(word & WATCHDOG_ENABLE_BIT);
    showFieldText(m_watchDogTimeLEdit, QString::number(word & ~WATCHDOG_ENABLE_BIT & 0xFFFF));
    showFieldText(m_devNameLEdit, fields[5]);
    // Fields 6 to 8 have no widget here. They are kept as one "b;p;s" text that nwkWriteInfo
    // inserts into the next record without looking into it.
    mUartCodes = fields.mid(6, 3).join(QLatin1Char(';'));
    // A level beyond the five listed clears the selection, which filterChosen then catches before
    // a write.
    m_filterCoefficient->setCurrentIndex(fields[9].toInt());
}

// A name read with bytes that make no character shows them as U+FFFD; written back,
// each would reach the device as "?" in place of the byte it stands for. A name read
// longer than the device keeps would reach it cut.
bool CBasicConfigDialog::nameWritable()
{
    const QString name = m_devNameLEdit->text();
    if (name.contains(QChar::ReplacementCharacter)) {
        showSettingsWarning(
            QStringLiteral("设备名称含有无法识别的字符“%1”，请重新填写！").arg(QChar(QChar::ReplacementCharacter)));
        return false;
    }
    // The limit counts bytes, not characters, so a name in Chinese reaches it with fewer
    // characters than one in plain letters.
    if (devNameSize(name).bytes > DEV_NAME_MAX_BYTES) {
        showSettingsNotice(QStringLiteral("设备名称超过20个字节，请修改后再写入！"));
        return false;
    }
    return true;
}

bool CBasicConfigDialog::filterChosen()
{
    // The warning names the field as the row shows it, which differs by device type. The
    // full-width colon is removed so that it does not stand in the middle of the sentence.
    QString label = m_filterLabel->text();
    label.remove(QStringLiteral("："));
    return comboChosen(m_filterCoefficient, label);
}

// The network write record, or an empty text after a warning.
QString CBasicConfigDialog::nwkWriteInfo()
{
    // The record is MAC, four addresses, watchdog word, name, three serial codes and filter level.
    // Each field is closed by ";", the last one included, and the order is fixed by position.
    QString info = mDevMac + QLatin1Char(';');
    const struct {
        QLineEdit *edit;
        const char *message;
    } addresses[] = {
        {m_ipAddrLEdit, "IP地址填写不正确，请重新填写！"},
        {m_subAddrLEdit, "子网掩码地址填写不正确，请重新填写！"},
        {m_gwAddrLEdit, "网关地址填写不正确，请重新填写！"},
        {m_dnsAddrLEdit, "DNS地址填写不正确，请重新填写！"},
    };
    // Stops at the first incomplete address in form order, so the user gets one warning at a time.
    for (const auto &address : addresses) {
        // A partly typed address ("192.168.1.") would reach the device as a zero octet.
        if (!isCompleteAddress(address.edit->text())) {
            showSettingsWarning(QString::fromUtf8(address.message));
            return QString();
        }
        info += address.edit->text() + QLatin1Char(';');
    }

    const bool watchDogOn = m_watchDogEnableCBox->isChecked();
    // An empty field converts to 0 and is caught below when the watchdog is on. With the watchdog
    // off, 0 is accepted.
    const quint16 minutes = quint16(m_watchDogTimeLEdit->text().toInt());
    // A watchdog enabled with no time would restart the network chip continuously.
    if (watchDogOn && minutes == 0) {
        showSettingsWarning(QStringLiteral("开门狗启动时间不能为空或0，最小为1分钟，请重新填写！"));
        return QString();
    }
    // The filter is checked first, and a failure there skips the name check, so two boxes never
    // follow each other.
    if (!filterChosen() || !nameWritable())
        return QString();
    // The minutes are sent even with the watchdog off, only without bit 15. 60 goes out as 32828
    // when enabled and as 60 when disabled, so a later read can still show the time.
    const quint16 word = watchDogOn ? quint16(minutes | WATCHDOG_ENABLE_BIT)
                                    : quint16(minutes & ~WATCHDOG_ENABLE_BIT);

    info += QString::number(word) + QLatin1Char(';');
    info += m_devNameLEdit->text() + QLatin1Char(';');
    // The form shows no serial settings, but the module takes these as its own: what it
    // holds goes back unchanged.
    info += mUartCodes + QLatin1Char(';');
    info += QString::number(m_filterCoefficient->currentIndex()) + QLatin1Char(';');
    return info;
}

// The serial write record, or an empty text after a warning.
QString CBasicConfigDialog::serialWriteInfo()
{
    // The present ID and the row's text come first and the new settings follow. Moving ID 3 to 5
    // at 9600, NONE, 1bit and level 2 gives "3;", the row's text, then ";5;2;2;0;2;" and the name
    // with its ";".
    QString info = QString::number(mDevID) + QLatin1Char(';') + mCurSerialPara + QLatin1Char(';');
    if (m_modbusRtuIdLEdit->text().isEmpty()) {
        showSettingsWarning(QStringLiteral("ID地址填未填写！"));
        return QString();
    }
    // Parity is not checked because its combo always has a choice. The checks run left to right
    // and end at the first one that warns.
    if (!comboChosen(m_baudCcbox, QStringLiteral("波特率")) || !comboChosen(m_stopbitCcbox, QStringLiteral("停止位"))
        || !filterChosen() || !nameWritable())
        return QString();
    info += m_modbusRtuIdLEdit->text() + QLatin1Char(';');
    // The combos are sent as positions in their lists, not as text: 9600 goes out as 2 and 115200
    // as 6. Reordering or inserting items would change what is written.
    info += QString::number(m_baudCcbox->currentIndex()) + QLatin1Char(';');
    info += QString::number(m_parityCcbox->currentIndex()) + QLatin1Char(';');
    info += QString::number(m_stopbitCcbox->currentIndex()) + QLatin1Char(';');
    info += QString::number(m_filterCoefficient->currentIndex()) + QLatin1Char(';');
    info += m_devNameLEdit->text() + QLatin1Char(';');
    return info;
}

void CBasicConfigDialog::writeConfigParameter()
{
    // An empty record means that the user has already been warned, so nothing more is shown or
    // sent.
    if (mConnectStatus == UDP_CONNECTED) {
        const QString info = nwkWriteInfo();
        if (!info.isEmpty())
            emit nwkWriteDevBasicInfoSignal(info);
    } else {
        const QString info = serialWriteInfo();
        if (!info.isEmpty())
            emit serialWriteDevBasicInfoSignal(info);
    }
}

void CBasicConfigDialog::nwkShowWriteParaResult(int index, QString result)
{
    // A failed write ends here and the device table keeps its old values. Otherwise index goes
    // back out as it came in.
    if (!showWriteResult(result, QString::fromUtf8(NWK_WRITE_FAILED_TEXT)))
        return;
    // Taken from the page as it stands once the box is closed.
    emit updateDevBasicInfoSignal(index, QStringLiteral("%1;%2;%3").arg(
        m_ipAddrLEdit->text(), m_watchDogEnableCBox->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
        m_devNameLEdit->text()));
}

void CBasicConfigDialog::serialShowWriteParaResult(int index, QString result)
{
    if (!showWriteResult(result, QStringLiteral("设备参数配置失败")))
        return;
    // Turns the combo texts back into the form the table row uses: "9600", "NONE" and "1bit"
    // become "9600,N,8,1". The 8 is constant, since the form offers no data bits.
    const QString parity = m_parityCcbox->currentText();
    const QString lineParameters = QStringLiteral("%1,%2,8,%3").arg(
        m_baudCcbox->currentText(),
        parity == QLatin1String("ODD") ? QStringLiteral("O") : parity == QLatin1String("EVEN") ? QStringLiteral("E") : QStringLiteral("N"),
        m_stopbitCcbox->currentText() == QLatin1String("1bit") ? QStringLiteral("1") : QStringLiteral("2"));
    // All three texts are filled in by one arg call, so a "%1" inside a device name stays as typed
    // instead of being replaced.
    emit updateDevBasicInfoSignal(index, QStringLiteral("%1;%2;%3").arg(
        m_modbusRtuIdLEdit->text(), lineParameters, m_devNameLEdit->text()));
}
