/*
 * Editor window for one device model. It mirrors the device's edit buffer in m_editPreset: a model
 * and a level for each module, EQ band gains and a volume. Each control change is sent to the
 * address of its own field. The constructor builds the controls and reads the selected preset and
 * the buffer with m_sendEnable cleared, then wires the signals and polls every 500 ms. readStatus
 * reads the global preset number, and PresetChange reloads the buffer and pushes it into the
 * controls.
 */
#include "views/compact/dravikimportda2.h"
#include "ui_dravikimportda2.h"

#include "core/cusbconnect.h"
#include "core/klemutils.h"
#include "library/irmodule.h"
#include "library/singleton.h"
#include "views/common/controls/knobcomp.h"
#include "views/common/dialogs/savetodialog.h"
#include "views/common/dialogs/swapdialog.h"
#include "views/common/window/maskwidget.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTimerEvent>

namespace {
// The orange tag marks a module whose model is not 0; the dark one marks OFF.
const QString kTagOn = QStringLiteral("background-color:rgb(255, 170, 0);");
const QString kTagOff = QStringLiteral("background-color: #353535;");
} // namespace

// A name's position in the returned list is the model number written to the device, so the order
// matters. Module 4 gets an empty list here; its choices come from the IR names in flash.
QStringList DravikImportDa2::modelNames(int module)
{
    switch (module) {
    case 0:
        // Model 1 is the module's own active effect; "Compress" must stay 2.
        return {QStringLiteral("OFF"), QStringLiteral("Multi"), QStringLiteral("Compress"), QStringLiteral("Boost")};
    case 1:
        return {QStringLiteral("OFF"), QStringLiteral("Chorus"), QStringLiteral("Phaser"), QStringLiteral("Tremolo"),
                QStringLiteral("Flanger"), QStringLiteral("Auto Wah")};
    case 2:
        // The device's own spelling.
        return {QStringLiteral("OFF"), QStringLiteral("Analog"), QStringLiteral("Echo"), QStringLiteral("Dual"),
                QStringLiteral("Tremlo"), QStringLiteral("Lofi")};
    case 3:
        return {QStringLiteral("OFF"), QStringLiteral("Room"), QStringLiteral("Hall"), QStringLiteral("Spring"),
                QStringLiteral("Cloud"), QStringLiteral("Shimmer")};
    default:
        return {};
    }
}

DravikImportDa2::DravikImportDa2(CUSBConnect *link, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags)
    : BaseProductView(link, info, parent, flags)
    , m_ui(new Ui::DravikImportDa2)
{
    // Knob captions, matched by index to m_lvKnobs in init_view.
    m_lvNames = {QStringLiteral("Mul Lv"), QStringLiteral("Mod Lv"), QStringLiteral("Dly Lv"),
                 QStringLiteral("Rvb Lv"), QStringLiteral("IR Mix")};
    m_ui->setupUi(this);
    setFixedSize(size());
    InitTitle();
    setWindowFlags((windowFlags() & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMaximizeButtonHint))
                   | Qt::MSWindowsFixedSizeDialogHint);
    init_view();
    init_event_slot();
    // The poll catches preset changes made on the device itself; timerEvent checks this id.
    m_timerId = startTimer(500, Qt::CoarseTimer);
}

DravikImportDa2::~DravikImportDa2()
{
    // The panels have no parent until first shown in the mask.
    delete m_saveToDialog;
    delete m_swapDialog;
    delete m_ui;
}

