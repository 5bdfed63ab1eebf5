// Raw preset and EQ files of the multi-module windows. Imports land in a
// temporary and reach the window's copies only once the device took them.
#include "views/multimodule/multimoduleview.h"
#include "views/common/window/messages.h"

#include "core/cusbconnect.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
#include "views/common/dialogs/showsavetodevice.h"
#include "views/common/dialogs/showswapdialog.h"
#include "views/common/window/alerttype.h"
#include "views/common/window/baseproductview_jobs.h"
#include "views/common/window/toast.h"

#include <QComboBox>

namespace {
constexpr int kImportAllWaitMs = 3000;
} // namespace

void MultiModuleView::onExportCurrentPreset()
{
    ExportConfigFile(QString::fromLatin1(m_profile.presetFilter), m_editPreset.constData(), m_profile.recordSize);
}

void MultiModuleView::onImportCurrentPreset()
{
    QByteArray record(m_profile.recordSize, '\0');
    ImportConfigFile(QString::fromLatin1(m_profile.presetFilter), record.data(), int(record.size()),
                     [this, &record](int) { return importCurrentFun(record); });
}

void MultiModuleView::onExportAllPresets()
{
    QByteArray table;
    // A file of stale or half-read presets is worse than none; a half-written
    // table waiting to be put back is read as it will be.
    if (!ViewJobs::readTable(*this, PARAM_ADDR_PRESETS, m_profile.tableSize(), table)) {
        m_toast->showMessage(ALERT_ERR, QStringLiteral("Failed to read presets!"));
        return;
    }
    m_presetTable = table;
    ExportConfigFile(QString::fromLatin1(m_profile.allPresetsFilter), m_presetTable.constData(),
                     int(m_presetTable.size()));
}

void MultiModuleView::onImportAllPresets()
{
    QByteArray table(m_profile.tableSize(), '\0');
    ImportConfigFile(QString::fromLatin1(m_profile.allPresetsFilter), table.data(), int(table.size()),
                     [this, &table](int) { return importAllFun(table); });
}

void MultiModuleView::onExportEq()
{
    ExportConfigFile(QString::fromLatin1(m_profile.eqFilter), m_globData.constData() + m_profile.eqOffset,
                     MultiModule::EqBlockSize);
}

void MultiModuleView::onImportEq()
{
    QByteArray eq(MultiModule::EqBlockSize, '\0');
    ImportConfigFile(QString::fromLatin1(m_profile.eqFilter), eq.data(), int(eq.size()),
                     [this, &eq](int) { return importEqFun(eq); });
}

bool MultiModuleView::importCurrentFun(const QByteArray &record)
{
    const int n = m_presetIndex;
    // A current-preset byte the device should never hold names no slot.
    if (n < 0 || n >= m_profile.presetCount)
        return false;
    if (!writeRecord(n, record) || !ViewJobs::commitPresets(*this))
        return false;
    m_editPreset = record;
    SetPresetName(KLEM::u8PToQString(record.constData(), MultiModule::PresetNameLength), unsigned(n));
    if (m_sendSelect && !ViewJobs::selectPreset(*this, n)) {
        // The device still plays its old edit buffer: show that, not the file.
        PresetChange();
        m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
        return false;
    }
    updateView();
    return true;
}

bool MultiModuleView::importAllFun(const QByteArray &table)
{
    if (!ViewJobs::writeTable(*this, PARAM_ADDR_PRESETS, table) || !ViewJobs::commitPresets(*this))
        return false;
    m_presetTable = table;
    const int size = m_profile.recordSize;
    if (m_presetIndex >= 0 && m_presetIndex < m_profile.presetCount)
        m_editPreset = table.mid(m_presetIndex * size, size);

    QStringList names;
    for (int i = 0; i < m_profile.presetCount; ++i)
        names.append(KLEM::u8PToQString(table.constData() + i * size, MultiModule::PresetNameLength));
    // Signals open: the first entry becomes current and is selected and reloaded.
    m_presetBox->clear();
    for (int i = 0; i < names.size(); ++i)
        m_presetBox->addItem(KLEM::add_index_character(names.at(i), i));
    for (int i = 0; i < names.size(); ++i) {
        if (m_showSaveToDevice)
            m_showSaveToDevice->setNameAt(i, names.at(i));
        if (m_showSwapDialog)
            m_showSwapDialog->setNameAt(i, names.at(i));
    }
    KLEM::Sleep(kImportAllWaitMs);
    if (m_sendSelect && !ViewJobs::selectPreset(*this, m_presetIndex)) {
        m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
        return false;
    }
    return true;
}

bool MultiModuleView::importEqFun(const QByteArray &eq)
{
    if (!SendData(FLASH_TYPE_PARAM, PARAM_ADDR_GLOBAL + uint32_t(m_profile.eqOffset), eq.constData(),
                  int(eq.size())))
        return false;
    m_globData.replace(m_profile.eqOffset, int(eq.size()), eq);
    // The spin boxes follow at the next reload.
    showEqSwitch();
    updateEq();
    return true;
}
