// The module catalogue and the value texts as tables: counts, captions,
// ranges and Sync slots per type; the texts of the speed, EQ, cut and on/off
// knobs, including the values a damaged record can hold.

#include "views/multimodule/modulecatalogue.h"
#include "views/multimodule/moduletexts.h"
#include "views/multimodule/ql39profile.h"
#include "views/multimodule/xrvprofile.h"

#include <QtTest>

using namespace ModuleCatalogue;

// Registers ModuleId with Qt's meta-type system so it can be a QTest data column and be fetched
// with QFETCH in every data-driven test below.
Q_DECLARE_METATYPE(ModuleCatalogue::ModuleId)

namespace {

// Builds one string from a type's knob captions, in knob order and joined by '|', so a whole row
// of captions compares in one QTEST. A knob whose caption pointer is null is written as "<level>".
// For "Compress Pro" (FX type 9), knob 5 has no caption, giving
// "Ratio|Gain|Knee|Thd|Attack|<level>|Blend". Blank captions stay as a single space, and wrapped
// captions keep their "\n".
QString captionsOf(const TypeRow &t)
{
    QStringList out;
    // Only the first knobCount entries are read, so a type's unused knob rows never reach the
    // string.
    for (int i = 0; i < t.knobCount; ++i)
        out << (t.knobs[i].caption ? QString::fromUtf8(t.knobs[i].caption) : QStringLiteral("<level>"));
    return out.join(QLatin1Char('|'));
}

// Returns a module's speed scale by dereferencing its row's speed pointer. The speed and
// sync-default tests call it only for WAH, FX, MOD and DLY. syncSlots checks that each of these,
// having synced types, carries a scale.
const SpeedScale &scaleOf(ModuleId id)
{
    return *module(id).speed;
}

} // namespace

// Checks the catalogue and the text functions with no device or window. Each pair of private slots
// is a QTest data function plus the test that QFETCHes its rows.
class TstModuleTables : public QObject
{
    Q_OBJECT
private slots:
    void typeCounts_data();
    void typeCounts();
    void familyTotals();
    void typeNames_data();
    void typeNames();
    void types_data();
    void types();
    void ranges_data();
    void ranges();
    void syncSlots_data();
    void syncSlots();
    void speedTexts_data();
    void speedTexts();
    void plainTexts_data();
    void plainTexts();
    void syncDefaults_data();
    void syncDefaults();
};

// One row per module id, giving its catalogue name, its number of types and its colour word. The
// counts feed familyTotals: the ten QL39 modules add to 14+7+40+120+100+3+14+13+18+1 = 330, and
// WAH's 6 brings XRV to 336.
void TstModuleTables::typeCounts_data()
{
    QTest::addColumn<ModuleId>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("count");
    QTest::addColumn<uint>("rgb");
    // The u suffix makes each colour literal unsigned, matching the uint column; QTest rejects a
    // row value whose type differs from its column.
    QTest::newRow("WAH") << ModuleId::Wah << "WAH" << 6 << 0xF2F16Bu;
    QTest::newRow("FX") << ModuleId::Fx << "FX" << 14 << 0xF73859u;
    QTest::newRow("GATE") << ModuleId::Gate << "GATE" << 7 << 0x3490DEu;
    QTest::newRow("DS") << ModuleId::Ds << "DS" << 40 << 0xFFD460u;
    QTest::newRow("AMP") << ModuleId::Amp << "AMP" << 120 << 0x7A08FAu;
    QTest::newRow("CAB") << ModuleId::Cab << "CAB" << 100 << 0x92FF97u;
    QTest::newRow("EQ") << ModuleId::Eq << "EQ" << 3 << 0x10DDC2u;
    QTest::newRow("MOD") << ModuleId::Mod << "MOD" << 14 << 0x00E0FFu;
    QTest::newRow("DLY") << ModuleId::Dly << "DLY" << 13 << 0xA6ACECu;
    QTest::newRow("REV") << ModuleId::Rev << "REV" << 18 << 0xDCEDC2u;
    QTest::newRow("VOL") << ModuleId::Vol << "VOL" << 1 << 0xEDE5E5u;
}

// The row found by id must store the same id back, so a lookup that returned a neighbouring row
// fails here even when another field happens to match. The name is read as Latin-1, and the count
// goes through typeCount().
void TstModuleTables::typeCounts()
{
    QFETCH(ModuleId, id);
    const ModuleRow &row = module(id);
    QCOMPARE(row.id, id);
    QTEST(QString::fromLatin1(row.name), "name");
    QTEST(typeCount(row), "count");
    QTEST(uint(row.rgb), "rgb");
}

