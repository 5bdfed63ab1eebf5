#pragma once
// Editor window of family 0: the knob-panel engine with this family's knobs,
// switches, files and form.

#include "views/compact/knobpanelview.h"

class ZO10 : public KnobPanelView
{
    Q_OBJECT
public:
    ZO10(CUSBConnect *link, DeviceInfo info, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};
