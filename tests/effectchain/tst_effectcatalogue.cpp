// The six-block catalogue of the ZU1 and VornMini windows and the cut knobs'
// value texts.

#include "views/common/controls/knobcomp.h"
#include "views/effectchain/effectcatalogue.h"

#include <QWidget>
#include <QtTest>

// Each slot builds its own catalogue under a local parent widget, so knobs created by one test die
// with that widget and nothing carries over to the next slot.
class TstEffectCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void lcutText_data();
    void lcutText();
    void hcutText_data();
    void hcutText();
    void blocks();
    void typeNames_data();
    void typeNames();
    void fixedTypes_data();
    void fixedTypes();
    void slotTypes();
    void cutKnobs();
};

// The rows pin both ends and the clamp: 0 and -5 both read "20", 100 reads "300", and 1, 50 and 99
// give "22", "160" and "297".
void TstEffectCatalogue::lcutText_data()
{
    QTest::addColumn<int>("v");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << "22";
    QTest::newRow("50") << 50 << "160";
    QTest::newRow("99") << 99 << "297";
    QTest::newRow("0") << 0 << "20";
    QTest::newRow("-5") << -5 << "20";
    QTest::newRow("100") << 100 << "300";
}

void TstEffectCatalogue::lcutText()
{
    QFETCH(int, v);
    QFETCH(QString, text);
    QCOMPARE(lcutTextFun(v), text);
}

// The rows check clamping below zero (-1 reads like 0, "5K") and both text forms: whole thousands
// such as "6K" and "18K", and one decimal such as "5.1K" and "11.5K".
void TstEffectCatalogue::hcutText_data()
{
    QTest::addColumn<int>("v");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "5K";
    QTest::newRow("1") << 1 << "5.1K";
    QTest::newRow("8") << 8 << "6K";
    QTest::newRow("50") << 50 << "11.5K";
    QTest::newRow("99") << 99 << "17.8K";
    QTest::newRow("100") << 100 << "18K";
    QTest::newRow("-1") << -1 << "5K";
}

void TstEffectCatalogue::hcutText()
{
    QFETCH(int, v);
    QFETCH(QString, text);
    QCOMPARE(hcutTextFun(v), text);
}

namespace {
// Gives "stem 1" to "stem 20", twenty names, which become the twenty AMP or CAB types the
// catalogue builds.
QStringList names(const QString &stem)
{
    QStringList out;
    for (int i = 0; i < 20; ++i)
        out << QStringLiteral("%1 %2").arg(stem).arg(i + 1);
    return out;
}
} // namespace

void TstEffectCatalogue::blocks()
{
    QWidget parent;
    // The six-block layout with six knobs per block, the twenty amp and IR names, and indexed type
    // names.
    const QList<ChainEffInfo> list = EffectCatalogue::build(EffectCatalogue::kSixBlocks, 6, names("Amp"), names("IR"),
                                                            SlotTypeNames::Indexed, &parent);
    const QStringList expectedNames{"FX", "AMP", "MOD", "DLY", "REV", "CAB"};
    const QList<QRgb> colours{0xC51162, 0x7F00FF, 0x0011FF, 0xC511C2, 0x11AA32, 0x122599};
    // The AMP and CAB counts follow the twenty supplied names; the other blocks have fixed type
    // lists.
    const QList<int> typeCounts{3, 20, 7, 5, 6, 20};
    QCOMPARE(list.size(), 6);
    for (int b = 0; b < 6; ++b) {
        QCOMPARE(list.at(b).name, expectedNames.at(b));
        // Alpha is masked off, so only the red, green and blue bytes must match.
        QCOMPARE(list.at(b).color.rgb() & 0xFFFFFF, colours.at(b));
        QCOMPARE(list.at(b).childList.size(), typeCounts.at(b));
        QCOMPARE(list.at(b).knobList.size(), 6);
        // Every knob must be a child of the given widget, so it is freed with it.
        for (KnobComp *k : list.at(b).knobList)
            QCOMPARE(k->parent(), &parent);
    }
}

// The type byte the device stores is the position in these lists, so each
// whole list is checked in order: a swapped pair must fail.
void TstEffectCatalogue::typeNames_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<QStringList>("expected");
    // AMP and CAB are left out here because their names come from the supplied lists; fixedTypes
    // checks one of each.
    QTest::newRow("FX") << 0 << QStringList{"Noise Gate++", "Boost", "Compress"};
    QTest::newRow("MOD") << 2
                         << QStringList{"Chorus", "Phaser", "Tremolo", "Flanger", "Vibrato", "Univibe", "Autofilter"};
    QTest::newRow("DLY") << 3 << QStringList{"Analog", "Duck", "dTape", "Dual", "Lofi"};
    QTest::newRow("REV") << 4 << QStringList{"Room", "Hall", "Swell", "Sping", "Shimmer", "Cloud"};
}

void TstEffectCatalogue::typeNames()
{
    QFETCH(int, block);
    QFETCH(QStringList, expected);
    QWidget parent;
    const QList<ChainEffInfo> list = EffectCatalogue::build(EffectCatalogue::kSixBlocks, 6, names("Amp"), names("IR"),
                                                            SlotTypeNames::Indexed, &parent);
    QStringList built;
    for (const ChainChildInfo &type : list.at(block).childList)
        built << type.name;
    QCOMPARE(built, expected);
}

