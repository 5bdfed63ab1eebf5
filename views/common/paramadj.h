#pragma once
// Multi-module chain editor: like the compact one, but each type sets its
// knobs' ranges, steps, visibility, text getters and change callbacks.

#include "views/common/chaineditor.h"
#include "views/common/effinfo.h"
#include "views/common/nparam.h"
#include "views/common/xrvdragitem.h"
#include "views/common/xrvdraglistwidget.h"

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
