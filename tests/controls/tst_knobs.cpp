// Knob behaviour: the settle delay, silent owner updates, inverted dials,
// sections, and what the arcs look like.

#include "pixelprobe.h"

#include "views/common/controls/knobcomp.h"
#include "views/common/controls/sectionknobcomp.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace PixelProbe;

class TestKnobs : public QObject
{
    Q_OBJECT

private slots:
    void burstSettlesIntoOneChange();
    void setKnobValueIsSilent();
    void ownerUpdateDuringSettleStillReportsOnce();
    void invertedKnobReportsMirroredValue();
    void arcColourFollowsPosition_data();
    void arcColourFollowsPosition();
    void inactiveOrDisabledArcIsDimmed_data();
    void inactiveOrDisabledArcIsDimmed();
    void degenerateRangeDrawsWithoutFault_data();
    void degenerateRangeDrawsWithoutFault();
    void sectionStates_data();
    void sectionStates();
    void sectionGapReportsDisabled();
    void sectionArcColour_data();
    void sectionArcColour();
    void initKnobRespectsRangeLock();
    void valueText_data();
    void valueText();
    void sectionTextIgnoresGetter();
};

void TestKnobs::burstSettlesIntoOneChange()
{
    KnobComp knob;
    knob.setRange(0, 100);
    QStringList log;
    connect(&knob, &BaseKnob::change, this, [&log](int v) { log << QStringLiteral("change:%1").arg(v); });
    knob.m_changeFun = [&log](int v) { log << QStringLiteral("fun:%1").arg(v); };
    connect(&knob, &BaseKnob::en_change, this, [&log](bool en) { log << QStringLiteral("en:%1").arg(en); });
    QSignalSpy changeSpy(&knob, &BaseKnob::change);

    // Key clicks are delivered without running the event loop, so no timer
    // can fire inside the burst however slow the machine is.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(&knob, Qt::Key_Up);
        QVERIFY(knob.m_settleTimer->isActive()); // every step starts the wait again
    }
    QCOMPARE(knob.value(), 20);
    QCOMPARE(changeSpy.count(), 0);
    QCOMPARE(knob.m_settleTimer->interval(), BaseKnob::SettleMs);
    QElapsedTimer sinceLast;
    sinceLast.start();

    QVERIFY(changeSpy.wait(10000));
    // Only a lower bound: a loaded machine can make it later, never sooner.
    const qint64 settle = sinceLast.elapsed();
    QVERIFY2(settle >= 150, qPrintable(QStringLiteral("reported after %1 ms").arg(settle)));

    // Nothing more follows.
    QTest::qWait(400);
    QCOMPARE(log, (QStringList{"change:20", "fun:20", "en:1"}));
    QVERIFY(!knob.m_settleTimer->isActive());
}

void TestKnobs::setKnobValueIsSilent()
{
    KnobComp knob;
    knob.setRange(0, 100);
    QSignalSpy changeSpy(&knob, &BaseKnob::change);
    QSignalSpy enSpy(&knob, &BaseKnob::en_change);
    QSignalSpy dialSpy(&knob, &QAbstractSlider::valueChanged);
    int getterArg = -1;
    knob.m_textFun = [&getterArg](int v) {
        getterArg = v;
        return QString::number(v);
    };

    knob.setKnobValue(63);
    QCOMPARE(knob.value(), 63);
    QCOMPARE(int(knob.m_value), 63);
    QCOMPARE(getterArg, 63);
    QVERIFY(!knob.m_settleTimer->isActive());
    QTest::qWait(400);
    QCOMPARE(changeSpy.count(), 0);
    QCOMPARE(enSpy.count(), 0);
    QCOMPARE(dialSpy.count(), 0);

    // A value outside the range moves the dial to the end but is kept as given.
    knob.setKnobValue(250);
    QCOMPARE(knob.value(), 100);
    QCOMPARE(int(knob.m_value), 250);
}

void TestKnobs::ownerUpdateDuringSettleStillReportsOnce()
{
    KnobComp knob;
    knob.setRange(0, 100);
    QSignalSpy changeSpy(&knob, &BaseKnob::change);
    QTest::keyClick(&knob, Qt::Key_Up);
    QTest::keyClick(&knob, Qt::Key_Up);
    knob.setKnobValue(77); // a refresh arriving before the turn settled
    QVERIFY(changeSpy.wait(2000));
    QTest::qWait(300);
    QCOMPARE(changeSpy.count(), 1);
    QCOMPARE(changeSpy.at(0).at(0).toInt(), 77);
}

