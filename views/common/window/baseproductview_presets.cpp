// Wiring of the full-window save and swap panels: the window's functions write
// the records, the base commits, selects, refreshes and reports.

#include "views/common/window/baseproductview.h"
#include "views/common/window/messages.h"

#include "core/klemutils.h"
#include "views/common/window/alerttype.h"
#include "views/common/window/baseproductview_jobs.h"
#include "views/common/dialogs/showsavetodevice.h"
#include "views/common/dialogs/showswapdialog.h"
#include "views/common/window/toast.h"

#include <QComboBox>
#include <QPushButton>
#include <climits>

void BaseProductView::InitSavePreset(const QStringList &names, int nameLength, QPushButton *button,
                                     QComboBox *presetCombo, std::function<bool(QString)> saveFunction)
{
    m_presetCombo = presetCombo;
    m_showSaveToDevice =
        new ShowSaveToDevice(this, names, QStringLiteral("Save preset to device"), nameLength, true);

    if (button)
        connect(button, &QPushButton::clicked, this, [this] { m_showSaveToDevice->showAt(m_presetIndex); });

    connect(m_showSaveToDevice, &ShowSaveToDevice::clickSave, this,
            [this, saveFunction](const QString &name, int n) {
                const int previous = m_presetIndex;
                const QString oldName = m_showSaveToDevice->names().value(n);
                m_presetIndex = n;
                SetPresetName(name, static_cast<unsigned int>(n));
                // A record that did not reach the device must not be committed
                // or announced as saved, and the slot keeps its old name.
                if (!saveFunction || !saveFunction(name) || !ViewJobs::commitPresets(*this)) {
                    m_presetIndex = previous;
                    SetPresetName(oldName, static_cast<unsigned int>(n));
                    m_showSaveToDevice->refuseSave();
                    m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
                    return;
                }
                if (m_sendSelect && !ViewJobs::selectPreset(*this, m_presetIndex)) {
                    // The device still plays its old edit buffer: show that.
                    PresetChange();
                    m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
                    return;
                }
                PresetChange();
                m_toast->showMessage(ALERT_CORRECT, Messages::Saved);
            });
}

void BaseProductView::InitSwapPreset(const QStringList &names, int /*nameLength*/, QPushButton *button,
                                     QComboBox * /*presetCombo*/,
                                     std::function<bool(QString, QString, int, int)> swapFunction)
{
    m_showSwapDialog = new ShowSwapDialog(this, names, QStringLiteral("Swap preset"));

    if (button)
        connect(button, &QPushButton::clicked, this, [this] { m_showSwapDialog->showAt(m_presetIndex); });

    connect(m_showSwapDialog, &ShowSwapDialog::clickConfirm, this,
            [this, swapFunction](const QString &text, const QString &destText, int index, int destIndex) {
                if (!swapFunction || !swapFunction(text, destText, index, destIndex)) {
                    // The panel already swapped its own captions; put them back so
                    // every list still agrees.
                    m_showSwapDialog->setNameAt(index, text);
                    m_showSwapDialog->setNameAt(destIndex, destText);
                    m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
                    return;
                }
                SetPresetName(text, static_cast<unsigned int>(destIndex));
                SetPresetName(destText, static_cast<unsigned int>(index));
                if (!ViewJobs::commitPresets(*this)) {
                    m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
                    return;
                }
                if (m_sendSelect && !ViewJobs::selectPreset(*this, m_presetIndex)) {
                    m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
                    return;
                }
                m_toast->showMessage(ALERT_CORRECT, Messages::Saved);
            });
}

void BaseProductView::SetPresetName(QString name, unsigned int n)
{
    if (n > static_cast<unsigned int>(INT_MAX))
        return;
    const int i = static_cast<int>(n);
    // The panels keep the name itself too: a later save at this slot starts
    // from it.
    if (m_showSaveToDevice)
        m_showSaveToDevice->setNameAt(i, name);
    if (m_showSwapDialog)
        m_showSwapDialog->setNameAt(i, name);
    if (m_presetCombo && i < m_presetCombo->count())
        m_presetCombo->setItemText(i, KLEM::add_index_character(name, i));
}
