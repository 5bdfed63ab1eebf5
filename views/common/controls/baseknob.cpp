/*
 * The shared knob's behaviour. A user turn stores the device value and restarts the settle timer,
 * and only its timeout reports through change, m_changeFun and en_change. setKnobValue blocks the
 * dial's own signals, so an owner update never starts the timer. The painting helpers give
 * subclasses a 200 by 200 logical square centred on the widget, the grey background arc and the
 * two text lines.
 */
#include "views/common/controls/baseknob.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QTimer>

BaseKnob::BaseKnob(QWidget *parent)
    : QDial(parent)
{
    m_pen.setWidth(20);
    m_pen.setCapStyle(Qt::RoundCap);
    m_font = QFont(QStringLiteral("Arial"), 18, 500, false);
    m_settleTimer = new QTimer(this);
    connect(this, &QAbstractSlider::valueChanged, this, &BaseKnob::onDialValueChanged);
    connect(m_settleTimer, &QTimer::timeout, this, &BaseKnob::onSettled);
    setCursor(Qt::CrossCursor);
}

int BaseKnob::dialPositionFor(int value) const
{
    // Mirrors across the range when inverted, e.g. range 0..100 and value 30 gives position 70.
    // The formula is its own inverse, so it also maps a dial position back to a value.
    return m_inverted ? maximum() + minimum() - value : value;
}

void BaseKnob::onDialValueChanged(int v)
{
    m_value = static_cast<int16_t>(dialPositionFor(v));
    // start() restarts a running timer, so a continuous turn reports once, 200 ms after its last
    // step.
    m_settleTimer->start(SettleMs);
}

void BaseKnob::onSettled()
{
    emit change(m_value);
    if (m_changeFun)
        m_changeFun(m_value);
    // en_change is false only when m_state is -1, which SectionKnobComp sets for a position inside
    // a gap.
    emit en_change(m_state != -1);
    m_settleTimer->stop();
}

void BaseKnob::setKnobValue(int value)
{
    // A settle timer already running from a user turn is left alone on purpose:
    // it still reports once, with the value set here.
    const QSignalBlocker blocker(this);
    m_value = static_cast<int16_t>(value);
    if (m_textFun)
        (void)m_textFun(value); // a getter may switch the range before the value lands
    setValue(dialPositionFor(value));
    update();
}

void BaseKnob::initKnob(const QString &caption, int min, int max, int step)
{
    {
        const QSignalBlocker blocker(this);
        // With m_rangeEnable false the earlier range stays and only caption and steps change. The
        // blocker stops a value clamped by setRange from starting the settle timer.
        if (m_rangeEnable)
            setRange(min, max);
    }
    setSingleStep(step);
    setPageStep(step);
    m_caption = caption;
    update();
}

QColor BaseKnob::arcColor(const QColor &base) const
{
    QColor c = base;
    // Full opacity only while active and enabled; otherwise alpha 100.
    c.setAlpha(m_active && isEnabled() ? 255 : 100);
    return c;
}

void BaseKnob::beginPaint(QPainter &p)
{
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.translate(width() * 0.5, height() / 2);
    // The shorter side spans 200 logical units, e.g. a 100 x 80 widget gets scale 0.4.
    const double s = qMin(width(), height()) / 200.0;
    p.scale(s, s);
    m_pen.setColor(m_backColor);
    p.setPen(m_pen);
    p.drawArc(QRectF(-80, -80, 160, 160), m_startAngle, m_spanAngle);
}

void BaseKnob::drawTexts(QPainter &p, const QString &valueText)
{
    p.setPen(m_textColor);
    p.setFont(m_font);
    // The value box starts 19 units above centre, so its text centres about 81 units below the
    // middle; the caption centres on the knob's middle.
    p.drawText(QRectF(-100, -19, 200, 200), Qt::AlignCenter, valueText);
    p.drawText(QRectF(-100, -100, 200, 200), Qt::AlignCenter, m_caption);
}
