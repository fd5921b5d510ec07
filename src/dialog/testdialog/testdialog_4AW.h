#ifndef TESTDIALOG_4AW_H
#define TESTDIALOG_4AW_H

#include <array>

#include "dialog/testdialog/testdialogbase.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class CSwitchButton;

// Register map of the four-channel weighing module. A 32-bit value takes two registers,
// high word first, and is signed.
enum DEV_REG_LIST {
    // Input registers (function 04): weight of channel n in thousandths of a gram at 2n,
    // its internal code at 32 + 2n.
    AREA3_REG_CH0_VAL_H = 0,
    AREA3_REG_CH0_VAL_L,
    AREA3_REG_CH1_VAL_H,
    AREA3_REG_CH1_VAL_L,
    AREA3_REG_CH2_VAL_H,
    AREA3_REG_CH2_VAL_L,
    AREA3_REG_CH3_VAL_H,
    AREA3_REG_CH3_VAL_L,

    // Holding registers (functions 03, 06, 16).
    AREA4_REG_MODBUS_ID = 0,
    AREA4_REG_MODBUS_BAUD = 1,
    AREA4_REG_MODBUS_STOPBIT = 2,
    AREA4_REG_MODBUS_PARITY = 3,
    AREA4_REG_FILTER_GRADE = 4,
    AREA4_REG_DEVICE_NAME = 5,
    AREA4_REG_CTRL_FLAG = 16,
    // Channel 0's block; channel n's register is the channel 0 one + 11n.
    AREA4_REG_CH0_FILTER_GRADE = 17,
    AREA4_REG_CH0_ZERO_BVAL_H,
    AREA4_REG_CH0_ZERO_BVAL_L,
    AREA4_REG_CH0_MID_ZVAL_H,
    AREA4_REG_CH0_MID_ZVAL_L,
    AREA4_REG_CH0_MID_BVAL_H,
    AREA4_REG_CH0_MID_BVAL_L,
    AREA4_REG_CH0_PEEL_BVAL_H,
    AREA4_REG_CH0_PEEL_BVAL_L,
    AREA4_REG_CH0_WEIGHT_RANGE_H,
    AREA4_REG_CH0_WEIGHT_RANGE_L,
    AREA4_REG_CH1_FILTER_GRADE,
    AREA4_REG_CH1_ZERO_BVAL_H,
    AREA4_REG_CH1_ZERO_BVAL_L,
    AREA4_REG_CH1_MID_ZVAL_H,
    AREA4_REG_CH1_MID_ZVAL_L,
    AREA4_REG_CH1_MID_BVAL_H,
    AREA4_REG_CH1_MID_BVAL_L,
    AREA4_REG_CH1_PEEL_BVAL_H,
    AREA4_REG_CH1_PEEL_BVAL_L,
    AREA4_REG_CH1_WEIGHT_RANGE_H,
    AREA4_REG_CH1_WEIGHT_RANGE_L,
    AREA4_REG_CH2_FILTER_GRADE,
    AREA4_REG_CH2_ZERO_BVAL_H,
    AREA4_REG_CH2_ZERO_BVAL_L,
    AREA4_REG_CH2_MID_ZVAL_H,
    AREA4_REG_CH2_MID_ZVAL_L,
    AREA4_REG_CH2_MID_BVAL_H,
    AREA4_REG_CH2_MID_BVAL_L,
    AREA4_REG_CH2_PEEL_BVAL_H,
    AREA4_REG_CH2_PEEL_BVAL_L,
    AREA4_REG_CH2_WEIGHT_RANGE_H,
    AREA4_REG_CH2_WEIGHT_RANGE_L,
    AREA4_REG_CH3_FILTER_GRADE,
    AREA4_REG_CH3_ZERO_BVAL_H,
    AREA4_REG_CH3_ZERO_BVAL_L,
    AREA4_REG_CH3_MID_ZVAL_H,
    AREA4_REG_CH3_MID_ZVAL_L,
    AREA4_REG_CH3_MID_BVAL_H,
    AREA4_REG_CH3_MID_BVAL_L,
    AREA4_REG_CH3_PEEL_BVAL_H,
    AREA4_REG_CH3_PEEL_BVAL_L,
    AREA4_REG_CH3_WEIGHT_RANGE_H,
    AREA4_REG_CH3_WEIGHT_RANGE_L,
    AREA4_REG_SAVE_PARA,
    AREA4_REG_RESET_DEVICE,
    AREA4_REG_MAX,
};

