/*
 * Paints and edits one drum grid cell. The setters only store state and repaint. The mouse
 * handlers turn the pointer's height into a value and emit progressChange once a change is
 * finished. playAnimation runs a QObject timer that shrinks a white square from the cell's height
 * to nothing in 2-pixel steps. resizeEvent supplies the height and width that painting,
 * hit-testing and the animation depend on.
 */
#include "drum/drumblock.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QtGlobal>

namespace {
constexpr int kQuickOnValue = 12;
constexpr int kAnimTickMs = 10;
constexpr int kAnimStepPx = 2;
} // namespace

DrumBlock::DrumBlock(QWidget *parent)
    : QWidget(parent)
    , m_pen(QBrush(Qt::white), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin)
{
    setCursor(Qt::PointingHandCursor);
}

void DrumBlock::setProgress(int progress)
{
    m_progress = qBound(0, progress, m_maxProgress);
    update();
}

void DrumBlock::setBan(bool ban)
{
    m_ban = ban;
    update();
}

void DrumBlock::setIsStep(bool step)
{
    m_isStep = step;
    update();
}

void DrumBlock::setColor(const QColor &color)
{
    // Unlike the other setters this one does not repaint, so the new colour shows at the next
    // paint.
    m_color = color;
}

void DrumBlock::playAnimation()
{
    // A restart while running begins again from full size with one timer.
    if (m_animTimerId != 0)
        killTimer(m_animTimerId);
    m_animSize = m_animStart;
    m_animTimerId = startTimer(kAnimTickMs, Qt::CoarseTimer);
}

QSize DrumBlock::sizeHint() const
{
    return minimumSizeHint();
}

QSize DrumBlock::minimumSizeHint() const
{
    return QSize(2 * m_height, m_height);
}

QColor DrumBlock::fillColor(const QColor &color, int progress, bool ban)
{
    if (ban)
        return QColor(90, 90, 90);
    QColor c = color;
    // An empty cell is drawn half transparent, and a banned cell is grey whatever its value.
    if (progress == 0)
        c.setAlphaF(0.5);
    return c;
}

int DrumBlock::lineY(int progress, int maxProgress, int height)
{
    // Worked case: progress 12, maximum 15 and height 50 give 50 - 40 + 1 = 11, so a higher value
    // draws the line nearer the top.
    return static_cast<int>(height - static_cast<double>(progress) / maxProgress * height + 1.0);
}

void DrumBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, m_width, m_height), fillColor(m_color, m_progress, m_ban));
    if (m_progress != 0 && m_isStep && !m_ban) {
        painter.setPen(m_pen);
        const int y = lineY(m_progress, m_maxProgress, m_height);
        painter.drawLine(0, y, m_width, y);
    }
    if (m_animSize < m_animStart) {
        // The square is offset by half of the height it has lost, the same on both axes.
        const int c = (m_height - m_animSize) / 2;
        painter.fillRect(QRect(c, c, m_animSize, m_animSize), Qt::white);
    }
}

int DrumBlock::valueAt(double y) const
{
    // Before the first resize the height is 0, so the current value is kept instead of dividing by
    // it.
    if (m_height <= 0)
        return m_progress;
    const int rounded = qRound(y); // half away from zero
    // Worked case: height 50 and y 10.4 round to 10, and (50 - 10) * 0.3 = 12. A pointer above the
    // cell gives more than 15 and one below gives less than 0, and both are clamped.
    const double v = (m_height - rounded) * (static_cast<double>(m_maxProgress) / m_height);
    return qBound(0, static_cast<int>(v), m_maxProgress);
}

void DrumBlock::mousePressEvent(QMouseEvent *event)
{
    // In fine mode a press on a silent cell is ignored, so no drag can start there.
    if (!m_isStep || m_progress == 0)
        return;
    m_pressed = true;
    m_progress = valueAt(event->position().y());
    update();
}

void DrumBlock::mouseMoveEvent(QMouseEvent *event)
{
    // Only a drag that began with an accepted press may change the value,
    // or the shown value would drift from the stored one.
    if (!m_isStep || !m_pressed)
        return;
    m_progress = valueAt(event->position().y());
    update();
}

void DrumBlock::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_isStep) {
        // Quick mode acts on release alone: any non-zero value goes to 0, and 0 goes to 12, or to
        // the maximum if that is lower.
        m_progress = m_progress > 0 ? 0 : qMin(kQuickOnValue, m_maxProgress);
        update();
        emit progressChange(m_progress, m_index);
        return;
    }
    if (!m_pressed)
        return;
    m_progress = valueAt(event->position().y());
    update();
    // Only the release emits; the moves during a drag just repaint.
    m_pressed = false;
    emit progressChange(m_progress, m_index);
}

void DrumBlock::resizeEvent(QResizeEvent *event)
{
    m_height = event->size().height();
    m_width = event->size().width();
    // The animation always starts from the current height, so it follows the cell's size.
    m_animStart = m_height;
    QWidget::resizeEvent(event);
}

void DrumBlock::timerEvent(QTimerEvent *event)
{
    if (m_animTimerId == 0 || event->timerId() != m_animTimerId) {
        QWidget::timerEvent(event);
        return;
    }
    m_animSize -= kAnimStepPx;
    // At 2 pixels every 10 ms a 50-pixel cell takes 25 ticks, about 250 ms. Resetting to the start
    // size hides the square, because painting draws it only while it is smaller than that.
    if (m_animSize <= 0) {
        m_animSize = m_animStart;
        killTimer(m_animTimerId);
        m_animTimerId = 0;
    }
    update();
}
