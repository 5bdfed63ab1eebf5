// The drum step cell: value clamping, the two mouse modes, painting and the
// play animation.

#include "drum/drumblock.h"
#include "drumtesting.h"

#include <QSignalSpy>
#include <QTimerEvent>
#include <QtTest>

using namespace DrumTesting;

namespace {
// Row colour for every test cell; the fill, line and animation checks compare rendered pixels
// against it with near(), so blending is tolerated.
const QColor kRowColor(11, 244, 244);

// A shown 50 x 50 cell in its row colour, numbered 77.
struct Cell
{
    // Parent of the cell; showing it gives the cell a real size, and destroying it deletes the
    // cell with it.
    QWidget parent;
    DrumBlock *cell;
    explicit Cell(int value, bool fine = false)
    {
        // Owned by parent through Qt's parent link, so Cell needs no destructor.
        cell = new DrumBlock(&parent);
        // Index 77 is what progressChange reports as its second argument in the spy checks below.
        cell->setIndex(77);
        cell->setColor(kRowColor);
        cell->setGeometry(10, 10, 50, 50);
        // setProgress clamps into 0..15 and emits nothing, so the starting value can be any int.
        cell->setProgress(value);
        cell->setIsStep(fine);
        parent.resize(100, 100);
        parent.show();
    }
};

// Sends one timer event that carries the cell's own animation timer id, advancing the animation a
// single frame without waiting for a real timer.
void tick(DrumBlock *cell)
{
    QTimerEvent e(cell->animTimerId());
    QApplication::sendEvent(cell, &e);
}
} // namespace

class TstDrumBlock : public QObject
{
    Q_OBJECT
private slots:
    void startsAtTwelveWithNoSize();
    void setProgressClamps_data();
    void setProgressClamps();
    void quickClickToggles_data();
    void quickClickToggles();
    void finePressOnSilentCellIgnored();
    void fineDragAnnouncesOnRelease_data();
    void fineDragAnnouncesOnRelease();
    void fineLineHeight_data();
    void fineLineHeight();
    void fillColours_data();
    void fillColours();
    void animationShrinksAndEnds();
};

// With 40 x 30 geometry, both hints report 60 x 30 and animStart reports 30, although the width is
// 40.
void TstDrumBlock::startsAtTwelveWithNoSize()
{
    QWidget parent;
    DrumBlock cell(&parent);
    QCOMPARE(cell.progress(), 12);
    QCOMPARE(cell.maxProgress(), 15);
    QVERIFY(!cell.isStep());
    QVERIFY(!cell.isBanned());
    QCOMPARE(cell.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(cell.sizeHint(), QSize(0, 0));

    cell.setGeometry(0, 0, 40, 30);
    parent.show();
    QCOMPARE(cell.sizeHint(), QSize(60, 30));
    QCOMPARE(cell.minimumSizeHint(), QSize(60, 30));
    QCOMPARE(cell.animStart(), 30);
}

// Values are clamped to 0..15: -5 keeps 0 and 40 keeps 15.
void TstDrumBlock::setProgressClamps_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("kept");
    QTest::newRow("below 0") << -5 << 0;
    QTest::newRow("above 15") << 40 << 15;
    QTest::newRow("in range") << 7 << 7;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("15") << 15 << 15;
}

// setProgress emits no progressChange; only a mouse release does.
void TstDrumBlock::setProgressClamps()
{
    QFETCH(int, value);
    QFETCH(int, kept);
    Cell c(3);
    QSignalSpy spy(c.cell, &DrumBlock::progressChange);
    c.cell->setProgress(value);
    QCOMPARE(c.cell->progress(), kept);
    QCOMPARE(spy.count(), 0);
}

// Quick mode turns any lit value off and a silent cell on at 12, and a ban does not block the
// toggle.
void TstDrumBlock::quickClickToggles_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("ban");
    QTest::addColumn<int>("after");
    QTest::newRow("5 goes off") << 5 << false << 0;
    QTest::newRow("0 goes to 12") << 0 << false << 12;
    QTest::newRow("15 goes off") << 15 << false << 0;
    QTest::newRow("banned cell still toggles") << 0 << true << 12;
}

