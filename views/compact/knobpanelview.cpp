/*
 * Drives the editor window of a knob-panel device whose layout comes from a KnobPanelProfile:
 * widget names, knob maxima, switch greying, section knobs and file filters. start() runs once
 * after construction; it builds the view, connects the controls and starts a 500 ms poll of the
 * status block to follow the preset or bypass the device reports. Every refresh re-reads the edit
 * record, shows it, snapshots what was shown and keeps sending off for 100 ms. Edits made in that
 * pause are compared with the snapshot and written when it ends. Live edits send single fields of
 * the edit record; saves, swaps and imports write the stored table, commit, select and refresh.
 */
#include "views/compact/knobpanelview.h"
#include "views/common/window/messages.h"

#include "core/cusbconnect.h"
#include "core/delaycall.h"
#include "core/devicecatalog.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
#include "library/amxmodule.h"
#include "library/irmodule.h"
#include "views/common/controls/baseknob.h"
#include "views/common/controls/switchbutton.h"
#include "views/common/dialogs/savetodialog.h"
#include "views/common/dialogs/swapdialog.h"
#include "views/common/window/alerts.h"
#include "views/common/window/alerttype.h"
#include "views/common/window/baseproductview_jobs.h"
#include "views/common/window/maskwidget.h"
#include "views/common/window/toast.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimerEvent>

namespace {
// Firmware below this version neither shows the loopback switch nor has its byte read.
constexpr int kLoopbackFirmware = 43;
constexpr int kPollMs = 500;
// How long a refresh keeps sending off before rearm runs.
constexpr int kRearmMs = 100;

quint32 recordAddress(int n)
{
    // Stored record n is at PARAM_ADDR_PRESETS + 2 + 21 n, for example + 107 for n = 5.
    return PARAM_ADDR_PRESETS + quint32(offsetof(PresetTable, presets) + n * sizeof(KnobPreset));
}

bool validIndex(int n)
{
    // True for 0..35. m_presetIndex and dialog indices are checked with it before they index the
    // table copy.
    return n >= 0 && n < PresetTable::kPresets;
}

// A section knob's value lies in the live part of its section.
bool inLivePart(int value)
{
    // Sections repeat every 44 values and the last 4 of each are not live: 39 and 45 are live, 40
    // to 43 are not.
    return value % 44 < 40;
}
} // namespace

KnobPanelView::KnobPanelView(const KnobPanelProfile &profile, CUSBConnect *link, DeviceInfo info, QWidget *parent,
                             Qt::WindowFlags flags)
    : BaseProductView(link, info, parent, flags)
    , m_profile(profile)
{
    // Captions are kept in row order, so m_knobCaptions[k] belongs to knob k in init_view.
    for (const KnobRow &row : m_profile.knobs)
        m_knobCaptions << QString::fromLatin1(row.caption);
}

// Must run once after construction. init_view creates the dialogs that init_event_slot connects,
// and the poll starts only after the first load has set the index. Without a connection the
// loopback switch stays visible.
void KnobPanelView::start()
{
    QFile qss(QStringLiteral(":/Resources/Qss/main.qss"));
    if (qss.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(qss.readAll()));
    InitTitle();
    setWindowFlags((windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint))
                   | Qt::MSWindowsFixedSizeDialogHint);
    // The maximise and help buttons are dropped and the window is frozen at its form size.
    setFixedSize(size());

    m_gbPreset = formWidget<QGroupBox>("gb_preset");
    m_comboPreset = formWidget<QComboBox>("combox_preset");
    m_btnSetColor = formWidget<QPushButton>("m_btnSetColor");
    m_switchBypass = formWidget<SwitchButton>("switch_bypass");
    m_switchLoopback = formWidget<SwitchButton>("switch_loopback");
    for (int i = 0; i < KnobPreset::kSwitches; ++i)
        m_blockSwitches[i] = formWidget<SwitchButton>(m_profile.switchWidgets[i]);
    Q_ASSERT(m_gbPreset && m_comboPreset && m_btnSetColor && m_switchBypass && m_switchLoopback);

    init_view();
    init_event_slot();
    m_timerId = startTimer(kPollMs, Qt::CoarseTimer);
    if (m_usbConnect && m_usbConnect->m_version < kLoopbackFirmware)
        m_switchLoopback->hide();
}

