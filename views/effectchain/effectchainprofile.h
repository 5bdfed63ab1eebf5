#pragma once
// Everything one effect-chain family differs in, as numbers and tables. The
// engine (EffectChainView) reads only this; a thin window class per family
// passes its profile and builds its own form.

#include "views/effectchain/effectcatalogue.h"

// Where a family's preset records keep their fields. The chain fields follow
// each other from byte 2 and the 16-bit knob values start at the next even
// offset, so the block count fixes the whole head of the record.
struct ChainLayout
{
    int volume;
    int order;
    int onOff;
    int type;
    int params;
};

constexpr ChainLayout chainLayout(int blocks)
{
    return {0, 2, 2 + blocks, 2 + 2 * blocks, (2 + 3 * blocks + 1) & ~1};
}

static_assert(chainLayout(6).onOff == 8 && chainLayout(6).type == 14 && chainLayout(6).params == 20,
              "six-block records");
static_assert(chainLayout(7).onOff == 9 && chainLayout(7).type == 16 && chainLayout(7).params == 24,
              "seven-block records keep their knob values 2-aligned");

// How the preset chooser names the presets.
enum class PresetCaptions {
    BankLetter, // "1A", "1B", ... banks of lettersPerBank
    Numbered,   // "P01" .. "P99", "P100"
};

// When the refresh reads the loopback byte.
enum class LoopbackRead {
    AfterStatus, // right after the status block
    Last,        // after the preset chooser was set
};

struct EffectChainProfile
{
    int familyCode;

    // Presets.
    int presetCount;
    PresetCaptions captions;
    int lettersPerBank;
    int recordSize;
    int blockCount;
    int colorOffset; // 3 bytes red, green, blue; -1: no colour
    int tableTrailer;

    // Status block at the global address.
    int statusSize;
    int currentPresetOffset;
    int bypassOffset; // -1: no bypass switch

    // Refresh variants.
    bool blockChooserDuringRefresh;
    LoopbackRead loopbackRead;

    // Catalogue.
    const CatalogueBlock *blocks; // blockCount entries
    int slotCount;                // names in each slot-name table
    SlotTypeNames slotTypeNames;
    const char *volumeCaption;

    // Files.
    const char *exportOneFilter;
    const char *importOneFilter;
    const char *exportAllFilter;
    const char *importAllFilter;

    // Restores.
    const char *presetRestoreButton; // object name in the form
    const char *presetRestoreQuestion;
    int presetRestoreSize;
    const char *ampIrRestoreQuestion;

    // Tuner button in the form's "tone" holder; -1: none.
    int tunerSwitchMode;
    bool tunerHidden;

    // Waits, in milliseconds.
    int refreshWaitMs;
    int rearmMs;
    int typeChangeWaitMs;
    int swapWaitMs;

    constexpr ChainLayout layout() const { return chainLayout(blockCount); }
    constexpr int recordsSize() const { return presetCount * recordSize; }
    constexpr int tableSize() const { return recordsSize() + tableTrailer; }
    // Save and swap panels preselect the current preset within this range.
    constexpr int lastPreset() const { return presetCount - 1; }
};
