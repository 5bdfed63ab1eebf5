/*
 * Paints the plain knob: BaseKnob's background arc and texts, plus a value arc swept from the
 * value start angle in proportion to the dial position.
 */
#include "views/common/controls/knobcomp.h"

#include <QPainter>

KnobComp::KnobComp(QWidget *parent)
    : BaseKnob(parent)
{
}

double KnobComp::valueSweep() const
{
    const double denom = double(maximum()) - minimum() + m_offset;
    if (denom <= 0)
        return 0; // single-position range with no offset: nothing sensible to show
    // m_offset counts one extra step, so the minimum already shows a sliver. E.g. range 0..9,
    // offset 1, value 4: (1+4)/10 = 0.5 of 4800, a sweep of 2400.
    const double frac = (m_offset + (double(value()) - minimum())) / denom;
    return qBound(0.0, frac, 1.0) * m_spanAngle;
}

void KnobComp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    beginPaint(p);

    const double x = valueSweep();
    m_pen.setColor(arcColor(m_valueColor));
    p.setPen(m_pen);
    // Nothing is drawn when the sweep truncates to zero.
    if (int(x) != 0)
        p.drawArc(QRectF(-80, -80, 160, 160), int(m_valueStartAngle - x), int(x));

    // Shows m_textFun of the stored device value when one is set; otherwise the value plus the
    // offset, so 0 shows as 1 by default.
    drawTexts(p, m_textFun ? m_textFun(m_value) : QString::number(m_value + m_offset));
}
