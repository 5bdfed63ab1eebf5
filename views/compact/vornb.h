#pragma once
// Editor window of family 1: the knob-panel engine with this family's knobs,
// switches, files and form.

#include "views/compact/knobpanelview.h"

class VornB : public KnobPanelView
{
    Q_OBJECT
public:
    VornB(CUSBConnect *link, DeviceInfo info, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};