void DravikImportDa2::init_view()
{
    // The IR slot names feed both the IR file list and the ir_model choices. Because OFF sits at
    // index 0, IR slot n appears as model n+1.
    m_usbConnect->flash_read(FLASH_TYPE_MODEL, MODEL_ADDR_IR_NAMES, m_irNames, sizeof m_irNames);
    new IrModule(m_usbConnect, m_irNames, Dravik::IR_SLOTS, SLOT_NAME_LEN, m_ui->cab_file_list, this, true, 2048);

    m_ui->ir_model->clear();
    m_ui->ir_model->addItem(QStringLiteral("OFF"));
    m_ui->ir_model->addItems(KLEM::ArrToStringList(m_irNames, SLOT_NAME_LEN, Dravik::IR_SLOTS));

    m_lvKnobs = {m_ui->mul_lv, m_ui->mod_lv, m_ui->dly_lv, m_ui->rvb_lv, m_ui->ir_lv};
    for (int i = 0; i < m_lvKnobs.size(); ++i) {
        m_lvKnobs[i]->initKnob(m_lvNames[i], 0, Dravik::LEVEL_MAX, 1);
        m_lvKnobs[i]->m_offset = 0;
    }

    const QList<QComboBox *> lists{m_ui->muti_model, m_ui->mod_model, m_ui->dly_model, m_ui->rvb_model};
    for (int m = 0; m < lists.size(); ++m) {
        lists[m]->clear();
        lists[m]->addItems(modelNames(m));
    }

    m_modelBoxes = {m_ui->muti_model, m_ui->mod_model, m_ui->dly_model, m_ui->rvb_model, m_ui->ir_model};
    m_moduleTags = {m_ui->multi_tag, m_ui->mod_tag, m_ui->dly_tag, m_ui->rvb_tag, m_ui->ir_tag};
    m_eqSliders = {m_ui->eq_1, m_ui->eq_2, m_ui->eq_3, m_ui->eq_4, m_ui->eq_5};
    m_eqValues = {m_ui->eq_val_1, m_ui->eq_val_2, m_ui->eq_val_3, m_ui->eq_val_4, m_ui->eq_val_5};

    m_ui->combox_preset->clear();
    // Numbers below 10 get a leading zero: i=7 gives P07 and i=12 gives P12.
    for (int i = 1; i <= Dravik::PRESETS; ++i)
        m_presetNames << (i < 10 ? QStringLiteral("P0%1") : QStringLiteral("P%1")).arg(i);
    m_ui->combox_preset->addItems(m_presetNames);

    // Sending stays off while the first refresh sets the controls from the device.
    m_sendEnable = false;
    readStatus();
    PresetChange();
    m_sendEnable = true;

    // The panels are built here, after the preset names exist because both list them, and before
    // init_event_slot connects to their signals.
    m_saveToDialog = new SaveToDialog(QStringLiteral("Save"), m_presetNames, 0, m_mask);
    m_swapDialog = new SwapDialog(QStringLiteral("Swap preset"), m_presetNames, 0, m_mask);
}

void DravikImportDa2::init_event_slot()
{
    for (int m = 0; m < Dravik::MODULES; ++m) {
        // Module m indexes m_modelBoxes and m_lvKnobs in the same order, so each lambda carries m
        // to the shared handler.
        connect(m_modelBoxes[m], &QComboBox::currentIndexChanged, this, [this, m](int i) { onModelChange(m, i); });
        connect(m_lvKnobs[m], &BaseKnob::change, this, [this, m](int v) { onLevelChange(m, v); });
    }
    for (int b = 0; b < Dravik::BANDS; ++b)
        connect(m_eqSliders[b], &QAbstractSlider::valueChanged, this, [this, b](int v) { onEqBandChange(b, v); });
    connect(m_ui->master_vol, &QAbstractSlider::valueChanged, this, [this](int v) { onPresetVolChange(v); });
    connect(m_ui->combox_preset, &QComboBox::currentIndexChanged, this, [this](int n) { onPresetSelect(n); });
    connect(m_ui->btn_savePresetTo, &QAbstractButton::clicked, this, [this] { onSavePresetTo(); });
    connect(m_ui->btn_swapPreset, &QAbstractButton::clicked, this, [this] { onSwapPreset(); });
    connect(m_ui->m_btnResetIr, &QAbstractButton::clicked, this, [this] { onResetIr(); });
    connect(m_ui->m_btnResetFactory, &QAbstractButton::clicked, this, [this] { onResetFactory(); });
    connect(m_saveToDialog, &SaveToDialog::saveIndex, this, [this](int n) { onSaveIndex(n); });
    connect(m_swapDialog, &SwapDialog::swapIndex, this, [this](int a, int b) { onSwapIndex(a, b); });
    connect(m_ui->btn_exportCurrentPreset, &QAbstractButton::clicked, this, [this] { onExportCurrentPreset(); });
    connect(m_ui->btn_importCurrentPreset, &QAbstractButton::clicked, this, [this] { onImportCurrentPreset(); });
    connect(m_ui->btn_exportAllPresets, &QAbstractButton::clicked, this, [this] { onExportAllPresets(); });
    connect(m_ui->btn_importAllPresets, &QAbstractButton::clicked, this, [this] { onImportAllPresets(); });
    connect(Singleton::instance(), &Singleton::irNameChange, this,
            [this](const QString &name, int slot) { onIrNameChange(name, slot); });
}

bool DravikImportDa2::readStatus()
{
    // Starting from the current value means a failed read changes nothing. A number at or past
    // Dravik::PRESETS is rejected, which keeps m_globData a valid index into the chooser.
    quint8 status = m_globData;
    if (!m_usbConnect->flash_read(FLASH_TYPE_PARAM, PARAM_ADDR_GLOBAL, &status, 1) || status >= Dravik::PRESETS)
        return false;
    m_globData = status;
    return true;
}

