// Save, swap and the factory restores of the multi-module windows. The
// framework's panels commit, select and report; these write the records.
#include "views/multimodule/multimoduleview.h"

#include "core/cusbconnect.h"
#include "core/klemutils.h"
#include "views/common/window/baseproductview_jobs.h"
#include "views/common/window/showprogressdialog.h"

#include <QComboBox>
#include <QPushButton>

namespace {
constexpr int kNameLength = 17; // 16 characters and the closing zero, as the save panel counts
} // namespace

bool MultiModuleView::transferShown() const
{
    return m_progress && m_progress->isVisible();
}

void MultiModuleView::init_presets()
{
    const QStringList names = KLEM::ArrToStringList(m_presetNameTable.constData(), MultiModule::PresetNameLength,
                                                    m_profile.presetCount);
    InitSavePreset(names, kNameLength, formWidget<QPushButton>("btn_savePresetTo"), m_presetBox,
                   [this](const QString &name) { return savePresetFun(name); });
    InitSwapPreset(names, kNameLength, formWidget<QPushButton>("btn_swapPreset"), m_presetBox,
                   [this](const QString &, const QString &, int n, int d) { return swapPresetFun(n, d); });

    auto bind = [this](const char *name, void (MultiModuleView::*handler)()) {
        if (auto *button = formWidget<QPushButton>(name))
            connect(button, &QPushButton::clicked, this, [this, handler] {
                if (!transferShown())
                    (this->*handler)();
            });
    };
    bind("m_btnResetFactory160", &MultiModuleView::onResetFactory);
    bind("m_btnResetFactory80", &MultiModuleView::onResetFactoryFirst);
    bind("m_btnResetIr", &MultiModuleView::onResetIr);
    if (auto *all = formWidget<QPushButton>("m_btnResetlAll"))
        connect(all, &QPushButton::clicked, this, [this] {
            if (!transferShown())
                ResetAll();
        });
    if (auto *glob = formWidget<QPushButton>("m_btnResetGlobData"))
        connect(glob, &QPushButton::clicked, this, [this] {
            if (!transferShown())
                ResetGlobData();
        });
    bind("btn_exportCurrentPreset", &MultiModuleView::onExportCurrentPreset);
    bind("btn_importCurrentPreset", &MultiModuleView::onImportCurrentPreset);
    bind("btn_exportAllPresets", &MultiModuleView::onExportAllPresets);
    bind("btn_importAllPresets", &MultiModuleView::onImportAllPresets);
    bind("btn_exportEQ", &MultiModuleView::onExportEq);
    bind("btn_importEq", &MultiModuleView::onImportEq);
}

bool MultiModuleView::readRecord(int n, QByteArray &record)
{
    // As the table will be once a waiting put-back is written.
    return ViewJobs::readTable(*this, PARAM_ADDR_PRESETS + uint32_t(n * m_profile.recordSize), m_profile.recordSize,
                               record);
}

bool MultiModuleView::writeRecord(int n, const QByteArray &record)
{
    // A job's write: the send gate of live edits must not drop it.
    return ViewJobs::write(*this, FLASH_TYPE_PARAM, PARAM_ADDR_PRESETS + uint32_t(n * m_profile.recordSize),
                           record.constData(), m_profile.recordSize);
}

bool MultiModuleView::savePresetFun(const QString &name)
{
    const int n = m_presetIndex;
    if (n < 0 || n >= m_profile.presetCount)
        return false;
    // Built aside: the copies change only once the device holds the record.
    QByteArray record = m_editPreset;
    KLEM::QStringToU8(name, record.data(), MultiModule::RecordNameBytes);
    if (!writeRecord(n, record))
        return false;
    m_editPreset = record;
    m_presetTable.replace(n * m_profile.recordSize, m_profile.recordSize, record);
    return true;
}

bool MultiModuleView::swapPresetFun(int n, int d)
{
    const int count = m_profile.presetCount;
    if (n < 0 || n >= count || d < 0 || d >= count)
        return false;
    // Stale copies must never overwrite a stored preset.
    QByteArray fromN;
    QByteArray fromD;
    if (!readRecord(n, fromN) || !readRecord(d, fromD))
        return false;
    const QByteArray storedN = fromN;
    const int current = m_presetIndex;
    // The current preset goes with its unsaved edits.
    if (n == current)
        fromN = m_editPreset;
    if (d == current)
        fromD = m_editPreset;

    if (!writeRecord(n, fromD))
        return false;
    if (!writeRecord(d, fromN)) {
        // Slot n goes back to what it held; neither slot is left holding the other twice.
        ViewJobs::putBackTable(*this, PARAM_ADDR_PRESETS + uint32_t(n * m_profile.recordSize), storedN);
        return false;
    }

    const int size = m_profile.recordSize;
    m_presetTable.replace(n * size, size, fromD);
    m_presetTable.replace(d * size, size, fromN);
    if (n == current || d == current) {
        m_editPreset = n == current ? fromD : fromN;
        if (m_sendSelect) {
            updateView();
        } else {
            // No select follows, so the device still plays its old edit buffer: show that.
            PresetChange();
        }
    }
    return true;
}

void MultiModuleView::onResetFactory()
{
    ResetPresetToFactory(0, m_profile.tableSize(), QStringLiteral("Restore all factory Presets?"));
}

void MultiModuleView::onResetFactoryFirst()
{
    ResetPresetToFactory(0, m_profile.restoreFirstCount * m_profile.recordSize,
                         QStringLiteral("Restore factory 1-80 Presets?"));
}

void MultiModuleView::onResetIr()
{
    BinFileEraseWrite(CURRENT_DEVICE_INFO.ampIrBin, MODEL_ADDR_FACTORY,
                      QStringLiteral("Are you sure you want to Restore all factory CAB AMP DS?"));
}
