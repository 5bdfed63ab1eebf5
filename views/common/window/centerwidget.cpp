/*
 * Paints a black rounded rectangle (15-pixel corners) with a 2-pixel light-grey border over the
 * widget's whole area.
 */
#include "views/common/window/centerwidget.h"

#include <QPainter>

CenterWidget::CenterWidget(QWidget *parent)
    : QWidget(parent)
{
}

void CenterWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::black);
    p.setPen(QPen(Qt::lightGray, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.drawRoundedRect(QRect(0, 0, width(), height()), 15, 15);
}
