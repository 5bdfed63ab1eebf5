#pragma once
// Everything one effect-chain family differs in, as numbers and tables. The
// engine (EffectChainView) reads only this; a thin window class per family
// passes its profile and builds its own form.

#include "core/family.h"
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

// A factory restore of its own button: presets (offset 0, the first size
// bytes of the image) or the amp-model/IR image.
enum class RestoreKind {
    Presets,
    AmpIr,
};

struct RestoreButton
{
    const char *button; // object name in the form
    RestoreKind kind;
    const char *image;  // resource tag; null: the device's own image
    int size;           // presets only
    const char *question;
};

// A group of the form only one device model shows; for the others the group
// is hidden and the window cut to a fixed height above it.
struct OwnerGroup
{
    const char *group;    // null: none
    const char *identity; // compared ignoring letter case
    int cutHeight;
};

// A button that opens a document from the help folder.
struct HelpButton
{
    const char *button; // null: none
    const char *file;
};

// A device-wide setting of the status block or a further field of the preset,
// with the control that shows and edits it.
enum class FieldHome {
    Status, // the status block at the global address
    Edit,   // the edit buffer
};

enum class FieldControl {
    Knob,  // set without a signal; reports its settled value
    Combo, // index = value; set with signals open
    Spin,  // set with signals open; the range clamps what the device sent
};

struct ProfileField
{
    const char *widget; // object name in the form
    FieldControl control;
    FieldHome home;
    int offset;
    int size;            // 1 or 2 bytes; 2-byte values are signed
    const char *caption; // knobs only
};

struct EffectChainProfile
{
    DeviceFamily family;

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
    // Refresh only while sending is on; its callers then leave sending alone.
    bool refreshNeedsSending = false;

    // Further restores, the owner-only group and the help document.
    const RestoreButton *moreRestores = nullptr;
    int moreRestoreCount = 0;
    OwnerGroup ownerGroup = {nullptr, nullptr, 0};
    HelpButton help = {nullptr, nullptr};

    // Settings and preset fields beyond the chain, refreshed in table order
    // after the loopback byte.
    const ProfileField *fields = nullptr;
    int fieldCount = 0;

    // A group of the form shown only while this block is selected; -1: none.
    const char *blockGroup = nullptr;
    int blockGroupBlock = -1;

    constexpr ChainLayout layout() const { return chainLayout(blockCount); }
    constexpr int recordsSize() const { return presetCount * recordSize; }
    constexpr int tableSize() const { return recordsSize() + tableTrailer; }
    // Save and swap panels preselect the current preset within this range.
    constexpr int lastPreset() const { return presetCount - 1; }

    constexpr bool hasColour() const { return colorOffset >= 0; }
    constexpr bool hasBypass() const { return bypassOffset >= 0; }
    constexpr bool hasTuner() const { return tunerSwitchMode >= 0; }
    constexpr bool hasBlockGroup() const { return blockGroup && blockGroupBlock >= 0; }
};
