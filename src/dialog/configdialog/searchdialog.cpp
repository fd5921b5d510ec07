/*
 * Lets the user start one device scan and shows its progress. The connection status picks the
 * Ethernet or the serial page in the constructor, and the widgets of the other page stay null. A
 * start slot gathers the target, locks its controls and emits the scan request, followed by a
 * request to clear the device list. Progress reports come back to showScanProgress(), which closes
 * the dialog once the count reaches the total. Closing goes through done(), which emits the stop
 * signal.
 */
#include "searchdialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/common.h"
#include "component/buttongroupclick.h"
#include "dialog/configdialog/dialogframe.h"
#include "dialog/configdialog/fieldvalidators.h"
#include "dialog/configdialog/messageboxdialog.h"

namespace {
// The UDP port the devices listen on.
const int DEVICE_UDP_PORT = 5000;
// These are the button ids in the mode group, so checkedId() and the mode passed to
// ethernetSearchModeSelect() compare directly with them.
const int DYNAMIC_SEARCH = 0;
const int STATIC_SEARCH = 1;

QProgressBar *newProgressBar(const QString &name)
{
    QProgressBar *bar = new QProgressBar;
    bar->setObjectName(name);
    // The bars take a percentage; showScanProgress() does the scaling from the counts.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

// An octet of the static search. The validator refuses a leading zero, so typing into
// the preset "0" would give nothing or "190" for 192: a click or Tab into an octet that
// holds only "0" selects it, and the first digit typed replaces it.
class COctetEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        // The base class goes first, because its own focus handling can change the selection and
        // would undo one made before it.
        QLineEdit::focusInEvent(event);
        selectLoneZero();
    }
    // After the press has placed the cursor, which drops any selection.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLineEdit::mouseReleaseEvent(event);
        selectLoneZero();
    }

private:
    void selectLoneZero()
    {
        // Only the exact text "0" is selected. In "10" or "192" the cursor stays where the click
        // put it, so a single digit can still be corrected.
        if (text() == QLatin1String("0"))
            selectAll();
    }
};

QWidget *newPage(QGroupBox *group, QProgressBar *bar, QPushButton *button)
{
    QHBoxLayout *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(bar);
    buttonRow->addWidget(button);
    return newTabPage(group, buttonRow);
}
} // namespace

CSearchDialog::CSearchDialog(int connectStatus, QWidget *parent)
    : QDialog(parent)
    , mConnectStatus(connectStatus)
{
    m_tabWidget = new QTabWidget;
    // With any other status the tab widget stays without a page.
    if (mConnectStatus == UDP_CONNECTED)
        m_tabWidget->insertTab(0, setEthernetSearchWidget(), QStringLiteral("以太网"));
    else if (mConnectStatus == SERIAL_CONNECTED)
        m_tabWidget->insertTab(0, setSerialSearchWidget(), QStringLiteral("串口"));

    QWidget *body = new QWidget;
    QVBoxLayout *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(2, 2, 2, 2);
    bodyLayout->addWidget(m_tabWidget);
    m_widgetTitle = setDialogFrame(this, QStringLiteral("搜索设备"), body, 384);
}

QWidget *CSearchDialog::setEthernetSearchWidget()
{
    m_dSearchRBtn = new QRadioButton(QStringLiteral("动态搜索"));
    m_dSearchRBtn->setObjectName(QStringLiteral("m_dSearchRBtn"));
    // Dynamic search is the starting mode, and the octets below are created to match it: each
    // shows 255 and is disabled. ethernetSearchModeSelect() need not run before the first click.
    m_dSearchRBtn->setChecked(true);
    m_sSearchRBtn = new QRadioButton(QStringLiteral("静态搜索"));
    m_sSearchRBtn->setObjectName(QStringLiteral("m_sSearchRBtn"));
    m_ethernetSearchModeGroup = new QButtonGroup(this);
    m_ethernetSearchModeGroup->setExclusive(true);
    m_ethernetSearchModeGroup->addButton(m_dSearchRBtn, DYNAMIC_SEARCH);
    m_ethernetSearchModeGroup->addButton(m_sSearchRBtn, STATIC_SEARCH);

    QHBoxLayout *modeRow = new QHBoxLayout;
    modeRow->addWidget(m_dSearchRBtn);
    modeRow->addWidget(m_sSearchRBtn);

    QHBoxLayout *ipRow = new QHBoxLayout;
    ipRow->addWidget(new QLabel(QStringLiteral("搜索IP：")));
    // Addresses of the four member pointers, so that one loop can create the edits and still store
    // each in its own member.
    QLineEdit **octets[] = {&m_searchIpLEdit1, &m_searchIpLEdit2, &m_searchIpLEdit3, &m_searchIpLEdit4};
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            ipRow->addWidget(new QLabel(QStringLiteral(".")));
        QLineEdit *edit = new COctetEdit(QStringLiteral("255"));
        edit->setObjectName(QStringLiteral("m_searchIpLEdit%1").arg(i + 1));
        edit->setAlignment(Qt::AlignCenter);
        // 0 to 255 without leading zeros; an empty edit is still allowed while typing.
        new CPatternValidator(edit, QStringLiteral("^(([0-9]|([1-9]\\d)|(1\\d\\d)|(2([0-4]\\d|5[0-5]))))$"),
                              integerRangeTip(QStringLiteral("IP地址每段"), 0, 255));
        // Only static search unlocks the octets.
        edit->setEnabled(false);
        ipRow->addWidget(edit);
        *octets[i] = edit;
    }

    QGroupBox *group = new QGroupBox;
    QVBoxLayout *groupLayout = new QVBoxLayout(group);
    groupLayout->addStretch();
    groupLayout->addLayout(modeRow);
    groupLayout->addStretch();
    groupLayout->addLayout(ipRow);
    groupLayout->addStretch();

    m_ethernetSearchPBar = newProgressBar(QStringLiteral("m_ethernetSearchPBar"));
    m_ethernetSearchBtn = new QPushButton(QStringLiteral("开始搜索"));
    m_ethernetSearchBtn->setObjectName(QStringLiteral("m_ethernetSearchBtn"));

    connect(m_ethernetSearchModeGroup, kButtonGroupIdClicked, this, &CSearchDialog::ethernetSearchModeSelect);
    connect(m_ethernetSearchBtn, &QPushButton::clicked, this, &CSearchDialog::startEthernetSearch);
    return newPage(group, m_ethernetSearchPBar, m_ethernetSearchBtn);
}

