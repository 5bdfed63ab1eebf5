/*
 * Runs an effect-chain editor window entirely from an EffectChainProfile. It reads the device's
 * status block, preset table, edit buffer, loopback byte and slot names, shows the edit preset in
 * a ParamAdjust chain editor, and sends each edit back at the matching edit-buffer offset. A 500
 * ms timer polls the status block for bypass and preset changes. PresetChange refreshes everything
 * with sending switched off, and a delayed rearmSendFun switches it back on. writePauseEdits then
 * sends whatever changed during that pause, by comparing the buffers against the snapshot
 * noteShown took. start must run first: it builds the widgets, catalogue and dialogs, connects
 * them, and starts the poll.
 */
#include "views/effectchain/effectchainview.h"

#include "core/cusbconnect.h"
#include "core/delaycall.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
#include "core/le16.h"
#include "library/amxmodule.h"
#include "library/irmodule.h"
#include "views/common/chain/chainbytes.h"
#include "views/common/chain/paramadjust.h"
#include "views/common/controls/knobcomp.h"
#include "views/common/controls/switchbutton.h"
#include "views/common/dialogs/savetodialog.h"
#include "views/common/dialogs/swapdialog.h"
#include "views/common/window/alerts.h"
#include "views/common/window/baseproductview_jobs.h"
#include "views/common/window/maskwidget.h"
#include "views/effectchain/tunerdialog.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimerEvent>
#include <vector>

namespace {
// Period of the status poll in timerEvent.
constexpr int kPollMs = 500;

} // namespace

// Every buffer is sized from the profile. The slot-name buffers hold slotCount fixed-width names
// of SLOT_NAME_LEN bytes each.
EffectChainView::EffectChainView(const EffectChainProfile &profile, CUSBConnect *link, DeviceInfo info,
                                 QWidget *parent, Qt::WindowFlags flags)
    : BaseProductView(link, std::move(info), parent, flags)
    , m_presetTable(profile.tableSize(), '\0')
    , m_globData(profile.statusSize, '\0')
    , m_editPreset(profile.recordSize, '\0')
    , m_irNames(profile.slotCount * SLOT_NAME_LEN, '\0')
    , m_ampNames(profile.slotCount * SLOT_NAME_LEN, '\0')
    , m_profile(profile)
    , m_layout(profile.layout())
{
}

EffectChainView::~EffectChainView()
{
    // A timer id of 0 means start never ran, so there is no timer to kill.
    if (m_timerId)
        killTimer(m_timerId);
    // The panels have no parent until the mask first shows them.
    if (m_saveToDialog && !m_saveToDialog->parent())
        delete m_saveToDialog;
    if (m_swapDialog && !m_swapDialog->parent())
        delete m_swapDialog;
}

// Builds the chooser captions. Numbered: n = 8 gives "P09" and n = 9 gives "P10". BankLetter with
// 4 letters per bank: n = 5 gives bank 5 / 4 + 1 = 2 and letter 'A' + 1, so "2B".
QStringList EffectChainView::presetCaptions(const EffectChainProfile &profile)
{
    QStringList names;
    for (int n = 0; n < profile.presetCount; ++n) {
        if (profile.captions == PresetCaptions::Numbered) {
            names << (n + 1 <= 9 ? QStringLiteral("P0%1") : QStringLiteral("P%1")).arg(n + 1);
        } else {
            // qMax keeps a profile with zero letters per bank from dividing by zero.
            const int letters = qMax(1, profile.lettersPerBank);
            names << QStringLiteral("%1%2").arg(n / letters + 1).arg(QChar(u'A' + n % letters));
        }
    }
    return names;
}

void EffectChainView::start()
{
    // Widgets come before their connections and the timer starts last, so the first poll finds a
    // finished window.
    InitTitle();
    setWindowFlags((windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint)
                   | Qt::MSWindowsFixedSizeDialogHint);
    init_view();
    init_event_slot();
    m_timerId = startTimer(kPollMs, Qt::CoarseTimer);
}

