#pragma once
// A knob whose range is cut into sections of 44 steps: 40 usable positions and
// a 4-step gap. The arc shows the place inside the current section in that
// section's colour.

#include "views/common/controls/baseknob.h"

class SectionKnobComp : public BaseKnob
{
    Q_OBJECT
public:
    explicit SectionKnobComp(QWidget *parent = nullptr);

    // Section of a raw dial position (floored, so negative positions fall
    // before section 0 instead of into it).
    int sectionOf(int position) const;
    // Place inside the section, or -1 in a gap.
    int16_t stateOf(int position) const;
    // Colour of a section; positions past the four colours reuse the nearest one.
    QColor sectionColor(int section) const;

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;
};
