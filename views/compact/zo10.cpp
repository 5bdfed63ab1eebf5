#include "views/compact/zo10.h"

#include "ui_zo10.h"

namespace {

// Block-switch bytes of the record, in switch order.
namespace Zo10Switch {
constexpr int8_t Amp = 0, Mod = 1, Delay = 2, Reverb = 3;
}

// clang-format off
const KnobPanelProfile kZo10Profile = {
    /*family*/ DeviceFamily::ZO10,
    /*knobs: one row per record byte 4 + k; max is 8 or 127, + is added on screen*/ {{
        // widget          caption        max  +  greyed by
        {"knob_noiseGate", "NOISE\nGATE", 127, 0, KnobRow::kNeverGreyed},
        {"knob_ampType",   "AMP\nTYPE",   8,   1, Zo10Switch::Amp},
        {"knob_gain",      "GAIN",        127, 1, Zo10Switch::Amp},
        {"knob_treble",    "TREBLE",      127, 1, Zo10Switch::Amp},
        {"knob_middle",    "MIDDLE",      127, 1, Zo10Switch::Amp},
        {"knob_bass",      "BASS",        127, 1, Zo10Switch::Amp},
        {"knob_volum",     "VOLUME",      127, 0, Zo10Switch::Amp},
        {"knob_modLevel",  "MOD\nFX",     127, 1, Zo10Switch::Mod},
        {"knob_modSpeed",  "MOD\nSPEED",  127, 1, Zo10Switch::Mod},
        {"knob_dlyMix",    "DLY\nMIX",    127, 1, Zo10Switch::Delay},
        {"knob_dlyTime",   "DLY\nTIME",   127, 1, Zo10Switch::Delay},
        {"knob_rvbDecay",  "RVB\nDECAY",  127, 1, Zo10Switch::Reverb},
        {"knob_rvbMix",    "RVB\nMIX",    127, 1, Zo10Switch::Reverb},
        {"knob_irCab",     "IR\nCAB",     8,   0, KnobRow::kNeverGreyed},
    }},
    /*sections: knob, partner*/ {{{7, 8}, {9, 10}, {11, 12}}},
    /*sectionCount*/ 3,
    /*switchWidgets*/ {"switch_amp", "switch_mod", "switch_delay", "switch_reverb"},
    /*resetIrButton*/ "m_btnResetIr",
    /*resetIrQuestion*/ "Are you sure you want to Restore all factory IR And Amp?",
    /*exportOneFilter*/ "vng(*.vng)",
    /*importOneFilter*/ "vng(*.vng);;cpreset(*.cpreset)",
    /*exportAllFilter*/ "avng(*.avng)",
    /*importAllFilter*/ "avng(*.avng);;acpreset(*.acpreset)",
};
// clang-format on

} // namespace

ZO10::ZO10(CUSBConnect *link, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags)
    : FamilyWindow(kZo10Profile, link, std::move(info), parent, flags)
{
}
