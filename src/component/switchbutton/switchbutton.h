#ifndef SWITCHBUTTON_H
#define SWITCHBUTTON_H

#include <QColor>
#include <QString>
#include <QWidget>

class QTimer;

// The on/off slide switch of the output panels. A press does not switch it: it only
// asks for the opposite state through checkedChanged(). The owner writes the output and
// sets the read-back state with setChecked(), which glides the slider and never signals,
// so the switch always shows the device's state. Tab reaches it and Space asks like a
// press; a click does not take the focus from a field being typed in.
class CSwitchButton : public QWidget
{
    Q_OBJECT
public:
    enum ButtonStyle {
        ButtonStyle_Rect = 0,      // rounded-rectangle track and slider
        ButtonStyle_CircleIn = 1,  // capsule track, round slider inside it
        ButtonStyle_CircleOut = 2, // inset rounded track, larger round slider
    };

    explicit CSwitchButton(QWidget *parent = nullptr);

    bool isChecked() const { return checked; }

signals:
    // Emitted on every mouse press and Space key, with the opposite of the state shown.
    void checkedChanged(bool checked);

public slots:
    void setChecked(bool checked);
    void setButtonStyle(CSwitchButton::ButtonStyle buttonStyle);
    void setBgColor(QColor bgColorOff, QColor bgColorOn);
    void setSliderColor(QColor sliderColorOff, QColor sliderColorOn);
    void setTextColor(QColor textColorOff, QColor textColorOn);
    void setText(QString textOff, QString textOn);
    void setSpace(int space);
    void setRectRadius(int rectRadius);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void updateValue();

private:
    int restPosition(bool on) const;
    void drawTrack(QPainter *painter);
    void drawSlider(QPainter *painter);
    void drawText(QPainter *painter);

    bool checked = false;
    ButtonStyle buttonStyle = ButtonStyle_Rect;
    QColor bgColorOff{225, 225, 225};
    QColor bgColorOn{250, 250, 250};
    QColor sliderColorOff{100, 100, 100};
    QColor sliderColorOn{100, 184, 255};
    QColor textColorOff{255, 255, 255};
    QColor textColorOn{10, 10, 10};
    QString textOff;
    QString textOn;
    int space = 2;
    int rectRadius = 5;
    int step = 0;
    int startX = 0;
    int endX = 0;
    QTimer *timer;
};

#endif // SWITCHBUTTON_H