void KnobPanelView::init_view()
{
    // The slot lists get no name table: these devices keep none to read.
    new AmxModule(AMX_AMP, m_usbConnect, nullptr, 9, SLOT_NAME_LEN,
                  formWidget<QWidget>("amx_file_list"), this, false);
    new IrModule(m_usbConnect, nullptr, 8, SLOT_NAME_LEN, formWidget<QWidget>("ir_file_list"),
                 this, false, 2048);

    m_comboPreset->clear();
    // Names run 1A, 1B, 1C, 1D, 2A and so on to 9D, 36 in all. Item (bank - 1) × 4 + slot
    // therefore matches the status block's index; "3B" is item 9.
    for (int bank = 1; bank <= PresetTable::kPresets / 4; ++bank)
        for (char letter : {'A', 'B', 'C', 'D'})
            m_presetNames << QStringLiteral("%1%2").arg(bank).arg(QLatin1Char(letter));
    m_comboPreset->addItems(m_presetNames);

    // The knob list keeps record order, so knob k shows and sends byte 4 + k. Each knob is set up
    // with its row's maximum and display offset.
    for (int k = 0; k < KnobPreset::kKnobs; ++k) {
        auto *knob = formWidget<BaseKnob>(m_profile.knobs[k].widget);
        Q_ASSERT(knob);
        m_knobList << knob;
        knob->m_offset = m_profile.knobs[k].displayOffset;
        knob->initKnob(m_knobCaptions[k], 0, m_profile.knobs[k].maximum, 1);
    }
    // Only section knobs get the enable handler, which greys the knob together with its partner.
    for (int s = 0; s < m_profile.sectionCount; ++s) {
        const int k = m_profile.sections[s].knob;
        connect(m_knobList[k], &BaseKnob::en_change, this, [this, k](bool en) { onKnobEnChange(k, en); });
    }
    for (int k = 0; k < KnobPreset::kKnobs; ++k)
        connect(m_knobList[k], &BaseKnob::change, this, [this, k](int v) { onKnobChange(k, v); });

    loadData();

    m_saveToDialog = new SaveToDialog(QStringLiteral("Save"), m_presetNames, 0, m_mask);
    m_swapDialog = new SwapDialog(QStringLiteral("Swap preset"), m_presetNames, 0, m_mask);
    // Shown in the mask, which then owns them; until then the window does.
    m_saveToDialog->setParent(this);
    m_saveToDialog->hide();
    m_swapDialog->setParent(this);
    m_swapDialog->hide();

    if (auto *tabs = formWidget<QTabWidget>("tabWidget"))
        tabs->setCurrentIndex(0);
}

void KnobPanelView::init_event_slot()
{
    connect(m_switchBypass, &SwitchButton::toggled, this, &KnobPanelView::onBypassToggled);
    connect(m_switchLoopback, &SwitchButton::toggled, this, &KnobPanelView::onLoopbackToggled);
    for (int i = 0; i < KnobPreset::kSwitches; ++i)
        connect(m_blockSwitches[i], &SwitchButton::toggled, this, [this, i](bool on) { onBlockSwitchToggled(i, on); });
    connect(m_btnSetColor, &QPushButton::clicked, this, &KnobPanelView::onSetColor);
    // Connected only after init_view's first load has set the chooser, so that setting sends no
    // select.
    connect(m_comboPreset, &QComboBox::currentIndexChanged, this, &KnobPanelView::onPresetSelect);

    auto button = [this](const char *name) { return formWidget<QPushButton>(name); };
    connect(button("btn_savePresetTo"), &QPushButton::clicked, this, &KnobPanelView::onSavePresetTo);
    connect(button("btn_swapPreset"), &QPushButton::clicked, this, &KnobPanelView::onSwapPreset);
    // The name of the restore-IR button comes from the profile.
    connect(button(m_profile.resetIrButton), &QPushButton::clicked, this, &KnobPanelView::onResetIr);
    connect(button("m_btnResetFactory"), &QPushButton::clicked, this, &KnobPanelView::onResetFactory);
    connect(m_saveToDialog, &SaveToDialog::saveIndex, this, &KnobPanelView::onSaveIndex);
    connect(m_swapDialog, &SwapDialog::swapIndex, this, &KnobPanelView::onSwapIndex);
    connect(button("btn_exportCurrentPreset"), &QPushButton::clicked, this, &KnobPanelView::onExportCurrentPreset);
    connect(button("btn_importCurrentPreset"), &QPushButton::clicked, this, &KnobPanelView::onImportCurrentPreset);
    connect(button("btn_exportAllPresets"), &QPushButton::clicked, this, &KnobPanelView::onExportAllPresets);
    connect(button("btn_importAllPresets"), &QPushButton::clicked, this, &KnobPanelView::onImportAllPresets);
}