void DravikImportDa2::timerEvent(QTimerEvent *event)
{
    // Ticks from other timers, and any tick while disconnected, are ignored.
    if (event->timerId() != m_timerId || !m_connected)
        return;
    // Only a change of preset number triggers a reload; edits made on the device within the same
    // preset are not picked up by this poll.
    const quint8 before = m_globData;
    if (readStatus() && m_globData != before)
        PresetChange();
}

void DravikImportDa2::PresetChange()
{
    // The chooser's handler nests a whole refresh; it must not switch sending
    // back on before this one is done.
    const bool sendWas = m_sendEnable;
    m_sendEnable = false;

    m_ui->combox_preset->setCurrentIndex(m_globData);
    // The whole edit buffer is read in one block straight into m_editPreset, so its layout must
    // match the device's bytes.
    m_usbConnect->flash_read(FLASH_TYPE_PARAM, PARAM_ADDR_EDIT, reinterpret_cast<uint8_t *>(&m_editPreset),
                             sizeof m_editPreset);

    for (int m = 0; m < Dravik::MODULES; ++m) {
        // A model of 0 means OFF: the module's tag goes dark and its knob goes inactive.
        setModuleActive(m, m_editPreset.models[m] != 0);
        m_lvKnobs[m]->setKnobValue(m_editPreset.levels[m]);
        m_modelBoxes[m]->setCurrentIndex(m_editPreset.models[m]);
    }
    for (int b = 0; b < Dravik::BANDS; ++b) {
        // The label is set directly because setValue emits valueChanged only when the value
        // actually changes, and the handler that updates the label would not run otherwise.
        m_eqValues[b]->setText(QString::number(m_editPreset.eqGains[b]));
        m_eqSliders[b]->setValue(m_editPreset.eqGains[b]);
    }
    m_ui->master_vol_txt->setText(QString::number(m_editPreset.volume));
    m_ui->master_vol->setValue(m_editPreset.volume);

    m_sendEnable = sendWas;
}

void DravikImportDa2::ConnectStateChange()
{
    if (!m_connected)
        return;
    // Same guard as the first refresh in init_view, but the previous state is restored afterwards.
    const bool sendWas = m_sendEnable;
    m_sendEnable = false;
    readStatus();
    PresetChange();
    m_sendEnable = sendWas;
}

void DravikImportDa2::setModuleActive(int module, bool on)
{
    m_moduleTags[module]->setStyleSheet(on ? kTagOn : kTagOff);
    BaseKnob *knob = m_lvKnobs[module];
    // The knob is repainted only when its state really changes.
    if (knob->m_active != on) {
        knob->m_active = on;
        knob->update();
    }
}

void DravikImportDa2::sendEditField(unsigned int address, const void *field, int length)
{
    // Every edit goes to the parameter area; length is in bytes, for example 2 for a level.
    SendData(FLASH_TYPE_PARAM, address, static_cast<const char *>(field), length);
}

void DravikImportDa2::onModelChange(int module, int index)
{
    // -1: the refresh showed a number beyond the list; nothing was chosen.
    if (index < 0)
        return;
    setModuleActive(module, index != 0);
    // The combo index is the model number, so choosing index 2 on module 0 writes model 2.
    m_editPreset.models[module] = quint8(index);
    // Only the one changed byte is sent, at that module's model address.
    sendEditField(Dravik::editModelAddress(module), &m_editPreset.models[module], 1);
}

void DravikImportDa2::onLevelChange(int module, int value)
{
    // The value is sent from m_editPreset's own two-byte storage, so that field's byte order is
    // what the device receives.
    m_editPreset.levels[module] = quint16(value);
    sendEditField(Dravik::editLevelAddress(module), &m_editPreset.levels[module], 2);
}

void DravikImportDa2::onEqBandChange(int band, int value)
{
    m_eqValues[band]->setText(QString::number(value));
    // Gains are signed, so a negative slider value stays negative in the buffer.
    m_editPreset.eqGains[band] = qint16(value);
    sendEditField(Dravik::editGainAddress(band), &m_editPreset.eqGains[band], 2);
}

void DravikImportDa2::onPresetVolChange(int value)
{
    m_ui->master_vol_txt->setText(QString::number(value));
    m_editPreset.volume = quint16(value);
    sendEditField(Dravik::EDIT_VOLUME_ADDRESS, &m_editPreset.volume, 2);
}

void DravikImportDa2::onPresetSelect(int index)
{
    // Outside the table the number would later address records past its end.
    if (index < 0 || index >= Dravik::PRESETS)
        return;
    // Records the choice and sends a single zero byte to the select address for that preset, so
    // index 3 writes to PARAM_CMD_SELECT_PRESET + 3. It then reloads the edit buffer for the new
    // preset.
    m_globData = quint8(index);
    const char zero = 0;
    SendData(FLASH_TYPE_PARAM, PARAM_CMD_SELECT_PRESET + unsigned(index), &zero, 1);
    PresetChange();
}
