/*
 * An animated switch. Resize computes the thumb rectangles for off and on, and a 200 ms property
 * animation moves the thumb between them through the m_sliderRect property. A left release
 * toggles, animates and emits toggled; setToggle animates without emitting.
 */
#include "views/common/controls/switchbutton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

SwitchButton::SwitchButton(QWidget *parent)
    : QWidget(parent)
{
    // The property name string must match the Q_PROPERTY name declared for the thumb rectangle.
    m_animation = new QPropertyAnimation(this, "m_sliderRect", this);
    m_animation->setDuration(200);
    setCursor(Qt::PointingHandCursor);
}

void SwitchButton::setSliderRect(const QRect &r)
{
    m_sliderRect = r;
    update();
}

void SwitchButton::animateSlider()
{
    m_animation->stop();
    // Runs from the opposite state's rectangle to the current one, so it always starts at an end,
    // even when interrupting a running animation.
    m_animation->setStartValue(m_checked ? m_offRect : m_onRect);
    m_animation->setEndValue(m_checked ? m_onRect : m_offRect);
    m_animation->start();
}

void SwitchButton::setToggle(bool checked)
{
    // The same state means no animation and no repaint.
    if (checked == m_checked)
        return;
    m_checked = checked;
    animateSlider();
    update();
}

void SwitchButton::mousePressEvent(QMouseEvent *event)
{
    // Accepting the left press keeps it from propagating to the parent.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void SwitchButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Wherever the release lands: a press that wandered off still toggles.
    m_checked = !m_checked;
    animateSlider();
    update();
    emit toggled(m_checked);
    event->accept();
}

void SwitchButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int m = m_margin;
    // The thumb is a square of height minus twice the margin. E.g. 60 x 30 with margin 5 puts on
    // at (35,5) and off at (5,5), both 20 x 20.
    m_onRect = QRect(w - h + m, m, h - 2 * m, h - 2 * m);
    m_offRect = QRect(m, m, h - 2 * m, h - 2 * m);
    // Snap to off, then animate toward the current state, so after a resize the thumb settles at
    // its state's new rectangle.
    m_sliderRect = m_offRect;
    animateSlider();
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const int alpha = isEnabled() ? 255 : 100;
    QColor on(255, 170, 0, alpha);
    QColor thumb(255, 255, 255, alpha);
    const int r = height() / 2;
    // When off, the track is a fixed grey; only the on colour and the thumb are dimmed when
    // disabled.
    p.setBrush(m_checked ? on : QColor(200, 200, 200));
    p.drawRoundedRect(QRect(0, 0, width(), height()), r, r);
    p.setBrush(thumb);
    p.drawEllipse(m_sliderRect);
}
