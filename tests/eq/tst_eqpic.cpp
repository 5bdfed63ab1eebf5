// The EQ curve widget: its axis and block geometry, dragging with clamps and
// the one signal per release, the drawn curve against a model of the filters,
// and sizes or values the plot cannot show.

#include "eqreference.h"
#include "views/common/eq/eqpic.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>

namespace {

// 1080 x 457 gives a plot 1000 wide, rows of 8 pixels: plot (20,20)-(1019,419),
// zero line at 220, block centre line at 219, 320/36 pixels per dB.
const int kW = 1080;
const int kH = 457;

struct Fixture
{
    t_eq_para *para = nullptr;
    EQPic pic;

    explicit Fixture(int bands = 4, int w = kW, int h = kH) : pic(para, bands)
    {
        // A flat curve: both cuts at their "off" ends, bands at 0 dB.
        para->lcHz = 19;
        para->hcHz = 20001;
        const uint16_t hz[4] = {100, 500, 2000, 8000};
        for (int i = 0; i < bands; ++i) {
            para->hz[i] = hz[i % 4];
            para->q[i] = 7;
            para->db[i] = 0;
        }
        pic.resize(w, h);
        pic.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pic));
        pic.setEQ();
    }

    const DragBlock &block(int i) const { return pic.blocks().at(i); }
    int centreY() const { return (pic.plotRect().top() + pic.plotRect().top() + 50 * pic.rowHeight() - 1) / 2; }
};

void mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    const Qt::MouseButton which = type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), which, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void press(QWidget *w, QPoint p, Qt::MouseButton b = Qt::LeftButton) { mouse(w, QEvent::MouseButtonPress, p, b); }
void move(QWidget *w, QPoint p) { mouse(w, QEvent::MouseMove, p); }
void release(QWidget *w, QPoint p, Qt::MouseButton b = Qt::LeftButton) { mouse(w, QEvent::MouseButtonRelease, p, b); }

// Drags block i by its centre to pos and lets go.
void drag(EQPic &pic, int i, QPoint to)
{
    const QPoint from = pic.blocks().at(i).rect.center();
    press(&pic, from);
    move(&pic, (from + to) / 2);
    move(&pic, to);
    release(&pic, to);
}

struct Spies
{
    QSignalSpy peak, lc, hc;
    explicit Spies(EQPic *p)
        : peak(p, &EQPic::peakChange), lc(p, &EQPic::lcChange), hc(p, &EQPic::hcChange)
    {
    }
    int total() const { return peak.count() + lc.count() + hc.count(); }
};

// The frequency a block corner writes, by the axis formula in double.
double hzAtCorner(int left, int plotWidth) { return 10.0 * std::pow(2400.0, double(left - 20 + 9) / plotWidth); }

} // namespace

class TestEqPic : public QObject
{
    Q_OBJECT
private slots:
    void pixelOffsets_data();
    void pixelOffsets();
    void geometry();
    void blockFollowsValues_data();
    void blockFollowsValues();
    void dragGainClamps_data();
    void dragGainClamps();
    void lowCutDragEnds_data();
    void lowCutDragEnds();
    void highCutDragEnds();
    void oneSignalPerRelease();
    void clickWithoutMoveReportsUnchangedValues();
    void pressOutsideBlocksDoesNothing();
    void lowerIndexWinsOnOverlap_data();
    void lowerIndexWinsOnOverlap();
    void curveFollowsFilters();
    void bandWithZeroQIsLeftOut();
    void curveWithoutValuesIsNotDrawn();
    void paintsCurveAndBlocks();
    void gridAndTicks_data();
    void gridAndTicks();
    void labelsSitOnTheirMarks();
    void setEqBeforeLayoutIsIgnored();
    void tooSmallDrawsNothing();
    void resizeDuringDrag();
    void shrinkDuringDragStillReports();
    void setHzDbByFilterNumber_data();
    void setHzDbByFilterNumber();
};

void TestEqPic::pixelOffsets_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<int>("px");
    QTest::newRow("10 Hz") << 10.0 << 0;
    QTest::newRow("20 Hz") << 20.0 << 89;
    QTest::newRow("100 Hz") << 100.0 << 295;
    QTest::newRow("1 kHz") << 1000.0 << 591;
    QTest::newRow("20 kHz") << 20000.0 << 976;
}

