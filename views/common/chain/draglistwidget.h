#pragma once
// Block strip of the compact chain editor.

#include "views/common/chain/chainblockstrip.h"
#include "views/common/chain/dragitem.h"

class DragListWidget : public ChainBlockStrip
{
    Q_OBJECT
public:
    DragListWidget(const QList<DragItem *> &items, QWidget *parent, uint8_t select);
};
