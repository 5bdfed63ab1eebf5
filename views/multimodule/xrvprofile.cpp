#include "views/multimodule/xrvprofile.h"

namespace MultiModule {
namespace {

using ModuleCatalogue::ModuleId;

// Refresh order: drum, preset level, pedals, routing, looper.
constexpr Field kXrvFields[] = {
    {"knob_drum_vol", Region::Global, 14, 2, true, Role::Plain, "Vol", 0, 100},
    {"sp_bpm", Region::Global, 16, 2, true, Role::DrumBpm, nullptr, 0, 0},
    {"switch_drum_sync", Region::Global, 21, 1, false, Role::BpmSync, nullptr, 0, 0},
    {"knob_preset_vol", Region::Edit, 24, 2, true, Role::Plain, "PRESET \n VOL", 0, 100},
    {"knob_preset_bpm", Region::Edit, 26, 2, true, Role::PresetBpm, "BPM", 40, 240},
    {"knob_preset_pan", Region::Edit, 28, 2, true, Role::Plain, "PAN", -100, 100},
    {"sw_abconvert1", Region::Global, 56, 1, false, Role::Plain, nullptr, 0, 0},
    {"sw_abconvert2", Region::Global, 57, 1, false, Role::Plain, nullptr, 0, 0},
    {"cb_pedalState1", Region::Edit, 30, 1, false, Role::Plain, nullptr, 0, 0},
    {"cb_pedalState2", Region::Edit, 31, 1, false, Role::Plain, nullptr, 0, 0},
    {"cb_other_rch", Region::Global, 60, 1, false, Role::Plain, nullptr, 0, 0},
    {"cb_other_usbaudio", Region::Global, 61, 1, false, Role::Plain, nullptr, 0, 0},
    {"cb_other_p1", Region::Global, 62, 1, false, Role::Plain, nullptr, 0, 0},
    {"cb_other_p2", Region::Global, 63, 1, false, Role::Plain, nullptr, 0, 0},
    {"sw_p1_sync", Region::Global, 58, 1, false, Role::Plain, nullptr, 0, 0},
    {"sw_p2_sync", Region::Global, 59, 1, false, Role::Plain, nullptr, 0, 0},
    {"knob_other_btusbvol", Region::Global, 2, 1, false, Role::Plain, "BT&USB \n VOL", 0, 100},
    {"knob_looper_rec_vol", Region::Global, 8, 2, true, Role::Plain, "REC \n VOL", 0, 100},
    {"knob_looper_play_vol", Region::Global, 6, 2, true, Role::Plain, "PLAY \n VOL", 0, 100},
    {"knob_looper_auto_gate", Region::Global, 13, 1, false, Role::Plain, "AUTO \n GATE", 0, 100},
    {"cb_auto_rec", Region::Global, 11, 1, false, Role::Plain, nullptr, 0, 0},
    {"cb_pos", Region::Global, 12, 1, false, Role::Plain, nullptr, 0, 0},
    {"cb_drum_sync", Region::Global, 10, 1, false, Role::Plain, nullptr, 0, 0},
};

constexpr ModuleId kXrvModules[] = {ModuleId::Wah, ModuleId::Fx,  ModuleId::Gate, ModuleId::Ds,
                                 ModuleId::Amp, ModuleId::Cab, ModuleId::Eq,   ModuleId::Mod,
                                 ModuleId::Dly, ModuleId::Rev, ModuleId::Vol};

constexpr Profile kXrvProfile{
    "XRV",
    160,
    448,
    86,
    32,
    43,
    54,
    66,
    1,
    34,
    kXrvFields,
    int(sizeof kXrvFields / sizeof kXrvFields[0]),
    kXrvModules,
    int(sizeof kXrvModules / sizeof kXrvModules[0]),
    true,
    "xrv(*.xrv)",
    "axrv(*.axrv)",
    "xrveq(*.xrveq)",
    80,
};

static_assert(kXrvProfile.tableSize() == 71688, "XRV preset table");
static_assert(kXrvProfile.valueAt(10, 11) + 2 <= 330, "knob values end before the unused tail");
static_assert(kXrvProfile.moduleIndex(ModuleId::Wah) == 0 && kXrvProfile.moduleIndex(ModuleId::Fx) == 1
                  && kXrvProfile.moduleIndex(ModuleId::Mod) == 7 && kXrvProfile.moduleIndex(ModuleId::Dly) == 8,
              "module indexes");
static_assert(kXrvProfile.eqOffset + EqBlockSize <= 56, "the EQ block ends before the pedal settings");

} // namespace

const Profile &xrvProfile()
{
    return kXrvProfile;
}

} // namespace MultiModule