// The test and calibration window of the four-channel load-cell module, serial line
// only (Modbus RTU). One tab per channel shows weight and internal code (input registers)
// and the stored calibration, tare, reference weight, range, filter grade and zero
// tracking (holding registers from the control word on). Calibration, tare and zero
// tracking are bits of the control word, written back from the last word read (or from
// the last word written, until the module has reported again); the filter grade and
// the save command are single-register writes; reference weight and range are 32-bit
// writes over two registers. Every write reaches the module in the order made. The
// first reply after each write is dropped, and a write shows only through the next reads.
class CTestDialog_4AW : public CTestDialogBase
{
    Q_OBJECT
public:
    static constexpr int kChannels = 4;
    static constexpr int kWindowWidth = 400;
    static constexpr int kRegistersPerChannel = 11;
    // Input registers 0-39, holding registers 16-60.
    static constexpr int kInputRegisterCount = 40;
    static constexpr int kHoldingFirst = AREA4_REG_CTRL_FLAG;
    static constexpr int kHoldingCount = 45;
    // What register 61 takes to make the module store its parameters.
    static constexpr quint16 kSaveParaCode = 0x0001;

    explicit CTestDialog_4AW(int modbusID, QWidget *parent = nullptr);

    // The widgets of channel n (0 to 3).
    QLineEdit *weightValueEdit(int n) const { return mWeightValueLedit.at(n); }
    QLineEdit *weightCodeEdit(int n) const { return mWeightCodeLedit.at(n); }
    QLineEdit *middleWeightEdit(int n) const { return mMiddleWeightLedit.at(n); }
    QLineEdit *weightRangeEdit(int n) const { return mWeightRangeLedit.at(n); }
    QLineEdit *zeroCalibEdit(int n) const { return mZeroCalibLedit.at(n); }
    QLineEdit *fullCalibEdit(int n) const { return mFullCalibLedit.at(n); }
    QLineEdit *removeTareEdit(int n) const { return mRemoveTareLedit.at(n); }
    QComboBox *filterGradeCombo(int n) const { return mFilterGradeCbbox.at(n); }
    CSwitchButton *zeroTrackSwitch(int n) const { return mZeroTrackSwitch.at(n); }
    QPushButton *removeTareButton(int n) const { return mRemoveTareBtn.at(n); }
    // Button 3n: zero calibration, 3n + 1: span calibration, 3n + 2: tare of channel n.
    QPushButton *calibButton(int id) const;
    // The control word as last read; known once a holding-register reply was accepted.
    bool controlWordKnown() const { return mCtrlFlagKnown; }
    quint16 controlWord() const { return mCtrlFlag; }
    // The word a control-word action now builds on.
    quint16 controlWordBase() const { return mCtrlWritePending ? mCtrlWritten : mCtrlFlag; }

public slots:
    void calibButtonsClicked(int id);
    void saveButtonsClicked();
    void changeRangeValue();
    void changeMiddleWeightValue();
    void changeFilter(int ind);
    void zeroTrackOnOff(bool onOff);

private:
    QWidget *initWindow();
    QWidget *createChannelPage(int n);
    void showInputRegisters(const QByteArray &data);
    void showHoldingRegisters(const QByteArray &data);
    // A control-word write: the word to build on with bit set or cleared.
    void writeControlBit(int bit, bool set);
    // A 32-bit value entered in one of the edits of edits (reference weight or range),
    // written to the channel's register firstRegCh0 + 11n.
    void writeEnteredValue(const std::array<QLineEdit *, kChannels> &edits, int firstRegCh0);

    std::array<QLineEdit *, kChannels> mWeightValueLedit{};
    std::array<QLineEdit *, kChannels> mWeightCodeLedit{};
    std::array<QLineEdit *, kChannels> mMiddleWeightLedit{};
    std::array<QLineEdit *, kChannels> mWeightRangeLedit{};
    std::array<QLineEdit *, kChannels> mZeroCalibLedit{};
    std::array<QLineEdit *, kChannels> mFullCalibLedit{};
    std::array<QLineEdit *, kChannels> mRemoveTareLedit{};
    std::array<QComboBox *, kChannels> mFilterGradeCbbox{};
    std::array<CSwitchButton *, kChannels> mZeroTrackSwitch{};
    std::array<QPushButton *, kChannels> mRemoveTareBtn{};
    QButtonGroup *mCalibBtnGroup = nullptr;
    quint16 mCtrlFlag = 0;
    bool mCtrlFlagKnown = false;
    // The last control word written, while the module has not reported since.
    quint16 mCtrlWritten = 0;
    bool mCtrlWritePending = false;
};

#endif // TESTDIALOG_4AW_H