void TestEqPic::pixelOffsets()
{
    QFETCH(double, hz);
    QFETCH(int, px);
    Fixture f;
    QCOMPARE(f.pic.plotWidth(), 1000);
    QCOMPARE(f.pic.getPxByHz(hz), px);
    // The grid's vertical lines stand on those offsets too.
    QCOMPARE(f.pic.getHzByPx(0), uint16_t(10));
    QVERIFY(std::abs(int(f.pic.getHzByPx(1000)) - 24000) <= 2);
}

void TestEqPic::geometry()
{
    Fixture f(4);
    QVERIFY(f.pic.isReady());
    QCOMPARE(f.pic.plotRect(), QRect(20, 20, 1000, 400));
    QCOMPARE(f.pic.rowHeight(), 8);
    QCOMPARE(f.pic.zeroLine(), QLine(20, 220, 1019, 220));
    QCOMPARE(f.pic.dbScale(), 320.0 / 36.0);

    const QStringList labels = {"LC", "1", "2", "3", "4", "HC"};
    QCOMPARE(f.pic.blocks().size(), labels.size());
    for (int i = 0; i < labels.size(); ++i) {
        const DragBlock &b = f.block(i);
        QCOMPARE(b.label, labels[i]);
        QCOMPARE(b.index, i);
        QCOMPARE(b.rect.size(), QSize(14, 14));
        QCOMPARE(b.hasDb, i >= 1 && i <= 4);
    }
    // Limits are for the block's centre, stored for its corner.
    const DragBlock &lc = f.block(0);
    QCOMPARE(lc.hz, &f.para->lcHz);
    QCOMPARE(lc.xMin, 20 + f.pic.getPxByHz(19) - 7);
    QCOMPARE(lc.xMax, 20 + f.pic.getPxByHz(200) - 7);
    QCOMPARE(lc.yMin, 213);
    QCOMPARE(lc.yMax, 213);
    QCOMPARE(int(lc.minHz), 19);
    QCOMPARE(int(lc.maxHz), 200);
    const DragBlock &b3 = f.block(3);
    QCOMPARE(b3.hz, &f.para->hz[2]);
    QCOMPARE(b3.db, &f.para->db[2]);
    QCOMPARE(b3.xMin, 20 + 89 - 7);
    QCOMPARE(b3.xMax, 20 + 976 - 7);
    QCOMPARE(b3.yMin, 20 + 40 - 7);
    QCOMPARE(b3.yMax, 20 + 360 - 7);
    const DragBlock &hc = f.block(5);
    QCOMPARE(hc.hz, &f.para->hcHz);
    QCOMPARE(hc.xMin, 20 + f.pic.getPxByHz(4000) - 7);
    QCOMPARE(hc.xMax, 20 + 976 - 7);
    QCOMPARE(int(hc.maxHz), 20001);

    QCOMPARE(f.pic.curve().size(), 1000);
    QCOMPARE(f.pic.curve().first().x(), 20);
    QCOMPARE(f.pic.curve().last().x(), 1019);
}

void TestEqPic::blockFollowsValues_data()
{
    QTest::addColumn<int>("hz");
    QTest::addColumn<int>("db");
    QTest::addColumn<int>("centreY");
    // The blocks' 0 dB line is 219, a pixel above the zero line: +18 dB
    // reaches major row 1 (y 60, clamped there), -18 dB ends at 379, one short
    // of row 9; only the clamp puts a block on row 9 itself.
    QTest::newRow("+18 dB") << 1000 << 18 << 60;
    QTest::newRow("-18 dB") << 1000 << -18 << 379;
    QTest::newRow("0 dB") << 1000 << 0 << 219;
    QTest::newRow("+6 dB") << 2000 << 6 << 165;
    QTest::newRow("beyond +18 stops on row 1") << 500 << 40 << 60;
    QTest::newRow("beyond -18 stops on row 9") << 500 << -100 << 380;
    QTest::newRow("below 20 Hz stops at 20 Hz") << 5 << 0 << 219;
}

void TestEqPic::blockFollowsValues()
{
    QFETCH(int, hz);
    QFETCH(int, db);
    QFETCH(int, centreY);
    Fixture f;
    f.para->hz[1] = uint16_t(hz);
    f.para->db[1] = int8_t(db);
    f.pic.setEQ();
    const QRect r = f.block(2).rect;
    QCOMPARE(r.top() + 7, centreY);
    QCOMPARE(r.left() + 7, 20 + f.pic.getPxByHz(qMax(hz, 20)));
}

