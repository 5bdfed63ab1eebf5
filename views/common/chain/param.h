#pragma once
// Parameter panel of the compact chain editor: a type only names its knobs;
// the view sets ranges and text on the knobs itself.

#include "views/common/chain/chaineffinfo.h"
#include "views/common/chain/chainpanel.h"

class Param : public ChainPanel
{
    Q_OBJECT
public:
    Param(const ChainEffInfo &eff, QWidget *parent, const QString &color);

    void setEff(const ChainEffInfo &eff, int type);

    ChainEffInfo m_eff;
    QString m_color;

protected:
    QString moduleName() const override { return m_eff.name; }
    QColor moduleColor() const override { return m_eff.color; }
    QList<KnobComp *> moduleKnobs() const override { return m_eff.knobList; }
    QStringList typeNames() const override;
    QStringList captionsOf(int type) const override;
    bool applyType(int type, int i, KnobComp *knob) override;
};
