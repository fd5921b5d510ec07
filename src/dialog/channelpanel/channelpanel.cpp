/*
 * Connects a panel of lamps, switches and value fields to a Modbus device through a poller. Each
 * create function appends its widget to a list, and the widget's place in that list is its channel
 * number for both writes and decoded replies. User input travels from a widget's signal to a slot,
 * which finds the channel from the sender and asks the poller to write. Read-backs travel the
 * other way, from a reply through the show functions into the widgets. Widgets must therefore be
 * created in channel order, and before the read that counts them is built.
 */
#include "dialog/channelpanel/channelpanel.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>

#include "common/common.h"
#include "component/circlelight/circlelight.h"
#include "component/switchbutton/switchbutton.h"
#include "component/valuestatuslabel/valuestatuslabel.h"
#include "dialog/channelpanel/channelwidgets.h"
#include "dialog/configdialog/messageboxdialog.h"

// The poller is a child of the panel, so Qt deletes it along with the panel. The two first
// addresses are the bases to which the write slots add a channel number.
CChannelPanel::CChannelPanel(int connectStatus, const ModbusPollSettings_t &settings, int firstCoil,
                             int firstOutputRegister, QWidget *parent)
    : CTestWindow(parent)
    , mPoller(new CModbusPoller(connectStatus, settings, this))
    , mFirstCoil(firstCoil)
    , mFirstOutputRegister(firstOutputRegister)
{
    connect(mPoller, &CModbusPoller::sendModbusCmdSignal, this, &CChannelPanel::sendModbusCmdSignal);
    connect(mPoller, &CModbusPoller::monitorInfoSignal, this, &CChannelPanel::monitorInfoSignal);
    connect(mPoller, &CModbusPoller::communicationLostSignal, this, &CChannelPanel::onCommunicationLost);
}

CChannelPanel::~CChannelPanel()
{
    // A field that still has the focus loses it while the widgets go: that is no entry
    // to write any more.
    for (QLineEdit *edit : qAsConst(m_pAQ))
        disconnect(edit, &QLineEdit::editingFinished, this, &CChannelPanel::changeAqValue);
}

void CChannelPanel::reveModbusCmd(QByteArray cmd)
{
    mPoller->reveModbusCmd(cmd);
}

void CChannelPanel::reveTimeout()
{
    mPoller->reveTimeout();
}

void CChannelPanel::sendModbusCmd()
{
    mPoller->sendModbusCmd();
}

void CChannelPanel::onCommunicationLost(QString message)
{
    endWithMessage(QStringLiteral("警  告"), message, programFilePath(QStringLiteral("/image/warning.png")));
}

// For a panel without a parent window(), is the panel itself, so the same call closes it whether
// it stands alone or inside another window.
void CChannelPanel::endWithMessage(const QString &title, const QString &text, const QString &iconFile)
{
    CMessageBoxDialog::showMessageBox(title, text, iconFile, true, nullptr);
    // A gateway page ends the gateway window that holds it.
    window()->close();
}

// The switch's place in the list gives the coil: with a first coil of 16, the third switch has
// channel 2 and writes coil 18. A sender that is not in the list writes nothing.
void CChannelPanel::changeDoutState(bool state)
{
    const int channel = mSwitchButton.indexOf(qobject_cast<CSwitchButton *>(sender()));
    if (channel < 0)
        return;
    // Refused while the unit id is unknown (Ethernet, before the connect status): the
    // write would go to no known unit. The switch shows the coil as read either way.
    mPoller->writeCoil(quint16(mFirstCoil + channel), state);
}

void CChannelPanel::changeAqValue()
{
    QLineEdit *edit = qobject_cast<QLineEdit *>(sender());
    const int output = m_pAQ.indexOf(edit);
    if (output < 0)
        return;
    // The value is parsed wider than a register so that 65536 is refused instead of being cut to 0
    // by the cast. Empty, negative or non-numeric text leaves ok false.
    bool ok = false;
    const uint value = edit->text().toUInt(&ok, 10);
    // A text that is no 16-bit value writes nothing.
    if (ok && value <= 0xFFFF)
        mPoller->writeRegister(quint16(mFirstOutputRegister + output), quint16(value));
    // Without focus the field takes the read-back again.
    edit->clearFocus();
}

// The text names the mode the next click brings, not the current one. Fields already filled change
// only when showCurrents next runs.
void CChannelPanel::onValueSwitchBtn(bool state)
{
    if (m_pValueSwitchBtn)
        m_pValueSwitchBtn->setText(state ? tr("切换采集值") : tr("切换实际值"));
}

// ---- Widgets ----