void TestEqPic::dragGainClamps_data()
{
    QTest::addColumn<int>("cornerY");  // where the drag puts the square's top
    QTest::addColumn<int>("db");
    QTest::newRow("far above row 1") << -500 << 18;
    QTest::newRow("far below row 9") << 2000 << -18;
    // (219 - 123 - 6) / (320 / 36) = 10.1
    QTest::newRow("part way up") << 123 << 10;
    // (219 - 300 - 6) / (320 / 36) = -9.8
    QTest::newRow("part way down") << 300 << -9;
}

void TestEqPic::dragGainClamps()
{
    QFETCH(int, cornerY);
    QFETCH(int, db);
    Fixture f;
    Spies s(&f.pic);
    const int x = f.block(2).rect.center().x();
    // The pointer holds the square 6 pixels in from its corner.
    drag(f.pic, 2, QPoint(x, cornerY + 6));
    QCOMPARE(s.total(), 1);
    QCOMPARE(s.peak.count(), 1);
    const QList<QVariant> args = s.peak.takeFirst();
    QCOMPARE(args.at(1).value<int8_t>(), int8_t(db));
    QCOMPARE(args.at(2).toInt(), 1);
    QCOMPARE(f.para->db[1], int8_t(db));
    // The corner stays within rows 1 to 9.
    QVERIFY(f.block(2).rect.top() >= f.block(2).yMin && f.block(2).rect.top() <= f.block(2).yMax);
    // A vertical drag still writes the frequency under the corner (+9, not +7).
    const double want = hzAtCorner(f.block(2).rect.left(), 1000);
    QVERIFY2(std::abs(args.at(0).value<uint16_t>() - want) <= 1.0, qPrintable(QString::number(want)));
    QCOMPARE(f.para->hz[1], args.at(0).value<uint16_t>());
}

void TestEqPic::lowCutDragEnds_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("plot 1000") << 1080;
    QTest::newRow("plot 1070") << 1150;
    QTest::newRow("plot 304") << 384;
}

void TestEqPic::lowCutDragEnds()
{
    QFETCH(int, width);
    Fixture f(4, width, kH);
    f.para->lcHz = 100;
    f.pic.setEQ();
    Spies s(&f.pic);

    drag(f.pic, 0, QPoint(-1000, 0));
    QCOMPARE(s.lc.count(), 1);
    QCOMPARE(s.lc.takeFirst().at(0).value<uint16_t>(), uint16_t(19));
    QCOMPARE(f.para->lcHz, uint16_t(19));
    // Below 20 Hz the low cut is off: with everything else flat the curve is
    // flat at its first point too.
    QCOMPARE(f.pic.curve().first().y(), f.centreY());

    drag(f.pic, 0, QPoint(5000, 5000));
    QCOMPARE(s.lc.count(), 1);
    const uint16_t hz = s.lc.takeFirst().at(0).value<uint16_t>();
    QVERIFY2(hz <= 200 && hz >= 180, qPrintable(QString::number(hz)));
    QCOMPARE(f.block(0).rect.left(), f.block(0).xMax);
    QCOMPARE(f.block(0).rect.top(), f.block(0).yMin);  // it never leaves the zero line
    QVERIFY(f.pic.curve().first().y() > f.centreY() + 10);
    QCOMPARE(s.total(), 0);
}

void TestEqPic::highCutDragEnds()
{
    Fixture f;
    f.para->hcHz = 10000;
    f.pic.setEQ();
    QVERIFY(f.pic.curve().last().y() > f.centreY() + 10);
    Spies s(&f.pic);

    drag(f.pic, 5, QPoint(5000, -300));
    QCOMPARE(s.hc.count(), 1);
    QCOMPARE(s.hc.takeFirst().at(0).value<uint16_t>(), uint16_t(20001));
    QCOMPARE(f.para->hcHz, uint16_t(20001));
    // Above 20 kHz the high cut is off.
    QCOMPARE(f.pic.curve().last().y(), f.centreY());

    drag(f.pic, 5, QPoint(-5000, 0));
    const uint16_t hz = s.hc.takeFirst().at(0).value<uint16_t>();
    QVERIFY2(hz >= 4000 && hz < 4200, qPrintable(QString::number(hz)));
    QCOMPARE(s.total(), 0);
}

