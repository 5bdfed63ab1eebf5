/*
 * The multi-module editor. The constructor makes one block per module and routes each module's
 * knob changes to effValChange, then builds the strip and an NParam panel at module m_select.
 * showInPanel hands a module's EffInfo to that panel.
 */
#include "views/common/chain/paramadj.h"

ParamAdj::ParamAdj(const QList<EffInfo> &effList, QWidget *parent, int knobOffset)
    : ChainEditor(parent)
    , m_effList(effList)
{
    for (int k = 0; k < m_effList.size(); ++k) {
        m_items.append(new XRVDragItem(uint8_t(k), m_effList.at(k), false, true, this, true));
        // k is captured per module, so a change reports module k, knob index i and the knob
        // itself.
        adoptKnobs(m_effList.at(k).knobList, knobOffset, [this, k](int i, KnobComp *knob, int v) {
            emit effValChange(uint8_t(k), uint8_t(i), int16_t(v), knob);
        });
    }
    m_dragList = new XRVDragListWidget(m_items, this, m_select);
    m_param = new NParam(m_effList.value(m_select), this);
    wire(m_dragList, QList<ChainBlockItem *>(m_items.begin(), m_items.end()), m_param);
}

void ParamAdj::refreshParam()
{
    // With no modules there is nothing to show.
    if (m_effList.isEmpty())
        return;
    showInPanel(m_select, childIndexOf(m_select));
}

QList<KnobComp *> ParamAdj::knobsOf(int module) const
{
    return m_effList.value(module).knobList;
}

void ParamAdj::showInPanel(int module, int type)
{
    m_param->setEff(m_effList.value(module), type);
}
