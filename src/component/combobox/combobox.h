#ifndef COMBOBOX_H
#define COMBOBOX_H

#include <QComboBox>

// A combo box that announces a left-button press before its list opens, so that its
// owner can refill the list with what is present right now (adapters, serial ports).
class CComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CComboBox(QWidget *parent = nullptr);

    // Widens the pop-up list to the longest item text; the box keeps its own width.
    void adjustItemWidth();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

#endif // COMBOBOX_H
