/*
 * Builds a 30-pixel bar as wide as its parent, parked just above the parent's top edge, with a
 * white bold centred label. showMessage sets the text and background colour, starts a single-shot
 * four-second timer and calls showMask, which slides the bar down to y 0 over half a second. When
 * the timer fires, removeMask slides it back up to -kHeight. A new message before then restarts
 * both the timer and the slide-in, so the bar leaves kShowMs after the last message.
 */
#include "views/common/window/toast.h"

#include <QEasingCurve>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

Toast::Toast(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    // The style sheets set in showMessage select the bar by this id property.
    setProperty("id", "toast");
    // A plain QWidget paints its style-sheet background only with this set.
    setAttribute(Qt::WA_StyledBackground, true);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setAlignment(Qt::AlignCenter);

    m_label = new QLabel(this);
    m_label->setStyleSheet(QStringLiteral("color:#ffffff;font-size:18px;font-weight: bold;"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextFormat(Qt::PlainText);
    m_layout->addWidget(m_label);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // A coarse timer may end a message up to 5% early.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &Toast::removeMask);

    // The animation moves the widget's own position; only y changes, between -kHeight and 0.
    m_animation = new QPropertyAnimation(this, "pos", this);
    m_animation->setDuration(kSlideMs);
    m_animation->setEasingCurve(QEasingCurve::OutQuad);

    // Without a parent the bar has zero width.
    const int width = m_parent ? m_parent->width() : 0;
    setGeometry(0, -kHeight, width, kHeight);
}

QString Toast::text() const
{
    return m_label->text();
}

void Toast::showMessage(int kind, const QString &text)
{
    if (!text.isEmpty())
        m_label->setText(text);
    switch (kind) {
    case 0:
        setStyleSheet(QStringLiteral("QWidget[id='toast'] {background-color:rgba(10,10,10,210)}"));
        break;
    case 1:
        setStyleSheet(QStringLiteral("QWidget[id='toast'] {background-color:rgba(10,160,10,210)}color:#ffffff"));
        break;
    case 2:
        setStyleSheet(QStringLiteral("QWidget[id='toast'] {background-color:rgba(160,10,10,210)}color:#ffffff"));
        break;
    default:
        break;
    }
    m_timer->start(kShowMs);
    showMask();
}

void Toast::showMask()
{
    const int width = m_parent ? m_parent->width() : 0;
    // The running slide is stopped and the bar is put back above the edge first, so each message
    // slides in from the top even when the bar is already down.
    m_animation->stop();
    setGeometry(0, -kHeight, width, kHeight);
    // Raising puts the bar above sibling widgets that were added after it.
    raise();
    show();
    m_animation->setStartValue(QPoint(0, -kHeight));
    m_animation->setEndValue(QPoint(0, 0));
    m_animation->start();
}

void Toast::removeMask()
{
    m_animation->stop();
    m_animation->setStartValue(QPoint(0, 0));
    m_animation->setEndValue(QPoint(0, -kHeight));
    m_animation->start();
    // Stopping the timer means a direct call is not followed by a second slide-out. The widget
    // itself stays shown, just outside the parent's top edge.
    m_timer->stop();
}
