// Switches, the icon switch, the clickable label, the captioned slider and the
// range slider, driven by real mouse and key events.

#include "pixelprobe.h"

#include "views/common/window/centerwidget.h"
#include "views/common/controls/clickablelabel.h"
#include "views/common/controls/iconswitchbutton.h"
#include "views/common/controls/rangeslider.h"
#include "views/common/controls/sliderwidget.h"
#include "views/common/controls/switchbutton.h"
#include "views/common/controls/wheeldisabledslider.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

using namespace PixelProbe;

namespace {
// The orange expected wherever a control shows its "on" or selected state: the checked switch
// track, the checked icon, and the range selection and its handles. It is always compared through
// near(), so small antialiasing shifts still match.
const QColor kOrange(255, 170, 0);
} // namespace

// Each slot builds its own widget on the stack and drives it with synthetic mouse and key events,
// so no state carries from one test to the next.
class TestSmallControls : public QObject
{
    Q_OBJECT

private slots:
    void switchGeometry();
    void switchTogglesOnReleaseAnywhere();
    void switchIgnoresOtherButtons();
    void switchSetToggleIsSilent();
    void switchPaintsState();
    void iconSwitchRelease_data();
    void iconSwitchRelease();
    void iconSwitchSetCheckedRecolours();
    void clickableLabel_data();
    void clickableLabel();
    void sliderSpinBoxDebounce();
    void sliderDragReportsOnRelease();
    void sliderKeyboardAndWheelReportNothing();
    void rangeLowerStopsAtUpper();
    void rangeCoincidingHandles_data();
    void rangeCoincidingHandles();
    void rangePressAwayStillReports();
    void rangeSetValuesClampsSilently();
    void rangeWithoutRoomDoesNotFault();
    void rangePaintsSelection();
    void rangeTrackStartsAfterCaptionOncePainted();
    void centerWidgetPaintsRoundedPanel();
};

// For a 60x30 switch the thumbs are 20x20 squares inset by 5: the off thumb sits at x 5, and the
// on thumb at 60 - 5 - 20 = 35.
void TestSmallControls::switchGeometry()
{
    SwitchButton sw;
    sw.resize(60, 30);
    sw.show(); // the thumb rectangles come from the first resize event
    QCOMPARE(sw.offRect(), QRect(5, 5, 20, 20));
    QCOMPARE(sw.onRect(), QRect(35, 5, 20, 20));
    // QTRY_COMPARE spins the event loop until the thumb rests on the off rectangle, because the
    // thumb may still be moving there when show() returns.
    QTRY_COMPARE(sw.sliderRect(), QRect(5, 5, 20, 20));
}

// A left press followed by a left release toggles the switch wherever the release lands.
// IconSwitchButton and ClickableLabel, tested below, ignore a release outside.
void TestSmallControls::switchTogglesOnReleaseAnywhere()
{
    SwitchButton sw;
    sw.resize(60, 30);
    sw.show(); // the thumb rectangles come from the first resize event
    QSignalSpy spy(&sw, &SwitchButton::toggled);
    QTest::mousePress(&sw, Qt::LeftButton, {}, QPoint(10, 10));
    // (400, -50) lies far outside the 60x30 widget, yet the release still counts as a toggle.
    QTest::mouseRelease(&sw, Qt::LeftButton, {}, QPoint(400, -50)); // far outside
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QVERIFY(sw.isChecked());
    // The checked state changes at once, but the thumb only reaches onRect after the move
    // finishes, so the check is polled.
    QTRY_COMPARE(sw.sliderRect(), sw.onRect());

    // mouseClick without a position clicks the widget's centre, and the second toggle reports
    // false.
    QTest::mouseClick(&sw, Qt::LeftButton);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    QTRY_COMPARE(sw.sliderRect(), sw.offRect());
}

// Only the left button counts. Right and middle clicks leave the switch unchecked and emit
// nothing.
void TestSmallControls::switchIgnoresOtherButtons()
{
    SwitchButton sw;
    sw.resize(60, 30);
    sw.show(); // the thumb rectangles come from the first resize event
    QSignalSpy spy(&sw, &SwitchButton::toggled);
    QTest::mouseClick(&sw, Qt::RightButton);
    QTest::mouseClick(&sw, Qt::MiddleButton);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!sw.isChecked());
}

