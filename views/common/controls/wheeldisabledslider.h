#pragma once
// A slider that leaves the mouse wheel to the panel around it, so scrolling a
// long panel never changes a value by accident.

#include <QSlider>

class WheelDisabledSlider : public QSlider
{
    Q_OBJECT
public:
    explicit WheelDisabledSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};
