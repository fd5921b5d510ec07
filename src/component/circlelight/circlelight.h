#ifndef CIRCLELIGHT_H
#define CIRCLELIGHT_H

#include <QWidget>

// A round lamp in one of four colours, drawn at the widget's top-left corner with the
// diameter of the widget's smaller side.
class CCircleLight : public QWidget
{
    Q_OBJECT
public:
    enum LightColor {
        red = 0,
        green = 1,
        blue = 2,
        gray = 3,
    };

    explicit CCircleLight(QWidget *parent = nullptr);

    void setLightColor(CCircleLight::LightColor color);
    CCircleLight::LightColor color() const { return lightColor; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LightColor lightColor = gray;
};

#endif // CIRCLELIGHT_H
