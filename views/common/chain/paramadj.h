#pragma once
// Multi-module chain editor: like the compact one, but each type sets its
// knobs' ranges, steps, visibility, text getters and change callbacks.

#include "views/common/chain/chaineditor.h"
#include "views/common/controls/knobcomp.h" // complete type, so a signal spy sees the knob pointer
#include "views/common/chain/effinfo.h"
#include "views/common/chain/nparam.h"
#include "views/common/chain/xrvdragitem.h"
#include "views/common/chain/xrvdraglistwidget.h"

class ParamAdj : public ChainEditor
{
    Q_OBJECT
public:
    ParamAdj(const QList<EffInfo> &effList, QWidget *parent, int knobOffset);

    // Applies the selected module again, e.g. after a slot name changed.
    void refreshParam();

    QList<EffInfo> m_effList;
    QList<XRVDragItem *> m_items;
    XRVDragListWidget *m_dragList = nullptr;
    NParam *m_param = nullptr;

signals:
    void effValChange(uint8_t eff_index, uint8_t knob_index, int16_t val, KnobComp *knob);

protected:
    QList<KnobComp *> knobsOf(int module) const override;
    void showInPanel(int module, int type) override;
};