// ---------------------------------------------------------------- poll and refresh

void KnobPanelView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        // Other timers belong to the base view.
        BaseProductView::timerEvent(event);
        return;
    }
    if (!m_connected || !m_usbConnect)
        return;
    KnobPanelStatus status;
    if (!readRecord(FLASH_TYPE_PARAM, PARAM_ADDR_GLOBAL, status))
        return;
    // The status is kept even when a step below returns early.
    m_globData = status;
    // A bypass the player set in the pause is not undone before it is sent.
    if (editInPause() && m_switchBypass->isChecked() != m_shownBypass)
        return;
    // The bypass slot greys the preset group and leaves the preset index as it was.
    if (status.bypass()) {
        setByPass(true);
        return;
    }
    // A bank or slot outside the table names no preset: nothing to follow.
    const int index = status.index();
    if (index < 0)
        return;
    // When the device names a preset again, a shown bypass ends.
    if (m_switchBypass->isChecked())
        setByPass(false);
    // An unchanged index ends the poll here, without re-reading the edit record.
    if (index == m_presetIndex)
        return;
    m_presetIndex = index;
    // Unless the device answers kNoSelectAnswer, the window sends the select itself, without
    // bypass, before refreshing.
    if (status.noSelect != KnobPanelStatus::kNoSelectAnswer)
        sendSelect(index, false);
    PresetChange();
}

void KnobPanelView::loadData()
{
    // Sending is off while the status and table are read and shown. The table read's result is not
    // checked; swap and export-all read the table again themselves.
    m_sendEnable = false;
    if (m_usbConnect) {
        (void)readRecord(FLASH_TYPE_PARAM, PARAM_ADDR_GLOBAL, m_globData);
        readTable(m_presetTable);
    }
    // A status naming no preset of the table keeps the index as it was.
    if (m_globData.bypass()) {
        setByPass(true);
    } else if (m_globData.index() >= 0) {
        setByPass(false);
        m_presetIndex = m_globData.index();
    }
    PresetChange();
    m_sendEnable = true;
}

