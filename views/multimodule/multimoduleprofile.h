#pragma once
// What makes one multi-module family differ from another: counts and sizes,
// the offsets of the preset record and of the global block, the settings
// outside the chain as a table of fields, the module list, file filters and
// restore sizes. The engine (MultiModuleView) reads nothing else.

#include "core/family.h"
#include "views/multimodule/modulecatalogue.h"

#include <cstdint>

namespace MultiModule {

// Which copy a field lives in.
enum class Region : uint8_t { Global, Edit };

// Fields the engine ties together (the BPM sync); all others just store and write.
enum class Role : uint8_t { Plain, DrumBpm, PresetBpm, BpmSync };

// How a field's value is stored: one unsigned byte or a signed 16-bit word.
enum class Size : uint8_t { Byte, Signed16 };

// One setting outside the chain and the form control that shows it: a knob
// (KnobComp), a spin box, a combo box (item index) or a switch (0 / 1).
struct Field
{
    const char *control; // object name in the form
    Region region;
    int offset;
    int width; // 1 or 2 bytes, little-endian
    bool isSigned;
    Role role;
    // Knobs only: caption and range set at construction; caption nullptr for other controls.
    const char *caption;
    int16_t min;
    int16_t max;

    // Table rows: a knob with its caption and range, or any other control.
    static constexpr Field knob(const char *name, Region region, int offset, Size size, const char *caption,
                                int16_t min, int16_t max, Role role = Role::Plain)
    {
        return {name, region, offset, size == Size::Byte ? 1 : 2, size == Size::Signed16, role, caption, min, max};
    }
    static constexpr Field other(const char *name, Region region, int offset, Size size, Role role = Role::Plain)
    {
        return {name, region, offset, size == Size::Byte ? 1 : 2, size == Size::Signed16, role, nullptr, 0, 0};
    }
};

constexpr int EqBlockSize = 22;
constexpr int EqBands = 4;
constexpr int PresetNameLength = 17; // entry of the preset-name table; names read from records
constexpr int RecordNameBytes = 18;  // bytes a saved name may occupy in a record
constexpr int TableTrailer = 8;      // bytes after the last record of the preset table
// The preset BPM the device accepts; anything else in the knob came from a failed read.
constexpr int BpmMin = 40;
constexpr int BpmMax = 240;

struct Profile
{
    DeviceFamily family;
    int presetCount;
    int recordSize;
    int globalSize;

    // Preset record.
    int orderOffset;
    int onOffOffset;
    int typeOffset;
    int valueOffset;

    // Global block.
    int currentPresetOffset;
    int eqOffset; // the 22-byte EQ block

    const Field *fields; // refresh order
    int fieldCount;

    const ModuleCatalogue::ModuleId *modules; // module index = position
    int moduleCount;

    // The compressors' level knob reads "Wet\nLevel" instead of "Level".
    bool wetLevelCaption;

    // Raw files and restores (used by the preset handlers).
    const char *presetFilter;
    const char *allPresetsFilter;
    const char *eqFilter;
    int restoreFirstCount; // presets of the partial factory restore

    constexpr int tableSize() const { return presetCount * recordSize + TableTrailer; }
    constexpr int valueAt(int module, int knob) const
    {
        return valueOffset + (module * ModuleCatalogue::KnobsPerModule + knob) * 2;
    }
    // Module index of a catalogue module; -1 when the family has none.
    constexpr int moduleIndex(ModuleCatalogue::ModuleId id) const
    {
        for (int i = 0; i < moduleCount; ++i)
            if (modules[i] == id)
                return i;
        return -1;
    }
    // The field of a role; nullptr when the family has none.
    constexpr const Field *fieldOf(Role role) const
    {
        for (int i = 0; i < fieldCount; ++i)
            if (fields[i].role == role)
                return &fields[i];
        return nullptr;
    }
};

} // namespace MultiModule
