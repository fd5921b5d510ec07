#include "dialog/testdialog/testdialog_4AW.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "component/buttongroupclick.h"
#include "component/switchbutton/switchbutton.h"

static_assert(CTestDialog_4AW::kHoldingFirst + CTestDialog_4AW::kHoldingCount == AREA4_REG_SAVE_PARA,
              "the holding-register read ends with the last channel block");
static_assert(AREA4_REG_CH1_FILTER_GRADE == 28 && AREA4_REG_CH3_WEIGHT_RANGE_L == 60 && AREA4_REG_MAX == 63,
              "eleven registers per channel");

namespace {

// Replies wanted "at least" as long as their byte count, three misses end the test, the
// first reply after each write goes unread, and every write the user makes reaches the
// module in order (a later one of the same register replaces one still waiting).
ModbusPollSettings_t pollSettings()
{
    ModbusPollSettings_t settings;
    settings.missLimit = 3;
    settings.rtuReplyLength = RtuReplyLength::AtLeast;
    settings.dropFirstReplyAfterWrite = true;
    settings.keepQueuedWrites = true;
    return settings;
}

constexpr int kFilterGrades = 4;
// Control-word bits of channel n: 3n zero calibration, 3n + 1 span calibration,
// 3n + 2 tare; zero tracking at 12 + n.
constexpr int kZeroTrackBit = 12;

// Holding register reg within the data of the holding-register read.
int holdingIndex(int reg)
{
    return reg - CTestDialog_4AW::kHoldingFirst;
}

int channelRegister(int regCh0, int n)
{
    return regCh0 + CTestDialog_4AW::kRegistersPerChannel * n;
}

// Thousandths of a gram as grams with three decimals.
QString gramText(qint32 milligrams)
{
    return QString::number(milligrams / 1000.0, 'f', 3);
}

template <class Widget, std::size_t N>
int indexOf(const std::array<Widget *, N> &widgets, QObject *object)
{
    for (std::size_t n = 0; n < N; ++n) {
        if (widgets[n] && widgets[n] == object)
            return int(n);
    }
    return -1;
}

} // namespace

CTestDialog_4AW::CTestDialog_4AW(int modbusID, QWidget *parent)
    : CTestDialogBase(modbusID, pollSettings(), parent, QSize(kWindowWidth, kWindowWidth))
{
    const QVector<ModbusRead_t> reads = {
        {MODBUS_READ_INPUT_REGISTERS, 0, kInputRegisterCount,
         [this](const QByteArray &reply) { showInputRegisters(reply); }},
        {MODBUS_READ_HOLDING_REGISTERS, kHoldingFirst, kHoldingCount,
         [this](const QByteArray &reply) { showHoldingRegisters(reply); }},
    };
    setupWindow(initWindow(), reads);

    // Fixed width; the height is that of the channel page and the save row, as the
    // style draws them.
    ensurePolished();
    setFixedHeight(sizeHint().height());
}

QPushButton *CTestDialog_4AW::calibButton(int id) const
{
    return qobject_cast<QPushButton *>(mCalibBtnGroup->button(id));
}

QWidget *CTestDialog_4AW::initWindow()
{
    mCalibBtnGroup = new QButtonGroup(this);
    connect(mCalibBtnGroup, kButtonGroupIdClicked, this, &CTestDialog_4AW::calibButtonsClicked);

    QTabWidget *tabs = new QTabWidget;
    for (int n = 0; n < kChannels; ++n)
        tabs->addTab(createChannelPage(n), tr("  通道%1").arg(n));

    QPushButton *saveButton = new QPushButton(tr("    保存参数    "));
    saveButton->setObjectName(QStringLiteral("writeConfigBtn"));
    connect(saveButton, &QPushButton::clicked, this, &CTestDialog_4AW::saveButtonsClicked);
    QHBoxLayout *saveRow = new QHBoxLayout;
    saveRow->addWidget(saveButton);

    QWidget *inner = new QWidget;
    QVBoxLayout *innerLayout = new QVBoxLayout(inner);
    innerLayout->setSpacing(20);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->addWidget(tabs);
    innerLayout->addLayout(saveRow);

    QWidget *body = new QWidget;
    QVBoxLayout *bodyLayout = new QVBoxLayout(body);
    bodyLayout->addWidget(inner);
    return body;
}

