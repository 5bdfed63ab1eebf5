/*
 * Builds a strip block from an effect's name and colour, passing 85 as the base block's last
 * argument.
 */
#include "views/common/chain/xrvdragitem.h"

XRVDragItem::XRVDragItem(uint8_t slot, const EffInfo &eff, bool selected, bool on, QWidget *parent,
                         bool draggable)
    : ChainBlockItem(slot, eff.name, eff.color, selected, on, parent, draggable, 85)
{
}