void KnobPanelView::PresetChange()
{
    m_sendEnable = false;
    const RefreshScope scope(*this);
    // Signals live: a changed index runs onPresetSelect, whose select is
    // dropped here and whose nested refresh does the work.
    if (validIndex(m_presetIndex))
        m_comboPreset->setCurrentIndex(m_presetIndex);

    KnobPreset edit;
    // A failed read keeps the last edit copy on screen. A good read also replaces the current
    // preset's row in the table copy.
    if (readRecord(FLASH_TYPE_PARAM, PARAM_ADDR_EDIT, edit)) {
        m_editPreset = edit;
        if (validIndex(m_presetIndex))
            m_presetTable.presets[m_presetIndex] = edit;
    }
    // No colour chosen yet shows as red; the stored record keeps its zeros.
    if (m_editPreset.red == 0 && m_editPreset.green == 0 && m_editPreset.blue == 0)
        m_editPreset.red = 255;

    for (int i = 0; i < KnobPreset::kSwitches; ++i)
        showSwitch(m_blockSwitches[i], m_editPreset.blockOn[i] != 0);

    if (m_usbConnect && m_usbConnect->m_version >= kLoopbackFirmware) {
        // Because it starts from the last value, a failed one-byte read leaves the loopback shown
        // unchanged.
        uint8_t loopback = m_loopback;
        if (m_usbConnect->flash_read(FLASH_TYPE_PARAM, PARAM_ADDR_LOOPBACK, &loopback, 1))
            m_loopback = loopback;
        showSwitch(m_switchLoopback, m_loopback != 0);
    }

    for (int k = 0; k < KnobPreset::kKnobs; ++k)
        m_knobList[k]->setKnobValue(m_editPreset.knobs[k]);
    showColor(";");
    // Switch greying comes first. The section rule then can grey a section knob and its partner
    // further: a value of 42 (42 % 44 = 42) greys both.
    setKnobEnable();
    for (int s = 0; s < m_profile.sectionCount; ++s) {
        const int k = m_profile.sections[s].knob;
        onKnobEnChange(k, inLivePart(m_editPreset.knobs[k]));
    }
    // This snapshot is what writePauseEdits compares against to find what changed while sending
    // was off.
    noteShown();
    DelayCall(this, [this] { rearm(); }, kRearmMs);
}

void KnobPanelView::noteShown()
{
    m_shownEdit = m_editPreset;
    m_shownLoopback = m_loopback;
    m_shownBypass = m_switchBypass->isChecked();
    m_shownPreset = m_comboPreset->currentIndex();
    // Marks that a snapshot exists; writePauseEdits does nothing before the first one.
    m_shown = true;
}

void KnobPanelView::rearm()
{
    // Nested refreshes each re-arm; only the first one ends the pause.
    const bool pauseEnds = !m_sendEnable;
    m_sendEnable = true;
    if (pauseEnds)
        writePauseEdits();
}

void KnobPanelView::writePauseEdits()
{
    // Each field that differs from the snapshot goes through the live-edit handler that would have
    // sent it. For example, knob 3 moved from 20 to 25 during the pause is written as one byte at
    // edit offset 7. Switches come first, then knobs, colour, loopback and bypass.
    if (!m_shown)
        return;
    for (int i = 0; i < KnobPreset::kSwitches; ++i) {
        if (m_editPreset.blockOn[i] != m_shownEdit.blockOn[i])
            onBlockSwitchToggled(i, m_editPreset.blockOn[i] != 0);
    }
    for (int k = 0; k < KnobPreset::kKnobs; ++k) {
        if (m_editPreset.knobs[k] != m_shownEdit.knobs[k])
            onKnobChange(k, m_editPreset.knobs[k]);
    }
    if (m_editPreset.red != m_shownEdit.red || m_editPreset.green != m_shownEdit.green
        || m_editPreset.blue != m_shownEdit.blue)
        setColorFun(m_editPreset.red, m_editPreset.green, m_editPreset.blue);
    if (m_loopback != m_shownLoopback)
        onLoopbackToggled(m_loopback != 0);
    if (m_switchBypass->isChecked() != m_shownBypass)
        onBypassToggled(m_switchBypass->isChecked());
    // Written: a later re-arm finds nothing left.
    m_shownEdit = m_editPreset;
    m_shownLoopback = m_loopback;
    m_shownBypass = m_switchBypass->isChecked();

    // A preset chosen in the pause is selected now, with its refresh.
    const int chosen = m_comboPreset->currentIndex();
    if (validIndex(chosen) && chosen != m_shownPreset)
        onPresetSelect(chosen);
}

void KnobPanelView::ConnectStateChange()
{
    // On a reconnect everything is read again; a disconnect changes nothing shown.
    if (m_connected)
        loadData();
}

void KnobPanelView::showSwitch(SwitchButton *sw, bool on)
{
    // Tolerates null, since the block switches are looked up by name without an assert.
    if (sw)
        sw->setToggle(on);
}