void TestKnobs::invertedKnobReportsMirroredValue()
{
    KnobComp knob;
    knob.setRange(0, 100);
    knob.setSingleStep(10);
    knob.m_inverted = true;
    knob.setKnobValue(100); // dial at 0
    QCOMPARE(knob.value(), 0);

    QSignalSpy changeSpy(&knob, &BaseKnob::change);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&knob, Qt::Key_Up);
    QCOMPARE(knob.value(), 30);
    QVERIFY(changeSpy.wait(2000));
    QCOMPARE(changeSpy.count(), 1);
    QCOMPARE(changeSpy.at(0).at(0).toInt(), 70);

    knob.setKnobValue(70);
    QCOMPARE(knob.value(), 30);
    QCOMPARE(int(knob.m_value), 70);
}

// Value arc from 240 degrees clockwise; the sampled angle is either inside the
// sweep (value colour) or outside it (background arc).
void TestKnobs::arcColourFollowsPosition_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("lit");

    // 0..100, offset 0: half way ends at the top (90 degrees).
    QTest::newRow("half, left lit") << 0 << 100 << 0 << false << 50 << 180.0 << true;
    QTest::newRow("half, right dark") << 0 << 100 << 0 << false << 50 << 0.0 << false;
    QTest::newRow("full, right lit") << 0 << 100 << 0 << false << 100 << 0.0 << true;
    QTest::newRow("minimum, offset 0, start dark") << 0 << 100 << 0 << false << 0 << 235.0 << false;
    // With the default offset even the minimum shows a sliver: 1/100 of 300 degrees.
    QTest::newRow("minimum, offset 1, sliver") << 0 << 99 << 1 << false << 0 << 239.0 << true;
    // Inverted: the arc shows the dial position, not the value.
    QTest::newRow("inverted value 80 is dial 20") << 0 << 100 << 0 << true << 80 << 150.0 << false;
    QTest::newRow("inverted value 20 is dial 80") << 0 << 100 << 0 << true << 20 << 180.0 << true;
    QTest::newRow("shifted range") << -50 << 50 << 0 << false << 0 << 180.0 << true;
}

void TestKnobs::arcColourFollowsPosition()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, offset);
    QFETCH(bool, inverted);
    QFETCH(int, value);
    QFETCH(double, angle);
    QFETCH(bool, lit);

    KnobComp knob;
    knob.resize(200, 200);
    knob.setRange(min, max);
    knob.m_offset = int16_t(offset);
    knob.m_inverted = inverted;
    knob.setKnobValue(value);
    const QImage img = grabImage(&knob);
    const QColor got = img.pixelColor(knobArcPoint(&knob, angle));
    const QColor want = lit ? knob.m_valueColor : knob.m_backColor;
    QVERIFY2(near(got, want), qPrintable(describe(got) + " want " + describe(want)));
}

void TestKnobs::inactiveOrDisabledArcIsDimmed_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("block off") << false << true;
    QTest::newRow("disabled") << true << false;
}

void TestKnobs::inactiveOrDisabledArcIsDimmed()
{
    QFETCH(bool, active);
    QFETCH(bool, enabled);
    KnobComp knob;
    knob.resize(200, 200);
    knob.setRange(0, 100);
    knob.setKnobValue(100);
    knob.m_active = active;
    knob.setEnabled(enabled);
    const QImage img = grabImage(&knob);
    // The dimmed value arc lies over the background arc.
    const QColor got = img.pixelColor(knobArcPoint(&knob, 90));
    const QColor want = blend(knob.m_valueColor, 100, knob.m_backColor);
    QVERIFY2(near(got, want, 6), qPrintable(describe(got) + " want " + describe(want)));
    // The background arc keeps full strength where no value is drawn.
    knob.setKnobValue(0);
    knob.m_offset = 0;
    const QColor back = grabImage(&knob).pixelColor(knobArcPoint(&knob, 90));
    QVERIFY2(near(back, knob.m_backColor), qPrintable(describe(back)));
}

