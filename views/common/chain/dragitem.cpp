/*
 * Builds a compact-editor block from a module's name and colour.
 */
#include "views/common/chain/dragitem.h"

DragItem::DragItem(uint8_t slot, const ChainEffInfo &eff, bool selected, bool on, QWidget *parent, bool draggable)
    : ChainBlockItem(slot, eff.name, eff.color, selected, on, parent, draggable, 75)
{
}