void KnobPanelView::setKnobActive(BaseKnob *knob, bool active)
{
    // Skips the repaint when the state does not change.
    if (knob->m_active == active)
        return;
    knob->m_active = active;
    knob->update();
}

void KnobPanelView::setByPass(bool on)
{
    m_gbPreset->setEnabled(!on);
    showSwitch(m_switchBypass, on);
    // Recording the device's state as shown keeps writePauseEdits from sending this bypass back.
    m_shownBypass = on; // the device's own state, no edit
}

void KnobPanelView::setKnobEnable()
{
    // Knobs with a governing switch are lit when its byte is non-zero. Knobs with no switch are
    // left as they are.
    for (int k = 0; k < KnobPreset::kKnobs; ++k) {
        const KnobRow &row = m_profile.knobs[k];
        if (row.hasSwitch())
            setKnobActive(m_knobList[k], m_editPreset.blockOn[row.governedBy] != 0);
    }
}

void KnobPanelView::showColor(const char *end)
{
    // end is appended after rgb(...): PresetChange passes ";" and setColorFun passes "".
    m_btnSetColor->setStyleSheet(QStringLiteral("background-color:rgb(%1,%2,%3)%4")
                                     .arg(int(m_editPreset.red))
                                     .arg(int(m_editPreset.green))
                                     .arg(int(m_editPreset.blue))
                                     .arg(QLatin1String(end)));
}

// ---------------------------------------------------------------- live edits

void KnobPanelView::onKnobEnChange(int k, bool en)
{
    int partner = -1;
    // Knobs that are not section knobs return at once. If k is listed twice, the last entry's
    // partner wins.
    for (int s = 0; s < m_profile.sectionCount; ++s)
        if (m_profile.sections[s].knob == k)
            partner = m_profile.sections[s].partner;
    if (partner < 0)
        return;
    const KnobRow &row = m_profile.knobs[k];
    // Both knobs stay greyed unless en is true and the section knob's governing switch byte is
    // non-zero.
    const bool lit = en && row.hasSwitch() && m_editPreset.blockOn[row.governedBy] != 0;
    setKnobActive(m_knobList[k], lit);
    setKnobActive(m_knobList[partner], lit);
}

void KnobPanelView::onKnobChange(int k, int value)
{
    // The value is cut to a byte and written at edit offset 4 + k; for example k = 2 goes to
    // offset 6.
    m_editPreset.knobs[k] = static_cast<uint8_t>(value);
    SendData(FLASH_TYPE_PARAM, PARAM_ADDR_EDIT + quint32(offsetof(KnobPreset, knobs) + k),
             reinterpret_cast<const char *>(&m_editPreset.knobs[k]), 1);
}

void KnobPanelView::onBlockSwitchToggled(int i, bool on)
{
    m_editPreset.blockOn[i] = on ? 1 : 0;
    // Written at edit offset i, and the knob greying is recomputed at once.
    SendData(FLASH_TYPE_PARAM, PARAM_ADDR_EDIT + quint32(i), reinterpret_cast<const char *>(&m_editPreset.blockOn[i]),
             1);
    setKnobEnable();
}

bool KnobPanelView::sendSelect(int n, bool bypass)
{
    // The one-byte payload is the edit record's red component. The address comes from
    // selectAddress for the preset and the bypass flag.
    const char data = static_cast<char>(m_editPreset.red);
    return SendData(FLASH_TYPE_PARAM, ViewJobs::selectAddress(n, bypass), &data, 1);
}

void KnobPanelView::onBypassToggled(bool on)
{
    // With no valid index nothing is sent, but the screen still shows the new bypass state.
    if (validIndex(m_presetIndex))
        sendSelect(m_presetIndex, on);
    m_gbPreset->setEnabled(!on);
    showSwitch(m_switchBypass, on);
}

void KnobPanelView::onLoopbackToggled(bool on)
{
    m_loopback = on ? 1 : 0;
    SendData(FLASH_TYPE_PARAM, PARAM_ADDR_LOOPBACK, reinterpret_cast<const char *>(&m_loopback), 1);
}

