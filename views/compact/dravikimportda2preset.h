#pragma once
// The DravikImportDa2 preset record and stored table, byte for byte as the
// device keeps them (little-endian), and the module and model lists.

#include <cstddef>
#include <cstdint>

namespace Dravik {

constexpr int MODULES = 5;   // Multi, Mod, Delay, Reverb, IR
constexpr int BANDS = 5;
constexpr int PRESETS = 18;
constexpr int IR_SLOTS = 20;
constexpr int RECORD_SIZE = 28;
constexpr int TABLE_HEAD = 2;
constexpr int TABLE_SIZE = TABLE_HEAD + PRESETS * RECORD_SIZE;   // 506
constexpr int VOLUME_MAX = 99;
constexpr int LEVEL_MAX = 100;
constexpr int GAIN_LIMIT = 120;

// Device addresses in the edit record (space 4) of each field.
constexpr uint32_t editModelAddress(int module) { return 0x10000000u + uint32_t(module); }
constexpr uint32_t editLevelAddress(int module) { return 0x10000006u + 2u * uint32_t(module); }
constexpr uint32_t editGainAddress(int band) { return 0x10000010u + 2u * uint32_t(band); }
constexpr uint32_t EDIT_VOLUME_ADDRESS = 0x1000001Au;
// Stored record n of the preset table.
constexpr uint32_t presetAddress(int n) { return uint32_t(TABLE_HEAD + RECORD_SIZE * n); }

} // namespace Dravik

struct DravikPreset
{
    uint8_t models[Dravik::MODULES];   // 0 is "OFF"; IR: k selects slot k - 1
    uint8_t reserved;                  // carried along untouched
    uint16_t levels[Dravik::MODULES];
    int16_t eqGains[Dravik::BANDS];
    uint16_t volume;
};
static_assert(sizeof(DravikPreset) == Dravik::RECORD_SIZE, "preset record is 28 bytes");
static_assert(offsetof(DravikPreset, reserved) == 5, "reserved byte at 5");
static_assert(offsetof(DravikPreset, levels) == 6, "levels at 6");
static_assert(offsetof(DravikPreset, eqGains) == 16, "EQ gains at 16");
static_assert(offsetof(DravikPreset, volume) == 26, "volume at 26");

struct DravikPresetTable
{
    uint8_t head[Dravik::TABLE_HEAD];   // never interpreted
    DravikPreset presets[Dravik::PRESETS];
};
static_assert(sizeof(DravikPresetTable) == Dravik::TABLE_SIZE, "preset table is 506 bytes");
static_assert(offsetof(DravikPresetTable, presets) == 2, "records follow the 2-byte head");
