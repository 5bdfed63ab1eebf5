/*
 * The compact-editor strip, which hands its DragItem list to the shared strip as base blocks.
 */
#include "views/common/chain/draglistwidget.h"

namespace {
QList<ChainBlockItem *> asBlocks(const QList<DragItem *> &items)
{
    return QList<ChainBlockItem *>(items.begin(), items.end());
}
} // namespace

DragListWidget::DragListWidget(const QList<DragItem *> &items, QWidget *parent, uint8_t select)
    : ChainBlockStrip(asBlocks(items), parent, select)
{
}
