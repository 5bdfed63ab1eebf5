// The block strip: selection by click, reordering by drag, limits and looks.

#include "pixelprobe.h"
#include "stripdrag.h"

#include "views/common/chain/draglistwidget.h"
#include "views/common/chain/xrvdraglistwidget.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace PixelProbe;
using namespace StripDrag;
using Slots = QList<uint8_t>;

namespace {
// Module names in module order; block k starts as module k in slot k.
const QStringList kNames{"FX", "AMP", "MOD", "DLY", "REV", "CAB"};
// One colour per module; paintsSelectionAndTints expects a lit block's icon to take its module's
// colour within 2 per channel.
const QList<QColor> kColors{QColor(0xC51162), QColor(0x7F00FF), QColor(0x0011FF),
                            QColor(0xC511C2), QColor(0x11AA32), QColor(0x122599)};

// Six blocks in a strip inside an 800 px host, in either flavour.
struct Strip
{
    // Builds six blocks whose slot equals their module index, each created with host, which the
    // geometry test then expects to have the strip as parent. Only the item and strip classes
    // differ between the two flavours.
    explicit Strip(bool xrv)
    {
        // geometry expects the 560 px strip at x 120, which leaves 120 px on each side of this 800
        // px host.
        host.resize(800, 300);
        if (xrv) {
            QList<XRVDragItem *> items;
            for (int k = 0; k < 6; ++k)
                items << new XRVDragItem(uint8_t(k), EffInfo{kNames[k], kColors[k], {}, {}}, false, true, &host, true);
            strip = new XRVDragListWidget(items, &host, 0);
        } else {
            QList<DragItem *> items;
            for (int k = 0; k < 6; ++k)
                items << new DragItem(uint8_t(k), ChainEffInfo{kNames[k], kColors[k], {}, {}}, false, true, &host, true);
            strip = new DragListWidget(items, &host, 0);
        }
        // Shown so grabs and mouse events act on widgets with real geometry.
        host.show();
    }
    // The block of module m, wherever it now sits; its slot() tells its place.
    ChainBlockItem *item(int m) const { return strip->item(m); }

    QWidget host;
    ChainBlockStrip *strip = nullptr;
};
} // namespace

class TestBlockStrip : public QObject
{
    Q_OBJECT

private slots:
    void geometry_data();
    void geometry();
    void clickSelects_data();
    void clickSelects();
    void dragReorders_data();
    void dragReorders();
    void dragStopsAtRightLimit_data();
    void dragStopsAtRightLimit();
    void otherButtonsDoNothing();
    void passedBlocksSlideAsideLive();
    void paintsSelectionAndTints();
    void paintsSignalLine();
};

void TestBlockStrip::geometry_data()
{
    QTest::addColumn<bool>("xrv");
    QTest::newRow("compact") << false;
    QTest::newRow("multi-module") << true;
}

// The home of slot k is x = 30 + 85k: 75 px blocks with 10 px gaps, so slot 5 spans 455 to 530
// inside the 560 px strip. Only module 0 starts selected.
void TestBlockStrip::geometry()
{
    QFETCH(bool, xrv);
    Strip s(xrv);
    QCOMPARE(s.strip->geometry(), QRect(120, 0, 560, 115));
    QCOMPARE(s.strip->property("id").toString(), QStringLiteral("dlw"));
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(s.item(k)->parentWidget(), s.strip);
        QCOMPARE(s.item(k)->geometry(), QRect(30 + 85 * k, 10, 75, 95));
        QCOMPARE(s.item(k)->m_selected, k == 0);
        QCOMPARE(int(s.item(k)->slot()), k);
    }
}

void TestBlockStrip::clickSelects_data()
{
    QTest::addColumn<int>("module");
    QTest::newRow("another block") << 3;
    QTest::newRow("the selected block") << 0;
}

// A click reports the selection and then an unchanged order, also when the clicked block was
// already selected, and afterwards only that block is selected.
void TestBlockStrip::clickSelects()
{
    QFETCH(int, module);
    Strip s(false);
    QStringList log;
    connect(s.strip, &ChainBlockStrip::selectChange, this,
            [&log](uint8_t i) { log << QStringLiteral("select %1").arg(i); });
    connect(s.strip, &ChainBlockStrip::permute, this, [&log](const Slots &l) {
        QStringList parts;
        for (uint8_t v : l)
            parts << QString::number(v);
        log << QStringLiteral("permute ") + parts.join(',');
    });
    clickBlock(s.item(module));
    QCOMPARE(log, (QStringList{QStringLiteral("select %1").arg(module), "permute 0,1,2,3,4,5"}));
    for (int k = 0; k < 6; ++k)
        QCOMPARE(s.item(k)->m_selected, k == module);
    // clickBlock moves the block 2 px before release; the position is polled until it is back at
    // its home, 30 + 85 × module.
    QTRY_COMPARE(s.item(module)->pos(), QPoint(30 + 85 * module, 10));
}

