#pragma once
// Editor window of family 1: the knob-panel engine with this family's knobs,
// switches, files and form.

#include "views/common/window/familywindow.h"
#include "views/compact/knobpanelview.h"

namespace Ui {
class VornB;
}

class VornB : public FamilyWindow<KnobPanelView, Ui::VornB>
{
    Q_OBJECT
public:
    VornB(CUSBConnect *link, DeviceInfo info, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};
