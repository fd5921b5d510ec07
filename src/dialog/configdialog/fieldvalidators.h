#ifndef FIELDVALIDATORS_H
#define FIELDVALIDATORS_H

#include <QHash>
#include <QRegExpValidator>
#include <QString>
#include <QValidator>

class QLineEdit;

// The validators of the fields of the search, lock and settings dialogs. A field with
// one refuses a keystroke, an input-method commit or a paste whole, shows the refusal
// with the red frame of the refused-input component, and its tooltip says what it takes.
//
// A field judges what an edit adds to the text the program last put into it
// (showFieldText, empty at first), not its text as a whole: a value read from a device
// shows whole and may stay or be deleted, but nothing the field does not take is added.
// It is judged against that text, not the one held before each edit: an undo (Ctrl+Z)
// puts an earlier text back without a check, and a line edit holding a text its
// validator refuses takes every further change unchecked.
class CFieldValidator : public QValidator
{
    Q_OBJECT
protected:
    // Becomes the edit's validator; takesText is its tooltip.
    CFieldValidator(QLineEdit *edit, const QString &takesText);

private:
    friend void showFieldText(QLineEdit *edit, const QString &text);
    // The text the program is about to put into the field.
    virtual void takeShown(const QString &text) = 0;
};

// Puts a text into a field as the program's own (a value read from a device): it shows
// without a refusal whatever it holds.
void showFieldText(QLineEdit *edit, const QString &text);

// "<field>为<low>到<high>的整数": the tooltip of a field that takes a whole number.
QString integerRangeTip(const QString &field, int low, int high);

// A field whose whole text must match a pattern (case-sensitive), or be a beginning of
// a match; the text the program put in may stay even where it does not match.
class CPatternValidator : public CFieldValidator
{
    Q_OBJECT
public:
    CPatternValidator(QLineEdit *edit, const QString &pattern, const QString &takesText);
    State validate(QString &input, int &pos) const override;

private:
    void takeShown(const QString &text) override;

    QRegExpValidator mPattern;
    QString mShown;
};

// A free-text field: an edit adds no character the field does not take (beyond as many
// of each as the text put in held) and takes its size no further than maxSize (or the
// size of the text put in, where that is larger). A text larger than maxSize is
// Intermediate: kept, but not one to write.
class CTextValidator : public CFieldValidator
{
    Q_OBJECT
public:
    State validate(QString &input, int &pos) const override;

protected:
    CTextValidator(QLineEdit *edit, const QString &takesText, int maxSize);
    // One character, a surrogate pair being one.
    virtual bool takesCharacter(const QString &character) const = 0;
    virtual int sizeOf(const QString &text) const = 0;

private:
    void takeShown(const QString &text) override;
    // How often each character the field does not take occurs in the text.
    QHash<QString, int> misfits(const QString &text) const;

    const int mMaxSize;
    int mShownSize = 0;
    QHash<QString, int> mShownMisfits;
};

// A text that a device frame carries (isFrameText): no ";", only characters of one
// Latin-1 byte other than NUL, at most FRAME_TEXT_MAX_LENGTH of them.
class CFrameTextValidator : public CTextValidator
{
    Q_OBJECT
public:
    // fieldName names the field in its tooltip.
    CFrameTextValidator(QLineEdit *edit, const QString &fieldName);

protected:
    bool takesCharacter(const QString &character) const override;
    int sizeOf(const QString &text) const override;
};

// The device name: no character a name must not hold (among them the record separators
// ";" and ","), only GB2312 characters, at most DEV_NAME_MAX_BYTES bytes.
class CDeviceNameValidator : public CTextValidator
{
    Q_OBJECT
public:
    explicit CDeviceNameValidator(QLineEdit *edit);

protected:
    bool takesCharacter(const QString &character) const override;
    int sizeOf(const QString &text) const override;
};

#endif // FIELDVALIDATORS_H