void TestEqPic::oneSignalPerRelease()
{
    Fixture f;
    Spies s(&f.pic);
    const QPoint from = f.block(3).rect.center();
    press(&f.pic, from);
    for (int i = 1; i <= 20; ++i) {
        move(&f.pic, from + QPoint(7 * i, -3 * i));
        QCOMPARE(s.total(), 0);
    }
    QVERIFY(f.pic.isDragging());
    // The record follows the drag before any signal.
    QVERIFY(f.para->hz[2] > 2000);
    QVERIFY(f.para->db[2] > 0);
    release(&f.pic, from + QPoint(140, -60));
    QCOMPARE(s.total(), 1);
    QCOMPARE(s.peak.count(), 1);
    const QList<QVariant> args = s.peak.first();
    QCOMPARE(args.at(0).value<uint16_t>(), f.para->hz[2]);
    QCOMPARE(args.at(1).value<int8_t>(), f.para->db[2]);
    QCOMPARE(args.at(2).toInt(), 2);
    QVERIFY(!f.pic.isDragging());
    // Moves and a second release after it report nothing.
    move(&f.pic, from);
    release(&f.pic, from);
    QCOMPARE(s.total(), 1);
}

void TestEqPic::clickWithoutMoveReportsUnchangedValues()
{
    Fixture f;
    f.para->db[3] = -7;
    f.pic.setEQ();
    Spies s(&f.pic);
    const QPoint at = f.block(4).rect.center();
    press(&f.pic, at, Qt::RightButton);  // any button drags
    release(&f.pic, at, Qt::RightButton);
    QCOMPARE(s.total(), 1);
    const QList<QVariant> args = s.peak.first();
    QCOMPARE(args.at(0).value<uint16_t>(), uint16_t(8000));
    QCOMPARE(args.at(1).value<int8_t>(), int8_t(-7));
    QCOMPARE(args.at(2).toInt(), 3);
}

void TestEqPic::pressOutsideBlocksDoesNothing()
{
    Fixture f;
    Spies s(&f.pic);
    const QPoint empty(700, 400);
    for (const DragBlock &b : f.pic.blocks())
        QVERIFY(!b.rect.contains(empty));
    press(&f.pic, empty);
    QVERIFY(!f.pic.isDragging());
    move(&f.pic, QPoint(20, 20));
    release(&f.pic, QPoint(20, 20));
    QCOMPARE(s.total(), 0);
    QCOMPARE(f.para->hz[0], uint16_t(100));
}

void TestEqPic::lowerIndexWinsOnOverlap_data()
{
    QTest::addColumn<int>("first");   // block expected to move
    QTest::addColumn<int>("second");  // block under it that must stay
    QTest::addColumn<int>("hz");      // both put on this frequency at 0 dB
    QTest::newRow("low cut over band 1") << 0 << 1 << 150;
    QTest::newRow("band 1 over band 2") << 1 << 2 << 700;
    QTest::newRow("band 4 over high cut") << 4 << 5 << 4500;
}

void TestEqPic::lowerIndexWinsOnOverlap()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, hz);
    Fixture f;
    uint16_t *slot[6] = {&f.para->lcHz, &f.para->hz[0], &f.para->hz[1], &f.para->hz[2], &f.para->hz[3],
                         &f.para->hcHz};
    *slot[first] = *slot[second] = uint16_t(hz);
    f.pic.setEQ();
    const QRect a = f.block(first).rect, b = f.block(second).rect;
    const QRect both = a.intersected(b);
    QVERIFY2(both.width() > 4 && both.height() > 4, "blocks must overlap");
    Spies s(&f.pic);
    const QPoint at = both.center();
    press(&f.pic, at);
    move(&f.pic, at + QPoint(25, -40));
    release(&f.pic, at + QPoint(25, -40));
    QCOMPARE(s.total(), 1);
    if (first == 0)
        QCOMPARE(s.lc.count(), 1);
    else
        QCOMPARE(s.peak.first().at(2).toInt(), first - 1);
    QCOMPARE(f.block(second).rect, b);
    QCOMPARE(f.block(first).rect.left(), a.left() + 25);
}

