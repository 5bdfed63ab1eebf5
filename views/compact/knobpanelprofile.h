#pragma once
// The knob-panel families' records and the table that tells the engine one
// family from the other: which knob is which, which switch governs which
// knobs, the file filters and the restore-IR button.

#include "core/family.h"

#include <array>
#include <cstddef>
#include <cstdint>

// One preset as the device stores it, in its edit buffer and in files.
struct KnobPreset
{
    static constexpr int kKnobs = 14;
    static constexpr int kSwitches = 4;

    uint8_t blockOn[kSwitches]; // 0 off, non-zero on
    uint8_t knobs[kKnobs];
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};
static_assert(sizeof(KnobPreset) == 21, "a preset is 21 bytes on the device");
static_assert(offsetof(KnobPreset, knobs) == 4, "knob k is byte 4 + k");
static_assert(offsetof(KnobPreset, red) == 18, "the colour starts at byte 18");

// The stored table: a head the program never interprets, then the presets.
struct PresetTable
{
    static constexpr int kPresets = 36;

    uint8_t head[2];
    KnobPreset presets[kPresets];
};
static_assert(sizeof(PresetTable) == 758, "the table is 758 bytes on the device");
static_assert(offsetof(PresetTable, presets) == 2, "record n starts at 2 + 21 n");

// The 4-byte status block at the global address.
struct KnobPanelStatus
{
    static constexpr uint8_t kBypassSlot = 0xFF;
    static constexpr uint8_t kNoSelectAnswer = 1;

    uint8_t unused;
    uint8_t bank;      // 0..8
    uint8_t slot;      // 0..3, or kBypassSlot
    uint8_t noSelect;  // kNoSelectAnswer: a device-side change needs no select

    bool bypass() const { return slot == kBypassSlot; }
    // The preset index, or -1 when bank or slot name no preset of the table.
    int index() const
    {
        if (bank >= PresetTable::kPresets / 4 || slot >= 4)
            return -1;
        return bank * 4 + slot;
    }
};
static_assert(sizeof(KnobPanelStatus) == 4, "the status block is 4 bytes");

struct KnobPanelSection
{
    int knob;
    int partner;
};

// One knob of the record (knob k is row k): its widget and caption, its
// highest value (8 or 127), the number added on screen and the block-switch
// byte that greys it.
struct KnobRow
{
    static constexpr int8_t kNeverGreyed = -1;

    const char *widget;
    const char *caption;
    uint8_t maximum;
    uint8_t displayOffset;
    int8_t governedBy; // kNeverGreyed: no switch greys it

    constexpr bool hasSwitch() const { return governedBy >= 0; }
};

struct KnobPanelProfile
{
    DeviceFamily family;
    std::array<KnobRow, KnobPreset::kKnobs> knobs;
    // Section knobs and the knob greyed with each.
    std::array<KnobPanelSection, 3> sections;
    int sectionCount;
    // Switch of record byte i.
    std::array<const char *, KnobPreset::kSwitches> switchWidgets;
    const char *resetIrButton;
    const char *resetIrQuestion;
    const char *exportOneFilter;
    const char *importOneFilter;
    const char *exportAllFilter;
    const char *importAllFilter;
};
