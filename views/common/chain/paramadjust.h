#pragma once
// Compact chain editor of the effect-chain windows: block strip on top and the
// selected module's panel below; types only name the knobs.

#include "views/common/chain/chaineditor.h"
#include "views/common/chain/chaineffinfo.h"
#include "views/common/chain/dragitem.h"
#include "views/common/chain/draglistwidget.h"
#include "views/common/chain/param.h"

class ParamAdjust : public ChainEditor
{
    Q_OBJECT
public:
    ParamAdjust(const QList<ChainEffInfo> &effList, QWidget *parent, int knobOffset, const QString &color);

    QList<DragItem *> m_items;
    DragListWidget *m_dragList = nullptr;
    QList<ChainEffInfo> m_effList;
    Param *m_param = nullptr;

signals:
    void effValChange(uint8_t eff_index, uint8_t knob_index, int16_t val);
    void selectChange(int index);

protected:
    QList<KnobComp *> knobsOf(int module) const override;
    void showInPanel(int module, int type) override;
    void afterSelect(int index) override;
};
