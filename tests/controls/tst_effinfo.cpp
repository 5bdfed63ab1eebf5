// Effect-type records and the knob list builder.

#include "views/common/chain/effinfo.h"
#include "views/common/controls/knobcomp.h"

#include <QSet>
#include <QTest>

// Each slot is a Qt data-driven test: the `_data` function fills rows and its partner reads them
// with `QFETCH` or `QTEST`. `Q_OBJECT` makes these slots visible to the test runner through the
// `.moc` include at the end.
class TestEffInfo : public QObject
{
    Q_OBJECT

private slots:
    void childDefaultsAndOverrides_data();
    void childDefaultsAndOverrides();
    void functionsAreCopiedPerKnob();
    void createKnobList_data();
    void createKnobList();
};

using Shorts = QList<short>;
using Flags = QList<uchar>;

void TestEffInfo::childDefaultsAndOverrides_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<Shorts>("mins");
    QTest::addColumn<Shorts>("maxs");
    QTest::addColumn<Flags>("visibles");
    QTest::addColumn<Shorts>("steps");
    QTest::addColumn<bool>("same");
    QTest::addColumn<Shorts>("wantMins");
    QTest::addColumn<Shorts>("wantMaxs");
    QTest::addColumn<Flags>("wantVisibles");
    QTest::addColumn<Shorts>("wantSteps");

    const QStringList six{"A", "B", "C", "D", "E", "F"};
    // Even with min, max, visible and step values given, an empty caption list yields empty
    // per-knob lists, so knobs exist only where captions do.
    QTest::newRow("no captions, same") << QStringList() << Shorts{5} << Shorts{9} << Flags{0} << Shorts{2} << true
                                       << Shorts() << Shorts() << Flags() << Shorts();
    // With every list empty, each knob falls back to min 0, max 100, visible 1 and step 1.
    QTest::newRow("defaults") << QStringList{"A", "B"} << Shorts() << Shorts() << Flags() << Shorts() << false
                              << Shorts{0, 0} << Shorts{100, 100} << Flags{1, 1} << Shorts{1, 1};
    // With `same` set, the first entry of each given list is used for every knob, so step 7 is
    // ignored. The empty max and visible lists still fall back to 100 and 1.
    QTest::newRow("same: first entry for all") << QStringList{"A", "B", "C"} << Shorts{10} << Shorts() << Flags()
                                               << Shorts{5, 7} << true << Shorts{10, 10, 10}
                                               << Shorts{100, 100, 100} << Flags{1, 1, 1} << Shorts{5, 5, 5};
    // Short lists are padded with defaults. For example, maxs {50, 60} over six captions gives 50,
    // 60 and then four entries of 100.
    QTest::newRow("per knob, shorter list") << six << Shorts() << Shorts{50, 60} << Flags{0, 1, 0} << Shorts()
                                            << false << Shorts(6, 0) << Shorts{50, 60, 100, 100, 100, 100}
                                            << Flags{0, 1, 0, 1, 1, 1} << Shorts(6, 1);
    // Entries past the captions have no knob to go to.
    QTest::newRow("per knob, longer list") << QStringList{"A", "B"} << Shorts{1, 2, 3, 4} << Shorts() << Flags()
                                           << Shorts() << false << Shorts{1, 2} << Shorts{100, 100} << Flags{1, 1}
                                           << Shorts{1, 1};
}

void TestEffInfo::childDefaultsAndOverrides()
{
    QFETCH(QStringList, captions);
    QFETCH(Shorts, mins);
    QFETCH(Shorts, maxs);
    QFETCH(Flags, visibles);
    QFETCH(Shorts, steps);
    QFETCH(bool, same);

    // The arguments are name, captions, mins, maxs, visibles, text functions, change functions,
    // steps and the `same` flag. Both function lists are passed empty here.
    const EffChildInfo child(QStringLiteral("Type"), captions, mins, maxs, visibles, {}, {}, steps, same);
    QCOMPARE(child.name, QStringLiteral("Type"));
    QCOMPARE(child.knobNames, captions);
    QTEST(child.mins, "wantMins");
    QTEST(child.maxs, "wantMaxs");
    QTEST(child.visibles, "wantVisibles");
    QTEST(child.steps, "wantSteps");
    // There is one function slot per caption even when no functions were given, so indexing by
    // knob stays in range.
    QCOMPARE(child.textFuns.size(), captions.size());
    QCOMPARE(child.changeFuns.size(), captions.size());
}

void TestEffInfo::functionsAreCopiedPerKnob()
{
    auto hz = [](int v) { return QStringLiteral("%1Hz").arg(v); };
    int called = -1;
    auto note = [&called](int v) { called = v; };

    // The text list {{}, hz} leaves knob 0 empty and gives knob 1 `hz`. Knob 2 gets an empty slot
    // from padding.
    const EffChildInfo perKnob(QStringLiteral("T"), {"A", "B", "C"}, {}, {}, {}, {{}, hz}, {note}, {}, false);
    QVERIFY(!perKnob.textFuns[0]);
    QCOMPARE(perKnob.textFuns[1](40), QStringLiteral("40Hz"));
    QVERIFY(!perKnob.textFuns[2]);
    QVERIFY(perKnob.changeFuns[0]);
    QVERIFY(!perKnob.changeFuns[1]);
    // `called` starts at -1, so reading 9 afterwards proves the copied change function ran and
    // wrote through its captured reference.
    perKnob.changeFuns[0](9);
    QCOMPARE(called, 9);

    // With `same` set, the single `hz` function is copied into all three slots.
    const EffChildInfo shared(QStringLiteral("T"), {"A", "B", "C"}, {}, {}, {}, {hz}, {}, {}, true);
    for (const auto &f : shared.textFuns)
        QCOMPARE(f(3), QStringLiteral("3Hz"));
}

void TestEffInfo::createKnobList_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expected");
    QTest::newRow("none") << 0 << 0;
    // A negative count yields an empty list rather than failing.
    QTest::newRow("negative") << -3 << 0;
    QTest::newRow("twelve") << 12 << 12;
}

void TestEffInfo::createKnobList()
{
    QFETCH(int, count);
    QFETCH(int, expected);
    // The stack parent owns the created knobs and deletes them when the test returns.
    QWidget parent;
    const QList<KnobComp *> knobs = ::createKnobList(&parent, count);
    QCOMPARE(knobs.size(), expected);
    // The set size equals the count only if no pointer repeats, so each knob is a separate object.
    QSet<KnobComp *> distinct(knobs.begin(), knobs.end());
    QCOMPARE(distinct.size(), expected);
    const QList<KnobComp *> children = parent.findChildren<KnobComp *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(children, knobs); // in creation order
}

QTEST_MAIN(TestEffInfo)
#include "tst_effinfo.moc"
