#pragma once
// Parameter panel of the multi-module editor: a type gives every knob its
// range, steps, visibility, text getter and change callback.

#include "views/common/chain/chainpanel.h"
#include "views/common/chain/effinfo.h"

class NParam : public ChainPanel
{
    Q_OBJECT
public:
    NParam(const EffInfo &eff, QWidget *parent);

    void setEff(const EffInfo &eff, int type);

    EffInfo m_eff;

protected:
    QString moduleName() const override { return m_eff.name; }
    QColor moduleColor() const override { return m_eff.color; }
    QList<KnobComp *> moduleKnobs() const override { return m_eff.knobList; }
    QStringList typeNames() const override;
    QStringList captionsOf(int type) const override;
    bool applyType(int type, int i, KnobComp *knob) override;
    void typeApplied(int type) override;
};