void TestSmallControls::switchSetToggleIsSilent()
{
    SwitchButton sw;
    sw.resize(60, 30);
    sw.show(); // the thumb rectangles come from the first resize event
    // Waits out any movement begun when the switch was shown, so the Running state checked below
    // can only come from setToggle.
    QTRY_COMPARE(sw.animation()->state(), QAbstractAnimation::Stopped);
    QSignalSpy spy(&sw, &SwitchButton::toggled);
    // setToggle changes the state and starts the animation but emits no toggled. The single spy
    // check at the end covers all three calls.
    sw.setToggle(true);
    QVERIFY(sw.isChecked());
    QCOMPARE(sw.animation()->state(), QAbstractAnimation::Running);
    QTRY_COMPARE(sw.sliderRect(), sw.onRect());
    QTRY_COMPARE(sw.animation()->state(), QAbstractAnimation::Stopped);

    sw.setToggle(true); // same state: nothing happens, not even an animation
    QCOMPARE(sw.animation()->state(), QAbstractAnimation::Stopped);
    sw.setToggle(false);
    QVERIFY(!sw.isChecked());
    QCOMPARE(spy.count(), 0);
}

// The probes at (15,15) and (45,15) are the centres of the off thumb (5..25) and the on thumb
// (35..55). When checked, the left side shows orange and the white thumb sits on the right. When
// unchecked, the white thumb is on the left and the right side is grey 200.
void TestSmallControls::switchPaintsState()
{
    SwitchButton sw;
    sw.resize(60, 30);
    sw.show(); // the thumb rectangles come from the first resize event
    sw.setToggle(true);
    QTRY_COMPARE(sw.sliderRect(), sw.onRect());
    QImage img = grabImage(&sw);
    QVERIFY2(near(img.pixelColor(15, 15), kOrange), qPrintable(describe(img.pixelColor(15, 15))));
    QVERIFY(near(img.pixelColor(45, 15), Qt::white)); // the thumb

    sw.setToggle(false);
    QTRY_COMPARE(sw.sliderRect(), sw.offRect());
    img = grabImage(&sw);
    QVERIFY(near(img.pixelColor(45, 15), QColor(200, 200, 200)));
    QVERIFY(near(img.pixelColor(15, 15), Qt::white));

    sw.setToggle(true);
    QTRY_COMPARE(sw.sliderRect(), sw.onRect());
    sw.setEnabled(false);
    img = grabImage(&sw);
    const QColor dimmed = img.pixelColor(15, 15);
    // The test only asserts that the disabled switch no longer matches orange within tolerance 3;
    // it does not pin the dimmed colour.
    QVERIFY2(!near(dimmed, kOrange, 3), qPrintable(describe(dimmed)));
}

// Buttons are stored as int so that a plain data column can carry them; they are cast back to
// Qt::MouseButton in the test.
void TestSmallControls::iconSwitchRelease_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("left inside") << int(Qt::LeftButton) << QPoint(20, 20) << true;
    QTest::newRow("left outside") << int(Qt::LeftButton) << QPoint(100, 20) << false;
    QTest::newRow("right inside") << int(Qt::RightButton) << QPoint(20, 20) << false;
}

void TestSmallControls::iconSwitchRelease()
{
    QFETCH(int, button);
    QFETCH(QPoint, release);
    QFETCH(bool, toggles);
    // The widget is 40x40, so (20,20) is its centre and the release point (100,20) lies outside
    // it.
    IconSwitchButton sw(40, 40);
    sw.resize(40, 40);
    QSignalSpy spy(&sw, &IconSwitchButton::toggled);
    QTest::mousePress(&sw, Qt::MouseButton(button), {}, QPoint(20, 20));
    QTest::mouseRelease(&sw, Qt::MouseButton(button), {}, release);
    QCOMPARE(spy.count(), toggles ? 1 : 0);
    QCOMPARE(sw.isChecked(), toggles);
    // The spy argument is read only when a toggle was expected, because at(0) on an empty spy
    // would fail.
    if (toggles)
        QCOMPARE(spy.at(0).at(0).toBool(), true);
}

// firstOpaque samples the first non-transparent pixel of the icon. This pixmap is dark grey 51
// while unchecked and orange while checked. Both setChecked calls pass an int and emit no toggled.
void TestSmallControls::iconSwitchSetCheckedRecolours()
{
    IconSwitchButton sw(40, 40);
    // If the pixmap is null, the colour probes that follow would mean nothing, so this check fails
    // first with a clear message.
    QVERIFY2(!sw.pixmap().isNull(), "the switch symbol must be a compiled-in resource");
    QVERIFY(near(firstOpaque(sw.pixmap()), QColor(51, 51, 51), 2));
    QSignalSpy spy(&sw, &IconSwitchButton::toggled);
    sw.setChecked(1);
    QVERIFY(sw.isChecked());
    QVERIFY(near(firstOpaque(sw.pixmap()), kOrange, 2));
    sw.setChecked(0);
    QVERIFY(near(firstOpaque(sw.pixmap()), QColor(51, 51, 51), 2));
    QCOMPARE(spy.count(), 0);
}

