// Preset jobs of the effect-chain window: save to a slot, swap, file export
// and import, factory restores. Unlike live edits these write straight through
// the checked job helpers: a record must not be dropped by the send gate while
// its commit still goes out, and nothing is reported saved that did not arrive.

#include "views/effectchain/effectchainview.h"
#include "views/common/window/messages.h"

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

namespace {
const QString kReadFailed = QStringLiteral("Read presets fail!");
} // namespace

bool EffectChainView::jobWrite(uint32_t address, const QByteArray &bytes)
{
    return ViewJobs::write(*this, FLASH_TYPE_PARAM, address, bytes.constData(), int(bytes.size()));
}

void EffectChainView::failSave()
{
    m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
}

bool EffectChainView::commitAndSelect(int n, int waitMs)
{
    if (!ViewJobs::commitPresets(*this)) {
        failSave();
        return false;
    }
    if (waitMs > 0)
        KLEM::Sleep(unsigned(waitMs));
    if (m_sendSelect && !ViewJobs::selectPreset(*this, n)) {
        failSave();
        return false;
    }
    PresetChange();
    return true;
}

void EffectChainView::onSavePresetTo()
{
    const int p = qBound(0, m_presetIndex, m_profile.lastPreset());
    m_saveToDialog->m_current->setText(m_presetNames.value(p));
    m_saveToDialog->m_targetBox->setCurrentIndex(p);
    m_mask->showWidget(m_saveToDialog);
}

void EffectChainView::onSwapPreset()
{
    const int p = qBound(0, m_presetIndex, m_profile.lastPreset());
    m_swapDialog->m_firstBox->setCurrentIndex(p);
    m_swapDialog->m_secondBox->setCurrentIndex(p);
    m_mask->showWidget(m_swapDialog);
}

void EffectChainView::onSaveIndex(int n)
{
    if (!validPreset(n))
        return;
    const QByteArray before = record(n);
    const int previous = m_presetIndex;
    m_presetIndex = n;
    storeRecord(n, m_editPreset);

    if (!jobWrite(PARAM_ADDR_PRESETS + uint32_t(n * m_profile.recordSize), m_editPreset)) {
        // Nothing reached the slot: the copy and the current preset stay as the device has them.
        storeRecord(n, before);
        m_presetIndex = previous;
        failSave();
        return;
    }
    if (commitAndSelect(n, 0))
        m_toast->showMessage(ALERT_CORRECT, Messages::Saved);
}

void EffectChainView::onSwapIndex(int a, int b)
{
    if (!validPreset(a) || !validPreset(b))
        return;
    // The copy may be stale (a restore or a save made on the device) and holds
    // the current preset's unsaved edits in its slot: swap what the device stores.
    if (!readTable()) {
        failSave();
        return;
    }
    const QByteArray before = m_presetTable;
    const int c = m_presetIndex;
    int next = c;
    if (c == a) {
        storeRecord(a, m_editPreset);
        next = b;
    } else if (c == b) {
        storeRecord(b, m_editPreset);
        next = a;
    }
    const int r = m_profile.recordSize;
    KLEM::memswap(m_presetTable.data() + a * r, m_presetTable.data() + b * r, size_t(r));

    // The records only; the trailer stays as the device has it.
    const int records = m_profile.recordsSize();
    if (!ViewJobs::writeTable(*this, PARAM_ADDR_PRESETS, m_presetTable.left(records), before.left(records))) {
        m_presetTable = before;
        failSave();
        return;
    }
    m_presetIndex = next;
    if (commitAndSelect(next, m_profile.swapWaitMs))
        m_toast->showMessage(ALERT_CORRECT, Messages::Saved);
}

// ---------------------------------------------------------------- files

void EffectChainView::onExportCurrentPreset()
{
    // Taken at the click: the poll may refresh the edit copy while the file dialog is open.
    const QByteArray snapshot = m_editPreset;
    ExportConfigFile(QString::fromUtf8(m_profile.exportOneFilter), snapshot.constData(), int(snapshot.size()));
}

void EffectChainView::onImportCurrentPreset()
{
    m_importBuffer = QByteArray(m_profile.recordSize, '\0');
    ImportConfigFile(QString::fromUtf8(m_profile.importOneFilter), m_importBuffer.data(), int(m_importBuffer.size()),
                     [this](int) { return importCurrentFun(m_importBuffer); });
}

bool EffectChainView::importCurrentFun(const QByteArray &bytes)
{
    const int n = qBound(0, m_presetIndex, m_profile.lastPreset());
    if (!jobWrite(PARAM_ADDR_PRESETS + uint32_t(n * m_profile.recordSize), bytes))
        return false;
    m_editPreset = bytes;
    storeRecord(n, bytes);
    return commitAndSelect(n, 0);
}

void EffectChainView::onExportAllPresets()
{
    const bool ok = reloadAll();
    if (!ok) {
        // A table that could not be read again may be stale: export nothing.
        m_toast->showMessage(ALERT_ERR, kReadFailed);
        return;
    }
    const QByteArray snapshot = m_presetTable;
    ExportConfigFile(QString::fromUtf8(m_profile.exportAllFilter), snapshot.constData(), int(snapshot.size()));
}

void EffectChainView::onImportAllPresets()
{
    m_importBuffer = QByteArray(m_profile.tableSize(), '\0');
    ImportConfigFile(QString::fromUtf8(m_profile.importAllFilter), m_importBuffer.data(), int(m_importBuffer.size()),
                     [this](int) { return importAllFun(m_importBuffer); });
}

bool EffectChainView::importAllFun(const QByteArray &table)
{
    // The whole file, its trailer included.
    if (!ViewJobs::writeTable(*this, PARAM_ADDR_PRESETS, table))
        return false;
    m_presetTable = table;
    const int n = qBound(0, m_presetIndex, m_profile.lastPreset());
    m_editPreset = record(n);
    return commitAndSelect(n, 0);
}

// ---------------------------------------------------------------- factory restores

void EffectChainView::onResetFactory()
{
    ResetPresetToFactory(0, m_profile.presetRestoreSize, QString::fromUtf8(m_profile.presetRestoreQuestion),
                         QString());
}

void EffectChainView::onResetIr()
{
    BinFileEraseWrite(CURRENT_DEVICE_INFO.ampIrBin, MODEL_ADDR_FACTORY,
                      QString::fromUtf8(m_profile.ampIrRestoreQuestion));
}
