#pragma once
// Block of the compact chain editor's strip.

#include "views/common/chain/chainblockitem.h"
#include "views/common/chain/chaineffinfo.h"

class DragItem : public ChainBlockItem
{
    Q_OBJECT
public:
    DragItem(uint8_t slot, const ChainEffInfo &eff, bool selected, bool on, QWidget *parent, bool draggable);
};