void TestKnobs::degenerateRangeDrawsWithoutFault_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("lit");
    // max - min + offset = 0: no fraction exists, so no value arc.
    QTest::newRow("offset 0") << 0 << false;
    // One position with offset 1: (1 + 0) / 1, the whole scale.
    QTest::newRow("offset 1") << 1 << true;
}

void TestKnobs::degenerateRangeDrawsWithoutFault()
{
    QFETCH(int, offset);
    QFETCH(bool, lit);
    KnobComp knob;
    knob.resize(200, 200);
    knob.setRange(7, 7);
    knob.m_offset = int16_t(offset);
    knob.setKnobValue(7);
    const double sweep = knob.valueSweep();
    QVERIFY(qIsFinite(sweep));
    const QColor got = grabImage(&knob).pixelColor(knobArcPoint(&knob, 90));
    QVERIFY2(near(got, lit ? knob.m_valueColor : knob.m_backColor), qPrintable(describe(got)));
}

void TestKnobs::sectionStates_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("section");

    QTest::newRow("first position") << 0 << 175 << 0 << 0 << 0;
    QTest::newRow("last usable") << 0 << 175 << 39 << 39 << 0;
    for (int g : {40, 43, 84, 87, 128, 131, 172, 175})
        QTest::newRow(qPrintable(QStringLiteral("gap %1").arg(g))) << 0 << 175 << g << -1 << g / 44;
    QTest::newRow("section 1 start") << 0 << 175 << 44 << 0 << 1;
    QTest::newRow("section 3") << 0 << 175 << 150 << 18 << 3;
    // Raw positions outside the four sections.
    QTest::newRow("position 200") << 100 << 250 << 200 << 24 << 4;
    QTest::newRow("negative gap") << -50 << 50 << -1 << -1 << -1;
    QTest::newRow("negative usable") << -50 << 50 << -10 << 34 << -1;
}

void TestKnobs::sectionStates()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, position);
    QFETCH(int, state);
    QFETCH(int, section);
    SectionKnobComp knob;
    knob.resize(200, 200);
    knob.setRange(min, max);
    knob.setKnobValue(position);
    QCOMPARE(knob.sectionOf(position), section);
    QCOMPARE(int(knob.m_state), state);
    (void)grabImage(&knob); // painting recomputes the state; it must agree and stay in bounds
    QCOMPARE(int(knob.m_state), state);
}

void TestKnobs::sectionGapReportsDisabled()
{
    SectionKnobComp knob;
    knob.setRange(0, 175);
    knob.setKnobValue(39);
    QSignalSpy changeSpy(&knob, &BaseKnob::change);
    QSignalSpy enSpy(&knob, &BaseKnob::en_change);

    QTest::keyClick(&knob, Qt::Key_Up); // into the gap at 40
    QVERIFY(enSpy.wait(2000));
    QCOMPARE(changeSpy.count(), 1);
    QCOMPARE(changeSpy.at(0).at(0).toInt(), 40);
    QCOMPARE(enSpy.at(0).at(0).toBool(), false);

    for (int i = 0; i < 4; ++i) // 44: first place of section 1
        QTest::keyClick(&knob, Qt::Key_Up);
    QVERIFY(enSpy.wait(2000));
    QCOMPARE(enSpy.count(), 2);
    QCOMPARE(enSpy.at(1).at(0).toBool(), true);
    QCOMPARE(changeSpy.at(1).at(0).toInt(), 44);
}

void TestKnobs::sectionArcColour_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("probe");     // a position inside the drawn part of the arc
    QTest::addColumn<QColor>("colour"); // empty: nothing drawn there

    QTest::newRow("section 0") << 0 << 175 << 30 << 15 << QColor(255, 170, 0);
    QTest::newRow("section 1") << 0 << 175 << 80 << 62 << QColor(170, 255, 0);
    QTest::newRow("section 2") << 0 << 175 << 120 << 100 << QColor(0, 255, 170);
    QTest::newRow("section 3") << 0 << 175 << 170 << 150 << QColor(0, 170, 255);
    QTest::newRow("gap draws no value") << 0 << 175 << 86 << 62 << QColor();
    // Past the fourth section the last colour serves.
    QTest::newRow("beyond the table") << 100 << 250 << 215 << 205 << QColor(0, 170, 255);
}