void EffectChainView::init_view()
{
    // Any of these may be missing from a form; later code checks each pointer before use.
    combox_preset = formWidget<QComboBox>("combox_preset");
    switch_bypass = formWidget<SwitchButton>("switch_bypass");
    switch_loopback = formWidget<SwitchButton>("switch_loopback");
    knob_eff_lv = formWidget<KnobComp>("knob_eff_lv");
    m_btnSetColor = m_profile.hasColour() ? formWidget<QPushButton>("m_btnSetColor") : nullptr;

    if (m_profile.hasTuner()) {
        if (QWidget *tone = formWidget<QWidget>("tone")) {
            // The tuner fills the form's tone holder; a hidden tuner still exists and keeps its
            // switch mode.
            m_tuner = new ToneTurningButon(m_usbConnect, tone, m_profile.tunerSwitchMode);
            m_tuner->setGeometry(0, 0, tone->width(), tone->height());
            if (m_profile.tunerHidden)
                m_tuner->hide();
        }
    }
    initFamilyParts();

    // Slot names are read once: the chain's AMP and CAB types keep them.
    readInto(FLASH_TYPE_MODEL, MODEL_ADDR_IR_NAMES, m_irNames);
    readInto(FLASH_TYPE_MODEL, MODEL_ADDR_AMP_NAMES, m_ampNames);
    // The IR and amp-model lists are built only when the form has a holder for them, and they get
    // the names read just above.
    if (QWidget *holder = formWidget<QWidget>("ir_file_list"))
        new IrModule(m_usbConnect, m_irNames.constData(), m_profile.slotCount, SLOT_NAME_LEN, holder, this, true,
                     2048);
    if (QWidget *holder = formWidget<QWidget>("amx_file_list"))
        new AmxModule(AMX_AMP, m_usbConnect, m_ampNames.constData(), m_profile.slotCount, SLOT_NAME_LEN, holder,
                      this, true);

    if (knob_eff_lv) {
        knob_eff_lv->initKnob(QString::fromUtf8(m_profile.volumeCaption), 0, 100, 1);
        knob_eff_lv->m_offset = 0;
    }

    // The slot names are split into fixed-width strings, so the AMP and CAB types follow the
    // device's slots. The knobs are created as children of this window.
    const QList<ChainEffInfo> blocks = EffectCatalogue::build(
        m_profile.blocks, m_profile.blockCount,
        KLEM::ArrToStringList(m_ampNames.constData(), SLOT_NAME_LEN, m_profile.slotCount),
        KLEM::ArrToStringList(m_irNames.constData(), SLOT_NAME_LEN, m_profile.slotCount), m_profile.slotTypeNames,
        this);
    m_paramAdjust = new ParamAdjust(blocks, formWidget<QWidget>("param_adjust"), 0, QStringLiteral("#353535"));
    // The volume knob overlaps the editor's corner and stays on top of it.
    if (knob_eff_lv)
        knob_eff_lv->raise();

    m_presetNames = presetCaptions(m_profile);
    if (combox_preset) {
        combox_preset->clear();
        combox_preset->addItems(m_presetNames);
    }

    // Reads and shows the device's state before the dialogs are built from the preset captions.
    reloadAll();

    // Created without a parent; the destructor deletes them only if the mask never reparented
    // them.
    m_saveToDialog = new SaveToDialog(QStringLiteral("Save"), m_presetNames, 0, m_mask, nullptr);
    m_swapDialog = new SwapDialog(QStringLiteral("Swap preset"), m_presetNames, 0, m_mask, nullptr);
}

