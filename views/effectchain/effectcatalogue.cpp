/*
 * Keeps the effect-chain catalogue as static tables and turns a chosen table into chain-editor
 * records. Each block says where its types come from. Fixed blocks list their own types, each with
 * up to six knob captions. Slot blocks get one type per amp-model or IR slot name, and every such
 * type uses the captions of the block's single row. build walks the blocks in order and gives each
 * one six new knobs, applies its per-knob value texts and reversal, then fills in the types, name
 * and colour. The cut-knob text functions turn a raw knob value into a frequency label.
 */
#include "views/effectchain/effectcatalogue.h"

#include "views/common/controls/knobcomp.h"

namespace EffectCatalogue {

// Each type: its name and the captions of its knobs.
const CatalogueType kFxTypes[3] = {
    {"Noise Gate++", {"Gate"}},
    {"Boost", {"Gate", "Gain"}},
    {"Compress", {"Gate", "Sustain", "Attack", "Level"}},
};

// The six-block devices know the first seven.
const CatalogueType kModTypes[9] = {
    {"Chorus", {"Speed", "Depth", "Mix"}},
    {"Phaser", {"Speed", "ParamA", "ParamB", "Fb"}},
    {"Tremolo", {"Speed", "Depth", "Level"}},
    {"Flanger", {"Speed", "Depth", "Fb", "Mix"}},
    {"Vibrato", {"Speed", "Depth"}},
    {"Univibe", {"Speed", "Depth", "Mix"}},
    {"Autofilter", {"Speed", "Min", "Max", "Mix", "Fb"}},
    {"Wah-Wah", {"Speed", "Q", "Mix", "Width", "Level"}},
    {"Sense-Wah", {"Sense", "Attack", "Q", "fPeak", "Mix", "Width"}},
};

const CatalogueType kDlyTypes[5] = {
    {"Analog", {"Time", "Fb", "Mix", "Phaser", "Pitch"}},
    {"Duck", {"Time", "Fb", "Mix", "Unpack", "Speed", "Depth"}},
    {"dTape", {"Time", "Fb", "Mix", "Grit", "Speed", "Depth"}},
    {"Dual", {"Time", "Fb", "Mix", "T-Mode", "Speed", "Depth"}},
    {"Lofi", {"Time", "Fb", "Mix", "Grit", "Speed", "Depth"}},
};

const CatalogueType kRevTypes[6] = {
    {"Room", {"Decay", "Mix", "HPass", "LPass", "Depth"}},
    {"Hall", {"Decay", "Mix", "HPass", "LPass", "Depth"}},
    {"Swell", {"Decay", "Mix", "HPass", "LPass", "RiseT"}},
    {"Sping", {"Decay", "Mix", "HPass", "LPass", "Combs"}},
    {"Shimmer", {"Decay", "Mix", "Tone", "Pitch", "Amt"}},
    {"Cloud", {"Decay", "Mix", "HPass", "LPass", "Diff"}},
};

// Rows for slot blocks: only the captions matter here, and build gives them to every slot type of
// the block.
const CatalogueType kAmpKnobs[1] = {{"", {"Gain", "Lvl", "Bass", "Mid", "Tre"}}};
const CatalogueType kCabKnobs[1] = {{"", {"Lvl", "Lcut", "Hcut"}}};

// The Hcut knob runs backwards: its lowest position is the highest cut.
const KnobSetting kCabCutKnobs[2] = {
    // knob, value text, reversed
    {1, &lcutTextFun, false},
    {2, &hcutTextFun, true},
};

// The CAB block's knob settings point at knobs 1 and 2, which its captions name Lcut and Hcut.
const CatalogueBlock kSixBlocks[6] = {
    // name, colour, where its types come from, types, type count, knob settings, setting count
    {"FX", 0xC51162, SlotSource::Fixed, kFxTypes, 3, nullptr, 0},
    {"AMP", 0x7F00FF, SlotSource::AmpNames, kAmpKnobs, 1, nullptr, 0},
    {"MOD", 0x0011FF, SlotSource::Fixed, kModTypes, 7, nullptr, 0},
    {"DLY", 0xC511C2, SlotSource::Fixed, kDlyTypes, 5, nullptr, 0},
    {"REV", 0x11AA32, SlotSource::Fixed, kRevTypes, 6, nullptr, 0},
    {"CAB", 0x122599, SlotSource::IrNames, kCabKnobs, 1, kCabCutKnobs, 2},
};

namespace {

// Collects captions up to the first null. Array members left out of an initializer are null, so
// Boost yields two captions.
QStringList captionsOf(const CatalogueType &type)
{
    QStringList out;
    for (const char *caption : type.knobs) {
        if (!caption)
            break;
        out << QString::fromUtf8(caption);
    }
    return out;
}

} // namespace

QString slotTypeName(SlotTypeNames naming, int i, const QString &slotName)
{
    if (naming == SlotTypeNames::Bare)
        return slotName;
    // Slot numbers start at 1: slot i = 2 named Clean becomes "[3] - Clean".
    return QStringLiteral("[%1] - %2").arg(i + 1).arg(slotName);
}

QList<ChainEffInfo> build(const CatalogueBlock *blocks, int count, const QStringList &ampNames,
                          const QStringList &irNames, SlotTypeNames naming, QWidget *knobParent)
{
    QList<ChainEffInfo> list;
    for (int b = 0; b < count; ++b) {
        const CatalogueBlock &block = blocks[b];
        ChainEffInfo info;
        // Every block gets exactly kCatalogueKnobs knobs, however few captions its types have, so
        // a knob setting can point at any of the six.
        for (int k = 0; k < kCatalogueKnobs; ++k)
            info.knobList.append(new KnobComp(knobParent));
        for (int s = 0; s < block.knobSettingCount; ++s) {
            const KnobSetting &setting = block.knobSettings[s];
            // value() gives null for an index outside the list, so a setting that names a knob
            // beyond the six is skipped.
            KnobComp *knob = info.knobList.value(setting.knob);
            if (!knob)
                continue;
            knob->m_textFun = setting.text;
            knob->m_inverted = setting.reversed;
        }
        if (block.source == SlotSource::Fixed) {
            for (int t = 0; t < block.typeCount; ++t)
                info.childList.append({QString::fromUtf8(block.types[t].name), captionsOf(block.types[t])});
        } else {
            const QStringList &names = block.source == SlotSource::AmpNames ? ampNames : irNames;
            // A slot block with no rows gets types with no captions.
            const QStringList captions = block.typeCount > 0 ? captionsOf(block.types[0]) : QStringList();
            for (int i = 0; i < names.size(); ++i)
                info.childList.append({slotTypeName(naming, i, names.at(i)), captions});
        }
        info.name = QString::fromUtf8(block.name);
        // QColor::fromRgb ignores the alpha byte, so the 0xRRGGBB constant gives an opaque colour.
        info.color = QColor::fromRgb(QRgb(block.color));
        list.append(info);
    }
    return list;
}

} // namespace EffectCatalogue

// Values 1 to 99 map linearly using integer division: v = 25 gives 20 + 1750 / 25 = 90, and v = 99
// gives 297. Zero and below read 20; above 99 reads 300.
QString lcutTextFun(int v)
{
    if (v <= 0)
        return QStringLiteral("20");
    if (v > 99)
        return QStringLiteral("300");
    return QString::number(20 + (70 * v) / 25);
}

// Both divisions are integer divisions, done before the final scaling by 0.1. For v = 50: 6500 / 4
// = 1625, then / 25 = 65, so (50 + 65) * 0.1 = 11.5K. Zero and below read 5K; above 99 reads 18K.
QString hcutTextFun(int v)
{
    double value = 5.0;
    if (v > 99)
        value = 18.0;
    else if (v > 0)
        value = (50 + ((130 * v) / 4) / 25) * 0.1;
    return QStringLiteral("%1K").arg(QString::number(value, 'g', 6));
}
