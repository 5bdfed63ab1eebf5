#pragma once
// Editor window of family 0: the knob-panel engine with this family's knobs,
// switches, files and form.

#include "views/common/window/familywindow.h"
#include "views/compact/knobpanelview.h"

namespace Ui {
class Zo10;
}

class ZO10 : public FamilyWindow<KnobPanelView, Ui::Zo10>
{
    Q_OBJECT
public:
    ZO10(CUSBConnect *link, DeviceInfo info, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};