// clicked fires only for a left press whose release stays inside the 100x24 label. (5,500) lies
// far below it.
void TestSmallControls::clickableLabel_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("clicks");
    QTest::newRow("left inside") << int(Qt::LeftButton) << QPoint(5, 5) << 1;
    QTest::newRow("left outside") << int(Qt::LeftButton) << QPoint(5, 500) << 0;
    QTest::newRow("right inside") << int(Qt::RightButton) << QPoint(5, 5) << 0;
}

void TestSmallControls::clickableLabel()
{
    QFETCH(int, button);
    QFETCH(QPoint, release);
    QFETCH(int, clicks);
    ClickableLabel label(QStringLiteral("Clean"));
    label.resize(100, 24);
    QCOMPARE(label.text(), QStringLiteral("Clean"));
    QSignalSpy spy(&label, &ClickableLabel::clicked);
    QTest::mousePress(&label, Qt::MouseButton(button), {}, QPoint(5, 5));
    QTest::mouseRelease(&label, Qt::MouseButton(button), {}, release);
    QCOMPARE(spy.count(), clicks);
}

// The spin box moves the slider at once but delays valuerChange. Both keystrokes give a single
// report, carrying the final 42, no sooner than 250 ms after typing ends.
void TestSmallControls::sliderSpinBoxDebounce()
{
    SliderWidget w(QStringLiteral("Level"));
    w.show();
    QSignalSpy spy(&w, &SliderWidget::valuerChange);
    w.m_spinBox->setFocus();
    // Selecting the current text first makes the typed digits replace the value instead of being
    // appended to it.
    w.m_spinBox->selectAll();
    QTest::keyClicks(w.m_spinBox, QStringLiteral("42"));
    QElapsedTimer sinceTyping;
    sinceTyping.start();
    QCOMPARE(w.m_slider->value(), 42); // the slider follows at once
    QCOMPARE(spy.count(), 0);
    QVERIFY(spy.wait(2000));
    QVERIFY2(sinceTyping.elapsed() >= 250, qPrintable(QString::number(sinceTyping.elapsed())));
    // Waits beyond the debounce again to show that the intermediate "4" never produced a report of
    // its own.
    QTest::qWait(400);
    QCOMPARE(spy.count(), 1); // one report for both keystrokes
    QCOMPARE(spy.at(0).at(0).toInt(), 42);
}

// Dragging keeps the spin box in step with the slider but reports only on release, exactly once.
void TestSmallControls::sliderDragReportsOnRelease()
{
    SliderWidget w(QStringLiteral("Level"));
    w.resize(400, 40);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy spy(&w, &SliderWidget::valuerChange);
    QSlider *s = w.m_slider;
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = s->orientation();
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    opt.sliderPosition = s->value();
    opt.sliderValue = s->value();
    // The handle's place depends on the active style, so it is asked from the style with an option
    // filled from the slider's own range and value.
    const QRect handle = s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s);
    QPoint p = handle.center();
    QTest::mousePress(s, Qt::LeftButton, {}, p);
    for (int i = 0; i < 10; ++i) {
        // Ten moves of 10 px each carry the handle 100 px to the right.
        p.rx() += 10;
        QTest::mouseMove(s, p);
    }
    QVERIFY(s->value() > 0);
    QCOMPARE(w.m_spinBox->value(), s->value()); // the number follows the slider
    QCOMPARE(spy.count(), 0);
    QTest::mouseRelease(s, Qt::LeftButton, {}, p);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), s->value());
    QTest::qWait(400); // the spin box did not start its own report
    QCOMPARE(spy.count(), 1);
}

// Arrow keys move the slider and the spin box by one step yet report nothing. A wheel notch (120
// up) leaves the value unchanged.
void TestSmallControls::sliderKeyboardAndWheelReportNothing()
{
    SliderWidget w(QStringLiteral("Level"));
    w.show();
    QSignalSpy spy(&w, &SliderWidget::valuerChange);
    QTest::keyClick(w.m_slider, Qt::Key_Right);
    QCOMPARE(w.m_slider->value(), 1);
    QCOMPARE(w.m_spinBox->value(), 1);

    QWheelEvent wheel(QPointF(5, 5), w.m_slider->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.m_slider, &wheel);
    QCOMPARE(w.m_slider->value(), 1);
    // Outlasts the spin box's report delay, so a late report from the key step would also be
    // caught.
    QTest::qWait(400);
    QCOMPARE(spy.count(), 0);
}