QWidget *CSearchDialog::setSerialSearchWidget()
{
    m_serialIdLEdit1 = new QLineEdit(QStringLiteral("1"));
    m_serialIdLEdit1->setObjectName(QStringLiteral("m_serialIdLEdit1"));
    m_serialIdLEdit2 = new QLineEdit(QStringLiteral("255"));
    m_serialIdLEdit2->setObjectName(QStringLiteral("m_serialIdLEdit2"));
    // Both limits get the same validator, which looks at one edit at a time. That the first does
    // not exceed the last is watched by showIdEditError().
    for (QLineEdit *edit : {m_serialIdLEdit1, m_serialIdLEdit2}) {
        edit->setFixedWidth(50);
        edit->setAlignment(Qt::AlignCenter);
        // Modbus addresses 1 to 255.
        new CPatternValidator(edit, QStringLiteral("^(([1-9]|([1-9]\\d)|(1\\d\\d)|(2([0-4]\\d|5[0-5]))))$"),
                              integerRangeTip(QStringLiteral("Modbus地址"), 1, 255));
    }
    // One label for two uses: the range error in red while the limits are edited, then the
    // progress text in black once startSerialSearch() has run.
    m_serialIdEditErrLable = new QLabel;
    m_serialIdEditErrLable->setObjectName(QStringLiteral("m_serialIdEditErrLable"));
    m_serialIdEditErrLable->setStyleSheet(QStringLiteral("color:red;"));

    // The edits stay together when the progress text below widens the grid.
    QHBoxLayout *idRow = new QHBoxLayout;
    idRow->addWidget(m_serialIdLEdit1);
    idRow->addWidget(new QLabel(QStringLiteral("---")));
    idRow->addWidget(m_serialIdLEdit2);
    idRow->addStretch();

    QGridLayout *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("ID范围")), 0, 0);
    grid->addLayout(idRow, 0, 1, 1, 3);
    grid->addWidget(m_serialIdEditErrLable, 1, 0, 1, 4);

    QGroupBox *group = newCentredGroup(grid);

    m_serialSearchPBar = newProgressBar(QStringLiteral("m_serialSearchPBar"));
    m_serialSearchBtn = new QPushButton(QStringLiteral("开始搜索"));
    m_serialSearchBtn->setObjectName(QStringLiteral("m_serialSearchBtn"));

    connect(m_serialSearchBtn, &QPushButton::clicked, this, &CSearchDialog::startSerialSearch);
    // Connected after both presets are in place, so building the page does not trigger the range
    // check and the label starts empty.
    connect(m_serialIdLEdit1, &QLineEdit::textChanged, this, &CSearchDialog::showIdEditError);
    connect(m_serialIdLEdit2, &QLineEdit::textChanged, this, &CSearchDialog::showIdEditError);
    return newPage(group, m_serialSearchPBar, m_serialSearchBtn);
}

void CSearchDialog::ethernetSearchModeSelect(int mode)
{
    const bool isStatic = (mode == STATIC_SEARCH);
    for (QLineEdit *edit : {m_searchIpLEdit1, m_searchIpLEdit2, m_searchIpLEdit3, m_searchIpLEdit4}) {
        edit->setText(isStatic ? QStringLiteral("0") : QStringLiteral("255"));
        edit->setEnabled(isStatic);
    }
}