// Sums typeCount over each family profile's module list and checks both the module counts and the
// totals. The XRV list must be WAH followed by the QL39 ten.
void TstModuleTables::familyTotals()
{
    const MultiModule::Profile &p = MultiModule::ql39Profile();
    int total = 0;
    for (int m = 0; m < p.moduleCount; ++m)
        total += typeCount(module(p.modules[m]));
    QCOMPARE(p.moduleCount, 10);
    QCOMPARE(total, 330);
    // The other family adds the WAH module in front of the same ten.
    const MultiModule::Profile &x = MultiModule::xrvProfile();
    int xrvTotal = 0;
    for (int m = 0; m < x.moduleCount; ++m)
        xrvTotal += typeCount(module(x.modules[m]));
    QCOMPARE(x.moduleCount, 11);
    QCOMPARE(x.modules[0], ModuleId::Wah);
    QCOMPARE(xrvTotal, 336);
    // Position m of the QL39 list must equal position m + 1 of the XRV list. The leading WAH
    // module is then the only difference between the two chains.
    for (int m = 0; m < p.moduleCount; ++m)
        QCOMPARE(x.modules[m + 1], p.modules[m]);
}

// The device stores a type's number, so the whole order of every list is
// checked: two swapped names must fail. Both families share these lists;
// the slot modules (DS, AMP, CAB) take their names from the device.
void TstModuleTables::typeNames_data()
{
    QTest::addColumn<ModuleId>("id");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("WAH") << ModuleId::Wah
                         << QStringList{"X-Wah", "Funk-Wah", "Slide-Wah", "Cry-Wah", "Wah-Wah", "Sense-Wah"};
    QTest::newRow("FX") << ModuleId::Fx
                        << QStringList{"Wah-Wah", "Lofi", "Sense-Wah", "Boost", "A Boost", "E Boost", "B Boost",
                                       "Boost ED", "Compress", "Compress Pro", "F Compress", "Pitch", "Octave", "Ring"};
    QTest::newRow("GATE") << ModuleId::Gate
                          << QStringList{"AI Gate", "Soft Gate", "Hard Gate", "Pro Gate", "Compress", "Compress Pro",
                                         "F Compress"};
    QTest::newRow("EQ") << ModuleId::Eq << QStringList{"Guitar EQ 6", "Bass EQ 6", "Normal EQ 10"};
    QTest::newRow("MOD") << ModuleId::Mod
                         << QStringList{"Chorus", "Tri Chorus", "Flanger", "Tri Flanger", "Tremolo", "Tri Tremolo",
                                        "Opto Tremolo", "Phaser", "Vibrato", "Tri Vibrato", "Opto Vibrato", "Univibe",
                                        "Tri Univibe", "Autofilter"};
    QTest::newRow("DLY") << ModuleId::Dly
                         << QStringList{"Clean", "Modern", "Echo", "Analog", "Duck", "Dtype", "Tremolo", "Filter",
                                        "Dual", "Lofi", "Pattern", "Ice", "Reverse"};
    QTest::newRow("REV") << ModuleId::Rev
                         << QStringList{"Room", "Hall", "Plate", "Spring", "Shimmer", "Bloom", "Cloud", "Lofi",
                                        "Swell", "Room stereo", "Hall stereo", "Plate stereo", "Spring stereo",
                                        "Shimmer stereo", "Bloom stereo", "Cloud stereo", "Lofi stereo",
                                        "Swell stereo"};
    // VOL has a single type, named like the module itself.
    QTest::newRow("VOL") << ModuleId::Vol << QStringList{"VOL"};
}

// The count is compared first, so a list that is too long or too short fails before any indexing.
// Each name is then compared at its position. The failure message gives the index and both texts,
// which makes a swap of two entries easy to read.
void TstModuleTables::typeNames()
{
    QFETCH(ModuleId, id);
    QFETCH(QStringList, names);
    const ModuleRow &row = module(id);
    // names.size() is a qsizetype; the int cast gives QCOMPARE two operands of the same type.
    QCOMPARE(typeCount(row), int(names.size()));
    for (int t = 0; t < names.size(); ++t)
        QVERIFY2(QString::fromUtf8(row.types[t].name) == names.at(t),
                 qPrintable(QStringLiteral("type %1 is \"%2\", expected \"%3\"")
                                .arg(t)
                                .arg(QString::fromUtf8(row.types[t].name), names.at(t))));
}