// Starting at 20..60 and dragging the lower handle towards x 389, the lower value stops at 60. No
// signal fires during the drag, then one rangeChanged(60, 60) comes on release.
void TestSmallControls::rangeLowerStopsAtUpper()
{
    RangeSlider r;
    r.resize(400, 60);
    r.setValues(20, 60);
    QSignalSpy spy(&r, &RangeSlider::rangeChanged);
    QPoint p(r.valueToX(20), 30);
    QTest::mousePress(&r, Qt::LeftButton, {}, p);
    // The 15 px steps carry the pointer far past the upper handle.
    for (int x = p.x(); x < 390; x += 15)
        QTest::mouseMove(&r, QPoint(x, 30));
    QCOMPARE(r.lower(), 60);
    QCOMPARE(r.upper(), 60);
    QCOMPARE(spy.count(), 0);
    QTest::mouseRelease(&r, Qt::LeftButton, {}, QPoint(389, 30));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 60);
    QCOMPARE(spy.at(0).at(1).toInt(), 60);

    // Upper handle dragged left stops at the lower one.
    r.setValues(30, 70);
    // The upper handle, dragged left to x 2, stops at the lower value of 30. Its release adds the
    // second report.
    QTest::mousePress(&r, Qt::LeftButton, {}, QPoint(r.valueToX(70), 30));
    QTest::mouseMove(&r, QPoint(r.valueToX(70) - 100, 30));
    QTest::mouseMove(&r, QPoint(2, 30));
    QTest::mouseRelease(&r, Qt::LeftButton, {}, QPoint(2, 30));
    QCOMPARE(r.lower(), 30);
    QCOMPARE(r.upper(), 30);
    QCOMPARE(spy.count(), 2);
}

// Both handles start at 50. A value of -1 means the moved handle must land on the value under the
// pointer.
void TestSmallControls::rangeCoincidingHandles_data()
{
    QTest::addColumn<int>("pressAt"); // offset from the handles' centre
    QTest::addColumn<int>("moveBy");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    // Moves are relative to the press point; the drag then follows the pointer.
    QTest::newRow("drag left moves lower") << 0 << -60 << -1 << 50;
    QTest::newRow("drag right moves upper") << 0 << 60 << 50 << -1;
    QTest::newRow("wiggle moves neither") << 0 << 2 << 50 << 50;
    // A press 120 px to the right of the handles followed by a rightward move still moves the
    // upper handle to the pointer.
    QTest::newRow("far press, then right") << 120 << 40 << 50 << -1;
}

void TestSmallControls::rangeCoincidingHandles()
{
    QFETCH(int, pressAt);
    QFETCH(int, moveBy);
    QFETCH(int, lower);
    QFETCH(int, upper);
    RangeSlider r;
    r.resize(400, 60);
    r.setValues(50, 50);
    const QPoint press(r.valueToX(50) + pressAt, 30);
    QTest::mousePress(&r, Qt::LeftButton, {}, press);
    // The half-way move picks the handle by its direction, and the second move drags it the rest
    // of the way.
    QTest::mouseMove(&r, press + QPoint(moveBy / 2, 0)); // decides the handle
    QTest::mouseMove(&r, press + QPoint(moveBy, 0));     // drags it
    // The expected value comes from xToValue, so the check does not depend on the pixel scale.
    const int expected = r.xToValue(press.x() + moveBy);
    QCOMPARE(r.lower(), lower < 0 ? expected : lower);
    QCOMPARE(r.upper(), upper < 0 ? expected : upper);
    QVERIFY(r.lower() <= r.upper());
    // The spy is created after the moves, so the count of one shows that only the release reports.
    QSignalSpy spy(&r, &RangeSlider::rangeChanged);
    QTest::mouseRelease(&r, Qt::LeftButton, {}, press + QPoint(moveBy, 0));
    QCOMPARE(spy.count(), 1);
}

// Pressing at 50, between handles at 20 and 80, and then dragging moves neither handle. The
// release still reports the unchanged range once.
void TestSmallControls::rangePressAwayStillReports()
{
    RangeSlider r;
    r.resize(400, 60);
    r.setValues(20, 80);
    QSignalSpy spy(&r, &RangeSlider::rangeChanged);
    const QPoint away(r.valueToX(50), 30);
    QTest::mousePress(&r, Qt::LeftButton, {}, away);
    QTest::mouseMove(&r, away + QPoint(50, 0));
    QTest::mouseRelease(&r, Qt::LeftButton, {}, away + QPoint(50, 0));
    QCOMPARE(r.lower(), 20);
    QCOMPARE(r.upper(), 80);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 20);
    QCOMPARE(spy.at(0).at(1).toInt(), 80);
}

