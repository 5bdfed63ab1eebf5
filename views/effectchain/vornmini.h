#pragma once
// The VornMini editor window (family code 5): 21 presets, a bypass switch and
// the tuner; its preset chooser stays silent while a refresh settles.

#include "views/common/window/familywindow.h"
#include "views/effectchain/effectchainview.h"

namespace Ui {
class VornMini;
}

class VornMini : public FamilyWindow<EffectChainView, Ui::VornMini>
{
    Q_OBJECT
public:
    VornMini(CUSBConnect *link, DeviceInfo info, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};
