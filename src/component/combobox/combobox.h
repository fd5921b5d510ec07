#ifndef COMBOBOX_H
#define COMBOBOX_H

#include <QComboBox>

// A combo box that announces a left-button press before its list opens, so that its
// owner can refill the list with what is present right now (adapters, serial ports).
// Its face shows a current text too long for it shortened in the middle, so that both
// the start and the distinguishing end of a long port or adapter name stay readable.
class CComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CComboBox(QWidget *parent = nullptr);

    // Widens the pop-up list to the longest item text; the box keeps its own width.
    void adjustItemWidth();

    // Widens the pop-up list so that every item shows whole: at least what
    // adjustItemWidth() sets, more where the font's real widths need it.
    void fitPopupToItems();

    // The text the face shows: the current text, without trailing blanks, shortened in
    // the middle with "…" when the face is too narrow for it.
    QString shownText() const;

    // Opens the list at least as wide as the box, however narrow its items made it.
    void showPopup() override;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRect() const;
};

#endif // COMBOBOX_H
