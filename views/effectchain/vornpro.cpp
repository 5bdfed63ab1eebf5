#include "views/effectchain/vornpro.h"

#include "ui_vornpro.h"

#include <algorithm>
#include <array>

namespace {

const CatalogueType kVornProFxTypes[] = {
    // type name, knob captions
    {"AI Gate", {"Gate"}},
    {"Compress", {"Gate", "Sustain", "Attack", "Level"}},
    {"F Compress", {"Ratio", "Thd", "Attack", "Tone", "Level", "Blend"}},
    {"A Boost", {"Gate", "Gain", "Bass", "Mid", "Treble", "Level"}},
    {"B Boost", {"Gate", "Gain", "Bass", "Mid", "Treble", "Level"}},
    {"Boost OD", {"Gate", "Gain", "Grit", "Level"}},
};

const CatalogueType kVornProExtTypes[] = {
    {"VOL", {"VOL"}},
    {"X-Wah", {"POS"}},
    {"Funk-Wah", {"POS"}},
    {"Slide-Wah", {"POS"}},
    {"Cry-Wah", {"POS"}},
};

constexpr int kVornProExtBlock = 6;

// The six-block chain with other drives, two more modulations and the
// expression block at the end.
const std::array<CatalogueBlock, 7> kVornProBlocks = [] {
    std::array<CatalogueBlock, 7> blocks{};
    std::copy_n(EffectCatalogue::kSixBlocks, 6, blocks.begin());
    blocks[0].types = kVornProFxTypes;
    blocks[0].typeCount = int(std::size(kVornProFxTypes));
    blocks[2].typeCount = int(std::size(EffectCatalogue::kModTypes));
    blocks[kVornProExtBlock] = {/*name*/ "EXT", /*colour*/ 0xC51162, SlotSource::Fixed, kVornProExtTypes,
                                int(std::size(kVornProExtTypes)), /*knobSettings*/ nullptr, /*knobSettingCount*/ 0};
    return blocks;
}();

const RestoreButton kVornProRestores[] = {
    // button, kind, image (null: the device's own), presets size, question
    {"m_btnResetFactory40", RestoreKind::Presets, nullptr, 7668, "Reset 1~18 Bank To Factory Presets?"},
};

// In the order a refresh sets them.
const ProfileField kVornProFields[] = {
    // widget, control, copy, byte offset, size, knob caption
    {"cb_auto_rec", FieldControl::Combo, FieldHome::Status, 9, 1, nullptr},
    {"drum_sync", FieldControl::Combo, FieldHome::Status, 17, 1, nullptr},
    {"cb_pos", FieldControl::Combo, FieldHome::Status, 8, 1, nullptr},
    {"sp_homecolor", FieldControl::Spin, FieldHome::Status, 20, 1, nullptr},
    {"sp_bpm", FieldControl::Spin, FieldHome::Status, 12, 2, nullptr},
    {"knob_drum_vol", FieldControl::Knob, FieldHome::Status, 10, 2, "Vol"},
    {"knob_looper_play_vol", FieldControl::Knob, FieldHome::Status, 6, 2, "Play Vol"},
    {"m_ext_min", FieldControl::Spin, FieldHome::Edit, 112, 2, nullptr},
    {"m_ext_max", FieldControl::Spin, FieldHome::Edit, 114, 2, nullptr},
    {"knob_glob_musicol", FieldControl::Knob, FieldHome::Status, 2, 1, "Music Vol"},
};

constexpr EffectChainProfile kVornProProfile = {
    /*family*/ DeviceFamily::VornPro,
    /*presetCount*/ 120,
    /*captions*/ PresetCaptions::BankLetter,
    /*lettersPerBank*/ 3,
    /*recordSize*/ 142,
    /*blockCount*/ 7,
    /*colorOffset*/ -1,
    /*tableTrailer*/ 10,
    /*statusSize*/ 56,
    /*currentPresetOffset*/ 1,
    /*bypassOffset*/ -1,
    /*blockChooserDuringRefresh*/ false,
    /*loopbackRead*/ LoopbackRead::Last,
    /*blocks*/ kVornProBlocks.data(),
    /*slotCount*/ 60,
    /*slotTypeNames*/ SlotTypeNames::Bare,
    /*volumeCaption*/ "Lv",
    /*exportOneFilter*/ "wsn(*.wsn)",
    /*importOneFilter*/ "wsn(*.wsn);;cpreset(*.cpreset)",
    /*exportAllFilter*/ "awsn(*.awsn)",
    /*importAllFilter*/ "awsn(*.awsn);;apreset(*.apreset)",
    /*presetRestoreButton*/ "m_btnResetFactory",
    /*presetRestoreQuestion*/ "Reset 1~40 Bank To Factory Presets?",
    /*presetRestoreSize*/ 17050,
    /*ampIrRestoreQuestion*/ "Are you sure you want to Restore all factory Amp and IR?",
    /*tunerSwitchMode*/ 1,
    /*tunerHidden*/ true,
    /*refreshWaitMs*/ 200,
    /*rearmMs*/ 500,
    /*typeChangeWaitMs*/ 0,
    /*swapWaitMs*/ 100,
    /*refreshNeedsSending*/ true,
    /*moreRestores*/ kVornProRestores,
    /*moreRestoreCount*/ int(std::size(kVornProRestores)),
    /*ownerGroup*/ {nullptr, nullptr, 0},
    /*help*/ {nullptr, nullptr},
    /*fields*/ kVornProFields,
    /*fieldCount*/ int(std::size(kVornProFields)),
    /*blockGroup*/ "ext_scope",
    /*blockGroupBlock*/ kVornProExtBlock,
};

static_assert(kVornProProfile.tableSize() == 17050, "120 records of 142 bytes and the trailer");
static_assert(kVornProProfile.layout().params == 24 && kVornProProfile.layout().params + 84 == 108,
              "the 42 knob values lie between the reserved bytes 23 and 108");

} // namespace

VornPro::VornPro(CUSBConnect *link, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags)
    : FamilyWindow(kVornProProfile, link, std::move(info), parent, flags)
{
}
