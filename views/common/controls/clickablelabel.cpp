#include "views/common/controls/clickablelabel.h"

#include <QMouseEvent>

ClickableLabel::ClickableLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool inside = event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    QLabel::mouseReleaseEvent(event);
    if (inside)
        emit clicked(); // last: a receiver may rebuild the list this label sits in

}