// Spot checks of single types: the type name and the full caption string from captionsOf. The slot
// modules' type 0 has an empty name, because DS, AMP and CAB take type names from the device, but
// their captions are fixed here. The blank " " entries sit before the Sync captions of synced
// types.
void TstModuleTables::types_data()
{
    QTest::addColumn<ModuleId>("id");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("captions");
    // WAH type 4 and FX type 0 share both name and captions. syncSlots puts the Sync knob of each
    // at slot 6.
    QTest::newRow("WAH 4") << ModuleId::Wah << 4 << "Wah-Wah" << "Speed|Q|Mix|Width|Level| |Sync|Sync\nBpm";
    QTest::newRow("WAH 5") << ModuleId::Wah << 5 << "Sense-Wah" << "Sense|Atack|Q|fPeak|Mix|Width|Level";
    QTest::newRow("FX 0") << ModuleId::Fx << 0 << "Wah-Wah" << "Speed|Q|Mix|Width|Level| |Sync|Sync\nBpm";
    QTest::newRow("FX 1") << ModuleId::Fx << 1 << "Lofi" << "Bit|Level|filter";
    QTest::newRow("FX 9") << ModuleId::Fx << 9 << "Compress Pro" << "Ratio|Gain|Knee|Thd|Attack|<level>|Blend";
    QTest::newRow("FX 11") << ModuleId::Fx << 11 << "Pitch"
                           << "High\nPitch|Low\nPitch|High\nLevel|Low\nLevel| Dry\nLevel";
    QTest::newRow("FX 13") << ModuleId::Fx << 13 << "Ring" << "Freq|Mix";
    QTest::newRow("GATE 3") << ModuleId::Gate << 3 << "Pro Gate" << "Att|Rel|Thd|Kw|Ratio";
    QTest::newRow("GATE 6") << ModuleId::Gate << 6 << "F Compress"
                            << "Ratio|Gain|Knee|Thd|Attack|Tone|<level>|Blend";
    QTest::newRow("CAB slot") << ModuleId::Cab << 0 << "" << "Lvl|Low\nCut|High\nCut";
    QTest::newRow("AMP slot") << ModuleId::Amp << 0 << "" << "Gain|Level|Bass|Middle|Treble";
    QTest::newRow("EQ 1") << ModuleId::Eq << 1 << "Bass EQ 6" << "50Hz|120Hz|400Hz|500Hz|800Hz|4.5kHz|10k";
    QTest::newRow("EQ 2") << ModuleId::Eq << 2 << "Normal EQ 10"
                          << "31.25Hz|62.5Hz|125Hz|250Hz|500Hz|1kHz|2kHz|4kHz|8kHz|16kHz";
    // MOD Vibrato has five captions, which fits its Sync slot 3 in syncSlots_data (slot + 2
    // knobs).
    QTest::newRow("MOD 8") << ModuleId::Mod << 8 << "Vibrato" << "Speed|Depth| |Sync|Sync\nBpm";
    QTest::newRow("MOD 13") << ModuleId::Mod << 13 << "Autofilter" << "Speed|Min|Max|Mix|Fb| |Sync|Sync\nBpm";
    QTest::newRow("DLY 10") << ModuleId::Dly << 10 << "Pattern" << "Time|Fb|Mix|Patten|Speed|Depth|Sync|Sync\nBpm";
    QTest::newRow("DLY 12") << ModuleId::Dly << 12 << "Reverse" << "Time|Fb|Mix|Phaser|Mod| |Sync|Sync\nBpm";
    // The two stereo REV types differ only in their last caption.
    QTest::newRow("REV 14") << ModuleId::Rev << 14 << "Bloom stereo" << "Decay|Mix|Tone|Lend|Length";
    QTest::newRow("REV 17") << ModuleId::Rev << 17 << "Swell stereo" << "Decay|Mix|Tone|Lend|Rise\nTime";
    QTest::newRow("VOL") << ModuleId::Vol << 0 << "VOL" << "VOL";
}

// Indexes types[type] directly; each data row keeps the type within its module's count.
void TstModuleTables::types()
{
    QFETCH(ModuleId, id);
    QFETCH(int, type);
    const TypeRow &t = module(id).types[type];
    QTEST(QString::fromUtf8(t.name), "name");
    QTEST(captionsOf(t), "captions");
}

