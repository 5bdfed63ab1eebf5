#include "views/common/chain/nparam.h"

#include "views/common/controls/knobcomp.h"

#include <QSignalBlocker>

NParam::NParam(const EffInfo &eff, QWidget *parent)
    : ChainPanel(parent, QStringLiteral("#353535"))
    , m_eff(eff)
{
}

void NParam::setEff(const EffInfo &eff, int type)
{
    hideModuleKnobs();
    m_eff = eff;
    showModule(type);
}

QStringList NParam::typeNames() const
{
    QStringList names;
    for (const EffChildInfo &child : m_eff.childList)
        names.append(child.name);
    return names;
}

QStringList NParam::captionsOf(int type) const
{
    return m_eff.childList.value(type).knobNames;
}

bool NParam::applyType(int type, int i, KnobComp *knob)
{
    const EffChildInfo &child = m_eff.childList.at(type);
    // A record built field by field may hold shorter lists; the usual defaults fill in.
    {
        // The dial may be clamped into the new range; nothing of that may reach the device.
        const QSignalBlocker blocker(knob);
        if (knob->m_rangeEnable)
            knob->setRange(child.mins.value(i, 0), child.maxs.value(i, 100));
    }
    const short step = child.steps.value(i, 1);
    knob->setSingleStep(step);
    knob->setPageStep(step);
    knob->m_textFun = child.textFuns.value(i);
    knob->m_changeFun = child.changeFuns.value(i);
    return child.visibles.value(i, 1) != 0;
}

void NParam::typeApplied(int type)
{
    // A new range may have clamped a dial away from its stored value, and a
    // speed text may have ranged its knob by the Sync state of the preset shown
    // before. Set the values again so dial and value agree: the Sync knobs (the
    // ones with a change callback) first, since speed texts read them.
    const QList<KnobComp *> knobs = m_eff.knobList;
    const int n = int(qMin(knobs.size(), m_eff.childList.value(type).knobNames.size()));
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < n; ++i) {
            KnobComp *knob = knobs.at(i);
            if (bool(knob->m_changeFun) == (pass == 0))
                knob->setKnobValue(knob->m_value);
        }
    }
}