void TestEqPic::curveFollowsFilters()
{
    Fixture f;
    f.para->lcHz = 80;
    f.para->hcHz = 12000;
    const uint16_t hz[4] = {150, 1000, 3000, 6000};
    const uint8_t q[4] = {10, 7, 30, 5};
    const int8_t db[4] = {-6, 6, 12, -9};
    eqref::Chain model;
    model.filters.push_back(eqref::lowCut(80, 48000));
    for (int i = 0; i < 4; ++i) {
        f.para->hz[i] = hz[i], f.para->q[i] = q[i], f.para->db[i] = db[i];
        model.filters.push_back(eqref::peak(hz[i], q[i] / 10.0, db[i], 48000));
    }
    model.filters.push_back(eqref::highCut(12000, 48000));
    f.pic.setEQ();
    const double scale = f.pic.dbScale();
    int compared = 0;
    for (int k = 0; k < 1000; ++k) {
        const double fk = 10.0 * std::pow(2400.0, k / 1000.0);
        if (fk < 150)
            continue;  // the low cut's deep end is only close in single precision
        const double want = f.centreY() - model.db(fk, 48000) * scale;
        const QPoint p = f.pic.curve().at(k);
        QCOMPARE(p.x(), 20 + k);
        if (want <= 20 || want >= 419)
            continue;  // off the plot
        // y is truncated, and single precision adds a little.
        QVERIFY2(std::abs(p.y() - want) <= 1.2,
                 qPrintable(QStringLiteral("column %1: %2, want %3").arg(k).arg(p.y()).arg(want)));
        ++compared;
    }
    QVERIFY(compared > 600);
}

// Q 0 has no filter: the band is left out, whatever its gain, and the rest
// of the curve still shows.
void TestEqPic::bandWithZeroQIsLeftOut()
{
    Fixture f;
    f.para->db[0] = 9;
    f.para->q[2] = 0;
    f.para->db[2] = 0;
    f.pic.setEQ();
    const QList<QPoint> gainless = f.pic.curve();
    f.para->db[2] = 12;
    f.pic.setEQ();
    QCOMPARE(f.pic.curve(), gainless);
    // Band 1 at 100 Hz is still raised; 2 kHz, where band 3 sits, is flat.
    QVERIFY(gainless.at(f.pic.getPxByHz(100)).y() < f.centreY() - 60);
    QVERIFY(std::abs(gainless.at(f.pic.getPxByHz(2000)).y() - f.centreY()) <= 1);
}

// A record of zeros (a high cut at 0 Hz) has no finite response: nothing may
// be drawn, and nothing may be cast from infinity.
void TestEqPic::curveWithoutValuesIsNotDrawn()
{
    t_eq_para *para = nullptr;
    EQPic pic(para, 4);
    QCOMPARE(para->hcHz, uint16_t(0));
    pic.resize(kW, kH);
    pic.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pic));
    const int top = pic.plotRect().top(), bottom = pic.plotRect().bottom();
    QCOMPARE(pic.curve().size(), 1000);
    for (const QPoint &p : pic.curve())
        QVERIFY(p.y() <= top || p.y() >= bottom);
    const QImage img = pic.grab().toImage();
    QVERIFY(!img.isNull());
}

// Whether an accent-coloured line (antialiased, so maybe spread over two
// pixels) crosses column x within a pixel of y.
static bool accentNear(const QImage &img, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy) {
        const QColor c(img.pixel(x, y + dy));
        if (c.red() >= 100 && c.green() >= 60 && c.blue() < 60)
            return true;
    }
    return false;
}

void TestEqPic::paintsCurveAndBlocks()
{
    Fixture f;
    f.para->db[1] = 10;
    f.para->hz[1] = 1000;
    f.pic.setEQ();
    QImage img = f.pic.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(img.size(), QSize(kW, kH));
    // Every block's square is white.
    for (const DragBlock &b : f.pic.blocks())
        QCOMPARE(QColor(img.pixel(b.rect.center())), QColor(Qt::white));
    // The frame is grey outside the plot, the plot black away from lines.
    QCOMPARE(QColor(img.pixel(10, 300)), QColor(60, 60, 60));
    // Column 600 (about 1.1 kHz) lies between grid lines, under the raised band.
    const QPoint onCurve = f.pic.curve().at(600);
    QVERIFY(onCurve.y() < f.centreY() - 60);
    QCOMPARE(QColor(img.pixel(onCurve.x(), 103)), QColor(Qt::black));
    QVERIFY(accentNear(img, onCurve.x(), onCurve.y()));

    // Flatten the band: the curve leaves that spot, which turns black.
    f.para->db[1] = 0;
    f.pic.setEQ();
    img = f.pic.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!accentNear(img, onCurve.x(), onCurve.y()));
    QCOMPARE(QColor(img.pixel(onCurve.x(), onCurve.y())), QColor(Qt::black));
    QVERIFY(accentNear(img, onCurve.x(), f.centreY()));
}

