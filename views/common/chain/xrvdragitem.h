#pragma once
// Block of the multi-module editor's strip; it may be dragged 10 px less far
// to the right than the compact editor's blocks.

#include "views/common/chain/chainblockitem.h"
#include "views/common/chain/effinfo.h"

class XRVDragItem : public ChainBlockItem
{
    Q_OBJECT
public:
    XRVDragItem(uint8_t slot, const EffInfo &eff, bool selected, bool on, QWidget *parent, bool draggable);
};