// Per-knob checks: minimum, maximum, whether the knob is shown, and which text tag formats it,
// stored as int. The WAH-type tempo knob (FX type 0, knob 7) spans 40 to 240 but is hidden and
// untagged. CAB High Cut spans 50 to 180 with Kilo text, so its ends read "5K" and "18K" in
// plainTexts.
void TstModuleTables::ranges_data()
{
    QTest::addColumn<ModuleId>("id");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("knob");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("text");
    // The tag goes in as int because the column is int; ranges() casts k.text the same way.
    QTest::newRow("wah speed") << ModuleId::Fx << 0 << 0 << 1 << 100 << true << int(TextTag::Speed);
    QTest::newRow("wah blank") << ModuleId::Fx << 0 << 5 << 0 << 0 << false << int(TextTag::None);
    QTest::newRow("wah sync") << ModuleId::Fx << 0 << 6 << 0 << 1 << true << int(TextTag::OnOff);
    QTest::newRow("wah bpm") << ModuleId::Fx << 0 << 7 << 40 << 240 << false << int(TextTag::None);
    QTest::newRow("lofi bit") << ModuleId::Fx << 1 << 0 << 2 << 24 << true << int(TextTag::None);
    QTest::newRow("lofi filter") << ModuleId::Fx << 1 << 2 << 0 << 100 << true << int(TextTag::None);
    // Low Pitch spans only negatives, -24 to -1. moduleEdits writes -12 into it.
    QTest::newRow("low pitch") << ModuleId::Fx << 11 << 1 << -24 << -1 << true << int(TextTag::None);
    QTest::newRow("soft gate") << ModuleId::Gate << 1 << 0 << -80 << -30 << true << int(TextTag::None);
    QTest::newRow("pro gate thd") << ModuleId::Gate << 3 << 2 << -80 << -30 << true << int(TextTag::None);
    QTest::newRow("comp thd") << ModuleId::Gate << 5 << 3 << 0 << 100 << true << int(TextTag::None);
    QTest::newRow("cab low cut") << ModuleId::Cab << 0 << 1 << 20 << 300 << true << int(TextTag::None);
    QTest::newRow("cab high cut") << ModuleId::Cab << 0 << 2 << 50 << 180 << true << int(TextTag::Kilo);
    QTest::newRow("eq 10k") << ModuleId::Eq << 1 << 6 << -24 << 24 << true << int(TextTag::Eq);
    QTest::newRow("mod speed") << ModuleId::Mod << 0 << 0 << 1 << 100 << true << int(TextTag::Speed);
    QTest::newRow("dly time") << ModuleId::Dly << 0 << 0 << 100 << 2000 << true << int(TextTag::Speed);
    // Two hidden blank knobs hold different ranges: DLY Modern's knob 5 keeps 0..1, while Ice's is
    // 0..0.
    QTest::newRow("modern blank") << ModuleId::Dly << 1 << 5 << 0 << 1 << false << int(TextTag::None);
    QTest::newRow("ice blank") << ModuleId::Dly << 11 << 5 << 0 << 0 << false << int(TextTag::None);
    QTest::newRow("patten") << ModuleId::Dly << 10 << 3 << 0 << 15 << true << int(TextTag::None);
    QTest::newRow("ice pitch") << ModuleId::Dly << 11 << 3 << 0 << 12 << true << int(TextTag::None);
    QTest::newRow("rev knob") << ModuleId::Rev << 7 << 2 << 0 << 100 << true << int(TextTag::None);
}

// Every field is cast to int (the visible flag stays bool), so narrower storage types in KnobRow
// still compare against the int columns.
void TstModuleTables::ranges()
{
    QFETCH(ModuleId, id);
    QFETCH(int, type);
    QFETCH(int, knob);
    const KnobRow &k = module(id).types[type].knobs[knob];
    QTEST(int(k.min), "min");
    QTEST(int(k.max), "max");
    QTEST(k.visible, "visible");
    QTEST(int(k.text), "text");
}