void TestKnobs::sectionArcColour()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, position);
    QFETCH(int, probe);
    QFETCH(QColor, colour);
    SectionKnobComp knob;
    knob.resize(200, 200);
    knob.setRange(min, max);
    knob.setKnobValue(position);
    const double angle = 240.0 - double(probe - min) * 300.0 / (max - min);
    const QColor got = grabImage(&knob).pixelColor(knobArcPoint(&knob, angle));
    const QColor want = colour.isValid() ? colour : knob.m_backColor;
    QVERIFY2(near(got, want), qPrintable(describe(got) + " want " + describe(want)));
}

void TestKnobs::initKnobRespectsRangeLock()
{
    KnobComp knob;
    QSignalSpy dialSpy(&knob, &QAbstractSlider::valueChanged);
    knob.setKnobValue(90);
    knob.initKnob(QStringLiteral("Gain"), 0, 50, 5);
    QCOMPARE(knob.maximum(), 50);
    QCOMPARE(knob.singleStep(), 5);
    QCOMPARE(knob.pageStep(), 5);
    QCOMPARE(knob.m_caption, QStringLiteral("Gain"));
    QCOMPARE(dialSpy.count(), 0); // the clamp to 50 is not reported
    QVERIFY(!knob.m_settleTimer->isActive());

    knob.m_rangeEnable = false;
    knob.initKnob(QStringLiteral("Level"), 0, 10, 2);
    QCOMPARE(knob.maximum(), 50);
    QCOMPARE(knob.singleStep(), 2);
    QCOMPARE(knob.m_caption, QStringLiteral("Level"));
}

// The value text is compared by image against a knob at the same dial
// position whose getter draws the expected text.
void TestKnobs::valueText_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("getter");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("getterArg"); // what the getter must be given; -1 none

    QTest::newRow("number plus offset 1") << 1 << false << false << 41 << "42" << -1;
    QTest::newRow("number, offset 0") << 0 << false << false << 41 << "41" << -1;
    // The getter is given the bare value and its text stands alone.
    QTest::newRow("getter replaces the number") << 1 << false << true << 41 << "v41" << 41;
    // Inverted: the text shows the value, the arc the dial position.
    QTest::newRow("inverted shows the value") << 1 << true << false << 70 << "71" << -1;
}

void TestKnobs::valueText()
{
    QFETCH(int, offset);
    QFETCH(bool, inverted);
    QFETCH(bool, getter);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(int, getterArg);

    KnobComp knob;
    knob.resize(200, 200);
    knob.setRange(0, 100);
    knob.m_offset = int16_t(offset);
    knob.m_inverted = inverted;
    int seen = -1;
    if (getter)
        knob.m_textFun = [&seen](int v) {
            seen = v;
            return QStringLiteral("v%1").arg(v);
        };
    knob.setKnobValue(value);
    seen = -1;
    const QImage got = grabImage(&knob);
    QCOMPARE(seen, getterArg);

    KnobComp reference;
    reference.resize(200, 200);
    reference.setRange(0, 100);
    reference.m_offset = int16_t(offset);
    reference.setKnobValue(knob.value());
    reference.m_textFun = [text](int) { return text; };
    QVERIFY(got == grabImage(&reference));

    reference.m_textFun = [text](int) { return text + QLatin1Char('0'); };
    QVERIFY2(got != grabImage(&reference), "the text must show in the picture at all");
}

void TestKnobs::sectionTextIgnoresGetter()
{
    SectionKnobComp plain;
    plain.resize(200, 200);
    plain.setRange(0, 127);
    plain.setKnobValue(50); // section 1, place 6: text 7
    SectionKnobComp withGetter;
    withGetter.resize(200, 200);
    withGetter.setRange(0, 127);
    withGetter.m_textFun = [](int v) { return QStringLiteral("x%1").arg(v); };
    withGetter.setKnobValue(50);
    const QImage img = grabImage(&plain);
    QVERIFY(img == grabImage(&withGetter));

    // And the number is drawn, in the gap at the bottom of the scale.
    int textPixels = 0;
    for (int y = 170; y < 193; ++y)
        for (int x = 85; x < 116; ++x)
            textPixels += near(img.pixelColor(x, y), Qt::white, 60) ? 1 : 0;
    QVERIFY(textPixels > 0);
}

QTEST_MAIN(TestKnobs)
#include "tst_knobs.moc"