void TstDrumBlock::quickClickToggles()
{
    QFETCH(int, start);
    QFETCH(bool, ban);
    QFETCH(int, after);
    Cell c(start);
    c.cell->setBan(ban);
    QSignalSpy spy(c.cell, &DrumBlock::progressChange);

    // Neither the press nor a move changes anything in quick mode.
    press(c.cell, QPoint(25, 5));
    move(c.cell, QPoint(25, 45));
    QCOMPARE(c.cell->progress(), start);
    QCOMPARE(spy.count(), 0);

    // The release alone decides the new value and emits progressChange once with (value, index).
    release(c.cell, QPoint(25, 45));
    QCOMPARE(c.cell->progress(), after);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), (QList<QVariant>{after, 77}));
}

// In fine mode a press on a cell at 0 is refused, so the later move and release have no press to
// act on.
void TstDrumBlock::finePressOnSilentCellIgnored()
{
    Cell c(0, true);
    QSignalSpy spy(c.cell, &DrumBlock::progressChange);
    press(c.cell, QPoint(25, 25));
    QCOMPARE(c.cell->progress(), 0);
    // A drag that began without an accepted press shows nothing either.
    move(c.cell, QPoint(25, 5));
    QCOMPARE(c.cell->progress(), 0);
    release(c.cell, QPoint(25, 5));
    QCOMPARE(c.cell->progress(), 0);
    QCOMPARE(spy.count(), 0);

    // A release with no press at all is ignored in fine mode as well.
    Cell lit(6, true);
    QSignalSpy litSpy(lit.cell, &DrumBlock::progressChange);
    // Without a press the release has nothing to complete, even on a lit cell.
    release(lit.cell, QPoint(25, 0));
    QCOMPARE(lit.cell->progress(), 6);
    QCOMPARE(litSpy.count(), 0);
}

// A fine value is (50 - y) x 15 / 50, truncated and clamped to 0..15: y 10 gives 40 x 15 / 50 =
// 12, y -20 gives 21 and is kept at 15, y 47 gives 0.9 and truncates to 0, and y 70 gives -6 and
// is kept at 0.
void TstDrumBlock::fineDragAnnouncesOnRelease_data()
{
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("announced");
    QTest::newRow("20 px above the cell") << QPoint(25, -20) << 15;
    QTest::newRow("top edge") << QPoint(25, 0) << 15;
    QTest::newRow("y 10") << QPoint(25, 10) << 12;
    QTest::newRow("bottom edge") << QPoint(25, 50) << 0;
    QTest::newRow("below the cell") << QPoint(25, 70) << 0;
    QTest::newRow("y 47 truncates to 0") << QPoint(25, 47) << 0;
}

void TstDrumBlock::fineDragAnnouncesOnRelease()
{
    QFETCH(QPoint, releaseAt);
    QFETCH(int, announced);
    Cell c(5, true);
    QSignalSpy spy(c.cell, &DrumBlock::progressChange);

    press(c.cell, QPoint(25, 25)); // (50 - 25) x 15 / 50 = 7.5
    QCOMPARE(c.cell->progress(), 7);
    // (50 - 40) x 15 / 50 = 3; a move shows the value but emits nothing until release.
    move(c.cell, QPoint(25, 40));  // 3, shown but not announced
    QCOMPARE(c.cell->progress(), 3);
    QCOMPARE(spy.count(), 0);

    release(c.cell, releaseAt);
    QCOMPARE(c.cell->progress(), announced);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), (QList<QVariant>{announced, 77}));

    // The press is spent: a second release announces nothing.
    release(c.cell, QPoint(25, 0));
    QCOMPARE(spy.count(), 1);
}

// The white line sits higher as the value rises: 15 puts it at y 1, 12 at y 11 and 1 at y 47.
void TstDrumBlock::fineLineHeight_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("lineY");
    QTest::newRow("12") << 12 << 11;
    QTest::newRow("15") << 15 << 1;
    QTest::newRow("1") << 1 << 47;
}

