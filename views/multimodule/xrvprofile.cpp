/*
 * Describes the XRV layout as compile-time constants for the multi-module engine. These map form
 * controls to bytes of the 86-byte global block or the 448-byte edit record, and list eleven
 * modules with Wah in slot 0 along with offsets and file filters. Static asserts check the table
 * size, module slots and the end of the EQ block at build time.
 */
#include "views/multimodule/xrvprofile.h"

namespace MultiModule {
namespace {

using ModuleCatalogue::ModuleId;

// Refresh order: drum, preset level, pedals, routing, looper.
constexpr Field kXrvFields[] = {
    // form control, copy, byte offset, size[, knob caption, min, max][, role]
    Field::knob("knob_drum_vol", Region::Global, 14, Size::Signed16, "Vol", 0, 100),
    Field::other("sp_bpm", Region::Global, 16, Size::Signed16, Role::DrumBpm),
    Field::other("switch_drum_sync", Region::Global, 21, Size::Byte, Role::BpmSync),
    Field::knob("knob_preset_vol", Region::Edit, 24, Size::Signed16, "PRESET \n VOL", 0, 100),
    Field::knob("knob_preset_bpm", Region::Edit, 26, Size::Signed16, "BPM", 40, 240, Role::PresetBpm),
    Field::knob("knob_preset_pan", Region::Edit, 28, Size::Signed16, "PAN", -100, 100),
    Field::other("sw_abconvert1", Region::Global, 56, Size::Byte),
    Field::other("sw_abconvert2", Region::Global, 57, Size::Byte),
    Field::other("cb_pedalState1", Region::Edit, 30, Size::Byte),
    Field::other("cb_pedalState2", Region::Edit, 31, Size::Byte),
    Field::other("cb_other_rch", Region::Global, 60, Size::Byte),
    Field::other("cb_other_usbaudio", Region::Global, 61, Size::Byte),
    Field::other("cb_other_p1", Region::Global, 62, Size::Byte),
    Field::other("cb_other_p2", Region::Global, 63, Size::Byte),
    Field::other("sw_p1_sync", Region::Global, 58, Size::Byte),
    Field::other("sw_p2_sync", Region::Global, 59, Size::Byte),
    Field::knob("knob_other_btusbvol", Region::Global, 2, Size::Byte, "BT&USB \n VOL", 0, 100),
    Field::knob("knob_looper_rec_vol", Region::Global, 8, Size::Signed16, "REC \n VOL", 0, 100),
    Field::knob("knob_looper_play_vol", Region::Global, 6, Size::Signed16, "PLAY \n VOL", 0, 100),
    Field::knob("knob_looper_auto_gate", Region::Global, 13, Size::Byte, "AUTO \n GATE", 0, 100),
    Field::other("cb_auto_rec", Region::Global, 11, Size::Byte),
    Field::other("cb_pos", Region::Global, 12, Size::Byte),
    Field::other("cb_drum_sync", Region::Global, 10, Size::Byte),
};

// Slot order of the eleven modules; the index assertion below fixes the positions of Wah, Fx, Mod
// and Dly.
constexpr ModuleId kXrvModules[] = {ModuleId::Wah, ModuleId::Fx,  ModuleId::Gate, ModuleId::Ds,
                                 ModuleId::Amp, ModuleId::Cab, ModuleId::Eq,   ModuleId::Mod,
                                 ModuleId::Dly, ModuleId::Rev, ModuleId::Vol};

// The order, on/off, type, value and EQ offsets each sit two to six bytes later than QL39's, and
// wetLevelCaption is on. With restoreFirstCount 80, the partial restore covers 80 × 448 = 35840
// bytes.
constexpr Profile kXrvProfile{
    /*family*/ DeviceFamily::XRV,
    /*presetCount*/ 160,
    /*recordSize*/ 448,
    /*globalSize*/ 86,
    /*orderOffset*/ 32,
    /*onOffOffset*/ 43,
    /*typeOffset*/ 54,
    /*valueOffset*/ 66,
    /*currentPresetOffset*/ 1,
    /*eqOffset*/ 34,
    /*fields*/ kXrvFields,
    /*fieldCount*/ int(sizeof kXrvFields / sizeof kXrvFields[0]),
    /*modules*/ kXrvModules,
    /*moduleCount*/ int(sizeof kXrvModules / sizeof kXrvModules[0]),
    /*wetLevelCaption*/ true,
    /*presetFilter*/ "xrv(*.xrv)",
    /*allPresetsFilter*/ "axrv(*.axrv)",
    /*eqFilter*/ "xrveq(*.xrveq)",
    /*restoreFirstCount*/ 80,
};

// tableSize() is eight bytes above 160 × 448 = 71680, as QL39's is, so changing the count or
// record size without this total fails the build.
static_assert(kXrvProfile.tableSize() == 71688, "XRV preset table");
// A two-byte value at module 10, the last of eleven, index 11, must end by record byte 330.
static_assert(kXrvProfile.valueAt(10, 11) + 2 <= 330, "knob values end before the unused tail");
// With Wah at slot 0, each later module sits one slot above its QL39 position, so Mod is 7 and Dly
// is 8.
static_assert(kXrvProfile.moduleIndex(ModuleId::Wah) == 0 && kXrvProfile.moduleIndex(ModuleId::Fx) == 1
                  && kXrvProfile.moduleIndex(ModuleId::Mod) == 7 && kXrvProfile.moduleIndex(ModuleId::Dly) == 8,
              "module indexes");
// With eqOffset 34, EqBlockSize can be at most 22 bytes for this to hold.
static_assert(kXrvProfile.eqOffset + EqBlockSize <= 56, "the EQ block ends before the pedal settings");

} // namespace

const Profile &xrvProfile()
{
    return kXrvProfile;
}

} // namespace MultiModule
