#include "views/effectchain/vornmini.h"

#include "ui_vornmini.h"

namespace {
constexpr EffectChainProfile kVornMiniProfile = {
    /*family*/ DeviceFamily::VornMini,
    /*presetCount*/ 21,
    /*captions*/ PresetCaptions::BankLetter,
    /*lettersPerBank*/ 3,
    /*recordSize*/ 92,
    /*blockCount*/ 6,
    /*colorOffset*/ -1,
    /*tableTrailer*/ 10,
    /*statusSize*/ 4,
    /*currentPresetOffset*/ 0,
    /*bypassOffset*/ 2,
    /*blockChooserDuringRefresh*/ true,
    /*loopbackRead*/ LoopbackRead::AfterStatus,
    /*blocks*/ EffectCatalogue::kSixBlocks,
    /*slotCount*/ 20,
    /*slotTypeNames*/ SlotTypeNames::Indexed,
    /*volumeCaption*/ "Vol",
    /*exportOneFilter*/ "vnm(*.vnm)",
    /*importOneFilter*/ "vnm(*.vnm);;cpreset(*.cpreset)",
    /*exportAllFilter*/ "avnm(*.avnm)",
    /*importAllFilter*/ "avnm(*.avnm);;apreset(*.apreset)",
    /*presetRestoreButton*/ "m_btnResetFactory",
    /*presetRestoreQuestion*/ "Restore all factory Presets?",
    /*presetRestoreSize*/ 1942,
    /*ampIrRestoreQuestion*/ "Are you sure you want to Restore all factory Amp and IR?",
    /*tunerSwitchMode*/ 0,
    /*tunerHidden*/ false,
    /*refreshWaitMs*/ 50,
    /*rearmMs*/ 100,
    /*typeChangeWaitMs*/ 100,
    /*swapWaitMs*/ 100,
};

static_assert(kVornMiniProfile.layout().params + 72 == kVornMiniProfile.recordSize, "no colour after the knobs");
static_assert(kVornMiniProfile.tableSize() == 1942, "21 records of 92 bytes and the trailer");

} // namespace

VornMini::VornMini(CUSBConnect *link, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags)
    : FamilyWindow(kVornMiniProfile, link, std::move(info), parent, flags)
{
}