void CSearchDialog::startEthernetSearch()
{
    // The limited broadcast address, which reaches the devices on the local network without
    // knowing their addresses. It is used as it stands in dynamic mode, without looking at the
    // edits.
    QString target = QStringLiteral("255.255.255.255");
    if (m_ethernetSearchModeGroup->checkedId() != DYNAMIC_SEARCH) {
        const QList<QLineEdit *> octets = {m_searchIpLEdit1, m_searchIpLEdit2, m_searchIpLEdit3, m_searchIpLEdit4};
        // An empty octet would send an address such as "192.168.1." that reaches no device.
        for (QLineEdit *edit : octets) {
            // A preset or half typed octet can be in the edit at this point, so each is checked
            // again. The first bad one stops the search before any control is locked.
            if (!edit->hasAcceptableInput()) {
                CMessageBoxDialog::showMessageBox(
                    QStringLiteral("警告"), QStringLiteral("IP地址填写不正确，请重新填写！"),
                    programFilePath(QStringLiteral("/img/warning.png")), true, nullptr);
                return;
            }
        }
        target = QStringLiteral("%1.%2.%3.%4")
                     .arg(octets[0]->text(), octets[1]->text(), octets[2]->text(), octets[3]->text());
    }
    // Nothing in this class unlocks these controls again, so the dialog starts one Ethernet scan;
    // another needs a new dialog.
    m_ethernetSearchBtn->setText(QStringLiteral("正在搜索"));
    m_ethernetSearchBtn->setEnabled(false);
    m_dSearchRBtn->setEnabled(false);
    m_sSearchRBtn->setEnabled(false);
    emit startUdpDevScanSignal(target + QLatin1Char(';') + QString::number(DEVICE_UDP_PORT));
    emit clearDevListSignal();
}

void CSearchDialog::startSerialSearch()
{
    // From now on the label carries the progress text.
    m_serialIdEditErrLable->setStyleSheet(QStringLiteral("color:black;"));
    // The limits go out as typed, first then last: the presets give "1;255".
    const QString first = m_serialIdLEdit1->text();
    const QString last = m_serialIdLEdit2->text();
    // With the edits locked, textChanged no longer fires from typing, so showIdEditError() does
    // not overwrite the progress text in the shared label.
    m_serialIdLEdit1->setEnabled(false);
    m_serialIdLEdit2->setEnabled(false);
    m_serialSearchBtn->setEnabled(false);
    m_serialSearchBtn->setText(QStringLiteral("正在搜索"));
    emit startSerialDevScanSignal(first + QLatin1Char(';') + last);
    emit clearDevListSignal();
}

void CSearchDialog::showIdEditError(QString)
{
    // An empty edit counts as 0.
    const int first = m_serialIdLEdit1->text().toInt();
    // Equal limits are accepted. With 1 on the left, clearing the right edit compares 0 with 1 and
    // shows the error until a digit is typed.
    const int last = m_serialIdLEdit2->text().toInt();
    m_serialIdEditErrLable->setText(last < first ? QStringLiteral("左框数字不得大于右框数字") : QStringLiteral(" "));
}

void CSearchDialog::showScanProgress(QString progressInfo)
{
    // The report is "total;count", with an optional third field of text. Empty parts are kept, so
    // "255;" yields an empty count, which toInt() then refuses.
    const QStringList fields = progressInfo.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (fields.size() < 2)
        return;
    bool sumOk = false;
    bool countOk = false;
    const int sum = fields.at(0).toInt(&sumOk);
    const int count = fields.at(1).toInt(&countOk);
    // A report that cannot be read gives no bar value (and must not divide by zero).
    if (!sumOk || !countOk || sum <= 0)
        return;
    // 51 of 255 gives 5100 / 255 = 20, and 254 of 255 is cut down to 99, so a full bar means a
    // finished scan. The product is taken in 64 bits because count * 100 would overflow an int
    // from 21474837 on.
    const int value = static_cast<int>(qint64(count) * 100 / sum);
    if (mConnectStatus == UDP_CONNECTED) {
        if (m_ethernetSearchPBar)
            m_ethernetSearchPBar->setValue(value);
    } else if (m_serialSearchPBar) {
        m_serialSearchPBar->setValue(value);
        // A report without the third field moves the bar and leaves the last text standing.
        if (fields.size() > 2)
            m_serialIdEditErrLable->setText(fields.at(2));
    }
    // On a visible dialog close() leads through reject() to done(), so a finished scan also emits
    // the stop signal.
    if (count == sum)
        close();
}

void CSearchDialog::done(int result)
{
    // Emitted before the dialog is hidden, and also when no scan was started, so a receiver must
    // accept a stop without a scan.
    emit stopDevScanSignal();
    QDialog::done(result);
}