QGridLayout *CChannelPanel::createLampGrid(int count, int pairsPerRow, const QString &labelStem)
{
    QGridLayout *grid = new QGridLayout;
    for (int k = 0; k < count; ++k) {
        CCircleLight *lamp = new CCircleLight;
        // The list runs on across calls while the labels restart at 0: after a first grid of 8
        // lamps, the lamp labelled 0 in a second grid is entry 8.
        mCircleLight.append(lamp);
        addLampSwitchCell(grid, k, pairsPerRow, labelStem + QString::number(k), lamp);
    }
    return grid;
}

QGridLayout *CChannelPanel::createSwitchGrid(int count, int pairsPerRow, const QString &labelStem)
{
    QGridLayout *grid = new QGridLayout;
    for (int k = 0; k < count; ++k) {
        CSwitchButton *button = new CSwitchButton;
        button->setText(tr("关"), tr("开"));
        connect(button, &CSwitchButton::checkedChanged, this, &CChannelPanel::changeDoutState);
        // changeDoutState looks the button up here; without this entry its clicks would be
        // ignored.
        mSwitchButton.append(button);
        addLampSwitchCell(grid, k, pairsPerRow, labelStem + QString::number(k), button);
    }
    return grid;
}

QLineEdit *CChannelPanel::createInputField()
{
    QLineEdit *field = createValueField(true);
    m_pADI.append(field);
    return field;
}

CValueStatusLabel *CChannelPanel::createTemperatureLabel()
{
    CValueStatusLabel *label = new CValueStatusLabel;
    m_pNTC.append(label);
    return label;
}

QLineEdit *CChannelPanel::createOutputEdit()
{
    QLineEdit *edit = createOutputField();
    connect(edit, &QLineEdit::editingFinished, this, &CChannelPanel::changeAqValue);
    // The place in this list selects both the register written and the one shown.
    m_pAQ.append(edit);
    return edit;
}

QRadioButton *CChannelPanel::createValueSwitch()
{
    m_pValueSwitchBtn = new QRadioButton(tr("切换实际值"));
    // Alone in its parent, so each click turns it on or off.
    m_pValueSwitchBtn->setAutoExclusive(false);
    connect(m_pValueSwitchBtn, &QRadioButton::toggled, this, &CChannelPanel::onValueSwitchBtn);
    return m_pValueSwitchBtn;
}

// ---- Reads and decoding ----

ModbusRead_t CChannelPanel::lampRead(int first)
{
    // The count is taken when the read is built, so lamps added later are not covered by it.
    return {MODBUS_READ_DISCRETE_INPUTS, quint16(first), quint16(mCircleLight.size()),
            [this](const QByteArray &reply) { showLamps(reply); }};
}

ModbusRead_t CChannelPanel::switchRead(int first)
{
    return {MODBUS_READ_COILS, quint16(first), quint16(mSwitchButton.size()),
            [this](const QByteArray &reply) { showSwitches(reply); }};
}

void CChannelPanel::showLamps(const QByteArray &reply)
{
    // Bit k belongs to lamp k, so the reply must start at the first lamp's input.
    for (int k = 0; k < mCircleLight.size(); ++k)
        mCircleLight.at(k)->setLightColor(modbusBit(reply, k) ? CCircleLight::green : CCircleLight::gray);
}

void CChannelPanel::showSwitches(const QByteArray &reply)
{
    for (int k = 0; k < mSwitchButton.size(); ++k)
        mSwitchButton.at(k)->setChecked(modbusBit(reply, k));
}

// A panel that never created the value switch counts as off and shows raw numbers.
bool CChannelPanel::showActualValues() const
{
    return m_pValueSwitchBtn && m_pValueSwitchBtn->isChecked();
}

// firstReg counts registers within the reply, not device addresses: with firstReg 2, field 1 shows
// the reply's register 3.
void CChannelPanel::showCurrents(const QByteArray &reply, int firstReg, bool signedValues)
{
    const bool actual = showActualValues();
    for (int k = 0; k < m_pADI.size(); ++k) {
        const int raw = signedValues ? int(modbusSignedRegister(reply, firstReg + k))
                                     : int(modbusRegister(reply, firstReg + k));
        m_pADI.at(k)->setText(actual ? analogCurrentText(raw) : QString::number(raw));
    }
}

void CChannelPanel::showOutputs(const QByteArray &reply, int firstReg)
{
    // setText does not emit editingFinished, so showing a read-back never triggers a write.
    for (int k = 0; k < m_pAQ.size(); ++k) {
        QLineEdit *edit = m_pAQ.at(k);
        // The user is typing there: keep the text until editing ends.
        if (!edit->hasFocus())
            edit->setText(QString::number(modbusRegister(reply, firstReg + k)));
    }
}