// slotsAfter lists each module's slot after the drop, and selects is how many selection signals
// come. For far right, module 0 goes to slot 5 and modules 1 to 5 each step one slot left:
// {5,0,1,2,3,4}.
void TestBlockStrip::dragReorders_data()
{
    QTest::addColumn<bool>("xrv");
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("targetX");
    QTest::addColumn<Slots>("slotsAfter");
    QTest::addColumn<int>("selects");

    for (bool xrv : {false, true}) {
        const char *kind = xrv ? "multi-module" : "compact";
        // Slots 2, 3, 4 step left; the dragged block lands in slot 4.
        QTest::newRow(qPrintable(QStringLiteral("%1: slot 1 to 4").arg(kind)))
            << xrv << 1 << 30 + 85 * 4 << Slots{0, 4, 1, 2, 3, 5} << 0;
        QTest::newRow(qPrintable(QStringLiteral("%1: slot 4 to 1").arg(kind)))
            << xrv << 4 << 30 + 85 * 1 << Slots{0, 2, 3, 4, 1, 5} << 0;
        // Module 3 dropped at x −200 lands in slot 0 while modules 0 to 2 each step one slot
        // right, giving {1,2,3,0,4,5}.
        QTest::newRow(qPrintable(QStringLiteral("%1: far left").arg(kind)))
            << xrv << 3 << -200 << Slots{1, 2, 3, 0, 4, 5} << 0;
        QTest::newRow(qPrintable(QStringLiteral("%1: far right").arg(kind)))
            << xrv << 0 << 2000 << Slots{5, 0, 1, 2, 3, 4} << 0;
        // Out and back again before release changes nothing; released where it
        // was pressed, it also counts as a click.
        QTest::newRow(qPrintable(QStringLiteral("%1: back home").arg(kind)))
            << xrv << 2 << 30 + 85 * 2 << Slots{0, 1, 2, 3, 4, 5} << 1;
    }
}

void TestBlockStrip::dragReorders()
{
    QFETCH(bool, xrv);
    QFETCH(int, module);
    QFETCH(int, targetX);
    QFETCH(Slots, slotsAfter);
    QFETCH(int, selects);
    Strip s(xrv);
    QSignalSpy permute(s.strip, &ChainBlockStrip::permute);
    QSignalSpy select(s.strip, &ChainBlockStrip::selectChange);

    // A target equal to the block's own home picks the out-and-back gesture; 255 px is three 85 px
    // slots.
    if (targetX == 30 + 85 * module) {
        // Go three slots away first, then come back.
        const QPoint grab = grabPoint();
        QTest::mousePress(s.item(module), Qt::LeftButton, {}, grab);
        for (int dx = 0; dx <= 255; dx += 15)
            QTest::mouseMove(s.item(module), s.item(module)->mapFromParent(QPoint(targetX + dx, 10) + grab));
        for (int dx = 255; dx >= 0; dx -= 15)
            QTest::mouseMove(s.item(module), s.item(module)->mapFromParent(QPoint(targetX + dx, 10) + grab));
        QTest::mouseRelease(s.item(module), Qt::LeftButton, {},
                            s.item(module)->mapFromParent(QPoint(targetX, 10) + grab));
    } else {
        dragBlock(s.item(module), targetX);
    }

    // One permute per release, even when the order has not changed.
    QCOMPARE(permute.count(), 1);
    QCOMPARE(permute.at(0).at(0).value<Slots>(), slotsAfter);
    QCOMPARE(select.count(), selects);
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(int(s.item(k)->slot()), int(slotsAfter[k]));
        QTRY_COMPARE(s.item(k)->pos(), QPoint(30 + 85 * slotsAfter[k], 10));
    }
}

// The compact block can go as far as x 485 = 560 − 75, its right edge at the strip's edge, 30 px
// past the last home at 455; the multi-module block stops at 475 = 560 − 85.
void TestBlockStrip::dragStopsAtRightLimit_data()
{
    QTest::addColumn<bool>("xrv");
    QTest::addColumn<int>("limit");
    QTest::newRow("compact: 30 px past the last home") << false << 560 - 75;
    QTest::newRow("multi-module: 20 px past the last home") << true << 560 - 85;
}

void TestBlockStrip::dragStopsAtRightLimit()
{
    QFETCH(bool, xrv);
    QFETCH(int, limit);
    Strip s(xrv);
    ChainBlockItem *item = s.item(2);
    int furthest = 0;
    // Keeps the largest x that pos_change reports with a second argument of 1; reports with other
    // values are ignored.
    connect(item, &ChainBlockItem::pos_change, this, [&furthest](int x, uint8_t st) {
        if (st == 1)
            furthest = qMax(furthest, x);
    });
    const QPoint grab = grabPoint();
    QTest::mousePress(item, Qt::LeftButton, {}, grab);
    // 20 px steps up to x 900, well past the strip's 560 px width.
    for (int x = item->x(); x < 900; x += 20)
        QTest::mouseMove(item, item->mapFromParent(QPoint(x, 10) + grab));
    QCOMPARE(furthest, limit);
    QCOMPARE(item->x(), limit);
    QTest::mouseRelease(item, Qt::LeftButton, {}, item->mapFromParent(QPoint(900, 10) + grab));
    // Released beyond the limit, the block still takes the last slot.
    QCOMPARE(int(item->slot()), 5);
}