void EffectChainView::init_event_slot()
{
    auto button = [this](const char *name) { return formWidget<QPushButton>(name); };

    // The bypass switch is wired only when the status block has a bypass byte.
    if (switch_bypass && m_profile.hasBypass())
        connect(switch_bypass, &SwitchButton::toggled, this, &EffectChainView::onBypassToggled);
    if (switch_loopback)
        connect(switch_loopback, &SwitchButton::toggled, this, &EffectChainView::onLoopbackToggled);
    connect(m_paramAdjust, &ParamAdjust::effPermute, this, &EffectChainView::onEffPermute);
    connect(m_paramAdjust, &ParamAdjust::effOnOff, this, &EffectChainView::onEffOnOff);
    connect(m_paramAdjust, &ParamAdjust::effChildChange, this, &EffectChainView::onEffChildChange);
    connect(m_paramAdjust, &ParamAdjust::effValChange, this, &EffectChainView::onEffValChange);
    if (combox_preset)
        connect(combox_preset, &QComboBox::currentIndexChanged, this, &EffectChainView::onPresetSelect);
    if (QPushButton *b = button("btn_savePresetTo"))
        connect(b, &QPushButton::clicked, this, &EffectChainView::onSavePresetTo);
    if (QPushButton *b = button("btn_swapPreset"))
        connect(b, &QPushButton::clicked, this, &EffectChainView::onSwapPreset);
    if (QPushButton *b = button("m_btnResetIr"))
        connect(b, &QPushButton::clicked, this, &EffectChainView::onResetIr);
    // The preset-restore button's object name comes from the profile, since families name it
    // differently.
    if (QPushButton *b = button(m_profile.presetRestoreButton))
        connect(b, &QPushButton::clicked, this, &EffectChainView::onResetFactory);
    // These are connected without checks because init_view always creates the dialogs.
    connect(m_saveToDialog, &SaveToDialog::saveIndex, this, &EffectChainView::onSaveIndex);
    connect(m_swapDialog, &SwapDialog::swapIndex, this, &EffectChainView::onSwapIndex);
    if (knob_eff_lv)
        connect(knob_eff_lv, &BaseKnob::change, this, &EffectChainView::onEffLvChange);
    if (QPushButton *b = button("btn_exportCurrentPreset"))
        connect(b, &QPushButton::clicked, this, &EffectChainView::onExportCurrentPreset);
    if (QPushButton *b = button("btn_importCurrentPreset"))
        connect(b, &QPushButton::clicked, this, &EffectChainView::onImportCurrentPreset);
    if (QPushButton *b = button("btn_exportAllPresets"))
        connect(b, &QPushButton::clicked, this, &EffectChainView::onExportAllPresets);
    if (QPushButton *b = button("btn_importAllPresets"))
        connect(b, &QPushButton::clicked, this, &EffectChainView::onImportAllPresets);
    if (m_btnSetColor)
        connect(m_btnSetColor, &QPushButton::clicked, this, &EffectChainView::onSetColor);
    connectFamilyParts();
}

// ---------------------------------------------------------------- reading

bool EffectChainView::readInto(EFlashType type, uint32_t address, QByteArray &buffer)
{
    // Reads into a fresh copy the size of the target, so a failed read leaves the target as it
    // was.
    QByteArray fresh(buffer.size(), '\0');
    if (!m_usbConnect
        || !m_usbConnect->flash_read(type, address, reinterpret_cast<uint8_t *>(fresh.data()),
                                     uint32_t(fresh.size())))
        return false;
    buffer = fresh;
    return true;
}

bool EffectChainView::readStatus()
{
    return readInto(FLASH_TYPE_PARAM, PARAM_ADDR_GLOBAL, m_globData);
}

bool EffectChainView::readTable()
{
    // Through a waiting put-back: the window shows, and exports, the table
    // the device will hold once it is written back.
    return ViewJobs::readTable(*this, PARAM_ADDR_PRESETS, int(m_presetTable.size()), m_presetTable);
}

bool EffectChainView::readLoopback()
{
    // Starts from the current value, so a failed read keeps m_loopback and the switch shows the
    // old state again.
    QByteArray byte(1, char(m_loopback));
    const bool ok = readInto(FLASH_TYPE_PARAM, PARAM_ADDR_LOOPBACK, byte);
    m_loopback = uint8_t(byte.at(0));
    if (switch_loopback)
        switch_loopback->setToggle(m_loopback != 0);
    return ok;
}

int EffectChainView::statusPreset() const
{
    // Returns -1 for a status byte that is not a valid preset number, so callers can tell a bad
    // report from preset 0.
    const int n = uint8_t(m_globData.at(m_profile.currentPresetOffset));
    return validPreset(n) ? n : -1;
}

