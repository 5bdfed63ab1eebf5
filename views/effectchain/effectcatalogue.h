#pragma once
// The effect catalogue of the effect-chain windows as data: blocks, their
// fixed effect types with knob captions, the blocks whose types are the
// device's amp-model or IR slots, and the knobs with their own value texts.
// One builder turns a table into the chain editor's records.

#include "views/common/chain/chaineffinfo.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

constexpr int kCatalogueKnobs = 6; // knob widgets per block

struct CatalogueType
{
    const char *name;
    const char *knobs[kCatalogueKnobs]; // captions in knob order; the rest null
};

// Where a block takes its types from.
enum class SlotSource {
    Fixed,    // its own type table
    AmpNames, // one type per amp-model slot name
    IrNames,  // one type per IR slot name
};

// How a slot type is named.
enum class SlotTypeNames {
    Indexed, // "[3] - name"
    Bare,    // "name"
};

struct KnobSetting
{
    int knob;
    QString (*text)(int);
    bool reversed;
};

struct CatalogueBlock
{
    const char *name;
    unsigned color; // 0xRRGGBB
    SlotSource source;
    // Fixed blocks: the types; slot blocks: one row whose captions every slot
    // type shares (its name is not used).
    const CatalogueType *types;
    int typeCount;
    const KnobSetting *knobSettings;
    int knobSettingCount;
};

// Value texts of the cabinet's cut knobs.
QString lcutTextFun(int v);
QString hcutTextFun(int v);

namespace EffectCatalogue {

// The six blocks of the ZU1 and VornMini devices: FX, AMP, MOD, DLY, REV, CAB.
extern const CatalogueBlock kSixBlocks[6];
// Pieces other six- or seven-block catalogues are made of.
extern const CatalogueType kFxTypes[3];
extern const CatalogueType kModTypes[9];
extern const CatalogueType kDlyTypes[5];
extern const CatalogueType kRevTypes[6];
extern const CatalogueType kAmpKnobs[1];
extern const CatalogueType kCabKnobs[1];
extern const KnobSetting kCabCutKnobs[2];

// Name of slot type i built from a slot name.
QString slotTypeName(SlotTypeNames naming, int i, const QString &slotName);

// The chain editor's records, one per block in index order, each with its six
// new knobs (children of knobParent) and its types.
QList<ChainEffInfo> build(const CatalogueBlock *blocks, int count, const QStringList &ampNames,
                          const QStringList &irNames, SlotTypeNames naming, QWidget *knobParent);

} // namespace EffectCatalogue