// Right and middle presses dragged 200 px emit nothing and leave block 1 at its home, 115 = 30 +
// 85.
void TestBlockStrip::otherButtonsDoNothing()
{
    Strip s(false);
    QSignalSpy permute(s.strip, &ChainBlockStrip::permute);
    QSignalSpy select(s.strip, &ChainBlockStrip::selectChange);
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(s.item(1), b, {}, grabPoint());
        QTest::mouseMove(s.item(1), grabPoint() + QPoint(200, 0));
        QTest::mouseRelease(s.item(1), b, {}, grabPoint() + QPoint(200, 0));
    }
    QCOMPARE(permute.count(), 0);
    QCOMPARE(select.count(), 0);
    QCOMPARE(s.item(1)->pos(), QPoint(115, 10));
}

// Dragging module 0 over slot 2's home shifts the passed blocks one slot left while the button is
// still down; the drop then puts module 0 in slot 2 and clears the shifts.
void TestBlockStrip::passedBlocksSlideAsideLive()
{
    Strip s(false);
    ChainBlockItem *item = s.item(0);
    const QPoint grab = grabPoint();
    QTest::mousePress(item, Qt::LeftButton, {}, grab);
    for (int x = item->x(); x <= 30 + 85 * 2; x += 10)
        QTest::mouseMove(item, item->mapFromParent(QPoint(x, 10) + grab));
    // A second move at the final spot, as dragBlock makes before its release.
    QTest::mouseMove(item, item->mapFromParent(QPoint(30 + 85 * 2, 10) + grab));
    // Blocks in slots 1 and 2 make room before anything is released.
    QCOMPARE(int(s.item(1)->shift()), -1);
    QCOMPARE(int(s.item(2)->shift()), -1);
    // Block 3 has not been passed, so its shift stays 0.
    QCOMPARE(int(s.item(3)->shift()), 0);
    QTRY_COMPARE(s.item(1)->pos(), QPoint(30, 10));
    QTRY_COMPARE(s.item(2)->pos(), QPoint(115, 10));
    QTest::mouseRelease(item, Qt::LeftButton, {}, item->mapFromParent(QPoint(30 + 85 * 2, 10) + grab));
    // slotList is indexed by module: module 0 is in slot 2 and modules 1 and 2 are each one slot
    // lower.
    QCOMPARE(s.strip->slotList(), (Slots{2, 0, 1, 3, 4, 5}));
    QCOMPARE(int(s.item(1)->shift()), 0);
}

void TestBlockStrip::paintsSelectionAndTints()
{
    Strip s(false);
    // Selected and on: orange tile, module-coloured symbol.
    QImage img = grabImage(s.item(0));
    // Sampled at x 2, y 50: near the block's left edge, about halfway down its 95 px height.
    QVERIFY2(near(img.pixelColor(2, 50), QColor(255, 170, 0)), qPrintable(describe(img.pixelColor(2, 50))));
    QVERIFY(near(firstOpaque(s.item(0)->m_iconLabel->pixmap()), kColors[0], 2));
    // Not selected: dark tile.
    img = grabImage(s.item(1));
    QVERIFY(near(img.pixelColor(2, 50), QColor(53, 53, 53)));
    QVERIFY(near(firstOpaque(s.item(1)->m_iconLabel->pixmap()), kColors[1], 2));

    // Selected and off: grey tile, dark symbol.
    s.item(0)->m_on = false;
    // m_on is set directly, so setSelect(0) is called again before the grab that expects the off
    // look.
    s.strip->setSelect(0);
    img = grabImage(s.item(0));
    QVERIFY(near(img.pixelColor(2, 50), QColor(82, 82, 82)));
    QVERIFY(near(firstOpaque(s.item(0)->m_iconLabel->pixmap()), QColor(33, 33, 33), 2));
    // The name takes the same dark as the icon: 0x21 is 33.
    QVERIFY(s.item(0)->m_nameLabel->styleSheet().contains(QStringLiteral("color:#212121;")));
}

void TestBlockStrip::paintsSignalLine()
{
    Strip s(false);
    // Row 57 carries the orange line, with arrow heads 5 px from the left end and 15 px from the
    // right end; at x 25 it runs before the first block at 30, and row 30 at that x is not orange.
    const QImage img = grabImage(s.strip);
    QVERIFY(near(img.pixelColor(5, 57), QColor(255, 170, 0)));       // left arrow head
    QVERIFY(near(img.pixelColor(560 - 15, 57), QColor(255, 170, 0))); // right arrow head
    QVERIFY(near(img.pixelColor(25, 57), QColor(255, 170, 0)));      // the line, before the first block
    QVERIFY(!near(img.pixelColor(25, 30), QColor(255, 170, 0)));
}

QTEST_MAIN(TestBlockStrip)
#include "tst_blockstrip.moc"
