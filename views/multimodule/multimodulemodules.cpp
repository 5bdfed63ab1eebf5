// The module catalogue turned into the chain editor's records, with the text
// and change functions bound to this window's knobs.
#include "views/multimodule/multimoduleview.h"

#include "core/klemutils.h"
#include "views/common/controls/knobcomp.h"
#include "views/multimodule/moduletexts.h"

#include <QSignalBlocker>

using namespace ModuleCatalogue;

// Makes one EffInfo per profile module, in profile order. Fixed modules get one child per
// catalogue type. Slot modules get one child per device slot, taken from the matching name table.
QList<EffInfo> MultiModuleView::buildModules()
{
    QList<EffInfo> modules;
    for (int m = 0; m < m_profile.moduleCount; ++m) {
        const ModuleRow &row = module(m_profile.modules[m]);
        EffInfo info;
        info.name = QString::fromLatin1(row.name);
        info.color = QColor(QRgb(row.rgb));
        // Only the slot sources set names. Fixed modules leave it null and skip the slot branch.
        const QByteArray *names = nullptr;
        switch (row.source) {
        case TypeSource::Fixed:
            for (int t = 0; t < row.typeCount; ++t)
                info.childList.append(buildType(row.types[t], QString::fromUtf8(row.types[t].name), m, row.speed));
            break;
        case TypeSource::DsSlots:
            names = &m_dsNameTable;
            break;
        case TypeSource::AmpSlots:
            names = &m_ampNameTable;
            break;
        case TypeSource::IrSlots:
            names = &m_irNameTable;
            break;
        }
        if (names) {
            // One type per device slot, named after it: the type byte picks the slot.
            const QStringList slotNames = KLEM::ArrToStringList(names->constData(), SLOT_NAME_LEN, typeCount(row));
            for (const QString &name : slotNames)
                info.childList.append(buildType(row.types[0], name, m, row.speed));
        }
        // Each module gets KnobsPerModule (12) knobs, whatever its types use. The largest set
        // here, Normal EQ, has ten.
        info.knobList = createKnobList(this, KnobsPerModule);
        // Only CAB sets a reversed knob, knob 2, its High Cut.
        if (row.reversedKnob >= 0)
            info.knobList.at(row.reversedKnob)->m_inverted = true;
        modules.append(info);
    }
    return modules;
}

// Fills parallel lists with one entry per knob. Index i in each list describes the same knob, in
// the catalogue's knob order.
EffChildInfo MultiModuleView::buildType(const TypeRow &type, const QString &name, int module,
                                        const SpeedScale *scale)
{
    QStringList captions;
    QList<short> mins;
    QList<short> maxs;
    QList<uchar> visibles;
    QList<std::function<QString(int)>> texts;
    QList<std::function<void(int)>> changes;
    // The Sync index is found once per type and captured by the type's speed text.
    const int sync = syncKnobOf(type);
    for (int i = 0; i < type.knobCount; ++i) {
        const KnobRow &k = type.knobs[i];
        if (k.caption)
            captions.append(QString::fromUtf8(k.caption));
        else
            captions.append(m_profile.wetLevelCaption ? QStringLiteral("Wet\nLevel") : QStringLiteral("Level"));
        mins.append(k.min);
        maxs.append(k.max);
        visibles.append(k.visible ? 1 : 0);
        switch (k.text) {
        case TextTag::None:
            // An empty function leaves the knob showing its plain number.
            texts.append(std::function<QString(int)>());
            break;
        case TextTag::Speed:
            texts.append(speedTextFun(module, sync, scale));
            break;
        case TextTag::OnOff:
            texts.append(&ModuleTexts::onOffText);
            break;
        case TextTag::Eq:
            texts.append(&ModuleTexts::eqText);
            break;
        case TextTag::Kilo:
            texts.append(&ModuleTexts::kiloText);
            break;
        }
        // Only the SyncDefault knob gets a change action. The others get an empty function.
        changes.append(k.change == ChangeTag::SyncDefault ? syncDefaultFun(module, scale) : std::function<void(int)>());
    }
    return EffChildInfo(name, captions, mins, maxs, visibles, texts, changes, {}, false);
}

// Returns an empty function for a module without a scale or a type without a Sync knob, so such a
// speed knob shows a plain number. module is the index in the profile, not a ModuleId.
std::function<QString(int)> MultiModuleView::speedTextFun(int module, int syncKnob, const SpeedScale *scale)
{
    if (!scale || syncKnob < 0)
        return {};
    // The lambda captures this, so it must not outlive the window.
    return [this, module, syncKnob, scale](int v) {
        // The Sync knob's stored value, not its dial: a dial may still stand in
        // the range of the type shown before.
        const KnobComp *sync = moduleKnob(module, syncKnob);
        const bool synced = sync && sync->m_value != 0;
        // Each time text is asked for, knob 0's range is also reset to the Sync state: 0..12 for
        // kModScale with Sync on, 1..100 with it off. The blocker keeps setRange from sending
        // signals.
        if (KnobComp *speed = moduleKnob(module, 0); speed && speed->m_rangeEnable) {
            const QSignalBlocker blocker(speed);
            speed->setRange(ModuleTexts::rangeMin(synced, *scale), ModuleTexts::rangeMax(synced, *scale));
        }
        return ModuleTexts::speedText(v, synced, *scale);
    };
}

std::function<void(int)> MultiModuleView::syncDefaultFun(int module, const SpeedScale *scale)
{
    if (!scale)
        return {};
    // Any non-zero Sync value counts as on. On MOD, turning Sync on puts the speed at 6 ("1/4")
    // and turning it off puts it at 10 ("1").
    return [this, module, scale](int v) {
        if (KnobComp *speed = moduleKnob(module, 0))
            speed->setKnobValue(ModuleTexts::syncDefault(v != 0, *scale));
    };
}
