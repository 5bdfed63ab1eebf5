/*
 * A two-handle slider drawn by hand. A press picks a handle within 10 px of the pointer, and each
 * move clamps the dragged handle between its range end and the other handle. A release clears the
 * grab and emits rangeChanged with both values. The x-to-value mapping depends on m_left, which
 * only paintEvent sets from the caption width.
 */
#include "views/common/controls/rangeslider.h"

#include <QMouseEvent>
#include <QPainter>

RangeSlider::RangeSlider(const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_caption(caption)
{
    setFixedHeight(60);
}

void RangeSlider::setValues(int lower, int upper)
{
    // Each handle is clamped into min..max on its own, without reordering the pair.
    m_lower = qBound(m_min, lower, qMax(m_min, m_max));
    m_upper = qBound(m_min, upper, qMax(m_min, m_max));
    update();
}

int RangeSlider::valueToX(int v) const
{
    const int span = m_max - m_min;
    const int len = trackLength();
    if (span <= 0 || len <= 0)
        return m_left + 10; // nothing to spread over: every value sits at the track start
    // The track starts 10 px right of m_left, and the product is taken in 64 bits. E.g. m_left 50
    // and width 380 give a length of 300, so value 25 of 0..100 maps to 50+10+75 = 135.
    return m_left + 10 + int((qint64(v) - m_min) * len / span);
}

int RangeSlider::xToValue(int x) const
{
    const int len = trackLength();
    if (len <= 0)
        return m_min;
    // The inverse of valueToX, truncating toward zero. An x left of the track gives values below
    // m_min, which the move handler clamps.
    return m_min + int(qint64(x - m_left - 10) * (m_max - m_min) / len);
}

void RangeSlider::mousePressEvent(QMouseEvent *event)
{
    const int x = event->position().toPoint().x();
    m_pressX = x;
    // The upper handle is tested first, so it wins when both are within 10 px. A press away from
    // both leaves m_dragHandle at 0, so moves change nothing.
    if (qAbs(x - valueToX(m_upper)) <= 10)
        m_dragHandle = 2;
    else if (qAbs(x - valueToX(m_lower)) <= 10)
        m_dragHandle = 1;
    // With coinciding handles, the choice waits for the first move.
    m_same = (m_lower == m_upper);
}

void RangeSlider::mouseMoveEvent(QMouseEvent *event)
{
    const int x = event->position().toPoint().x();
    if (m_same) {
        // Coinciding handles: the direction of the first real move picks one.
        if (x > m_pressX + 2) {
            m_dragHandle = 2;
            m_same = false;
        } else if (x < m_pressX - 2) {
            m_dragHandle = 1;
            m_same = false;
        }
        return;
    }
    int v = xToValue(x);
    if (m_dragHandle == 1) {
        // The lower handle may reach the upper one but not pass it.
        v = qBound(m_min, v, m_upper);
        if (v != m_lower) {
            m_lower = v;
            update();
        }
    } else if (m_dragHandle == 2) {
        v = qBound(m_lower, v, m_max);
        if (v != m_upper) {
            m_upper = v;
            update();
        }
    }
}

void RangeSlider::mouseReleaseEvent(QMouseEvent *)
{
    m_dragHandle = 0;
    // Emitted on every release, even when nothing moved or no handle was grabbed.
    emit rangeChanged(m_lower, m_upper);
}

void RangeSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    const int top = h / 2 - 5;

    // Cached for the mouse handlers: caption width plus 20 px.
    m_left = p.fontMetrics().horizontalAdvance(m_caption) + 20;
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, m_left, h), Qt::AlignLeft | Qt::AlignVCenter, m_caption);

    p.setBrush(QColor(100, 100, 100));
    p.drawRoundedRect(QRect(m_left, top, w - m_left - 10, 10), 5, 5);

    const int lx = valueToX(m_lower);
    const int ux = valueToX(m_upper);
    const QColor orange(255, 170, 0);
    p.setBrush(orange);
    p.drawRoundedRect(QRect(lx, top, ux - lx, 10), 5, 5);
    p.drawEllipse(QRect(lx - 10, h / 2 - 10, 20, 20));
    p.drawEllipse(QRect(ux - 10, h / 2 - 10, 20, 20));

    p.setBrush(QColor(50, 50, 50));
    // A dark box above each handle carries its value in orange.
    p.drawRect(QRect(lx - 20, 0, 40, 20));
    p.setPen(orange);
    p.drawText(QRect(lx - 20, 0, 40, 20), Qt::AlignCenter, QString::number(m_lower));
    p.drawRect(QRect(ux - 20, 0, 40, 20));
    p.drawText(QRect(ux - 20, 0, 40, 20), Qt::AlignCenter, QString::number(m_upper));
}
