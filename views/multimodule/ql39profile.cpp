/*
 * Describes the QL39 layout as compile-time constants that the multi-module engine reads. These
 * map form controls to bytes of the global block or the edit record, and list the ten modules in
 * slot order along with record sizes, offsets and file filters. Static asserts check the derived
 * sizes and module positions at build time.
 */
#include "views/multimodule/ql39profile.h"

namespace MultiModule {
namespace {

using ModuleCatalogue::ModuleId;

// Global and Edit offsets count in separate blocks, so sp_bpm at global 26 and knob_preset_bpm at
// edit 26 do not collide. Signed16 fields span two bytes, so drum volume takes bytes 24–25.
constexpr Field kQl39Fields[] = {
    // form control, copy, byte offset, size[, knob caption, min, max][, role]
    Field::knob("knob_drum_vol", Region::Global, 24, Size::Signed16, "Vol", 0, 100),
    Field::other("sp_bpm", Region::Global, 26, Size::Signed16, Role::DrumBpm),
    Field::other("switch_drum_sync", Region::Global, 31, Size::Byte, Role::BpmSync),
    Field::knob("knob_preset_bpm", Region::Edit, 26, Size::Signed16, "BPM", 40, 240, Role::PresetBpm),
    Field::other("cb_other_rch", Region::Global, 54, Size::Byte),
    Field::other("cb_other_usbaudio", Region::Global, 7, Size::Byte),
    Field::knob("knob_other_btusbvol", Region::Global, 3, Size::Byte, "BT&USB \n VOL", 0, 100),
    Field::knob("knob_looper_rec_vol", Region::Global, 18, Size::Signed16, "REC \n VOL", 0, 100),
    Field::knob("knob_looper_play_vol", Region::Global, 16, Size::Signed16, "PLAY \n VOL", 0, 100),
    Field::knob("knob_looper_auto_gate", Region::Global, 23, Size::Byte, "AUTO \n GATE", 0, 100),
    Field::other("cb_auto_rec", Region::Global, 21, Size::Byte),
    Field::other("cb_pos", Region::Global, 22, Size::Byte),
    Field::other("cb_drum_sync", Region::Global, 20, Size::Byte),
};

constexpr ModuleId kQl39Modules[] = {ModuleId::Fx,  ModuleId::Gate, ModuleId::Ds,  ModuleId::Amp, ModuleId::Cab,
                                 ModuleId::Eq,  ModuleId::Mod,  ModuleId::Dly, ModuleId::Rev, ModuleId::Vol};

// Members go in declaration order. With restoreFirstCount 80, the partial factory restore covers
// 80 × 412 = 32960 bytes from the table start.
constexpr Profile kQl39Profile{
    /*family*/ DeviceFamily::QL39,
    /*presetCount*/ 150,
    /*recordSize*/ 412,
    /*globalSize*/ 156,
    /*orderOffset*/ 30,
    /*onOffOffset*/ 40,
    /*typeOffset*/ 50,
    /*valueOffset*/ 60,
    /*currentPresetOffset*/ 1,
    /*eqOffset*/ 32,
    /*fields*/ kQl39Fields,
    /*fieldCount*/ int(sizeof kQl39Fields / sizeof kQl39Fields[0]),
    /*modules*/ kQl39Modules,
    /*moduleCount*/ int(sizeof kQl39Modules / sizeof kQl39Modules[0]),
    /*wetLevelCaption*/ false,
    /*presetFilter*/ "39ql(*.39ql)",
    /*allPresetsFilter*/ "a39ql(*.a39ql)",
    /*eqFilter*/ "xrveq(*.xrveq)",
    /*restoreFirstCount*/ 80,
};

// tableSize() is eight bytes above 150 × 412 = 61800, as XRV's is, so changing the count or record
// size without this total fails the build.
static_assert(kQl39Profile.tableSize() == 61808, "QL39 preset table");
// A two-byte value at module 9, the last of ten, index 11, must end by record byte 300.
static_assert(kQl39Profile.valueAt(9, 11) + 2 <= 300, "knob values end before the unused tail");
// Pins slot positions, so reordering kQl39Modules breaks the build.
static_assert(kQl39Profile.moduleIndex(ModuleId::Mod) == 6 && kQl39Profile.moduleIndex(ModuleId::Dly) == 7, "module indexes");

} // namespace

const Profile &ql39Profile()
{
    return kQl39Profile;
}

} // namespace MultiModule