void EffectChainView::loadData()
{
    reloadAll();
}

bool EffectChainView::reloadAll()
{
    // A refresh that needs sending on would do nothing inside a hold.
    const bool hold = !m_profile.refreshNeedsSending;
    if (hold)
        m_sendEnable = false;
    // If the status read fails, the table is not read. PresetChange still runs and shows what it
    // can read.
    const bool ok = readStatus() && readTable();
    PresetChange();
    if (hold)
        m_sendEnable = true;
    return ok;
}

void EffectChainView::ConnectStateChange()
{
    if (m_connected)
        loadData();
}

// ---------------------------------------------------------------- poll and refresh

void EffectChainView::timerEvent(QTimerEvent *event)
{
    // The poll stays idle during a refresh pause and while disconnected, so it never reads in the
    // middle of a refresh.
    if (event->timerId() != m_timerId || !m_connected || !m_sendEnable)
        return;
    if (!readStatus())
        return;
    // Only the value 1 means bypassed; any other byte means the chain is live.
    if (m_profile.hasBypass())
        setByPass(uint8_t(m_globData.at(m_profile.bypassOffset)) == 1);
    // A preset number the device cannot have is no preset change.
    const int n = statusPreset();
    if (n >= 0 && n != m_presetIndex) {
        m_presetIndex = n;
        PresetChange();
    }
}

void EffectChainView::setByPass(bool bypassed)
{
    // While bypassed, the chain editor and volume knob cannot be edited.
    m_paramAdjust->setEnabled(!bypassed);
    if (knob_eff_lv)
        knob_eff_lv->setEnabled(!bypassed);
    if (switch_bypass)
        switch_bypass->setToggle(bypassed);
}

void EffectChainView::PresetChange()
{
    // Only families whose refresh needs sending on defer here. The others refresh even while
    // sending is off.
    if (m_profile.refreshNeedsSending && !m_sendEnable) {
        // Nested in a refresh (the chooser's own) this family refreshes nothing.
        // Asked for in the pause after one (a save or swap selected another
        // preset), the chooser shows the device's preset at once and the
        // refresh runs when the pause ends.
        if (m_refreshDepth == 0) {
            m_refreshDeferred = true;
            if (combox_preset && validPreset(m_presetIndex)) {
                const QSignalBlocker blocker(combox_preset);
                combox_preset->setCurrentIndex(m_presetIndex);
                m_shownPreset = m_presetIndex;
            }
        }
        return;
    }
    // The wait comes before sending is switched off, giving the device time to settle after the
    // edit or selection that asked for this refresh.
    KLEM::Sleep(unsigned(m_profile.refreshWaitMs));
    m_sendEnable = false;
    m_refreshDeferred = false;
    const RefreshScope scope(*this);
    if (m_profile.blockChooserDuringRefresh && combox_preset)
        combox_preset->blockSignals(true);

    // A bad preset number keeps the previous m_presetIndex, and the table copy is left alone.
    const bool statusOk = readStatus();
    if (m_profile.loopbackRead == LoopbackRead::AfterStatus)
        readLoopback();
    const int n = statusPreset();
    if (n >= 0)
        m_presetIndex = n;

    const bool editOk = readInto(FLASH_TYPE_PARAM, PARAM_ADDR_EDIT, m_editPreset);
    // Only a preset the device really reported goes into the table copy.
    if (statusOk && editOk && n >= 0)
        storeRecord(n, m_editPreset);

    // The editor shows the new values before the chooser moves, so a signal from the chooser finds
    // them in place.
    showEditPreset();

    // Unless the profile blocks the chooser, this can emit currentIndexChanged and reach
    // onPresetSelect while sending is off.
    if (combox_preset && n >= 0)
        combox_preset->setCurrentIndex(m_presetIndex);
    if (m_profile.loopbackRead == LoopbackRead::Last)
        readLoopback();
    showFields();
    // This snapshot is the baseline writePauseEdits compares against, so it must come after every
    // read of this refresh.
    noteShown();

    // Sending stays off for rearmMs after the refresh. Edits made in that time are sent when
    // rearmSendFun runs.
    DelayCall(this, [this] { rearmSendFun(); }, m_profile.rearmMs);
}

