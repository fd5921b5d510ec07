#ifndef SETTINGSFIELDS_H
#define SETTINGSFIELDS_H

#include <QPushButton>
#include <QString>
#include <QStringList>

class QDialog;
class QGridLayout;
class QLineEdit;
class QToolBox;
class QWidget;
class CTitleBar;

// Pieces shared by the basic, Modbus TCP and MQTT settings dialogs.

// Four dot-separated decimal numbers, each of one to three digits and at most 255.
extern const char *const IPV4_ADDRESS_PATTERN;

// A Modbus address or unit id, 1 to 255 without a leading zero.
extern const char *const MODBUS_ID_PATTERN;

// A port: 0 or 10 to 65535; a single digit 1 to 9 stays as unfinished input.
extern const char *const PORT_PATTERN;

// Longest text a device keeps in one text field: the frame carries it as Latin-1 bytes
// ended by a NUL in a 128-byte field.
const int FRAME_TEXT_MAX_LENGTH = 127;

// True when the text is a whole address of IPV4_ADDRESS_PATTERN ("192.168.1." is not).
bool isCompleteAddress(const QString &text);

// True when the text can travel in a settings record and in a device frame as it is:
// no ";" (the record's separator, which has no escape), only characters that are one
// Latin-1 byte other than NUL, and at most FRAME_TEXT_MAX_LENGTH of them.
bool isFrameText(const QString &text);
bool isFrameCharacter(QChar c);

// The fields of a read result: fields each followed by ";", the first `front` and the
// last `back` of them fixed, one free text between them that may itself hold ";" (a
// device name, a remote address). Gives front + 1 + back fields, or an empty list when
// the text is too short or does not end in ";".
QStringList readResultFields(const QString &result, int front, int back);

// True for a whole unsigned decimal number, as the worker writes the numbers of a read
// result. With the addresses it tells a dialog's own result from another dialog's,
// which arrives on the same signal.
bool isDecimalField(const QString &text);

// A line edit with that object name and a case-sensitive whole-text pattern validator
// (CPatternValidator); takesText is its tooltip.
QLineEdit *createPatternEdit(const char *objectName, const char *pattern, const QString &takesText);

// A port field: PORT_PATTERN, its tooltip naming the field.
QLineEdit *createPortEdit(const char *objectName, const QString &fieldName);

// A line edit with that object name for free text that a device frame carries
// (CFrameTextValidator); fieldName names it in its tooltip.
QLineEdit *createFrameTextEdit(const char *objectName, const QString &fieldName);

// True when the edit's text passes isFrameText; else warns that fieldName must not hold
// such text.
bool checkFrameText(QLineEdit *edit, const QString &fieldName);

// Puts a label text in column 0 and the field in column 1 of the grid's row.
void addSettingsRow(QGridLayout *grid, int row, const QString &label, QWidget *field);

// A modal input warning of the settings dialogs: title "警告", the warning icon.
void showSettingsWarning(const QString &text);

// A modal notice about what the device sent or answered: title "提示", the warning icon.
void showSettingsNotice(const QString &text);

// Tells the user how a write ended: the check mark for "success", else failText with
// the warning icon (both titled "提示"). Returns true for "success".
bool showWriteResult(const QString &result, const QString &failText);

// The text shown when the device refused a write over Ethernet.
extern const char *const NWK_WRITE_FAILED_TEXT;

// The tool box holding the dialog's one page (object name "toolBoxWidget") under the
// given item title and the arrow icon.
QToolBox *createSettingsToolBox(QWidget *page, const QString &itemTitle);

// Lays a settings dialog out: the title bar over a body "Window" that holds the tool box
// in an untitled group box, a stretch and the button row; frameless and translucent.
// Makes the buttons "读取参数" and "写入参数", whose clicked() run the dialog's slots
// readSlot and writeSlot (readConfigParameter() and writeConfigParameter()); Enter in a
// field presses neither, so it never reads over typed values nor writes unasked. With
// canRead the row is both buttons 20 apart between stretches; without, the write button
// alone, 120 wide.
struct SettingsButtons {
    QPushButton *read;
    QPushButton *write;
};
// (The layout alone, buttons unwired.)
SettingsButtons layOutSettingsFrame(QDialog *dialog, CTitleBar *titleBar, QToolBox *toolBox, bool canRead);
template <class Dialog>
SettingsButtons layOutSettingsDialog(Dialog *dialog, CTitleBar *titleBar, QToolBox *toolBox, bool canRead,
                                     void (Dialog::*readSlot)(), void (Dialog::*writeSlot)())
{
    const SettingsButtons buttons = layOutSettingsFrame(dialog, titleBar, toolBox, canRead);
    QObject::connect(buttons.read, &QPushButton::clicked, dialog, readSlot);
    QObject::connect(buttons.write, &QPushButton::clicked, dialog, writeSlot);
    return buttons;
}

#endif // SETTINGSFIELDS_H
