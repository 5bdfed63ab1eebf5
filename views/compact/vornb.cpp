#include "views/compact/vornb.h"

#include "ui_vornb.h"

namespace {
const KnobPanelProfile kVornBProfile = {
    {"knob_noiseGate", "knob_attack", "knob_sustain", "knob_ampType", "knob_gain", "knob_treble", "knob_middle",
     "knob_bass", "knob_volum", "knob_modFX2", "knob_modFX1", "knob_spaceMix", "knob_spaceTime", "knob_irCab"},
    {"NOISE\nGATE", "ATTACK", "SUSTAIN", "TYPE", "GAIN", "TREBLE", "MIDDLE", "BASS", "VOLUME", "MOD\nFX2",
     "MOD\nFX1", "SPACE\nMIX", "SPACE\nTIME", "IR\nCAB"},
    {127, 127, 127, 8, 127, 127, 127, 127, 127, 127, 127, 127, 127, 8},
    {0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0},
    {-1, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 3, 3, -1},
    {{{9, 10}, {11, 12}, {0, 0}}},
    2,
    {"switch_comp", "switch_amp", "switch_mod", "switch_space"},
    "m_btnResetIrAndAmp",
    "Are you sure you want to Restore all factory Amp and IR?",
    "vnb(*.vnb)",
    "vnb(*.vnb);;cpreset(*.cpreset)",
    "avnb(*.avnb)",
    "avnb(*.avnb);;apreset(*.apreset)",
};
} // namespace

VornB::VornB(CUSBConnect *link, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags)
    : KnobPanelView(link, info, parent, flags, kVornBProfile)
{
    Ui::VornB form;
    form.setupUi(this);
    start();
}
