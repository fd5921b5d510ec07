/*
 * Holds what the settings dialogs share: text patterns and checks, factories for edits and rows,
 * message boxes and the layout of the dialog body. Text is guarded twice, by a validator while
 * typing and by checkFrameText() before a write, since a read can put text into an edit without
 * the validator. Results from a device pass through readResultFields() and isDecimalField() before
 * they are shown. The layout functions return or place widgets that the calling dialog keeps
 * using.
 */
#include "settingsfields.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExp>
#include <QToolBox>
#include <QVBoxLayout>

#include "common/common.h"
#include "component/titlebar/titlebar.h"
#include "dialog/configdialog/dialogframe.h"
#include "dialog/configdialog/fieldvalidators.h"
#include "dialog/configdialog/messageboxdialog.h"

const char *const IPV4_ADDRESS_PATTERN =
    "\\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}"
    "(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b";

// Has no anchors and must be matched against the whole text: a plain search would already find the
// "2" in "256".
const char *const MODBUS_ID_PATTERN = "[1-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5]";

const char *const PORT_PATTERN =
    "^(0|[1-5]\\d{4}|6[0-4]\\d{3}|65[0-4]\\d{2}|655[0-2]\\d|6553[0-5]|[1-9]\\d{1,3})$";

const char *const NWK_WRITE_FAILED_TEXT = "设备参数配置失败，请先解锁设备！！";

bool isCompleteAddress(const QString &text)
{
    QRegExp address(QString::fromLatin1(IPV4_ADDRESS_PATTERN));
    return address.exactMatch(text);
}

bool isFrameText(const QString &text)
{
    // Empty text passes both this test and the loop, so a caller that needs a value must check for
    // that itself.
    if (text.size() > FRAME_TEXT_MAX_LENGTH)
        return false;
    for (const QChar c : text) {
        if (!isFrameCharacter(c))
            return false;
    }
    return true;
}

bool isFrameCharacter(QChar c)
{
    // ";" would end the field early in a record. The upper limit keeps each character within one
    // byte: "é" (0xE9) passes, while "中" (0x4E2D) does not.
    return c != QLatin1Char(';') && c.unicode() != 0 && c.unicode() <= 0xFF;
}

QStringList readResultFields(const QString &result, int front, int back)
{
    // A result without the closing ";" may have been cut off, so it is refused whole with an empty
    // list. The test also ensures at least one character, which left() below then removes.
    if (!result.endsWith(QLatin1Char(';')))
        return QStringList();
    return splitTextRecord(result.left(result.size() - 1), front, back);
}

bool isDecimalField(const QString &text)
{
    bool ok = false;
    // Only the ok flag matters, the number is dropped. Empty text, letters and values above
    // 4294967295 fail here; a leading "+" is accepted by toUInt() and so is refused separately.
    text.toUInt(&ok, 10);
    return ok && !text.startsWith(QLatin1Char('+'));
}

namespace {
QLineEdit *createNamedEdit(const char *objectName)
{
    QLineEdit *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(objectName));
    return edit;
}
} // namespace

QLineEdit *createPatternEdit(const char *objectName, const char *pattern, const QString &takesText)
{
    QLineEdit *edit = createNamedEdit(objectName);
    new CPatternValidator(edit, QString::fromLatin1(pattern), takesText);
    return edit;
}

QLineEdit *createPortEdit(const char *objectName, const QString &fieldName)
{
    return createPatternEdit(objectName, PORT_PATTERN, integerRangeTip(fieldName, 0, 65535));
}

QLineEdit *createFrameTextEdit(const char *objectName, const QString &fieldName)
{
    QLineEdit *edit = createNamedEdit(objectName);
    new CFrameTextValidator(edit, fieldName);
    return edit;
}

bool checkFrameText(QLineEdit *edit, const QString &fieldName)
{
    // A read result may have filled the edit past its validator.
    if (isFrameText(edit->text()))
        return true;
    showSettingsWarning(QStringLiteral("%1不能含有“;”或中文等字符，且不能超过%2个字符，请重新填写！")
                            .arg(fieldName)
                            .arg(FRAME_TEXT_MAX_LENGTH));
    return false;
}

