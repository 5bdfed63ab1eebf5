#include "views/effectchain/ra40.h"

#include "ui_ra40.h"

#include <algorithm>
#include <array>

namespace {

// The same chain as the six-block catalogue, but this device names its
// Phaser's knobs after what they do and its slots by their bare names.
const std::array<CatalogueType, 7> kRa40PhaserNamedModTypes = [] {
    std::array<CatalogueType, 7> types{};
    std::copy_n(EffectCatalogue::kModTypes, types.size(), types.begin());
    types[1] = {"Phaser", {"Speed", "MidCut", "Reso", "Fb"}};
    return types;
}();

const std::array<CatalogueBlock, 6> kRa40Blocks = [] {
    std::array<CatalogueBlock, 6> blocks{};
    std::copy_n(EffectCatalogue::kSixBlocks, blocks.size(), blocks.begin());
    blocks[2].types = kRa40PhaserNamedModTypes.data();
    blocks[2].typeCount = int(kRa40PhaserNamedModTypes.size());
    return blocks;
}();

const RestoreButton kRa40Restores[] = {
    // button, kind, image (null: the device's own), presets size, question
    {"m_btnResetFactory40", RestoreKind::Presets, nullptr, 3680, "Restore 1-40 factory Presets?"},
    {"m_btnResetIrFennick", RestoreKind::AmpIr, "kxql40", 0,
     "Are you sure you want to Restore all Fennicks Amp and IR?"},
    {"m_btnResetFactoryFennick", RestoreKind::Presets, "kxql40bp", 7370, "Restore all Fennicks  Presets?"},
    {"m_btnResetFactory40Fennick", RestoreKind::Presets, "kxql40bp", 3680, "Restore 1-40 Fennicks Presets?"},
};

constexpr EffectChainProfile kRa40Profile = {
    /*family*/ DeviceFamily::RA40,
    /*presetCount*/ 80,
    /*captions*/ PresetCaptions::Numbered,
    /*lettersPerBank*/ 0,
    /*recordSize*/ 92,
    /*blockCount*/ 6,
    /*colorOffset*/ -1,
    /*tableTrailer*/ 10,
    /*statusSize*/ 4,
    /*currentPresetOffset*/ 0,
    /*bypassOffset*/ -1,
    /*blockChooserDuringRefresh*/ false,
    /*loopbackRead*/ LoopbackRead::Last,
    /*blocks*/ kRa40Blocks.data(),
    /*slotCount*/ 20,
    /*slotTypeNames*/ SlotTypeNames::Bare,
    /*volumeCaption*/ "Vol",
    /*exportOneFilter*/ "nkx(*.nkx)",
    /*importOneFilter*/ "nkx(*.nkx);;cpreset(*.cpreset)",
    /*exportAllFilter*/ "ankx(*.ankx)",
    /*importAllFilter*/ "ankx(*.ankx);;apreset(*.apreset)",
    /*presetRestoreButton*/ "m_btnResetFactory",
    /*presetRestoreQuestion*/ "Restore all factory Presets?",
    /*presetRestoreSize*/ 7370,
    /*ampIrRestoreQuestion*/ "Are you sure you want to Restore all factory Amp and IR?",
    /*tunerSwitchMode*/ -1,
    /*tunerHidden*/ false,
    /*refreshWaitMs*/ 50,
    /*rearmMs*/ 100,
    /*typeChangeWaitMs*/ 100,
    /*swapWaitMs*/ 100,
    /*refreshNeedsSending*/ false,
    /*moreRestores*/ kRa40Restores,
    /*moreRestoreCount*/ int(std::size(kRa40Restores)),
    /*ownerGroup*/ {/*group*/ "group_resetTone", /*identity*/ "NOKBAR", /*cutHeight*/ 591},
    /*help*/ {/*button*/ "fennickHelp", /*file*/ "Fennicks.pdf"},
};

static_assert(kRa40Profile.tableSize() == 7370, "80 records of 92 bytes and the trailer");
static_assert(kRa40Profile.layout().params + 72 == 92, "the 36 knob values end the record");

} // namespace

RA40::RA40(CUSBConnect *link, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags)
    : FamilyWindow(kRa40Profile, link, std::move(info), parent, flags)
{
}