void KnobPanelView::onSetColor()
{
    // The colour dialog starts from the current colour and reports back through setColorFun.
    KLEM::AlertColorSelect(m_editPreset.red, m_editPreset.green, m_editPreset.blue,
                           [this](unsigned char r, unsigned char g, unsigned char b) { setColorFun(r, g, b); });
}

void KnobPanelView::setColorFun(unsigned char r, unsigned char g, unsigned char b)
{
    // The button's signals are blocked while it is restyled. Red, green and blue are contiguous
    // from offset 18, so one 3-byte write sends all three.
    const QSignalBlocker blocker(m_btnSetColor);
    m_editPreset.red = r;
    m_editPreset.green = g;
    m_editPreset.blue = b;
    showColor("");
    SendData(FLASH_TYPE_PARAM, PARAM_ADDR_EDIT + quint32(offsetof(KnobPreset, red)),
             reinterpret_cast<const char *>(&m_editPreset.red), 3);
}

// ---------------------------------------------------------------- presets

void KnobPanelView::onPresetSelect(int n)
{
    if (!validIndex(n))
        return;
    // Chosen in the pause: the chooser keeps it and the pause's end selects it.
    if (editInPause())
        return;
    // The index is set before the select and the refresh, so PresetChange shows n.
    m_presetIndex = n;
    sendSelect(n, false);
    PresetChange();
}

void KnobPanelView::onSavePresetTo()
{
    // Keeps an out-of-range index on a real row: -1 gives row 0, and 40 gives row 35.
    const int p = qBound(0, m_presetIndex, PresetTable::kPresets - 1);
    m_saveToDialog->m_current->setText(m_saveToDialog->m_names.value(p));
    m_saveToDialog->m_targetBox->setCurrentIndex(p);
    m_mask->showWidget(m_saveToDialog);
}

void KnobPanelView::onSwapPreset()
{
    const int p = qBound(0, m_presetIndex, PresetTable::kPresets - 1);
    m_swapDialog->m_firstBox->setCurrentIndex(p);
    m_swapDialog->m_secondBox->setCurrentIndex(p);
    m_mask->showWidget(m_swapDialog);
}

bool KnobPanelView::readTable(PresetTable &table)
{
    // Reads all 758 bytes, head included.
    return readRecord(FLASH_TYPE_PARAM, PARAM_ADDR_PRESETS, table);
}

void KnobPanelView::onSaveIndex(int n)
{
    if (!validIndex(n))
        return;
    // The saved slot becomes current. The select carries the edit record's red and no bypass, as
    // sendSelect does.
    m_presetIndex = n;
    m_presetTable.presets[n] = m_editPreset;
    // Direct writes: the send gate would drop them right after a refresh.
    if (!ViewJobs::write(*this, FLASH_TYPE_PARAM, recordAddress(n),
                         reinterpret_cast<const char *>(&m_presetTable.presets[n]), sizeof(KnobPreset))
        || !ViewJobs::commitPresets(*this)
        || !ViewJobs::selectPreset(*this, n, m_editPreset.red, false)) {
        m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
        return;
    }
    PresetChange();
    m_toast->showMessage(ALERT_CORRECT, Messages::Saved);
}

void KnobPanelView::onSwapIndex(int a, int b)
{
    if (!validIndex(a) || !validIndex(b))
        return;
    // The copy may be stale (a restore, a save on the device, a failed first
    // read): swap what the device holds now.
    if (!readTable(m_presetTable)) {
        m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
        return;
    }
    // Example: with current 4, a = 4 and b = 10, record 4 takes the edit copy and next becomes 10.
    // After the swap, record 10 holds it and preset 10 is selected.
    const int c = m_presetIndex;
    int next = c;
    if (a == c) {
        m_presetTable.presets[a] = m_editPreset;
        next = b;
    }
    if (b == c) {
        m_presetTable.presets[b] = m_editPreset;
        next = a;
    }
    m_presetIndex = next;
    KLEM::memswap(&m_presetTable.presets[a], &m_presetTable.presets[b], sizeof(KnobPreset));

    // Writes 36 × 21 = 756 bytes from recordAddress(0), leaving the head as the device has it.
    if (!ViewJobs::write(*this, FLASH_TYPE_PARAM, recordAddress(0),
                         reinterpret_cast<const char *>(m_presetTable.presets), sizeof m_presetTable.presets)
        || !ViewJobs::commitPresets(*this)) {
        m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
        return;
    }
    // Waits 100 ms between the commit and the select.
    KLEM::Sleep(100);
    if (!ViewJobs::selectPreset(*this, m_presetIndex, m_editPreset.red, false)) {
        m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
        return;
    }
    PresetChange();
    m_toast->showMessage(ALERT_CORRECT, Messages::Saved);
}

