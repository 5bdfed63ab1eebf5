/*
 * The compact-editor panel reads type names and captions from a ChainEffInfo; types set nothing
 * else on the knobs.
 */
#include "views/common/chain/param.h"

Param::Param(const ChainEffInfo &eff, QWidget *parent, const QString &color)
    : ChainPanel(parent, color)
    , m_eff(eff)
    , m_color(color)
{
}

void Param::setEff(const ChainEffInfo &eff, int type)
{
    hideModuleKnobs();
    m_eff = eff;
    showModule(type);
}

QStringList Param::typeNames() const
{
    QStringList names;
    for (const ChainChildInfo &child : m_eff.childList)
        names.append(child.name);
    return names;
}

QStringList Param::captionsOf(int type) const
{
    return m_eff.childList.value(type).knobNames;
}

// Every captioned knob is shown, since the view itself sets ranges and text.
bool Param::applyType(int, int, KnobComp *)
{
    return true;
}
