#pragma once
// Block strip of the multi-module editor.

#include "views/common/chain/chainblockstrip.h"
#include "views/common/chain/xrvdragitem.h"

class XRVDragListWidget : public ChainBlockStrip
{
    Q_OBJECT
public:
    XRVDragListWidget(const QList<XRVDragItem *> &items, QWidget *parent, uint8_t select);
};
