/*
 * A slider that ignores wheel events, so the wheel passes to the parent, such as a scroll area.
 */
#include "views/common/controls/wheeldisabledslider.h"

#include <QWheelEvent>

WheelDisabledSlider::WheelDisabledSlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{
}

void WheelDisabledSlider::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}
