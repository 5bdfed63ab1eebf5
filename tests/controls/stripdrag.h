#pragma once
// Drives a chain strip block with real mouse events.

#include "views/common/chain/chainblockitem.h"

#include <QTest>

namespace StripDrag {

// Where blocks are grabbed, inside the block.
inline QPoint grabPoint()
{
    return QPoint(30, 40);
}

// Presses a block, moves it in small steps until its left edge would be at
// targetX in strip coordinates (the block itself may stop earlier at a limit),
// and releases it there.
inline void dragBlock(ChainBlockItem *item, int targetX, int step = 8)
{
    const QPoint grab = grabPoint();
    QPoint stripPt = item->pos() + grab;
    QTest::mousePress(item, Qt::LeftButton, {}, grab);
    const int goal = targetX + grab.x();
    while (stripPt.x() != goal) {
        stripPt.rx() += qBound(-step, goal - stripPt.x(), step);
        QTest::mouseMove(item, stripPt - item->pos());
    }
    // The strip judges the target from where the previous move left the block.
    QTest::mouseMove(item, stripPt - item->pos());
    QTest::mouseRelease(item, Qt::LeftButton, {}, stripPt - item->pos());
}

// Press and release within a few pixels: a click.
inline void clickBlock(ChainBlockItem *item)
{
    const QPoint press = item->pos() + grabPoint(); // strip coordinates
    QTest::mousePress(item, Qt::LeftButton, {}, grabPoint());
    QTest::mouseMove(item, item->mapFromParent(press + QPoint(2, 1)));
    QTest::mouseRelease(item, Qt::LeftButton, {}, item->mapFromParent(press + QPoint(2, 1)));
}

} // namespace StripDrag