void EffectChainView::noteShown()
{
    m_shownEdit = m_editPreset;
    m_shownStatus = m_globData;
    m_shownLoopback = m_loopback;
    // -1 stands for a form without a chooser.
    m_shownPreset = combox_preset ? combox_preset->currentIndex() : -1;
}

void EffectChainView::showEditPreset()
{
    // An ordinary value change: the knob reports its settled value once more.
    if (knob_eff_lv)
        knob_eff_lv->setValue(editVolume());

    const int b = m_profile.blockCount;
    // One signed 16-bit value per knob. Six blocks give 36 values from byte 20 up to byte 91.
    std::vector<int16_t> values(size_t(b * kCatalogueKnobs));
    for (int i = 0; i < b * kCatalogueKnobs; ++i)
        values[size_t(i)] = LE::signedWord(m_editPreset, m_layout.params + 2 * i);
    m_paramAdjust->setPresetData(edit(m_layout.order), edit(m_layout.onOff), edit(m_layout.type), values.data());

    if (m_btnSetColor)
        setColorButton(QStringLiteral("background-color:rgb(%1,%2,%3);"));
}

void EffectChainView::setColorButton(const QString &sheetFormat)
{
    const int c = m_profile.colorOffset;
    // The blocker keeps the restyle from emitting any signal from the button.
    const QSignalBlocker blocker(m_btnSetColor);
    // %1, %2 and %3 take the red, green and blue bytes at colorOffset.
    m_btnSetColor->setStyleSheet(sheetFormat.arg(uint8_t(m_editPreset.at(c)))
                                     .arg(uint8_t(m_editPreset.at(c + 1)))
                                     .arg(uint8_t(m_editPreset.at(c + 2))));
}

void EffectChainView::rearmSendFun()
{
    // Nested refreshes each re-arm; only the first one ends the pause.
    const bool pauseEnds = !m_sendEnable;
    m_sendEnable = true;
    // Undoes the blockSignals(true) that PresetChange set for the same profile flag.
    if (m_profile.blockChooserDuringRefresh && combox_preset)
        combox_preset->blockSignals(false);
    if (pauseEnds)
        writePauseEdits();
}