QWidget *CTestDialog_4AW::createChannelPage(int n)
{
    QWidget *page = new QWidget;
    QVBoxLayout *layout = new QVBoxLayout(page);
    layout->setSpacing(5);
    layout->setContentsMargins(5, 5, 5, 5);

    // A header drawn like the panel titles of the other windows; it does nothing.
    QPushButton *header = new QPushButton(tr("  通道%1调试").arg(n));
    header->setFlat(true);
    header->setMaximumHeight(25);
    header->setStyleSheet(QStringLiteral(
        "QPushButton{border-style: none;background-color: #626264;color: white; text-align: left;}"));
    layout->addWidget(header);

    QGridLayout *grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;
    auto addRow = [&](const QString &label, QWidget *widget, QWidget *extra) {
        grid->addWidget(new QLabel(label), row, 0);
        grid->addWidget(widget, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    auto unit = [] { return new QLabel(tr("(单位：g) ")); };
    auto readOnlyField = [] {
        QLineEdit *field = new QLineEdit;
        field->setReadOnly(true);
        return field;
    };
    auto entryField = [this](void (CTestDialog_4AW::*slot)()) {
        QLineEdit *field = new QLineEdit;
        field->setValidator(new QIntValidator(0, 2147483647, field));
        connect(field, &QLineEdit::editingFinished, this, slot);
        return field;
    };
    auto calibButton = [this](const QString &text, int id) {
        QPushButton *button = new QPushButton(text);
        mCalibBtnGroup->addButton(button, id);
        return button;
    };

    mWeightValueLedit[n] = readOnlyField();
    addRow(tr("当前重量 "), mWeightValueLedit[n], unit());
    mWeightCodeLedit[n] = readOnlyField();
    addRow(tr("当前内码 "), mWeightCodeLedit[n], nullptr);

    QComboBox *filter = new QComboBox;
    filter->addItems({tr("0级"), tr("1级"), tr("2级"), tr("3级")});
    // Set before it is wired, so that building the window writes nothing.
    filter->setCurrentIndex(1);
    connect(filter, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CTestDialog_4AW::changeFilter);
    mFilterGradeCbbox[n] = filter;
    addRow(tr("滤波等级 "), filter, nullptr);

    mMiddleWeightLedit[n] = entryField(&CTestDialog_4AW::changeMiddleWeightValue);
    addRow(tr("砝码重量 "), mMiddleWeightLedit[n], unit());
    mWeightRangeLedit[n] = entryField(&CTestDialog_4AW::changeRangeValue);
    addRow(tr("称重范围 "), mWeightRangeLedit[n], unit());

    mZeroCalibLedit[n] = readOnlyField();
    addRow(tr("零点标定 "), mZeroCalibLedit[n], calibButton(tr("标定"), 3 * n));
    mFullCalibLedit[n] = readOnlyField();
    addRow(tr("量程标定 "), mFullCalibLedit[n], calibButton(tr("标定"), 3 * n + 1));
    mRemoveTareLedit[n] = readOnlyField();
    mRemoveTareBtn[n] = calibButton(tr("去皮"), 3 * n + 2);
    addRow(tr("称重去皮 "), mRemoveTareLedit[n], mRemoveTareBtn[n]);

    CSwitchButton *zeroTrack = new CSwitchButton;
    zeroTrack->setText(tr("关"), tr("开"));
    zeroTrack->setTextColor(Qt::black, Qt::black);
    zeroTrack->setFixedHeight(20);
    connect(zeroTrack, &CSwitchButton::checkedChanged, this, &CTestDialog_4AW::zeroTrackOnOff);
    mZeroTrackSwitch[n] = zeroTrack;
    QWidget *zeroTrackCell = new QWidget;
    QHBoxLayout *zeroTrackLayout = new QHBoxLayout(zeroTrackCell);
    zeroTrackLayout->setContentsMargins(0, 0, 0, 0);
    zeroTrackLayout->addWidget(zeroTrack);
    zeroTrackLayout->addStretch();
    addRow(tr("零点跟踪 "), zeroTrackCell, nullptr);
    return page;
}

void CTestDialog_4AW::showInputRegisters(const QByteArray &reply)
{
    for (int n = 0; n < kChannels; ++n) {
        mWeightValueLedit[n]->setText(gramText(modbusSignedDoubleRegister(reply, AREA3_REG_CH0_VAL_H + 2 * n)));
        mWeightCodeLedit[n]->setText(QString::number(modbusSignedDoubleRegister(reply, 32 + 2 * n)));
    }
}

void CTestDialog_4AW::showHoldingRegisters(const QByteArray &reply)
{
    auto value = [&reply](int regCh0, int n) {
        return modbusSignedDoubleRegister(reply, holdingIndex(channelRegister(regCh0, n)));
    };
    // The switches never take the focus: they and the cached word follow every reply.
    mCtrlFlag = modbusRegister(reply, holdingIndex(AREA4_REG_CTRL_FLAG));
    mCtrlFlagKnown = true;
    // Once the control-word writes have gone out, the module's report is the word the
    // next one builds on (the reply read before them was dropped).
    if (!poller()->isWriteQueued(AREA4_REG_CTRL_FLAG))
        mCtrlWritePending = false;
    for (int n = 0; n < kChannels; ++n) {
        mZeroCalibLedit[n]->setText(QString::number(value(AREA4_REG_CH0_ZERO_BVAL_H, n)));
        mFullCalibLedit[n]->setText(QString::number(value(AREA4_REG_CH0_MID_BVAL_H, n)));
        const qint32 tare = value(AREA4_REG_CH0_PEEL_BVAL_H, n);
        mRemoveTareLedit[n]->setText(QStringLiteral("%1 g").arg(gramText(tare)));
        mRemoveTareBtn[n]->setText(tare != 0 ? tr("清除") : tr("去皮"));

        QComboBox *filter = mFilterGradeCbbox[n];
        if (!filter->hasFocus()) {
            // The low byte of the grade register, signed.
            const int grade = qint8(modbusRegister(reply, holdingIndex(channelRegister(AREA4_REG_CH0_FILTER_GRADE, n)))
                                    & 0xFF);
            if (grade >= 0 && grade < kFilterGrades) {
                // A grade other than the one shown is written back at once (changeFilter).
                filter->setCurrentIndex(grade);
            } else {
                // Not a grade: show none, and write nothing back.
                const QSignalBlocker blocker(filter);
                filter->setCurrentIndex(-1);
            }
        }
        if (!mMiddleWeightLedit[n]->hasFocus())
            mMiddleWeightLedit[n]->setText(QString::number(value(AREA4_REG_CH0_MID_ZVAL_H, n)));
        if (!mWeightRangeLedit[n]->hasFocus())
            mWeightRangeLedit[n]->setText(QString::number(value(AREA4_REG_CH0_WEIGHT_RANGE_H, n)));
        mZeroTrackSwitch[n]->setChecked(mCtrlFlag & (1u << (kZeroTrackBit + n)));
    }
}

void CTestDialog_4AW::writeControlBit(int bit, bool set)
{
    // Before the module has reported its control word, a word built from nothing would
    // switch off whatever else it holds (zero tracking of the other channels): wait.
    if (!mCtrlFlagKnown)
        return;
    // Until the module reports back, a second action builds on the word the first one
    // wrote, or it would undo it (zero tracking of channel 0, then of channel 1).
    const quint16 base = controlWordBase();
    const quint16 mask = quint16(1u << bit);
    mCtrlWritten = set ? quint16(base | mask) : quint16(base & ~mask);
    mCtrlWritePending = true;
    poller()->writeRegister(AREA4_REG_CTRL_FLAG, mCtrlWritten);
}

void CTestDialog_4AW::calibButtonsClicked(int id)
{
    if (id < 0 || id >= 3 * kChannels)
        return;
    const int n = id / 3;
    // Zero and span calibration always set their bit; the tare button sets its bit while
    // no tare is stored ("去皮") and clears it while one is ("清除").
    const bool set = id % 3 != 2 || mRemoveTareBtn[n]->text() != tr("清除");
    writeControlBit(id, set);
}

void CTestDialog_4AW::zeroTrackOnOff(bool onOff)
{
    const int n = indexOf(mZeroTrackSwitch, sender());
    if (n < 0)
        return;
    // The switch moves when the module reports the new word.
    writeControlBit(kZeroTrackBit + n, onOff);
}

void CTestDialog_4AW::changeFilter(int ind)
{
    const int n = indexOf(mFilterGradeCbbox, sender());
    if (n < 0)
        return;
    // Only the four grades are written; an index of -1 is no grade.
    if (ind >= 0 && ind < kFilterGrades)
        poller()->writeRegister(quint16(channelRegister(AREA4_REG_CH0_FILTER_GRADE, n)), quint16(ind));
    // Without focus the combo takes the module's grade again.
    mFilterGradeCbbox[n]->clearFocus();
}

void CTestDialog_4AW::changeMiddleWeightValue()
{
    writeEnteredValue(mMiddleWeightLedit, AREA4_REG_CH0_MID_ZVAL_H);
}

void CTestDialog_4AW::changeRangeValue()
{
    writeEnteredValue(mWeightRangeLedit, AREA4_REG_CH0_WEIGHT_RANGE_H);
}

void CTestDialog_4AW::writeEnteredValue(const std::array<QLineEdit *, kChannels> &edits, int firstRegCh0)
{
    const int n = indexOf(edits, sender());
    if (n < 0)
        return;
    QLineEdit *edit = edits[n];
    // The validator takes the text in its locale (group separators included); the value
    // written is the number it accepted, never a failed conversion's 0.
    const QValidator *validator = edit->validator();
    bool ok = false;
    const qlonglong value = (validator ? validator->locale() : QLocale()).toLongLong(edit->text(), &ok);
    if (ok && value >= 0 && value <= 2147483647)
        poller()->writeDoubleRegister(quint16(channelRegister(firstRegCh0, n)), quint32(value));
    edit->clearFocus();
}

void CTestDialog_4AW::saveButtonsClicked()
{
    poller()->writeRegister(AREA4_REG_SAVE_PARA, kSaveParaCode);
}