// One list per module, with one entry per type: the index of that type's Sync knob, or -1 when the
// type has none. QList<int>(18, -1) gives REV eighteen entries, all -1.
void TstModuleTables::syncSlots_data()
{
    QTest::addColumn<ModuleId>("id");
    QTest::addColumn<QList<int>>("syncSlots"); // per type
    QTest::newRow("WAH") << ModuleId::Wah << QList<int>{-1, -1, -1, -1, 6, -1};
    QTest::newRow("FX") << ModuleId::Fx << QList<int>{6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    QTest::newRow("MOD") << ModuleId::Mod << QList<int>{3, 3, 4, 4, 3, 3, 3, 4, 3, 3, 3, 3, 3, 6};
    QTest::newRow("DLY") << ModuleId::Dly << QList<int>{3, 6, 3, 3, 6, 6, 6, 6, 6, 6, 6, 6, 6};
    QTest::newRow("REV") << ModuleId::Rev << QList<int>(18, -1);
}

// A type with its Sync knob at slot s must have exactly s + 2 knobs, the last hidden. Its knob 0
// must use the Speed text, and its module must carry a speed scale. MOD Autofilter (slot 6) thus
// has 8 knobs, matching its eight captions in types_data.
void TstModuleTables::syncSlots()
{
    QFETCH(ModuleId, id);
    QFETCH(QList<int>, syncSlots);
    const ModuleRow &row = module(id);
    // Reads row.typeCount directly, while typeCounts goes through typeCount(row); both are held to
    // lists of the same lengths.
    QCOMPARE(row.typeCount, int(syncSlots.size()));
    for (int t = 0; t < row.typeCount; ++t) {
        const TypeRow &type = row.types[t];
        // syncKnobOf is compared before the early continue. A type that reports a slot where -1 is
        // expected therefore still fails.
        QCOMPARE(syncKnobOf(type), syncSlots.at(t));
        if (syncSlots.at(t) < 0)
            continue;
        // The tempo knob follows the Sync knob and is the type's last, hidden.
        QCOMPARE(type.knobCount, syncSlots.at(t) + 2);
        QCOMPARE(type.knobs[type.knobCount - 1].visible, false);
        QCOMPARE(type.knobs[0].text, TextTag::Speed);
        QVERIFY(row.speed);
    }
}

// Speed texts for both sync states, plus the range each state gives. Synced MOD values read as
// note lengths: 0 is "1/1" and 6 is "1/4". A damaged -1 reads like 0, and 15, above the synced
// maximum of 12, reads "1/16". Free MOD values are tenths (25 → "2.5", 100 → "10"). Free DLY
// values are shown divided by 1000 (1250 → "1.25", 2000 → "2").
void TstModuleTables::speedTexts_data()
{
    QTest::addColumn<ModuleId>("id");
    QTest::addColumn<bool>("synced");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::newRow("mod synced 15") << ModuleId::Mod << true << 15 << "1/16" << 0 << 12;
    QTest::newRow("mod synced 0") << ModuleId::Mod << true << 0 << "1/1" << 0 << 12;
    QTest::newRow("mod synced -1") << ModuleId::Mod << true << -1 << "1/1" << 0 << 12;
    QTest::newRow("mod synced 6") << ModuleId::Mod << true << 6 << "1/4" << 0 << 12;
    QTest::newRow("mod free 1") << ModuleId::Mod << false << 1 << "0.1" << 1 << 100;
    QTest::newRow("mod free 25") << ModuleId::Mod << false << 25 << "2.5" << 1 << 100;
    QTest::newRow("mod free 100") << ModuleId::Mod << false << 100 << "10" << 1 << 100;
    // DLY's synced range is 0..7, yet a stored 9 still has its own text, "1/32D". Negative -5
    // reads "1/4", the text syncDefaults expects for DLY's synced default 0.
    QTest::newRow("dly synced 9") << ModuleId::Dly << true << 9 << "1/32D" << 0 << 7;
    QTest::newRow("dly synced 3") << ModuleId::Dly << true << 3 << "1/8" << 0 << 7;
    QTest::newRow("dly synced -5") << ModuleId::Dly << true << -5 << "1/4" << 0 << 7;
    QTest::newRow("dly free 100") << ModuleId::Dly << false << 100 << "0.1" << 100 << 2000;
    QTest::newRow("dly free 1250") << ModuleId::Dly << false << 1250 << "1.25" << 100 << 2000;
    QTest::newRow("dly free 2000") << ModuleId::Dly << false << 2000 << "2" << 100 << 2000;
    // The WAH row (synced) and the FX row (free) give the same texts and ranges as the MOD rows
    // for the same values.
    QTest::newRow("wah synced 12") << ModuleId::Wah << true << 12 << "1/16" << 0 << 12;
    QTest::newRow("wah free 25") << ModuleId::Fx << false << 25 << "2.5" << 1 << 100;
}

// Text and range come from ModuleTexts given only the value, the sync state and the module's
// scale; no knob or widget takes part.
void TstModuleTables::speedTexts()
{
    QFETCH(ModuleId, id);
    QFETCH(bool, synced);
    QFETCH(int, value);
    const SpeedScale &s = scaleOf(id);
    QTEST(ModuleTexts::speedText(value, synced, s), "text");
    QTEST(ModuleTexts::rangeMin(synced, s), "min");
    QTEST(ModuleTexts::rangeMax(synced, s), "max");
}

// Tags go in as ints, and plainTexts switches on them. EQ values are shown as value / 2: -24 →
// "-12", -1 → "-0.5", 3 → "1.5". Kilo values are tenths followed by K: 50 → "5K", 51 → "5.1K".
// On/off reads "OFF" only for 0; any other value, 2 and -1 included, reads "ON".
void TstModuleTables::plainTexts_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("eq -24") << int(TextTag::Eq) << -24 << "-12";
    QTest::newRow("eq -1") << int(TextTag::Eq) << -1 << "-0.5";
    QTest::newRow("eq 0") << int(TextTag::Eq) << 0 << "0";
    QTest::newRow("eq 3") << int(TextTag::Eq) << 3 << "1.5";
    QTest::newRow("kilo 50") << int(TextTag::Kilo) << 50 << "5K";
    QTest::newRow("kilo 51") << int(TextTag::Kilo) << 51 << "5.1K";
    QTest::newRow("kilo 125") << int(TextTag::Kilo) << 125 << "12.5K";
    QTest::newRow("kilo 180") << int(TextTag::Kilo) << 180 << "18K";
    QTest::newRow("off") << int(TextTag::OnOff) << 0 << "OFF";
    QTest::newRow("on 1") << int(TextTag::OnOff) << 1 << "ON";
    QTest::newRow("on 2") << int(TextTag::OnOff) << 2 << "ON";
    QTest::newRow("on -1") << int(TextTag::OnOff) << -1 << "ON";
}

