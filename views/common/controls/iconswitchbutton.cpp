/*
 * A clickable on/off icon. The SWITCH graphic is rendered once into m_pixmap, and each state
 * change recolours that pixmap in place and shows it again. A left release inside the label flips
 * the state and emits toggled.
 */
#include "views/common/controls/iconswitchbutton.h"

#include "core/klemutils.h"

#include <QMouseEvent>
#include <QPainter>

IconSwitchButton::IconSwitchButton(int width, int height, QWidget *parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignCenter);
    m_pixmap = KLEM::svg_to_pixmap(QStringLiteral("SWITCH"), QColor(51, 51, 51), width, height);
    setPixmap(m_pixmap);
}

void IconSwitchButton::setChecked(int on)
{
    m_checked = on != 0;
    if (!m_pixmap.isNull()) {
        QPainter p(&m_pixmap);
        // SourceIn keeps the icon's alpha shape and replaces only its colour, so recolouring the
        // same pixmap again and again keeps the outline.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(m_pixmap.rect(), m_checked ? QColor(255, 170, 0) : QColor(51, 51, 51));
    }
    setPixmap(m_pixmap);
    update();
}

void IconSwitchButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // setChecked emits nothing, so toggled is sent here after the new state is shown.
        setChecked(!m_checked);
        emit toggled(m_checked);
    }
    QLabel::mouseReleaseEvent(event);
}