namespace {

enum class Mark { Nothing, Minor, Major, Accent };

// What is drawn across a line at `at`: the three pixels across it (a 1-pixel
// line may be spread over two by antialiasing), summed so that a major line
// tells itself from a minor one however it is spread.
Mark markAt(const QImage &img, QPoint at, bool vertical, const QRect &plot)
{
    int red = 0, accent = 0;
    for (int d = -1; d <= 1; ++d) {
        const QColor c(img.pixel(vertical ? at + QPoint(d, 0) : at + QPoint(0, d)));
        red += c.red();
        accent = qMax(accent, c.red() - c.blue());
    }
    if (!plot.contains(at))
        return accent >= 30 ? Mark::Accent : Mark::Nothing;  // on the grey frame, even half covered
    if (red == 0)
        return Mark::Nothing;
    if (red >= 45 && red <= 75)
        return Mark::Minor;
    if (red >= 100 && red <= 150)
        return Mark::Major;
    return Mark::Accent;
}

// The extent of ink within a box: accent-coloured text on the grey frame, or
// white text on the black plot (nothing else drawn there has blue in it).
QRect inkIn(const QImage &img, const QRect &box, bool white = false)
{
    QRect ink;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c(img.pixel(x, y));
            if (white ? c.blue() >= 100 : c.red() - c.blue() >= 60)
                ink |= QRect(x, y, 1, 1);
        }
    return ink;
}

} // namespace

Q_DECLARE_METATYPE(Mark)

// Plot 1000 x 400, rows of 8: major rows every 40 pixels, a tick on every row.
void TestEqPic::gridAndTicks_data()
{
    QTest::addColumn<int>("hz");        // > 0: x of that frequency's line, else x given in `x`
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("vertical");  // the line runs up and down
    QTest::addColumn<Mark>("mark");
    // Vertical lines, looked at between two rows (y 120).
    for (int hz : {30, 100, 1000, 10000})
        QTest::addRow("%d Hz line is major", hz) << hz << 0 << 120 << true << Mark::Major;
    for (int hz : {20, 50, 90, 200, 2000, 9000, 20000})
        QTest::addRow("%d Hz line is minor", hz) << hz << 0 << 120 << true << Mark::Minor;
    QTest::newRow("no line at 25 Hz") << 25 << 0 << 120 << true << Mark::Nothing;
    // Horizontal lines, left of the first vertical line (x 60).
    for (int row : {1, 4, 6, 9})
        QTest::addRow("row %d is major", row * 5) << 0 << 60 << 20 + row * 40 << false << Mark::Major;
    for (int row : {1, 4, 6, 24, 26, 49})
        QTest::addRow("row %d is minor", row) << 0 << 60 << 20 + row * 8 << false << Mark::Minor;
    QTest::newRow("row 25 is the zero line") << 0 << 60 << 220 << false << Mark::Accent;
    QTest::newRow("nothing between rows") << 0 << 60 << 64 << false << Mark::Nothing;
    // Right ticks (plot right 1019): 15 pixels on every fifth row, else 6.
    for (int row : {0, 5, 25, 50})
        QTest::addRow("right tick %d is long", row) << 0 << 1019 + 14 << 20 + row * 8 << false << Mark::Accent;
    for (int row : {1, 24, 49})
        QTest::addRow("right tick %d is short", row) << 0 << 1019 + 8 << 20 + row * 8 << false << Mark::Nothing;
    QTest::newRow("right tick 49 is there") << 0 << 1019 + 4 << 20 + 49 * 8 << false << Mark::Accent;
    // Bottom ticks (plot bottom 419): 15 pixels under the major lines, else 6.
    for (int hz : {30, 100, 1000, 10000})
        QTest::addRow("%d Hz tick is long", hz) << hz << 0 << 419 + 14 << true << Mark::Accent;
    for (int hz : {20, 200, 20000})
        QTest::addRow("%d Hz tick is short", hz) << hz << 0 << 419 + 8 << true << Mark::Nothing;
    QTest::newRow("200 Hz tick is there") << 200 << 0 << 419 + 4 << true << Mark::Accent;
}

void TestEqPic::gridAndTicks()
{
    QFETCH(int, hz);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, vertical);
    QFETCH(Mark, mark);
    Fixture f;
    QCOMPARE(f.pic.plotRect(), QRect(20, 20, 1000, 400));
    if (hz > 0)
        x = 20 + f.pic.getPxByHz(hz);
    const QImage img = f.pic.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(int(markAt(img, QPoint(x, y), vertical, f.pic.plotRect())), int(mark));
}

