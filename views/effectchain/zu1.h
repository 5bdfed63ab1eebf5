#pragma once
// The ZU1 editor window (family code 6): 36 presets with a colour each, a
// bypass switch and the tuner.

#include "views/common/window/familywindow.h"
#include "views/effectchain/effectchainview.h"

namespace Ui {
class FerrowPro;
}

class ZU1 : public FamilyWindow<EffectChainView, Ui::FerrowPro>
{
    Q_OBJECT
public:
    ZU1(CUSBConnect *link, DeviceInfo info, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};