void TstEffectCatalogue::fixedTypes_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("knobs");
    // Knob lists differ in length per type, from one ("Noise Gate++") to six ("Dual"), so each row
    // checks the whole ordered list.
    QTest::newRow("FX 0") << 0 << 0 << "Noise Gate++" << QStringList{"Gate"};
    QTest::newRow("FX 2") << 0 << 2 << "Compress" << QStringList{"Gate", "Sustain", "Attack", "Level"};
    QTest::newRow("MOD 1") << 2 << 1 << "Phaser" << QStringList{"Speed", "ParamA", "ParamB", "Fb"};
    QTest::newRow("MOD 4") << 2 << 4 << "Vibrato" << QStringList{"Speed", "Depth"};
    QTest::newRow("MOD 6") << 2 << 6 << "Autofilter" << QStringList{"Speed", "Min", "Max", "Mix", "Fb"};
    QTest::newRow("DLY 0") << 3 << 0 << "Analog" << QStringList{"Time", "Fb", "Mix", "Phaser", "Pitch"};
    QTest::newRow("DLY 3") << 3 << 3 << "Dual" << QStringList{"Time", "Fb", "Mix", "T-Mode", "Speed", "Depth"};
    QTest::newRow("REV 3") << 4 << 3 << "Sping" << QStringList{"Decay", "Mix", "HPass", "LPass", "Combs"};
    QTest::newRow("REV 4") << 4 << 4 << "Shimmer" << QStringList{"Decay", "Mix", "Tone", "Pitch", "Amt"};
    // Slot types get a one-based "[n] - " prefix from their position, so type 0 is "[1] - Amp 1"
    // and type 19 is "[20] - IR 20".
    QTest::newRow("AMP 0") << 1 << 0 << "[1] - Amp 1" << QStringList{"Gain", "Lvl", "Bass", "Mid", "Tre"};
    QTest::newRow("CAB 19") << 5 << 19 << "[20] - IR 20" << QStringList{"Lvl", "Lcut", "Hcut"};
}

void TstEffectCatalogue::fixedTypes()
{
    QFETCH(int, block);
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QStringList, knobs);
    QWidget parent;
    const QList<ChainEffInfo> list = EffectCatalogue::build(EffectCatalogue::kSixBlocks, 6, names("Amp"), names("IR"),
                                                            SlotTypeNames::Indexed, &parent);
    QCOMPARE(list.at(block).childList.at(type).name, name);
    QCOMPARE(list.at(block).childList.at(type).knobNames, knobs);
}

void TstEffectCatalogue::slotTypes()
{
    QWidget parent;
    QStringList amps = names("Amp");
    // The third amp name is emptied to see how an empty slot is labelled in each naming mode.
    amps[2].clear();
    const QList<ChainEffInfo> indexed =
        EffectCatalogue::build(EffectCatalogue::kSixBlocks, 6, amps, names("IR"), SlotTypeNames::Indexed, &parent);
    QCOMPARE(indexed.at(1).childList.size(), 20);
    // Indexed naming keeps the prefix even for an empty name, and the list still has twenty
    // entries.
    QCOMPARE(indexed.at(1).childList.at(2).name, QStringLiteral("[3] - "));
    QCOMPARE(indexed.at(1).childList.at(9).name, QStringLiteral("[10] - Amp 10"));

    const QList<ChainEffInfo> bare =
        EffectCatalogue::build(EffectCatalogue::kSixBlocks, 6, amps, names("IR"), SlotTypeNames::Bare, &parent);
    // Bare naming uses each name as given: the empty one stays empty and CAB types carry no
    // prefix.
    QCOMPARE(bare.at(1).childList.at(2).name, QString());
    QCOMPARE(bare.at(5).childList.at(0).name, QStringLiteral("IR 1"));
}

void TstEffectCatalogue::cutKnobs()
{
    QWidget parent;
    const QList<ChainEffInfo> list = EffectCatalogue::build(EffectCatalogue::kSixBlocks, 6, names("Amp"), names("IR"),
                                                            SlotTypeNames::Indexed, &parent);
    // CAB knobs 1 and 2 are Lcut and Hcut, matching the "CAB 19" row of fixedTypes.
    KnobComp *lcut = list.at(5).knobList.at(1);
    KnobComp *hcut = list.at(5).knobList.at(2);
    // Lcut only formats its text; Hcut also runs reversed.
    QVERIFY(lcut->m_textFun && !lcut->m_inverted);
    QCOMPARE(lcut->m_textFun(50), QStringLiteral("160"));
    QVERIFY(hcut->m_textFun && hcut->m_inverted);
    QCOMPARE(hcut->m_textFun(100), QStringLiteral("18K"));
    // Any knob other than those two, in any of the six blocks, must have neither a text function
    // nor reversal.
    for (int b = 0; b < 6; ++b)
        for (int k = 0; k < 6; ++k)
            if (!(b == 5 && (k == 1 || k == 2)))
                QVERIFY2(!list.at(b).knobList.at(k)->m_textFun && !list.at(b).knobList.at(k)->m_inverted,
                         qPrintable(QStringLiteral("block %1 knob %2").arg(b).arg(k)));

    // Reversed: the lowest dial position reports 100.
    hcut->setRange(0, 100);
    // On 0 to 100 reversed, a knob value of 40 puts the dial at 100 - 40 = 60.
    hcut->setKnobValue(40);
    QCOMPARE(hcut->value(), 60);
    QSignalSpy spy(hcut, &BaseKnob::change);
    // The change signal must arrive within two seconds after control returns to the event loop,
    // since wait counts only emissions made while it waits; dial 0 reports 100.
    hcut->setValue(0);
    QVERIFY(spy.wait(2000));
    QCOMPARE(spy.first().first().toInt(), 100);
}

// The Q_OBJECT class lives in this source file, so its moc output is included after the test entry
// point.
QTEST_MAIN(TstEffectCatalogue)
#include "tst_effectcatalogue.moc"