// Frequency labels are centred on their lines with the baseline 30 pixels
// under the plot; gain labels start 21 pixels right of the plot, on the major
// rows, baseline 3 pixels below; block labels stand over their squares.
void TestEqPic::labelsSitOnTheirMarks()
{
    Fixture f;
    const QImage img = f.pic.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int baseline = 419 + 30;
    // "HZ" stands at the plot's left edge; the rest under their lines.
    const int hzs[] = {0, 20, 30, 40, 70, 100, 200, 400, 700, 1000, 2000, 4000, 7000, 10000, 20000};
    for (int hz : hzs) {
        const int x = hz ? 20 + f.pic.getPxByHz(hz) : 20;
        // Wide enough for "10K", clear of the frame's edge and the ticks.
        const QRect ink = inkIn(img, QRect(QPoint(x - 14, 419 + 17), QPoint(x + 14, baseline + 2)));
        const QString where = QStringLiteral("label at %1 Hz: ink %2..%3").arg(hz).arg(ink.left()).arg(ink.right());
        QVERIFY2(ink.width() >= 5, qPrintable(where));
        QVERIFY2(std::abs((ink.left() + ink.right()) / 2.0 - x) <= 2.0, qPrintable(where));
        QVERIFY2(ink.bottom() >= baseline - 2 && ink.bottom() <= baseline, qPrintable(where));
    }
    for (int k = 0; k < 10; ++k) {
        const int base = 20 + 3 + k * 40;
        const QRect ink = inkIn(img, QRect(QPoint(1019 + 17, base - 16), QPoint(1070, base + 2)));  // clear of the frame's right edge
        const QString where = QStringLiteral("gain label %1: ink from %2, to %3").arg(k).arg(ink.left()).arg(ink.bottom());
        QVERIFY2(ink.left() >= 1019 + 21 && ink.left() <= 1019 + 22, qPrintable(where));
        QVERIFY2(ink.bottom() >= base - 2 && ink.bottom() <= base, qPrintable(where));
    }
    // Block labels: centred over the square, baseline 5 pixels above it.
    for (const DragBlock &b : f.pic.blocks()) {
        const QRect r = b.rect;
        const QRect ink = inkIn(img, QRect(QPoint(r.left() - 8, r.top() - 20), QPoint(r.right() + 8, r.top() - 2)), true);
        const QString where = QStringLiteral("block %1: ink %2..%3, to %4").arg(b.label).arg(ink.left()).arg(ink.right()).arg(ink.bottom());
        QVERIFY2(ink.width() >= 2, qPrintable(where));
        QVERIFY2(std::abs((ink.left() + ink.right()) / 2.0 - (r.left() + 6.5)) <= 1.5, qPrintable(where));
        QVERIFY2(ink.bottom() >= r.top() - 7 && ink.bottom() <= r.top() - 5, qPrintable(where));
    }
}

void TestEqPic::setEqBeforeLayoutIsIgnored()
{
    t_eq_para *para = nullptr;
    EQPic pic(para, 2);
    QVERIFY(para);
    para->hz[0] = 300;
    para->db[0] = 18;
    para->q[0] = 7;
    para->hz[1] = 5000;
    para->q[1] = 7;
    para->lcHz = 19;
    para->hcHz = 20001;
    pic.setEQ();
    QVERIFY(!pic.isReady());
    QVERIFY(pic.blocks().isEmpty());
    // The first layout draws the values then present.
    pic.resize(kW, kH);
    pic.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pic));
    QVERIFY(pic.isReady());
    QCOMPARE(pic.blocks().size(), 4);
    QCOMPARE(pic.blocks().at(1).rect.center().y() + 1, 60);  // QRect centre rounds down
    QCOMPARE(pic.blocks().at(3).label, QStringLiteral("HC"));
}

