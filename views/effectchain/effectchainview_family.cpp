// What only some effect-chain families have, each driven by a profile table:
// further factory restores, a restore group one model shows, the help
// document, device-wide settings and further preset fields with their
// controls, and a group that follows the selected block.

#include "views/effectchain/effectchainview.h"

#include "core/devicecatalog.h"
#include "core/globpath.h"
#include "core/le16.h"
#include "views/common/chain/paramadjust.h"
#include "views/common/controls/knobcomp.h"
#include "views/common/window/uiseams.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>

void EffectChainView::initFamilyParts()
{
    const OwnerGroup &owner = m_profile.ownerGroup;
    if (owner.group
        && CURRENT_DEVICE_INFO.deviceName.compare(QLatin1String(owner.identity), Qt::CaseInsensitive) != 0) {
        setFixedHeight(owner.cutHeight);
        if (QWidget *group = formWidget<QWidget>(owner.group))
            group->hide();
    }
    for (int i = 0; i < m_profile.fieldCount; ++i) {
        const ProfileField &f = m_profile.fields[i];
        QObject *control = f.control == FieldControl::Knob    ? formWidget<KnobComp>(f.widget)
                           : f.control == FieldControl::Combo ? static_cast<QObject *>(formWidget<QComboBox>(f.widget))
                                                              : formWidget<QSpinBox>(f.widget);
        const bool status = f.home == FieldHome::Status;
        // Combo and spin boxes report what they show; the send gate drops that write.
        m_fieldRows.append(FieldRow(control, status ? &m_globData : &m_editPreset, FLASH_TYPE_PARAM,
                                    status ? PARAM_ADDR_GLOBAL : PARAM_ADDR_EDIT, f.offset, f.size, f.size == 2,
                                    FieldRow::Show::SignalsOpen));
        if (f.control != FieldControl::Knob)
            continue;
        if (auto *knob = qobject_cast<KnobComp *>(control)) {
            knob->initKnob(QString::fromUtf8(f.caption), 0, 100, 1);
            knob->m_offset = 0;
        }
    }
    if (QWidget *group = formWidget<QWidget>(m_profile.blockGroup))
        group->hide();
}

void EffectChainView::connectFamilyParts()
{
    for (int i = 0; i < m_profile.moreRestoreCount; ++i) {
        if (auto *b = formWidget<QPushButton>(m_profile.moreRestores[i].button))
            connect(b, &QPushButton::clicked, this, [this, i] { onMoreRestore(i); });
    }
    if (auto *b = formWidget<QPushButton>(m_profile.help.button))
        connect(b, &QPushButton::clicked, this, &EffectChainView::onHelp);
    for (int i = 0; i < m_fieldRows.size(); ++i)
        m_fieldRows.at(i).connectEdits(this, [this, i](int value) { onFieldChange(i, value); });
    if (m_profile.hasBlockGroup())
        connect(m_paramAdjust, &ParamAdjust::selectChange, this, &EffectChainView::onSelectChange);
}

void EffectChainView::showFields()
{
    // A value beyond a combo's items leaves it without one.
    for (const FieldRow &row : std::as_const(m_fieldRows))
        row.show();
}

void EffectChainView::onFieldChange(int field, int value)
{
    if (field < 0 || field >= m_fieldRows.size())
        return;
    const FieldRow &row = m_fieldRows.at(field);
    if (row.store(value))
        row.write(*this);
}

void EffectChainView::onSelectChange(int block)
{
    if (QWidget *group = formWidget<QWidget>(m_profile.blockGroup))
        group->setVisible(block == m_profile.blockGroupBlock);
}

void EffectChainView::onMoreRestore(int i)
{
    if (i < 0 || i >= m_profile.moreRestoreCount)
        return;
    const RestoreButton &r = m_profile.moreRestores[i];
    const QString question = QString::fromUtf8(r.question);
    if (r.kind == RestoreKind::Presets)
        ResetPresetToFactory(0, r.size, question, r.image ? QString::fromUtf8(r.image) : QString());
    else
        BinFileEraseWrite(r.image ? QString::fromUtf8(r.image) : CURRENT_DEVICE_INFO.ampIrBin, MODEL_ADDR_FACTORY,
                          question);
}

void EffectChainView::onHelp()
{
    // The document is installed beside the program, not shipped in it; when it
    // is missing the opener fails and nothing is shown.
    UiSeams::openUrl(QUrl::fromLocalFile(GLOB_PATH::pdfFilePath + QString::fromUtf8(m_profile.help.file)));
}