void TstModuleTables::plainTexts()
{
    QFETCH(int, tag);
    QFETCH(int, value);
    QString text;
    switch (TextTag(tag)) {
    case TextTag::Eq:
        text = ModuleTexts::eqText(value);
        break;
    case TextTag::Kilo:
        text = ModuleTexts::kiloText(value);
        break;
    // Any tag other than Eq and Kilo, OnOff among them, takes the on/off text.
    default:
        text = ModuleTexts::onOffText(value);
        break;
    }
    QTEST(text, "text");
}

// Per module, the value a speed knob takes when Sync turns on and when it turns off, with the text
// each value shows. MOD's 6 and 10 are the values syncKnobSetsDefault in the window tests expects
// ("1/4" and "1"). DLY's free default 500 reads "0.5".
void TstModuleTables::syncDefaults_data()
{
    QTest::addColumn<ModuleId>("id");
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("off");
    QTest::addColumn<QString>("onText");
    QTest::addColumn<QString>("offText");
    QTest::newRow("WAH") << ModuleId::Wah << 6 << 25 << "1/4" << "2.5";
    QTest::newRow("FX") << ModuleId::Fx << 6 << 25 << "1/4" << "2.5";
    QTest::newRow("MOD") << ModuleId::Mod << 6 << 10 << "1/4" << "1";
    QTest::newRow("DLY") << ModuleId::Dly << 0 << 500 << "1/4" << "0.5";
}

// The defaults come from the scale alone. Their texts are then produced from those same values, so
// syncDefault and speedText must agree with each other.
void TstModuleTables::syncDefaults()
{
    QFETCH(ModuleId, id);
    QFETCH(int, on);
    QFETCH(int, off);
    const SpeedScale &s = scaleOf(id);
    QCOMPARE(ModuleTexts::syncDefault(true, s), on);
    QCOMPARE(ModuleTexts::syncDefault(false, s), off);
    QTEST(ModuleTexts::speedText(on, true, s), "onText");
    QTEST(ModuleTexts::speedText(off, false, s), "offText");
}

QTEST_GUILESS_MAIN(TstModuleTables)
#include "tst_moduletables.moc"
