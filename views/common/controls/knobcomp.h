#pragma once
// The plain knob: one value arc in the knob's value colour.

#include "views/common/controls/baseknob.h"

class KnobComp : public BaseKnob
{
    Q_OBJECT
public:
    explicit KnobComp(QWidget *parent = nullptr);

    // Sweep of the value arc in sixteenths of a degree; 0 when the range leaves
    // nothing to divide by.
    double valueSweep() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
