/*
 * Decides, on each edit of a field, whether the new text may stand. showFieldText first gives the
 * validator the program's text, which it keeps as an allowance, and validate() then measures edits
 * against that allowance and the field's own rule. CTextValidator does the counting and leaves two
 * questions to its subclasses: whether a character is taken, and how large a text is.
 */
#include "dialog/configdialog/fieldvalidators.h"

#include <QLineEdit>

#include "common/common.h"
#include "component/refusedinput/refusedinput.h"
#include "dialog/configdialog/settingsfields.h"

namespace {
// Characters a device name must not hold.
const QLatin1String kNameForbidden("\\/:*,;.?\"<>|");

// Hands each character of the text (a surrogate pair is one) to take() until it says
// stop; false when it did.
template <class Take>
bool eachCharacter(const QString &text, Take take)
{
    for (int i = 0; i < text.size();) {
        // A high surrogate without its partner, even at the very end, goes through as one unit, so
        // the index never passes the end of the text.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const int count = pair ? 2 : 1;
        if (!take(text.mid(i, count)))
            return false;
        i += count;
    }
    return true;
}
} // namespace

CFieldValidator::CFieldValidator(QLineEdit *edit, const QString &takesText)
    : QValidator(edit)
{
    // The edit is also the validator's parent, so it deletes the validator and callers need not
    // keep the pointer.
    edit->setValidator(this);
    edit->setToolTip(takesText);
    flashOnRefusedInput(edit);
}

void showFieldText(QLineEdit *edit, const QString &text)
{
    // The allowance must be in place before setText, which runs the validator on the new text. A
    // field with another validator or none just gets the text.
    if (auto *validator = qobject_cast<CFieldValidator *>(const_cast<QValidator *>(edit->validator())))
        validator->takeShown(text);
    edit->setText(text);
}

QString integerRangeTip(const QString &field, int low, int high)
{
    return QStringLiteral("%1为%2到%3的整数").arg(field).arg(low).arg(high);
}

CPatternValidator::CPatternValidator(QLineEdit *edit, const QString &pattern, const QString &takesText)
    : CFieldValidator(edit, takesText)
    , mPattern(QRegExp(pattern, Qt::CaseSensitive))
{
}

QValidator::State CPatternValidator::validate(QString &input, int &pos) const
{
    // The exception holds for the exact shown text only, and as Intermediate it still fails
    // hasAcceptableInput().
    const State state = mPattern.validate(input, pos);
    // A device may hold a value the pattern does not take (a watchdog time of 0).
    return state == Invalid && input == mShown ? Intermediate : state;
}

void CPatternValidator::takeShown(const QString &text)
{
    mShown = text;
}

CTextValidator::CTextValidator(QLineEdit *edit, const QString &takesText, int maxSize)
    : CFieldValidator(edit, takesText)
    , mMaxSize(maxSize)
{
}

// For a field that refuses ";", the text "a;b;" gives one entry, ";" with count 2.
QHash<QString, int> CTextValidator::misfits(const QString &text) const
{
    QHash<QString, int> counts;
    eachCharacter(text, [&](const QString &character) {
        if (!takesCharacter(character))
            ++counts[character];
        return true;
    });
    return counts;
}

QValidator::State CTextValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    QHash<QString, int> counts;
    const bool fits = eachCharacter(input, [&](const QString &character) {
        // Only refused characters are counted. If the shown text held two ";", the first two pass
        // in any position and the third ends the walk.
        return takesCharacter(character) || ++counts[character] <= mShownMisfits.value(character);
    });
    if (!fits)
        return Invalid;
    const int size = sizeOf(input);
    // With a limit of 20 and a shown text of size 26, size 27 is Invalid, 21 to 26 Intermediate
    // and 20 Acceptable. Refused characters kept from the shown text do not affect this last
    // choice.
    if (size > qMax(mMaxSize, mShownSize))
        return Invalid;
    // As large as the text put in, larger than the device keeps: not refused, but not
    // a text to write yet.
    return size > mMaxSize ? Intermediate : Acceptable;
}

void CTextValidator::takeShown(const QString &text)
{
    // Both values are replaced together, so the allowance of an earlier text does not carry over
    // to the next one.
    mShownSize = sizeOf(text);
    mShownMisfits = misfits(text);
}

CFrameTextValidator::CFrameTextValidator(QLineEdit *edit, const QString &fieldName)
    : CTextValidator(
        edit, QStringLiteral("%1最多%2个字符，不能含有“;”或中文等字符").arg(fieldName).arg(FRAME_TEXT_MAX_LENGTH),
        FRAME_TEXT_MAX_LENGTH)
{
}

bool CFrameTextValidator::takesCharacter(const QString &character) const
{
    // A surrogate pair has size 2 and is refused here, before at(0) could look at just half of it.
    return character.size() == 1 && isFrameCharacter(character.at(0));
}

int CFrameTextValidator::sizeOf(const QString &text) const
{
    return text.size();
}

CDeviceNameValidator::CDeviceNameValidator(QLineEdit *edit)
    : CTextValidator(edit,
                     QStringLiteral("设备名称最多20个字节（10个汉字）\n不能含有 \\ / : * , ; . ? \" < > | "
                                    "及GB2312以外的字符"),
                     DEV_NAME_MAX_BYTES)
{
}

bool CDeviceNameValidator::takesCharacter(const QString &character) const
{
    // The forbidden list holds single units only, so a pair skips that test and is judged by the
    // GB2312 count alone.
    return !(character.size() == 1 && kNameForbidden.contains(character.at(0)))
           && devNameSize(character).nonGb2312 == 0;
}

int CDeviceNameValidator::sizeOf(const QString &text) const
{
    // The limit is in bytes, not characters: a Chinese character takes two in GB2312, so ten of
    // them fill 20 bytes.
    return devNameSize(text).bytes;
}
