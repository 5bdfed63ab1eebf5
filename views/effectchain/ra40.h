#pragma once
// The RA40 editor window (family code 4): 80 presets P01..P80 without bypass,
// colour or tuner, and a second group of restores that one model shows.

#include "views/common/window/familywindow.h"
#include "views/effectchain/effectchainview.h"

namespace Ui {
class RA40;
}

class RA40 : public FamilyWindow<EffectChainView, Ui::RA40>
{
    Q_OBJECT
public:
    RA40(CUSBConnect *link, DeviceInfo info, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};