void addSettingsRow(QGridLayout *grid, int row, const QString &label, QWidget *field)
{
    grid->addWidget(new QLabel(label), row, 0);
    grid->addWidget(field, row, 1);
}

void showSettingsWarning(const QString &text)
{
    CMessageBoxDialog::showMessageBox(QStringLiteral("警告"), text,
                                      programFilePath(QStringLiteral("/img/warning.png")), true, nullptr);
}

void showSettingsNotice(const QString &text)
{
    CMessageBoxDialog::showMessageBox(QStringLiteral("提示"), text,
                                      programFilePath(QStringLiteral("/img/warning.png")), true, nullptr);
}

bool showWriteResult(const QString &result, const QString &failText)
{
    // Success is the only status that counts as written. Any other result shows the caller's text
    // and returns false, so the caller can tell the two apart.
    if (statusWordOf(result) == StatusWord::Success) {
        CMessageBoxDialog::showMessageBox(QStringLiteral("提示"), QStringLiteral("设备参数配置成功"),
                                          programFilePath(QStringLiteral("/img/checkmark.png")), true, nullptr);
        return true;
    }
    showSettingsNotice(failText);
    return false;
}

QToolBox *createSettingsToolBox(QWidget *page, const QString &itemTitle)
{
    page->setObjectName(QStringLiteral("toolBoxWidget"));
    QToolBox *toolBox = new QToolBox;
    // addItem() makes the tool box the owner of the page, so the caller must not delete it.
    toolBox->addItem(page, QIcon(programFilePath(QStringLiteral("/img/toolbox_right_arrow.png"))), itemTitle);
    return toolBox;
}

namespace {
QPushButton *createSettingsButton(const QString &text, const char *objectName)
{
    QPushButton *button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(objectName));
    // In a dialog a push button is pressed by Enter in any field. Here that would read
    // the device's values over what was just typed, or write unasked: both buttons
    // answer only to a click (or Space while they hold the focus).
    button->setAutoDefault(false);
    return button;
}
} // namespace

SettingsButtons layOutSettingsFrame(QDialog *dialog, CTitleBar *titleBar, QToolBox *toolBox, bool canRead)
{
    // Both buttons are created even when the device cannot be read, so the returned pointers are
    // valid in either case.
    const SettingsButtons buttons = {
        createSettingsButton(QStringLiteral("读取参数"), "readConfigBtn"),
        createSettingsButton(QStringLiteral("写入参数"), "writeConfigBtn"),
    };

    QGroupBox *group = new QGroupBox;
    QVBoxLayout *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(toolBox);

    QHBoxLayout *buttonLayout = new QHBoxLayout;
    // Together with the stretch after the buttons, this keeps them centred.
    buttonLayout->addStretch();
    if (canRead) {
        buttonLayout->addWidget(buttons.read);
        buttonLayout->addWidget(buttons.write);
        buttonLayout->setSpacing(20);
    } else {
        // The unused read button is in no layout, so it needs the dialog as its parent to be
        // deleted with it. Hiding it keeps it from appearing at the dialog's top left corner.
        buttons.read->setParent(dialog);
        buttons.read->hide();
        buttons.write->setFixedWidth(120);
        buttonLayout->addWidget(buttons.write);
    }
    buttonLayout->addStretch();

    QWidget *body = new QWidget;
    QVBoxLayout *bodyLayout = new QVBoxLayout(body);
    bodyLayout->addWidget(group);
    // Takes up spare height, so the buttons stay at the bottom while the group keeps its own size.
    bodyLayout->addStretch();
    bodyLayout->addLayout(buttonLayout);

    // The body has no parent until here, so this step must come after it is filled and before the
    // dialog is shown.
    layOutDialogFrame(dialog, titleBar, body);
    return buttons;
}
