#include "views/effectchain/zu1.h"

#include "ui_zu1.h"

namespace {
constexpr EffectChainProfile kZu1Profile = {
    /*family*/ DeviceFamily::ZU1,
    /*presetCount*/ 36,
    /*captions*/ PresetCaptions::BankLetter,
    /*lettersPerBank*/ 4,
    /*recordSize*/ 96,
    /*blockCount*/ 6,
    /*colorOffset*/ 92,
    /*tableTrailer*/ 10,
    /*statusSize*/ 17,
    /*currentPresetOffset*/ 0,
    /*bypassOffset*/ 2,
    /*blockChooserDuringRefresh*/ false,
    /*loopbackRead*/ LoopbackRead::AfterStatus,
    /*blocks*/ EffectCatalogue::kSixBlocks,
    /*slotCount*/ 20,
    /*slotTypeNames*/ SlotTypeNames::Indexed,
    /*volumeCaption*/ "Vol",
    /*exportOneFilter*/ "zu(*.zu)",
    /*importOneFilter*/ "zu(*.zu);;cpreset(*.cpreset)",
    /*exportAllFilter*/ "azu(*.azu)",
    /*importAllFilter*/ "azu(*.azu);;apreset(*.apreset)",
    /*presetRestoreButton*/ "m_btnResetPreset",
    /*presetRestoreQuestion*/ "Restore all factory Presets?",
    /*presetRestoreSize*/ 3466,
    /*ampIrRestoreQuestion*/ "Are you sure you want to Restore all factory IR And Amp?",
    /*tunerSwitchMode*/ 0,
    /*tunerHidden*/ false,
    /*refreshWaitMs*/ 50,
    /*rearmMs*/ 100,
    /*typeChangeWaitMs*/ 100,
    /*swapWaitMs*/ 100,
};

static_assert(kZu1Profile.layout().params == 20 && kZu1Profile.colorOffset == 20 + 72,
              "the colour follows the 36 knob values");
static_assert(kZu1Profile.tableSize() == 3466, "36 records of 96 bytes and the trailer");

} // namespace

ZU1::ZU1(CUSBConnect *link, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags)
    : FamilyWindow(kZu1Profile, link, std::move(info), parent, flags)
{
}
