// Saving, swapping, preset files, factory restores and IR names. Every write
// into the stored table here is checked: after a failure nothing more is sent.

#include "views/compact/dravikimportda2.h"
#include "views/common/window/messages.h"
#include "ui_dravikimportda2.h"

#include "core/cusbconnect.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
#include "views/common/dialogs/savetodialog.h"
#include "views/common/dialogs/swapdialog.h"
#include "views/common/window/alerttype.h"
#include "views/common/window/baseproductview_jobs.h"
#include "views/common/window/maskwidget.h"
#include "views/common/window/toast.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>
#include <cstring>

namespace {

bool validPreset(int n)
{
    return n >= 0 && n < Dravik::PRESETS;
}
} // namespace

// Callers set m_globData first, because the select step reads it. The && chain stops at the first
// failing step, so a failed write sends no commit and a failed commit sends no select. Only full
// success reaches the refresh through PresetChange.
bool DravikImportDa2::writeAndStore(unsigned int address, const void *data, int length, bool settle)
{
    bool ok = ViewJobs::write(*this, FLASH_TYPE_PARAM, address, static_cast<const char *>(data), length)
              && ViewJobs::commitPresets(*this);
    if (ok && settle)
        KLEM::Sleep(100);
    ok = ok && ViewJobs::selectPreset(*this, m_globData);
    if (!ok) {
        m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
        return false;
    }
    PresetChange();
    return true;
}

void DravikImportDa2::onSavePresetTo()
{
    // m_globData is unsigned, so only the top needs clamping: a value of 20 shows row 17, which
    // keeps both dialog boxes on a real row.
    const int c = std::min<int>(m_globData, Dravik::PRESETS - 1);
    m_saveToDialog->m_current->setText(m_saveToDialog->m_names.value(c));
    m_saveToDialog->m_targetBox->setCurrentIndex(c);
    m_mask->showWidget(m_saveToDialog);
}

void DravikImportDa2::onSwapPreset()
{
    const int c = std::min<int>(m_globData, Dravik::PRESETS - 1);
    m_swapDialog->m_firstBox->setCurrentIndex(c);
    m_swapDialog->m_secondBox->setCurrentIndex(c);
    m_mask->showWidget(m_swapDialog);
}

void DravikImportDa2::onSaveIndex(int n)
{
    if (!validPreset(n))
        return;
    // The target becomes the current preset so that the select after the commit picks it. Only
    // that 28-byte record is written, at presetAddress(n) = 2 + 28 n, for example 86 for n = 3.
    m_globData = quint8(n);
    m_presetTable.presets[n] = m_editPreset;
    if (writeAndStore(Dravik::presetAddress(n), &m_presetTable.presets[n], Dravik::RECORD_SIZE, false))
        m_toast->showMessage(ALERT_CORRECT, Messages::Saved);
}

void DravikImportDa2::onSwapIndex(int a, int b)
{
    if (!validPreset(a) || !validPreset(b))
        return;
    // Writing back a table that was not read would store stale presets.
    if (!m_usbConnect->flash_read(FLASH_TYPE_PARAM, PARAM_ADDR_PRESETS, reinterpret_cast<uint8_t *>(&m_presetTable),
                                  sizeof m_presetTable)) {
        m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
        return;
    }
    // The edited preset keeps its unsaved changes and the selection follows it.
    const int current = m_globData;
    int next = current;
    if (a == current) {
        m_presetTable.presets[a] = m_editPreset;
        next = b;
    }
    if (b == current) {
        m_presetTable.presets[b] = m_editPreset;
        next = a;
    }
    m_globData = quint8(next);
    KLEM::memswap(&m_presetTable.presets[a], &m_presetTable.presets[b], Dravik::RECORD_SIZE);

    // The head stays as the device has it.
    if (writeAndStore(Dravik::presetAddress(0), m_presetTable.presets, Dravik::PRESETS * Dravik::RECORD_SIZE, true))
        m_toast->showMessage(ALERT_CORRECT, Messages::Saved);
}

void DravikImportDa2::onExportCurrentPreset()
{
    // The 28-byte edit record is exported, unsaved changes included, rather than the stored
    // record.
    ExportConfigFile(QStringLiteral("drv(*.drv)"), reinterpret_cast<const char *>(&m_editPreset),
                     Dravik::RECORD_SIZE);
}

void DravikImportDa2::onImportCurrentPreset()
{
    // m_editPreset is the buffer handed over, and importCurrentFun then stores it as the current
    // preset's record.
    ImportConfigFile(QStringLiteral("drv(*.drv);;cpreset(*.cpreset)"), reinterpret_cast<char *>(&m_editPreset),
                     Dravik::RECORD_SIZE, [this](int size) { return importCurrentFun(size); });
}

bool DravikImportDa2::importCurrentFun(int)
{
    // The size argument is ignored; the record goes to presetAddress(m_globData) and that same
    // preset is selected again.
    return writeAndStore(Dravik::presetAddress(m_globData), &m_editPreset, Dravik::RECORD_SIZE, false);
}

void DravikImportDa2::onExportAllPresets()
{
    // Only the device's own table is exported, never an older copy.
    if (!m_usbConnect->flash_read(FLASH_TYPE_PARAM, PARAM_ADDR_PRESETS, reinterpret_cast<uint8_t *>(&m_presetTable),
                                  sizeof m_presetTable)) {
        m_toast->showMessage(ALERT_ERR, QStringLiteral("Failed to read presets!"));
        return;
    }
    ExportConfigFile(QStringLiteral("adrv(*.adrv)"), reinterpret_cast<const char *>(&m_presetTable),
                     Dravik::TABLE_SIZE);
}

void DravikImportDa2::onImportAllPresets()
{
    ImportConfigFile(QStringLiteral("adrv(*.adrv);;apreset(*.apreset)"), reinterpret_cast<char *>(&m_presetTable),
                     Dravik::TABLE_SIZE, [this](int size) { return importAllFun(size); });
}

bool DravikImportDa2::importAllFun(int)
{
    // The edit copy comes from the imported table. All 506 bytes, head included, then go to
    // PARAM_ADDR_PRESETS, unlike the swap's 504.
    m_editPreset = m_presetTable.presets[m_globData];
    return writeAndStore(PARAM_ADDR_PRESETS, &m_presetTable, Dravik::TABLE_SIZE, false);
}

void DravikImportDa2::onResetFactory()
{
    ResetPresetToFactory(0, Dravik::TABLE_SIZE, QStringLiteral("Restore all factory Presets?"), QString());
}

void DravikImportDa2::onResetIr()
{
    BinFileEraseWrite(CURRENT_DEVICE_INFO.ampIrBin, MODEL_ADDR_FACTORY,
                      QStringLiteral("Are you sure you want to Restore all factory IR?"));
}

void DravikImportDa2::onIrNameChange(const QString &name, int slot)
{
    if (slot < 0 || slot >= Dravik::IR_SLOTS)
        return;
    // By the record's rule a model value k selects IR slot k - 1 and 0 is OFF, so slot s is the
    // box's item s + 1. Slots outside 0..19 are ignored.
    m_ui->ir_model->setItemText(slot + 1, name);
}
