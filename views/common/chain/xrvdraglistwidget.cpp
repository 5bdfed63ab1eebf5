/*
 * Lets the base ChainBlockStrip take a list of XRVDragItem blocks.
 */
#include "views/common/chain/xrvdraglistwidget.h"

namespace {
// Copies the pointers into a base-type list, since a QList of derived pointers does not convert
// implicitly.
QList<ChainBlockItem *> asBlocks(const QList<XRVDragItem *> &items)
{
    return QList<ChainBlockItem *>(items.begin(), items.end());
}
} // namespace

XRVDragListWidget::XRVDragListWidget(const QList<XRVDragItem *> &items, QWidget *parent, uint8_t select)
    : ChainBlockStrip(asBlocks(items), parent, select)
{
}