void TstDrumBlock::fineLineHeight()
{
    QFETCH(int, value);
    QFETCH(int, lineY);
    const QColor white(255, 255, 255);

    Cell fine(value, true);
    QImage img = renderOverBlack(fine.cell);
    QCOMPARE(img.pixelColor(25, lineY), white);
    // Three pixels wide, and only there.
    const int away = lineY > 25 ? lineY - 4 : lineY + 4;
    QVERIFY2(near(img.pixelColor(25, away), kRowColor), qPrintable(img.pixelColor(25, away).name()));

    // Quick mode draws no line, nor does a banned cell.
    Cell quick(value, false);
    QVERIFY(near(renderOverBlack(quick.cell).pixelColor(25, lineY), kRowColor));
    fine.cell->setBan(true);
    // A banned cell's grey fill covers the line's row as well.
    QVERIFY(near(renderOverBlack(fine.cell).pixelColor(25, lineY), QColor(90, 90, 90)));
}

// Silent cells draw at half opacity over black: 11 / 2 rounds to 6 and 244 / 2 is 122.
void TstDrumBlock::fillColours_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("ban");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("lit") << 9 << false << kRowColor;
    // Half opacity over black.
    QTest::newRow("silent is dim") << 0 << false << QColor(6, 122, 122);
    QTest::newRow("banned lit is grey") << 9 << true << QColor(90, 90, 90);
    QTest::newRow("banned silent is grey") << 0 << true << QColor(90, 90, 90);
}

void TstDrumBlock::fillColours()
{
    QFETCH(int, value);
    QFETCH(bool, ban);
    QFETCH(QColor, expected);
    Cell c(value, true);
    c.cell->setBan(ban);
    const QImage img = renderOverBlack(c.cell);
    // Samples near the left edge, in the bottom-right corner and in the middle, so the whole fill
    // must match.
    for (const QPoint p : {QPoint(2, 40), QPoint(47, 47), QPoint(25, 30)})
        QVERIFY2(near(img.pixelColor(p), expected), qPrintable(img.pixelColor(p).name()));
}

// playAnimation starts a timer whose size begins at the cell's 50 and shrinks 20 pixels over 10
// ticks; after 15 more ticks the timer is gone and the size is back at 50.
void TstDrumBlock::animationShrinksAndEnds()
{
    Cell c(9);
    QCOMPARE(c.cell->animTimerId(), 0);
    QVERIFY(near(renderOverBlack(c.cell).pixelColor(25, 25), kRowColor));

    c.cell->playAnimation();
    QVERIFY(c.cell->animTimerId() != 0);
    QCOMPARE(c.cell->animSize(), 50);
    // Full size hides the square.
    QVERIFY(near(renderOverBlack(c.cell).pixelColor(25, 25), kRowColor));

    // Ticks of another timer change nothing.
    QTimerEvent other(c.cell->animTimerId() + 1000);
    QApplication::sendEvent(c.cell, &other);
    QCOMPARE(c.cell->animSize(), 50);

    for (int i = 0; i < 10; ++i)
        tick(c.cell);
    // A 30-pixel square centred in 50 starts at (50 - 30) / 2 = 10 and ends at 39, so pixels 9 and
    // 40 still show the row colour.
    QCOMPARE(c.cell->animSize(), 30); // a centred white square of 30 at (10, 10)
    QImage img = renderOverBlack(c.cell);
    QCOMPARE(img.pixelColor(10, 10), QColor(Qt::white));
    QCOMPARE(img.pixelColor(39, 39), QColor(Qt::white));
    QVERIFY(near(img.pixelColor(9, 9), kRowColor));
    QVERIFY(near(img.pixelColor(40, 40), kRowColor));

    for (int i = 0; i < 15; ++i)
        tick(c.cell);
    // By now the animation has stopped itself: no timer id and full size again.
    QCOMPARE(c.cell->animTimerId(), 0);
    QCOMPARE(c.cell->animSize(), 50);
    QVERIFY(near(renderOverBlack(c.cell).pixelColor(25, 25), kRowColor));
}

QTEST_MAIN(TstDrumBlock)
#include "tst_drumblock.moc"
