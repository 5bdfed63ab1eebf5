#pragma once
// The VornPro editor window (family code 8): 120 presets in banks of three,
// seven blocks with the EXT range, and the device-wide looper, drum and volume
// settings of its status block.

#include "views/common/window/familywindow.h"
#include "views/effectchain/effectchainview.h"

namespace Ui {
class VornPro;
}

class VornPro : public FamilyWindow<EffectChainView, Ui::VornPro>
{
    Q_OBJECT
public:
    VornPro(CUSBConnect *link, DeviceInfo info, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};