// Each value is clamped into the default 0..100 range on its own, and setValues emits nothing.
void TestSmallControls::rangeSetValuesClampsSilently()
{
    RangeSlider r;
    QSignalSpy spy(&r, &RangeSlider::rangeChanged);
    r.setValues(-5, 300);
    QCOMPARE(r.lower(), 0);
    QCOMPARE(r.upper(), 100);
    r.setValues(70, 10); // no ordering check
    QCOMPARE(r.lower(), 70);
    QCOMPARE(r.upper(), 10);
    QCOMPARE(spy.count(), 0);
}

// At 20 px wide the caption leaves no room for a track. Pressing, moving both ways and painting
// must still end in one report, with both values inside the slider's range.
void TestSmallControls::rangeWithoutRoomDoesNotFault()
{
    RangeSlider r(QStringLiteral("Gain"));
    r.resize(20, 60); // narrower than the caption: no track at all
    r.show();
    QSignalSpy spy(&r, &RangeSlider::rangeChanged);
    const QPoint onHandle(r.valueToX(r.upper()), 30);
    QTest::mousePress(&r, Qt::LeftButton, {}, onHandle);
    QTest::mouseMove(&r, onHandle + QPoint(7, 0));
    QTest::mouseMove(&r, onHandle - QPoint(9, 0));
    QTest::mouseRelease(&r, Qt::LeftButton, {}, onHandle);
    (void)r.grab();
    QCOMPARE(spy.count(), 1);
    QVERIFY(r.lower() >= r.minimum() && r.upper() <= r.maximum());
}

// Between the handles the track is orange. The probe right of the upper handle, half-way from 10
// px past it to x 395, is track grey 100. The lower handle itself is also orange.
void TestSmallControls::rangePaintsSelection()
{
    RangeSlider r;
    r.resize(400, 60);
    r.setValues(20, 80);
    const QImage img = grabImage(&r);
    const int mid = (r.valueToX(20) + r.valueToX(80)) / 2;
    QVERIFY2(near(img.pixelColor(mid, 30), kOrange), qPrintable(describe(img.pixelColor(mid, 30))));
    const int outside = (r.valueToX(80) + 10 + 395) / 2;
    QVERIFY2(near(img.pixelColor(outside, 30), QColor(100, 100, 100)),
             qPrintable(describe(img.pixelColor(outside, 30))));
    QVERIFY(near(img.pixelColor(r.valueToX(20), 30), kOrange)); // handle
}

// The track starts at left + 10 and is 400 - left - 30 long, where left is the caption width plus
// 20 once painted and 10 before that.
void TestSmallControls::rangeTrackStartsAfterCaptionOncePainted()
{
    RangeSlider r(QStringLiteral("Gain"));
    r.resize(400, 60);
    // Until the first paint the caption has not been measured: the track starts 10 in.
    QCOMPARE(r.valueToX(0), 10 + 10);
    // Before painting, the track length is 400 - 10 - 30 = 360, so the maximum maps to x 380.
    QCOMPARE(r.valueToX(100), 10 + 10 + (400 - 10 - 30));

    (void)r.grab();
    // The caption is measured with the widget's own font, the same width the painted layout uses.
    const int left = QFontMetrics(r.font()).horizontalAdvance(QStringLiteral("Gain")) + 20;
    const int track = 400 - left - 30;
    QCOMPARE(r.valueToX(0), left + 10);
    QCOMPARE(r.valueToX(100), left + 10 + track);
    QCOMPARE(r.valueToX(30), left + 10 + 30 * track / 100);
    // The integer division shows in the result: with a track of 320, x at half the track gives 160
    // * 100 / 320 = 50, while with 321 it gives 49.
    QCOMPARE(r.xToValue(left + 10 + track / 2), (track / 2) * 100 / track);
}

// The panel is black inside with a light grey edge. Its corner pixel at (1,1) is not black because
// the corners are rounded.
void TestSmallControls::centerWidgetPaintsRoundedPanel()
{
    CenterWidget w;
    w.resize(200, 100);
    const QImage img = grabImage(&w);
    QVERIFY(near(img.pixelColor(100, 50), Qt::black, 2));
    QVERIFY(near(img.pixelColor(100, 0), QColor(Qt::lightGray), 40)); // border
    QVERIFY(!near(img.pixelColor(1, 1), Qt::black, 2));              // rounded corner left open
}

// QTEST_MAIN supplies main and runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSmallControls)
#include "tst_smallcontrols.moc"
