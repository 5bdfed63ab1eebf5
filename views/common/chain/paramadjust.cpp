/*
 * Builds the compact chain editor with one DragItem block per effect in the list. Each effect's
 * knobs are adopted with a callback that turns a knob report into effValChange, carrying the
 * effect index, knob index and value. The drag strip and the panel for the selected module are
 * then handed to the ChainEditor base through wire.
 */
#include "views/common/chain/paramadjust.h"

ParamAdjust::ParamAdjust(const QList<ChainEffInfo> &effList, QWidget *parent, int knobOffset, const QString &color)
    : ChainEditor(parent)
    , m_effList(effList)
{
    for (int k = 0; k < m_effList.size(); ++k) {
        m_items.append(new DragItem(uint8_t(k), m_effList.at(k), false, true, this, true));
        adoptKnobs(m_effList.at(k).knobList, knobOffset, [this, k](int i, KnobComp *, int v) {
            emit effValChange(uint8_t(k), uint8_t(i), int16_t(v));
        });
    }
    m_dragList = new DragListWidget(m_items, this, m_select);
    // value() rather than at(): an empty effect list or an out-of-range m_select gives a
    // default-constructed ChainEffInfo instead of reading out of bounds.
    m_param = new Param(m_effList.value(m_select), this, color);
    wire(m_dragList, QList<ChainBlockItem *>(m_items.begin(), m_items.end()), m_param);
}

QList<KnobComp *> ParamAdjust::knobsOf(int module) const
{
    // Same out-of-range rule as the panel: an unknown module index yields an empty knob list.
    return m_effList.value(module).knobList;
}

void ParamAdjust::showInPanel(int module, int type)
{
    m_param->setEff(m_effList.value(module), type);
}

void ParamAdjust::afterSelect(int index)
{
    emit selectChange(index);
}
