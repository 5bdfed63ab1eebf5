#include "views/compact/zo10.h"

#include "ui_zo10.h"

namespace {
const KnobPanelProfile kZo10Profile = {
    {"knob_noiseGate", "knob_ampType", "knob_gain", "knob_treble", "knob_middle", "knob_bass", "knob_volum",
     "knob_modLevel", "knob_modSpeed", "knob_dlyMix", "knob_dlyTime", "knob_rvbDecay", "knob_rvbMix", "knob_irCab"},
    {"NOISE\nGATE", "AMP\nTYPE", "GAIN", "TREBLE", "MIDDLE", "BASS", "VOLUME", "MOD\nFX", "MOD\nSPEED", "DLY\nMIX",
     "DLY\nTIME", "RVB\nDECAY", "RVB\nMIX", "IR\nCAB"},
    {127, 8, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 8},
    {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0},
    {-1, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, -1},
    {{{7, 8}, {9, 10}, {11, 12}}},
    3,
    {"switch_amp", "switch_mod", "switch_delay", "switch_reverb"},
    "m_btnResetIr",
    "Are you sure you want to Restore all factory IR And Amp?",
    "vng(*.vng)",
    "vng(*.vng);;cpreset(*.cpreset)",
    "avng(*.avng)",
    "avng(*.avng);;acpreset(*.acpreset)",
};
} // namespace

ZO10::ZO10(CUSBConnect *link, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags)
    : KnobPanelView(link, info, parent, flags, kZo10Profile)
{
    Ui::Zo10 form;
    form.setupUi(this);
    start();
}