void KnobPanelView::onResetIr()
{
    // The question text comes from the profile.
    BinFileEraseWrite(CURRENT_DEVICE_INFO.ampIrBin, MODEL_ADDR_FACTORY, QLatin1String(m_profile.resetIrQuestion));
}

void KnobPanelView::onResetFactory()
{
    // Restores 758 bytes from offset 0, the full table.
    ResetPresetToFactory(0, sizeof(PresetTable), QStringLiteral("Restore all factory Presets?"), QString());
}

void KnobPanelView::onExportCurrentPreset()
{
    // The 21-byte edit record is exported, unsaved changes included.
    ExportConfigFile(QLatin1String(m_profile.exportOneFilter), reinterpret_cast<const char *>(&m_editPreset),
                     sizeof m_editPreset);
}

void KnobPanelView::onImportCurrentPreset()
{
    // m_editPreset is the buffer handed over, and importCurrentFun then stores it.
    ImportConfigFile(QLatin1String(m_profile.importOneFilter), reinterpret_cast<char *>(&m_editPreset),
                     sizeof m_editPreset, [this](int size) { return importCurrentFun(size); });
}

void KnobPanelView::onExportAllPresets()
{
    // What the device stores now, not what the window read when it opened.
    if (!readTable(m_presetTable)) {
        m_toast->showMessage(ALERT_ERR, QStringLiteral("Export failure!"));
        return;
    }
    ExportConfigFile(QLatin1String(m_profile.exportAllFilter), reinterpret_cast<const char *>(&m_presetTable),
                     sizeof m_presetTable);
}

void KnobPanelView::onImportAllPresets()
{
    ImportConfigFile(QLatin1String(m_profile.importAllFilter), reinterpret_cast<char *>(&m_presetTable),
                     sizeof m_presetTable, [this](int size) { return importAllFun(size); });
}

bool KnobPanelView::importCurrentFun(int)
{
    // Without a valid index the import is refused, and no toast is shown.
    if (!validIndex(m_presetIndex))
        return false;
    // The record goes both into the table copy and to the device, which then commits and selects
    // it.
    m_presetTable.presets[m_presetIndex] = m_editPreset;
    if (!ViewJobs::write(*this, FLASH_TYPE_PARAM, recordAddress(m_presetIndex),
                         reinterpret_cast<const char *>(&m_editPreset), sizeof m_editPreset)
        || !ViewJobs::commitPresets(*this)
        || !ViewJobs::selectPreset(*this, m_presetIndex, m_editPreset.red, false)) {
        m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
        return false;
    }
    PresetChange();
    return true;
}

bool KnobPanelView::importAllFun(int)
{
    if (!validIndex(m_presetIndex))
        return false;
    // All 758 bytes go to the device, head included.
    if (!ViewJobs::write(*this, FLASH_TYPE_PARAM, PARAM_ADDR_PRESETS, reinterpret_cast<const char *>(&m_presetTable),
                         sizeof m_presetTable)) {
        m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
        return false;
    }
    // Taken before the select, so the select carries the imported record's red component.
    m_editPreset = m_presetTable.presets[m_presetIndex];
    if (!ViewJobs::commitPresets(*this) || !ViewJobs::selectPreset(*this, m_presetIndex, m_editPreset.red, false)) {
        m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
        return false;
    }
    PresetChange();
    return true;
}