void EffectChainView::writePauseEdits()
{
    if (m_shownEdit.size() != m_editPreset.size() || m_shownStatus.size() != m_globData.size())
        return; // no refresh has shown anything yet
    // True when the given bytes differ from what the last refresh showed.
    const auto edited = [this](int offset, int size) {
        return m_editPreset.mid(offset, size) != m_shownEdit.mid(offset, size);
    };
    const int blocks = m_profile.blockCount;

    // A type first: the knobs turned after it belong to the new type. Its
    // refresh comes last, so it does not read the other edits away.
    bool typeChanged = false;
    for (int b = 0; b < blocks; ++b) {
        if (edited(m_layout.type + b, 1)) {
            sendEdit(m_layout.type + b, 1);
            typeChanged = true;
        }
    }
    if (typeChanged)
        KLEM::Sleep(unsigned(m_profile.typeChangeWaitMs));

    // Each changed part goes through the same handler a live edit uses, so it is both stored and
    // sent.
    if (edited(m_layout.volume, 2))
        onEffLvChange(editVolume());
    // The order goes out as one list, because onEffPermute accepts only a full list with one entry
    // per block.
    if (edited(m_layout.order, blocks)) {
        QList<uint8_t> order;
        for (int p = 0; p < blocks; ++p)
            order << uint8_t(m_editPreset.at(m_layout.order + p));
        onEffPermute(order);
    }
    for (int b = 0; b < blocks; ++b) {
        if (edited(m_layout.onOff + b, 1))
            onEffOnOff(uint8_t(b), uint8_t(m_editPreset.at(m_layout.onOff + b)));
    }
    for (int b = 0; b < blocks; ++b) {
        for (int k = 0; k < kCatalogueKnobs; ++k) {
            // Knob k of block b sits at params + 2 * (b * 6 + k), matching editParam.
            if (edited(m_layout.params + 2 * (b * kCatalogueKnobs + k), 2))
                onEffValChange(uint8_t(b), uint8_t(k), int16_t(editParam(b, k)));
        }
    }
    const int c = m_profile.colorOffset;
    if (c >= 0 && edited(c, 3))
        setColorFun(uint8_t(m_editPreset.at(c)), uint8_t(m_editPreset.at(c + 1)), uint8_t(m_editPreset.at(c + 2)));
    // Fields that reach past their buffer are skipped. Two-byte fields are read signed, one-byte
    // fields unsigned.
    for (int i = 0; i < m_profile.fieldCount; ++i) {
        const ProfileField &f = m_profile.fields[i];
        const bool status = f.home == FieldHome::Status;
        const QByteArray &home = status ? m_globData : m_editPreset;
        const QByteArray &shown = status ? m_shownStatus : m_shownEdit;
        if (f.offset + f.size > home.size() || home.mid(f.offset, f.size) == shown.mid(f.offset, f.size))
            continue;
        onFieldChange(i, f.size == 2 ? int(LE::signedWord(home, f.offset)) : int(uint8_t(home.at(f.offset))));
    }
    const int bypass = m_profile.bypassOffset;
    // Sends the bypass state the status copy now holds, with 1 meaning bypassed as in the poll.
    if (bypass >= 0 && m_globData.at(bypass) != m_shownStatus.at(bypass))
        onBypassToggled(uint8_t(m_globData.at(bypass)) == 1);
    if (m_loopback != m_shownLoopback)
        onLoopbackToggled(m_loopback != 0);
    // Written: a later re-arm finds nothing left.
    m_shownEdit = m_editPreset;
    m_shownStatus = m_globData;
    m_shownLoopback = m_loopback;

    // A preset chosen in the pause is selected now, with its refresh.
    const int chosen = combox_preset ? combox_preset->currentIndex() : -1;
    // onPresetSelect runs its own refresh, so returning here avoids a second one.
    if (validPreset(chosen) && chosen != m_shownPreset) {
        onPresetSelect(chosen);
        return;
    }
    // A type change needs a refresh so the knobs show the new type's values; a deferred request
    // from the pause is carried out now.
    if (typeChanged || m_refreshDeferred)
        PresetChange();
}

int EffectChainView::editVolume() const
{
    // The volume is the signed 16-bit word at the start of the record.
    return LE::signedWord(m_editPreset, m_layout.volume);
}

int EffectChainView::editParam(int block, int knob) const
{
    // With six blocks, block 2 knob 3 is read at 20 + 2 * (2 * 6 + 3) = 50.
    return LE::signedWord(m_editPreset, m_layout.params + 2 * (block * kCatalogueKnobs + knob));
}

QByteArray EffectChainView::record(int n) const
{
    // Record n starts at n * recordSize bytes into the table copy.
    return m_presetTable.mid(n * m_profile.recordSize, m_profile.recordSize);
}

void EffectChainView::storeRecord(int n, const QByteArray &bytes)
{
    // bytes.left keeps a longer input from spilling into the next record.
    m_presetTable.replace(n * m_profile.recordSize, m_profile.recordSize, bytes.left(m_profile.recordSize));
}

// ---------------------------------------------------------------- live edits

void EffectChainView::sendEdit(int offset, int length)
{
    // Edit-buffer offsets map one to one onto device addresses above PARAM_ADDR_EDIT.
    SendData(FLASH_TYPE_PARAM, PARAM_ADDR_EDIT + uint32_t(offset), m_editPreset.constData() + offset, length);
}

void EffectChainView::onBypassToggled(bool on)
{
    if (!m_profile.hasBypass())
        return;
    const int at = m_profile.bypassOffset;
    // The local status copy is updated too, so the next comparison and poll agree with what was
    // sent.
    m_globData[at] = char(on ? 1 : 0);
    SendData(FLASH_TYPE_PARAM, PARAM_ADDR_GLOBAL + uint32_t(at), m_globData.constData() + at, 1);
    setByPass(on);
}

