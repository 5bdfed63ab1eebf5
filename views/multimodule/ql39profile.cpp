#include "views/multimodule/ql39profile.h"

namespace MultiModule {
namespace {

using ModuleCatalogue::ModuleId;

constexpr Field kQl39Fields[] = {
    {"knob_drum_vol", Region::Global, 24, 2, true, Role::Plain, "Vol", 0, 100},
    {"sp_bpm", Region::Global, 26, 2, true, Role::DrumBpm, nullptr, 0, 0},
    {"switch_drum_sync", Region::Global, 31, 1, false, Role::BpmSync, nullptr, 0, 0},
    {"knob_preset_bpm", Region::Edit, 26, 2, true, Role::PresetBpm, "BPM", 40, 240},
    {"cb_other_rch", Region::Global, 54, 1, false, Role::Plain, nullptr, 0, 0},
    {"cb_other_usbaudio", Region::Global, 7, 1, false, Role::Plain, nullptr, 0, 0},
    {"knob_other_btusbvol", Region::Global, 3, 1, false, Role::Plain, "BT&USB \n VOL", 0, 100},
    {"knob_looper_rec_vol", Region::Global, 18, 2, true, Role::Plain, "REC \n VOL", 0, 100},
    {"knob_looper_play_vol", Region::Global, 16, 2, true, Role::Plain, "PLAY \n VOL", 0, 100},
    {"knob_looper_auto_gate", Region::Global, 23, 1, false, Role::Plain, "AUTO \n GATE", 0, 100},
    {"cb_auto_rec", Region::Global, 21, 1, false, Role::Plain, nullptr, 0, 0},
    {"cb_pos", Region::Global, 22, 1, false, Role::Plain, nullptr, 0, 0},
    {"cb_drum_sync", Region::Global, 20, 1, false, Role::Plain, nullptr, 0, 0},
};

constexpr ModuleId kQl39Modules[] = {ModuleId::Fx,  ModuleId::Gate, ModuleId::Ds,  ModuleId::Amp, ModuleId::Cab,
                                 ModuleId::Eq,  ModuleId::Mod,  ModuleId::Dly, ModuleId::Rev, ModuleId::Vol};

constexpr Profile kQl39Profile{
    "QL39",
    150,
    412,
    156,
    30,
    40,
    50,
    60,
    1,
    32,
    kQl39Fields,
    int(sizeof kQl39Fields / sizeof kQl39Fields[0]),
    kQl39Modules,
    int(sizeof kQl39Modules / sizeof kQl39Modules[0]),
    false,
    "39ql(*.39ql)",
    "a39ql(*.a39ql)",
    "xrveq(*.xrveq)",
    80,
};

static_assert(kQl39Profile.tableSize() == 61808, "QL39 preset table");
static_assert(kQl39Profile.valueAt(9, 11) + 2 <= 300, "knob values end before the unused tail");
static_assert(kQl39Profile.moduleIndex(ModuleId::Mod) == 6 && kQl39Profile.moduleIndex(ModuleId::Dly) == 7, "module indexes");

} // namespace

const Profile &ql39Profile()
{
    return kQl39Profile;
}

} // namespace MultiModule
