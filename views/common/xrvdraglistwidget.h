#pragma once
// Block strip of the multi-module editor.

#include "views/common/chainblockstrip.h"
#include "views/common/xrvdragitem.h"

class XRVDragListWidget : public ChainBlockStrip
{
    Q_OBJECT
public:
    XRVDragListWidget(const QList<XRVDragItem *> &items, QWidget *parent, uint8_t select);
};
