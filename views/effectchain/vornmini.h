#pragma once
// The VornMini editor window (family code 5): 21 presets, a bypass switch and
// the tuner; its preset chooser stays silent while a refresh settles.

#include "views/effectchain/effectchainview.h"

namespace Ui {
class VornMini;
}

class VornMini : public EffectChainView
{
    Q_OBJECT
public:
    VornMini(CUSBConnect *link, DeviceInfo info, QWidget *parent = nullptr,
             Qt::WindowFlags flags = Qt::WindowFlags());
    ~VornMini() override;

private:
    Ui::VornMini *ui;
};
