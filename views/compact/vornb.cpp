#include "views/compact/vornb.h"

#include "ui_vornb.h"

namespace {

// Block-switch bytes of the record, in switch order.
namespace VornBSwitch {
constexpr int8_t Comp = 0, Amp = 1, Mod = 2, Space = 3;
}

// clang-format off
const KnobPanelProfile kVornBProfile = {
    /*family*/ DeviceFamily::VornB,
    /*knobs: one row per record byte 4 + k; max is 8 or 127, + is added on screen*/ {{
        // widget          caption        max  +  greyed by
        {"knob_noiseGate", "NOISE\nGATE", 127, 0, KnobRow::kNeverGreyed},
        {"knob_attack",    "ATTACK",      127, 1, VornBSwitch::Comp},
        {"knob_sustain",   "SUSTAIN",     127, 1, VornBSwitch::Comp},
        {"knob_ampType",   "TYPE",        8,   1, VornBSwitch::Amp},
        {"knob_gain",      "GAIN",        127, 1, VornBSwitch::Amp},
        {"knob_treble",    "TREBLE",      127, 1, VornBSwitch::Amp},
        {"knob_middle",    "MIDDLE",      127, 1, VornBSwitch::Amp},
        {"knob_bass",      "BASS",        127, 1, VornBSwitch::Amp},
        {"knob_volum",     "VOLUME",      127, 0, VornBSwitch::Amp},
        {"knob_modFX2",    "MOD\nFX2",    127, 1, VornBSwitch::Mod},
        {"knob_modFX1",    "MOD\nFX1",    127, 1, VornBSwitch::Mod},
        {"knob_spaceMix",  "SPACE\nMIX",  127, 1, VornBSwitch::Space},
        {"knob_spaceTime", "SPACE\nTIME", 127, 1, VornBSwitch::Space},
        {"knob_irCab",     "IR\nCAB",     8,   0, KnobRow::kNeverGreyed},
    }},
    /*sections: knob, partner*/ {{{9, 10}, {11, 12}, {0, 0}}},
    /*sectionCount*/ 2,
    /*switchWidgets*/ {"switch_comp", "switch_amp", "switch_mod", "switch_space"},
    /*resetIrButton*/ "m_btnResetIrAndAmp",
    /*resetIrQuestion*/ "Are you sure you want to Restore all factory Amp and IR?",
    /*exportOneFilter*/ "vnb(*.vnb)",
    /*importOneFilter*/ "vnb(*.vnb);;cpreset(*.cpreset)",
    /*exportAllFilter*/ "avnb(*.avnb)",
    /*importAllFilter*/ "avnb(*.avnb);;apreset(*.apreset)",
};
// clang-format on

} // namespace

VornB::VornB(CUSBConnect *link, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags)
    : FamilyWindow(kVornBProfile, link, std::move(info), parent, flags)
{
}
