#ifndef VALUESTATUSLABEL_H
#define VALUESTATUSLABEL_H

#include <QString>
#include <QWidget>

class QLabel;
class CCircleLight;

// A value text with a state lamp beside it (temperature channels: reading plus sensor
// state). Object name "CValueStatusLabel", which the style sheet frames.
class CValueStatusLabel : public QWidget
{
    Q_OBJECT
public:
    // Argument space of setStatus().
    enum STATUS_LIST {
        NORMALCIRCUIT = 0, // green lamp
        BREAKCIRCUIT = 1,  // gray lamp
        SHORTCIRCUIT = 2,  // red lamp
    };

    explicit CValueStatusLabel(QWidget *parent = nullptr);

    void setValue(QString valueText);
    // Any value outside STATUS_LIST leaves the lamp as it is.
    void setStatus(int status);

private:
    QLabel *mValueLabel;
    CCircleLight *mStatusClight;
};

#endif // VALUESTATUSLABEL_H