void TestEqPic::tooSmallDrawsNothing()
{
    Fixture f;
    Spies s(&f.pic);
    for (QSize size : {QSize(80, 457), QSize(1080, 113), QSize(10, 10), QSize(0, 0)}) {
        f.pic.resize(size);
        QVERIFY2(!f.pic.isReady(), qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        QVERIFY(f.pic.blocks().isEmpty());
        f.pic.setEQ();
        press(&f.pic, QPoint(5, 5));
        move(&f.pic, QPoint(1, 1));
        release(&f.pic, QPoint(1, 1));
        if (size.width() > 0 && size.height() > 0)
            QVERIFY(!f.pic.grab().isNull());
    }
    QCOMPARE(s.total(), 0);
    // The smallest plot: one pixel wide, rows of one pixel.
    f.pic.resize(81, 114);
    QVERIFY(f.pic.isReady());
    QCOMPARE(f.pic.plotWidth(), 1);
    QCOMPARE(f.pic.rowHeight(), 1);
    QVERIFY(!f.pic.grab().isNull());
    f.pic.resize(kW, kH);
    QVERIFY(f.pic.isReady());
    QCOMPARE(f.pic.blocks().size(), 6);
}

// A resize rebuilds the blocks mid-drag; the drag goes on with the rebuilt one.
void TestEqPic::resizeDuringDrag()
{
    Fixture f;
    Spies s(&f.pic);
    const QPoint from = f.block(1).rect.center();
    press(&f.pic, from);
    move(&f.pic, from + QPoint(30, 0));
    {
        // A reader holding the list makes the rebuild move it to new storage,
        // freed again here: anything kept into the old list now dangles.
        const QList<DragBlock> held = f.pic.blocks();
        f.pic.resize(1150, 600);
        QVERIFY(held.constData() != f.pic.blocks().constData());
    }
    QCOMPARE(f.pic.plotWidth(), 1070);
    QVERIFY(f.pic.isDragging());
    move(&f.pic, QPoint(from.x() + 30, -1000));
    release(&f.pic, QPoint(from.x() + 30, -1000));
    QCOMPARE(s.total(), 1);
    QCOMPARE(s.peak.first().at(1).value<int8_t>(), int8_t(18));
    QCOMPARE(s.peak.first().at(2).toInt(), 0);
    QCOMPARE(f.block(1).rect.top(), f.block(1).yMin);
    QCOMPARE(f.para->db[0], int8_t(18));
}

void TestEqPic::shrinkDuringDragStillReports()
{
    Fixture f;
    Spies s(&f.pic);
    const QPoint from = f.block(5).rect.center();
    press(&f.pic, from);
    move(&f.pic, from - QPoint(200, 0));
    const uint16_t written = f.para->hcHz;
    QVERIFY(written < 20000);
    f.pic.resize(50, 50);
    QVERIFY(!f.pic.isDragging());
    QCOMPARE(s.hc.count(), 1);
    QCOMPARE(s.hc.first().at(0).value<uint16_t>(), written);
    release(&f.pic, from);
    move(&f.pic, from);
    QCOMPARE(s.total(), 1);
}

void TestEqPic::setHzDbByFilterNumber_data()
{
    QTest::addColumn<int>("filter");
    QTest::newRow("low cut") << 0;
    QTest::newRow("low shelf") << 1;
    QTest::newRow("band 1") << 2;
    QTest::newRow("band 4") << 5;
    QTest::newRow("high shelf") << 6;
    QTest::newRow("high cut") << 7;
}

void TestEqPic::setHzDbByFilterNumber()
{
    QFETCH(int, filter);
    Fixture f;
    const t_eq_para before = *f.para;
    const uint16_t hz0[4] = {f.para->hz[0], f.para->hz[1], f.para->hz[2], f.para->hz[3]};
    f.pic.setHzDb(6000, -5, filter);
    QCOMPARE(f.para->lcHz, filter == 0 ? uint16_t(6000) : before.lcHz);
    QCOMPARE(f.para->lsHz, filter == 1 ? uint16_t(6000) : before.lsHz);
    QCOMPARE(f.para->lsDb, filter == 1 ? int8_t(-5) : before.lsDb);
    QCOMPARE(f.para->hsHz, filter == 6 ? uint16_t(6000) : before.hsHz);
    QCOMPARE(f.para->hsDb, filter == 6 ? int8_t(-5) : before.hsDb);
    QCOMPARE(f.para->hcHz, filter == 7 ? uint16_t(6000) : before.hcHz);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(f.para->hz[i], filter == i + 2 ? uint16_t(6000) : hz0[i]);
        QCOMPARE(f.para->db[i], filter == i + 2 ? int8_t(-5) : int8_t(0));
    }
    if (filter >= 2 && filter <= 5) {
        // The band's block and the curve show the new values at once.
        QCOMPARE(f.block(filter - 1).rect.left() + 7, 20 + f.pic.getPxByHz(6000));
        QVERIFY(f.pic.curve().at(f.pic.getPxByHz(6000)).y() > f.centreY() + 20);
    }
}

QTEST_MAIN(TestEqPic)
#include "tst_eqpic.moc"
