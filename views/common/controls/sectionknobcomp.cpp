/*
 * A sectioned knob that splits a dial position into a section index and a place inside that
 * section. A place past m_sectionLast counts as gap, state -1. m_state is refreshed on every
 * slider change and on paint, and BaseKnob's settle reports it through en_change. Paint draws
 * black separators at section boundaries, then an arc of the state's length in the section's
 * colour.
 */
#include "views/common/controls/sectionknobcomp.h"

#include <QPainter>

SectionKnobComp::SectionKnobComp(QWidget *parent)
    : BaseKnob(parent)
{
}

int SectionKnobComp::sectionOf(int position) const
{
    const int size = m_sectionSize;
    // Floor division, e.g. with size 44: 45 gives 1, -1 gives -1, -44 gives -1, -45 gives -2.
    return position >= 0 ? position / size : -((-position + size - 1) / size);
}

int16_t SectionKnobComp::stateOf(int position) const
{
    const int inSection = position - sectionOf(position) * m_sectionSize;
    // E.g. position 85 is section 1, place 41, past 39, so -1; position 83 gives 39.
    return inSection <= m_sectionLast ? int16_t(inSection) : int16_t(-1);
}

QColor SectionKnobComp::sectionColor(int section) const
{
    return m_sectionColors[qBound(0, section, 3)];
}

void SectionKnobComp::sliderChange(SliderChange change)
{
    // Kept current on every value change so a settle reports the right state
    // even when the knob was never painted.
    m_state = stateOf(value());
    QDial::sliderChange(change);
}

void SectionKnobComp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    beginPaint(p);

    const int range = int16_t(maximum() - minimum());
    const int v = int16_t(value());
    const int section = sectionOf(v);
    m_state = stateOf(v);

    if (range > 0) {
        const int sections = (range + m_sectionSize - 1) / m_sectionSize;
        QPen sep = m_pen;
        sep.setColor(Qt::black);
        p.setPen(sep);
        // The separator covers the gap steps' share of the span; the span is divided by the range
        // in integers first. E.g. range 176: 4800/176 is 27, times 5 gives 135.
        const int gapSpan = int16_t((m_spanAngle / range) * (m_sectionSize - m_sectionLast));
        for (int i = 1; i < sections; ++i) {
            const int start = int(m_valueStartAngle - double(m_sectionSize * i - minimum()) * m_spanAngle / range);
            p.drawArc(QRectF(-80, -80, 160, 160), start, gapSpan);
        }
        if (m_state != -1) {
            m_pen.setColor(arcColor(sectionColor(section)));
            p.setPen(m_pen);
            const int start = int(m_valueStartAngle - double(v - minimum()) * m_spanAngle / range);
            // The arc starts at the value's angle and covers state plus offset steps, e.g. range
            // 176, state 9, offset 1: 10*4800/176 is about 272.
            const int span = int(double(m_state + m_offset) * m_spanAngle / range);
            p.drawArc(QRectF(-80, -80, 160, 160), start, span);
        }
    }

    // Shows state plus offset, so a gap shows 0 with the default offset of 1.
    drawTexts(p, QString::number(m_state + m_offset));
}
