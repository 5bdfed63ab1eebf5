/*
 * Holds the effect modules as constant data and answers three lookups on it. Small constexpr
 * helpers build each knob row. Knob sets are arrays of those rows, and several types share one
 * set. Type tables name the types of one module and point at their knob sets. kModules ties each
 * ModuleId to its name, colour, type source, types and speed scale. A compile-time check keeps
 * each row at its id's index, because module() reads the array by that index. syncKnobOf() finds a
 * type's Sync knob by its change tag. typeCount() swaps in the device slot counts for the slot
 * modules.
 */
#include "views/multimodule/modulecatalogue.h"

namespace ModuleCatalogue {
namespace {

// A visible knob with a plain number and no change action. The default range 0..100 lets most rows
// give only a caption.
constexpr KnobRow k(const char *caption, int16_t min = 0, int16_t max = 100)
{
    return {caption, min, max, true, TextTag::None, ChangeTag::None};
}
// The same as k(), but not shown. It is used for the Sync BPM value and for placeholders.
constexpr KnobRow hidden(const char *caption, int16_t min, int16_t max)
{
    return {caption, min, max, false, TextTag::None, ChangeTag::None};
}
// The Speed tag makes the text and range of this knob follow the type's Sync knob. speedTextFun
// also takes knob 0 as the speed knob, so each speed row below stands first in its set.
constexpr KnobRow speed(const char *caption, int16_t min, int16_t max)
{
    return {caption, min, max, true, TextTag::Speed, ChangeTag::None};
}
constexpr KnobRow text(const char *caption, int16_t min, int16_t max, TextTag tag)
{
    return {caption, min, max, true, tag, ChangeTag::None};
}
// A 0..1 knob that reads OFF/ON. Its SyncDefault tag puts the module's speed or time knob on the
// scale's default. syncKnobOf takes the first knob with this tag, so a set holds one.
constexpr KnobRow sync()
{
    return {"Sync", 0, 1, true, TextTag::OnOff, ChangeTag::SyncDefault};
}
constexpr KnobRow syncBpm()
{
    return hidden("Sync\nBpm", 40, 240);
}
// A hidden knob with a blank caption. It fills a knob position, so the knobs after it move up one
// index.
constexpr KnobRow blank(int16_t max = 0)
{
    return hidden(" ", 0, max);
}
// The compressors' wet level: its caption comes from the family.
constexpr KnobRow compLevel()
{
    // The null caption is replaced in buildType: "Wet\nLevel" if the profile sets wetLevelCaption,
    // else "Level".
    return k(nullptr);
}
constexpr KnobRow eqBand(const char *caption)
{
    // The Eq text halves the value, so a band's -24..24 reads as -12 to 12 in steps of 0.5. For
    // example, 7 reads "3.5".
    return text(caption, -24, 24, TextTag::Eq);
}

// The knob count is taken from the array's size, so a set's count always matches its rows.
template<std::size_t N>
constexpr TypeRow T(const char *name, const KnobRow (&knobs)[N])
{
    return {name, knobs, int(N)};
}

// ---- note divisions and speed scales
constexpr const char *kLongDivisions[] = {"1/1", "1/2D", "1/1T", "1/2", "1/4D", "1/2T", "1/4",
                                          "1/8D", "1/4T", "1/8", "1/16D", "1/8T", "1/16"};
// There are eight entries, and kDlyScale's division count of 8 must match them.
constexpr const char *kDelayDivisions[] = {"1/4", "1/8D", "1/4T", "1/8", "1/16D", "1/8T", "1/16", "1/32D"};

// Free speed 1..100 is shown divided by 10, so 25 reads "2.5". Turning Sync on moves the knob to
// 6, which reads kLongDivisions[6] = "1/4". Turning it off moves the knob to 25.
constexpr SpeedScale kWahScale{kLongDivisions, 13, 1, 100, 10, 6, 25};
// This is the wah scale except for the Sync-off default: 10, which reads "1".
constexpr SpeedScale kModScale{kLongDivisions, 13, 1, 100, 10, 6, 10};
// Free time 100..2000 is divided by 1000, so the off default 500 reads "0.5". The on default 0
// reads "1/4" from the delay list.
constexpr SpeedScale kDlyScale{kDelayDivisions, 8, 100, 2000, 1000, 0, 500};

// ---- shared knob sets
constexpr KnobRow kWahTrio[] = {k("Value"), k("Gain"), k("Level")};
// Speed is at index 0 and Sync at index 6. The blank at index 5 keeps Sync at index 6.
constexpr KnobRow kWahWah[] = {speed("Speed", 1, 100), k("Q"), k("Mix"), k("Width"), k("Level"), blank(), sync(),
                               syncBpm()};
constexpr KnobRow kSenseWah[] = {k("Sense"), k("Atack"), k("Q"), k("fPeak"), k("Mix"), k("Width"), k("Level")};
// The level sits at index 2 with the family's caption. kCompressPro and kFCompress use the same
// null caption.
constexpr KnobRow kCompress[] = {k("Sustain"), k("Attack"), compLevel(), k("Blend")};
constexpr KnobRow kCompressPro[] = {k("Ratio"), k("Gain"), k("Knee"), k("Thd"), k("Attack"), compLevel(), k("Blend")};
constexpr KnobRow kFCompress[] = {k("Ratio"), k("Gain"), k("Knee"), k("Thd"), k("Attack"), k("Tone"), compLevel(),
                                  k("Blend")};

// ---- WAH
constexpr TypeRow kWahTypes[] = {T("X-Wah", kWahTrio),   T("Funk-Wah", kWahTrio), T("Slide-Wah", kWahTrio),
                                 T("Cry-Wah", kWahTrio), T("Wah-Wah", kWahWah),   T("Sense-Wah", kSenseWah)};

// ---- FX
constexpr KnobRow kLofi[] = {k("Bit", 2, 24), k("Level"), k("filter")};
constexpr KnobRow kBoost[] = {k("Gain"), k("Level")};
constexpr KnobRow kToneBoost[] = {k("Gain"), k("Bass"), k("Mid"), k("Treble"), k("Level")};
constexpr KnobRow kBoostEd[] = {k("Gain"), k("Grit"), k("Level")};
// The two pitch knobs have disjoint ranges, 1..24 and -24..-1, so neither one reaches 0.
constexpr KnobRow kPitch[] = {k("High\nPitch", 1, 24), k("Low\nPitch", -24, -1), k("High\nLevel"), k("Low\nLevel"),
                              k(" Dry\nLevel")};
constexpr KnobRow kOctave[] = {k("High\nLevel"), k("Low\nLevel"), k(" Dry\nLevel")};
constexpr KnobRow kRing[] = {k("Freq"), k("Mix")};
// The FX module uses kWahScale, so only its Wah-Wah type gets a speed text bound to a Sync knob.
// The other FX types have no Speed-tagged knob.
constexpr TypeRow kFxTypes[] = {
    T("Wah-Wah", kWahWah),     T("Lofi", kLofi),         T("Sense-Wah", kSenseWah),         T("Boost", kBoost),
    T("A Boost", kToneBoost),  T("E Boost", kToneBoost), T("B Boost", kToneBoost),          T("Boost ED", kBoostEd),
    T("Compress", kCompress),  T("Compress Pro", kCompressPro), T("F Compress", kFCompress), T("Pitch", kPitch),
    T("Octave", kOctave),      T("Ring", kRing)};

// ---- GATE
constexpr KnobRow kAiGate[] = {k("Gate"), k("Bias")};
// Soft Gate and Hard Gate share this one threshold knob with a range of -80..-30.
constexpr KnobRow kThdGate[] = {k("Thd", -80, -30)};
constexpr KnobRow kProGate[] = {k("Att"), k("Rel"), k("Thd", -80, -30), k("Kw"), k("Ratio")};
// The three compressor types repeat the FX entries with the same knob sets. So the same type can
// appear in two modules.
constexpr TypeRow kGateTypes[] = {T("AI Gate", kAiGate),     T("Soft Gate", kThdGate),
                                  T("Hard Gate", kThdGate),  T("Pro Gate", kProGate),
                                  T("Compress", kCompress),  T("Compress Pro", kCompressPro),
                                  T("F Compress", kFCompress)};

// ---- slot modules: every slot type has these knobs
constexpr KnobRow kDrive[] = {k("Gain"), k("Level"), k("Bass"), k("Middle"), k("Treble")};
// The High Cut value 50..180 reads as a tenth with a "K": 50 reads "5K" and 180 reads "18K". In
// kModules, CAB lists knob 2, this one, as its reversed knob.
constexpr KnobRow kCab[] = {k("Lvl"), k("Low\nCut", 20, 300), text("High\nCut", 50, 180, TextTag::Kilo)};
// An unnamed single type. For slot modules, buildType reuses its knobs for each slot and takes the
// name from the device's slot names, so "" is never shown.
constexpr TypeRow kDriveSlot[] = {T("", kDrive)};
constexpr TypeRow kCabSlot[] = {T("", kCab)};

// ---- EQ
constexpr KnobRow kGuitarEq[] = {eqBand("100Hz"), eqBand("200Hz"),  eqBand("400Hz"),
                                 eqBand("800Hz"), eqBand("1.6kHz"), eqBand("3.2kHz")};
// Bass EQ has seven bands and Normal EQ has ten, despite the "6" in the Bass EQ type name.
constexpr KnobRow kBassEq[] = {eqBand("50Hz"),  eqBand("120Hz"),  eqBand("400Hz"), eqBand("500Hz"),
                               eqBand("800Hz"), eqBand("4.5kHz"), eqBand("10k")};
constexpr KnobRow kNormalEq[] = {eqBand("31.25Hz"), eqBand("62.5Hz"), eqBand("125Hz"), eqBand("250Hz"),
                                 eqBand("500Hz"),   eqBand("1kHz"),   eqBand("2kHz"),  eqBand("4kHz"),
                                 eqBand("8kHz"),    eqBand("16kHz")};
constexpr TypeRow kEqTypes[] = {T("Guitar EQ 6", kGuitarEq), T("Bass EQ 6", kBassEq), T("Normal EQ 10", kNormalEq)};

// ---- MOD
constexpr KnobRow kModMix[] = {speed("Speed", 1, 100), k("Depth"), k("Mix"), sync(), syncBpm()};
constexpr KnobRow kModFlanger[] = {speed("Speed", 1, 100), k("Depth"), k("Fb"), k("Mix"), sync(), syncBpm()};
constexpr KnobRow kModLevel[] = {speed("Speed", 1, 100), k("Depth"), k("Level"), sync(), syncBpm()};
constexpr KnobRow kModPhaser[] = {speed("Speed", 1, 100), k("MidCut"), k("Reso"), k("Fb"), sync(), syncBpm()};
constexpr KnobRow kModVibrato[] = {speed("Speed", 1, 100), k("Depth"), blank(), sync(), syncBpm()};
constexpr KnobRow kModAutofilter[] = {speed("Speed", 1, 100), k("Min"), k("Max"), k("Mix"), k("Fb"), blank(),
                                      sync(), syncBpm()};
// The MOD module's fourteen types share six knob sets and read speed through kModScale.
constexpr TypeRow kModTypes[] = {
    T("Chorus", kModMix),        T("Tri Chorus", kModMix),      T("Flanger", kModFlanger),
    T("Tri Flanger", kModFlanger), T("Tremolo", kModLevel),     T("Tri Tremolo", kModLevel),
    T("Opto Tremolo", kModLevel), T("Phaser", kModPhaser),      T("Vibrato", kModVibrato),
    T("Tri Vibrato", kModVibrato), T("Opto Vibrato", kModVibrato), T("Univibe", kModMix),
    T("Tri Univibe", kModMix),    T("Autofilter", kModAutofilter)};

// ---- DLY
constexpr KnobRow kDlyShort[] = {speed("Time", 100, 2000), k("Fb"), k("Mix"), sync(), syncBpm()};
// blank(1) gives this placeholder a 0..1 range, while the other blanks have 0..0.
constexpr KnobRow kDlyModern[] = {speed("Time", 100, 2000), k("Fb"), k("Mix"), k("Phaser"), k("Mod"), blank(1),
                                  sync(), syncBpm()};
constexpr KnobRow kDlyDuck[] = {speed("Time", 100, 2000), k("Fb"), k("Mix"), k("Filter"), k("Speed"), k("Depth"),
                                sync(), syncBpm()};
constexpr KnobRow kDlyGrit[] = {speed("Time", 100, 2000), k("Fb"), k("Mix"), k("Grit"), k("Speed"), k("Depth"),
                                sync(), syncBpm()};
constexpr KnobRow kDlyDual[] = {speed("Time", 100, 2000), k("Fb"), k("Mix"), k("T-Mode"), k("Speed"), k("Depth"),
                                sync(), syncBpm()};
// The pattern knob runs 0..15 and Ice's pitch runs 0..12. Both show plain numbers.
constexpr KnobRow kDlyPattern[] = {speed("Time", 100, 2000), k("Fb"), k("Mix"), k("Patten", 0, 15), k("Speed"),
                                   k("Depth"), sync(), syncBpm()};
constexpr KnobRow kDlyIce[] = {speed("Time", 100, 2000), k("Fb"), k("Mix"), k("Pitch", 0, 12), k("Mod"), blank(),
                               sync(), syncBpm()};
constexpr KnobRow kDlyReverse[] = {speed("Time", 100, 2000), k("Fb"), k("Mix"), k("Phaser"), k("Mod"), blank(),
                                   sync(), syncBpm()};
// The thirteen delay types read their Time knob through kDlyScale.
constexpr TypeRow kDlyTypes[] = {
    T("Clean", kDlyShort),  T("Modern", kDlyModern), T("Echo", kDlyShort),    T("Analog", kDlyShort),
    T("Duck", kDlyDuck),    T("Dtype", kDlyGrit),    T("Tremolo", kDlyGrit),  T("Filter", kDlyDuck),
    T("Dual", kDlyDual),    T("Lofi", kDlyGrit),     T("Pattern", kDlyPattern), T("Ice", kDlyIce),
    T("Reverse", kDlyReverse)};

// ---- REV: nine algorithms, then the same nine in stereo
constexpr KnobRow kRevRoom[] = {k("Decay"), k("Mix"), k("High\nPass"), k("Low\nPass"), k("Mod\nDepth")};
constexpr KnobRow kRevSpring[] = {k("Decay"), k("Mix"), k("High\nPass"), k("Low\nPass"), k("Combs")};
constexpr KnobRow kRevShimmer[] = {k("Decay"), k("Mix"), k("Tone"), k("Pitch"), k("Amount")};
constexpr KnobRow kRevBloom[] = {k("Decay"), k("Mix"), k("Tone"), k("Lend"), k("Length")};
constexpr KnobRow kRevCloud[] = {k("Decay"), k("Mix"), k("High\nPass"), k("Low\nPass"), k("Diff")};
constexpr KnobRow kRevLofi[] = {k("Decay"), k("Mix"), k("Sample\nRate"), k("Noise\nLevel"), k("Mod\nDepth")};
constexpr KnobRow kRevSwell[] = {k("Decay"), k("Mix"), k("Tone"), k("Lend"), k("Rise\nTime")};
// The stereo half repeats the first nine types in the same order with the same knob sets, so type
// i+9 is the stereo form of type i. No reverb type has a Sync knob.
constexpr TypeRow kRevTypes[] = {
    T("Room", kRevRoom),           T("Hall", kRevRoom),           T("Plate", kRevRoom),
    T("Spring", kRevSpring),       T("Shimmer", kRevShimmer),     T("Bloom", kRevBloom),
    T("Cloud", kRevCloud),         T("Lofi", kRevLofi),           T("Swell", kRevSwell),
    T("Room stereo", kRevRoom),    T("Hall stereo", kRevRoom),    T("Plate stereo", kRevRoom),
    T("Spring stereo", kRevSpring), T("Shimmer stereo", kRevShimmer), T("Bloom stereo", kRevBloom),
    T("Cloud stereo", kRevCloud),  T("Lofi stereo", kRevLofi),    T("Swell stereo", kRevSwell)};

// ---- VOL
constexpr KnobRow kVol[] = {k("VOL")};
constexpr TypeRow kVolTypes[] = {T("VOL", kVol)};

// Gives a type table's length as int for ModuleRow::typeCount.
template<std::size_t N>
constexpr int countOf(const TypeRow (&)[N])
{
    return int(N);
}

// The eleven rows, one for each ModuleId enumerator, stand in enumerator order. Slot modules list
// typeCount 1 for their single shared row, and typeCount() gives their real count. Only WAH, FX,
// MOD and DLY carry a speed scale.
constexpr ModuleRow kModules[] = {
    {ModuleId::Wah, "WAH", 0xF2F16B, TypeSource::Fixed, kWahTypes, countOf(kWahTypes), -1, &kWahScale},
    {ModuleId::Fx, "FX", 0xF73859, TypeSource::Fixed, kFxTypes, countOf(kFxTypes), -1, &kWahScale},
    {ModuleId::Gate, "GATE", 0x3490DE, TypeSource::Fixed, kGateTypes, countOf(kGateTypes), -1, nullptr},
    {ModuleId::Ds, "DS", 0xFFD460, TypeSource::DsSlots, kDriveSlot, 1, -1, nullptr},
    {ModuleId::Amp, "AMP", 0x7A08FA, TypeSource::AmpSlots, kDriveSlot, 1, -1, nullptr},
    {ModuleId::Cab, "CAB", 0x92FF97, TypeSource::IrSlots, kCabSlot, 1, 2, nullptr},
    {ModuleId::Eq, "EQ", 0x10DDC2, TypeSource::Fixed, kEqTypes, countOf(kEqTypes), -1, nullptr},
    {ModuleId::Mod, "MOD", 0x00E0FF, TypeSource::Fixed, kModTypes, countOf(kModTypes), -1, &kModScale},
    {ModuleId::Dly, "DLY", 0xA6ACEC, TypeSource::Fixed, kDlyTypes, countOf(kDlyTypes), -1, &kDlyScale},
    {ModuleId::Rev, "REV", 0xDCEDC2, TypeSource::Fixed, kRevTypes, countOf(kRevTypes), -1, nullptr},
    {ModuleId::Vol, "VOL", 0xEDE5E5, TypeSource::Fixed, kVolTypes, countOf(kVolTypes), -1, nullptr},
};

// Every id has its row at its own position.
constexpr bool rowsInIdOrder()
{
    // This runs at compile time. Reordering either the enum or the rows makes the static_assert
    // below fail the build.
    for (int i = 0; i < int(sizeof kModules / sizeof kModules[0]); ++i)
        if (int(kModules[i].id) != i)
            return false;
    return true;
}
static_assert(rowsInIdOrder(), "module rows must follow the ModuleId order");

} // namespace

// Indexes kModules directly with no range check. id must be one of the enumerators, and each one
// has its row at its own index.
const ModuleRow &module(ModuleId id)
{
    return kModules[int(id)];
}

// Returns the index of the first SyncDefault knob. For example, kWahWah gives 6, kModMix gives 3
// and kRevRoom gives -1.
int syncKnobOf(const TypeRow &type)
{
    for (int i = 0; i < type.knobCount; ++i)
        if (type.knobs[i].change == ChangeTag::SyncDefault)
            return i;
    return -1;
}

// Slot modules report their slot count: DS 40, AMP 120 and CAB 100. Fixed modules report the rows
// in their type table.
int typeCount(const ModuleRow &row)
{
    switch (row.source) {
    case TypeSource::DsSlots:
        return DsSlots;
    case TypeSource::AmpSlots:
        return AmpSlots;
    case TypeSource::IrSlots:
        return IrSlots;
    case TypeSource::Fixed:
        // The break falls through to the stored count.
        break;
    }
    return row.typeCount;
}

} // namespace ModuleCatalogue