void EffectChainView::onLoopbackToggled(bool on)
{
    // Any nonzero byte means on, when it is read back.
    m_loopback = on ? 1 : 0;
    const char byte = char(m_loopback);
    SendData(FLASH_TYPE_PARAM, PARAM_ADDR_LOOPBACK, &byte, 1);
}

void EffectChainView::onEffPermute(QList<uint8_t> list)
{
    // Anything but one entry per block would leave the order half old, half new.
    if (list.size() != m_profile.blockCount)
        return;
    // Writes the order into the edit copy and sends it through sendEdit at the order offset.
    ChainBytes::put(m_editPreset, m_layout.order, list, [this](int at, int n) { sendEdit(at, n); });
}

void EffectChainView::onEffOnOff(uint8_t block, uint8_t on)
{
    // Block numbers outside the profile's block count are ignored.
    if (block >= m_profile.blockCount)
        return;
    ChainBytes::put(m_editPreset, m_layout.onOff + block, on, [this](int at, int n) { sendEdit(at, n); });
}

void EffectChainView::onEffChildChange(uint8_t block, uint8_t type)
{
    if (block >= m_profile.blockCount)
        return;
    // The new type is stored and sent first. The refresh that follows shows the knob values that
    // come with the type.
    ChainBytes::put(m_editPreset, m_layout.type + block, type, [this](int at, int n) { sendEdit(at, n); });
    // In the pause the write waits for its end, and so does the refresh.
    if (editInPause())
        return;
    // The wait gives the device time to load the new type before it is read back.
    KLEM::Sleep(unsigned(m_profile.typeChangeWaitMs));
    PresetChange();
}

void EffectChainView::onEffValChange(uint8_t block, uint8_t knob, int16_t value)
{
    // The range checks keep the write inside the params area of the record.
    if (block >= m_profile.blockCount || knob >= kCatalogueKnobs)
        return;
    const int at = m_layout.params + 2 * (block * kCatalogueKnobs + knob);
    LE::putWord(m_editPreset, at, value);
    sendEdit(at, 2);
}

void EffectChainView::onEffLvChange(int value)
{
    // The volume is stored little-endian at offset 0 and sent as two bytes, with no range check
    // here.
    LE::putWord(m_editPreset, m_layout.volume, value);
    sendEdit(m_layout.volume, 2);
}

void EffectChainView::onPresetSelect(int n)
{
    // The chooser reports -1 when it is emptied; that is no preset.
    if (!validPreset(n))
        return;
    // Chosen in the pause: the chooser keeps it and the pause's end selects it.
    if (editInPause())
        return;
    m_presetIndex = n;
    // The select command is a one-byte write of zero, at PARAM_CMD_SELECT_PRESET plus the preset
    // number.
    if (m_sendSelect) {
        const char zero = 0;
        SendData(FLASH_TYPE_PARAM, PARAM_CMD_SELECT_PRESET + uint32_t(n), &zero, 1);
    }
    // The refresh reads the edit buffer back after the selection, so the editor shows the chosen
    // preset.
    PresetChange();
}

void EffectChainView::onSetColor()
{
    if (!m_profile.hasColour())
        return;
    const int c = m_profile.colorOffset;
    // The colour dialog opens with the preset's current colour and passes the chosen one to
    // setColorFun.
    KLEM::AlertColorSelect(uint8_t(m_editPreset.at(c)), uint8_t(m_editPreset.at(c + 1)),
                           uint8_t(m_editPreset.at(c + 2)),
                           [this](unsigned char r, unsigned char g, unsigned char b) { setColorFun(r, g, b); });
}

void EffectChainView::setColorFun(unsigned char r, unsigned char g, unsigned char b)
{
    if (!m_profile.hasColour())
        return;
    const int c = m_profile.colorOffset;
    m_editPreset[c] = char(r);
    m_editPreset[c + 1] = char(g);
    m_editPreset[c + 2] = char(b);
    // All three colour bytes go out in one write, starting at colorOffset.
    sendEdit(c, 3);
    if (m_btnSetColor)
        setColorButton(QStringLiteral("background-color:rgb(%1,%2,%3)"));
}
