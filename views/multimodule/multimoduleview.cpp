/*
 * The engine behind every multi-module window, driven only by the family's Profile. The
 * constructor sizes the device-memory copies from the profile, and start() builds the controls
 * from the family's form, wires them and starts a poll timer. PresetChange reads the global block
 * and the edit buffer into m_globData and m_editPreset, and updateView pushes both to the chain
 * editor, the EQ and the field rows with their signals blocked. Edits flow the other way: a
 * handler stores the new value in the copy and writes only the changed bytes to the device.
 * m_fieldRows is filled in the same order as the profile's fields, and fieldRow() depends on that.
 */
#include "views/multimodule/multimoduleview.h"

#include "core/cusbconnect.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
#include "library/amxmodule.h"
#include "library/irmodule.h"
#include "library/singleton.h"
#include "views/common/chain/chainbytes.h"
#include "views/common/controls/knobcomp.h"
#include "views/common/controls/switchbutton.h"
#include "views/common/eq/eqpic.h"
#include "core/le16.h"

#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimerEvent>

using MultiModule::Field;
using MultiModule::Region;
using MultiModule::Role;

namespace {
// Period of the poll that notices a preset change made on the device itself.
constexpr int kPollMs = 500;
// Pause before each reload, including the one onEffChildChange triggers after its own wait.
constexpr int kReloadWaitMs = 50;
constexpr int kTypeChangeWaitMs = 100;
} // namespace

// m_profile is kept by reference, and init_event_slot's lambdas point into its field table, so the
// profile must outlive the window.
MultiModuleView::MultiModuleView(const MultiModule::Profile &profile, CUSBConnect *link, const DeviceInfo &info,
                                 QWidget *parent, Qt::WindowFlags flags)
    : BaseProductView(link, info, parent, flags)
    , m_globData(profile.globalSize, '\0')
    , m_editPreset(profile.recordSize, '\0')
    , m_presetTable(profile.tableSize(), '\0')
    , m_irNameTable(ModuleCatalogue::IrSlots * SLOT_NAME_LEN, '\0')
    , m_ampNameTable(ModuleCatalogue::AmpSlots * SLOT_NAME_LEN, '\0')
    , m_dsNameTable(ModuleCatalogue::DsSlots * SLOT_NAME_LEN, '\0')
    , m_presetNameTable(profile.presetCount * MultiModule::PresetNameLength, '\0')
    , m_profile(profile)
{
    // Before the family's form exists: changing the flags later re-creates the
    // window and styles every widget of the form a second time.
    setWindowFlags((windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint))
                   | Qt::MSWindowsFixedSizeDialogHint);
}

// The order matters: init_view fills m_fieldRows, m_paramAdjust and the EQ box lists, and
// init_event_slot connects to them, so swapping the two would index empty lists and connect null
// senders.
void MultiModuleView::start()
{
    InitTitle();
    init_view();
    init_event_slot();
    init_presets();
    m_timerId = startTimer(kPollMs, Qt::CoarseTimer);

    // The game-import button is optional in a form; it is hidden and only wired when the form has
    // one.
    m_btnImportGame = formWidget<QPushButton>("btn_import_game");
    if (m_btnImportGame) {
        m_btnImportGame->hide();
        installEventFilter(this);
        connect(m_btnImportGame, &QPushButton::clicked, this, [this] { ImportGame(); });
    }
    qDebug() << "pacht-size:" << m_profile.recordSize;
}

KnobComp *MultiModuleView::moduleKnob(int module, int knob) const
{
    // An out-of-range knob index gets nullptr from QList::value, so only the module index needs an
    // explicit check.
    if (!m_paramAdjust || module < 0 || module >= m_paramAdjust->m_effList.size())
        return nullptr;
    return m_paramAdjust->m_effList.at(module).knobList.value(knob, nullptr);
}

void MultiModuleView::init_view()
{
    m_eqPic = new EQPic(m_eqPara, MultiModule::EqBands, formWidget<QWidget>("EQ_TAB_VIEW"));
    m_eqPic->setGeometry(70, 20, 1150, 400);

    // The result of each read is discarded; nothing here reacts to a failed read.
    auto read = [this](EFlashType space, uint32_t address, QByteArray &buffer) {
        (void)m_usbConnect->flash_read(space, address, reinterpret_cast<uint8_t *>(buffer.data()),
                                       uint32_t(buffer.size()), nullptr);
    };
    read(FLASH_TYPE_MODEL, MODEL_ADDR_IR_NAMES, m_irNameTable);
    read(FLASH_TYPE_MODEL, MODEL_ADDR_AMP_NAMES, m_ampNameTable);
    read(FLASH_TYPE_MODEL, MODEL_ADDR_DS_NAMES, m_dsNameTable);
    read(FLASH_TYPE_PARAM, PARAM_ADDR_PRESET_NAMES, m_presetNameTable);

    // The slot modules get pointers into the name tables read just above, so those reads must come
    // first.
    new AmxModule(AMX_AMP, m_usbConnect, m_ampNameTable.constData(), ModuleCatalogue::AmpSlots, SLOT_NAME_LEN,
                  formWidget<QWidget>("amx_file_list"), this, true);
    new AmxModule(AMX_DS, m_usbConnect, m_dsNameTable.constData(), ModuleCatalogue::DsSlots, SLOT_NAME_LEN,
                  formWidget<QWidget>("ds_file_list"), this, true);
    new IrModule(m_usbConnect, m_irNameTable.constData(), ModuleCatalogue::IrSlots, SLOT_NAME_LEN,
                 formWidget<QWidget>("cab_file_list"), this, true, IR_LENGTH);

    // Each refresh shows every field: a tree search per field and refresh adds up.
    for (int i = 0; i < m_profile.fieldCount; ++i) {
        const Field &f = m_profile.fields[i];
        const bool global = f.region == Region::Global;
        // Global fields are tied to m_globData and PARAM_ADDR_GLOBAL, and edit fields to
        // m_editPreset and PARAM_ADDR_EDIT. Each control is looked up once, here, by its object
        // name.
        m_fieldRows.append(FieldRow(findChild<QObject *>(QString::fromLatin1(f.control)),
                                    global ? &m_globData : &m_editPreset, FLASH_TYPE_PARAM,
                                    global ? PARAM_ADDR_GLOBAL : PARAM_ADDR_EDIT, f.offset, f.width, f.isSigned,
                                    FieldRow::Show::SignalsBlocked));
    }

    // The ranges are set with the knobs' signals open: the preset BPM knob moves
    // from the form's 0 to 40 and reports the preset's BPM once the window runs.
    for (int i = 0; i < m_profile.fieldCount; ++i) {
        const Field &f = m_profile.fields[i];
        auto *knob = qobject_cast<KnobComp *>(m_fieldRows.at(i).control());
        // Rows built with Field::other have no caption, so only knob rows built with Field::knob
        // get a caption and a range.
        if (!knob || !f.caption)
            continue;
        knob->m_caption = QString::fromUtf8(f.caption);
        knob->update();
        knob->setRange(f.min, f.max);
        knob->m_offset = 0;
    }

    m_paramAdjust = new ParamAdj(buildModules(), formWidget<QWidget>("param_adjust"), 0);

    m_presetBox = formWidget<QComboBox>("combox_preset");
    m_presetCombo = m_presetBox;
    m_presetBox->clear();
    // The name table is cut into presetCount entries of PresetNameLength bytes, and each entry is
    // prefixed with its index for the chooser.
    const QStringList names = KLEM::ArrToStringList(m_presetNameTable.constData(), MultiModule::PresetNameLength,
                                                    m_profile.presetCount);
    QStringList captions;
    for (int i = 0; i < names.size(); ++i)
        captions.append(KLEM::add_index_character(names.at(i), i));
    m_presetBox->addItems(captions);

    for (int i = 1; i <= MultiModule::EqBands; ++i) {
        // Object names are 1-based and list positions 0-based: band 1 is m_eq1Q, m_eq1Hz and
        // m_eqdb1 at index 0. init_event_slot's band b relies on this.
        m_eqQBoxes.append(formWidget<QDoubleSpinBox>(QStringLiteral("m_eq%1Q").arg(i).toLatin1().constData()));
        m_eqHzBoxes.append(formWidget<QSpinBox>(QStringLiteral("m_eq%1Hz").arg(i).toLatin1().constData()));
        m_eqGainBoxes.append(formWidget<QSpinBox>(QStringLiteral("m_eqdb%1").arg(i).toLatin1().constData()));
    }
    m_eqLcHz = formWidget<QSpinBox>("m_eqLcHz");
    m_eqHcHz = formWidget<QSpinBox>("m_eqHcHz");
    m_eqSwitch = formWidget<SwitchButton>("switch_eqOnOff");

    // The first load from the device fills every control built above.
    PresetChange();
}

void MultiModuleView::init_event_slot()
{
    for (int i = 0; i < m_profile.fieldCount; ++i) {
        const Field *f = &m_profile.fields[i];
        // The lambda captures a pointer into the profile's table, which onFieldChange and
        // fieldRow() need as a table element, not a copy.
        m_fieldRows.at(i).connectEdits(this, [this, f](int v) { onFieldChange(*f, v); });
    }

    connect(m_paramAdjust, &ParamAdj::effPermute, this, &MultiModuleView::onEffPermute);
    connect(m_paramAdjust, &ParamAdj::effOnOff, this, &MultiModuleView::onEffOnOff);
    connect(m_paramAdjust, &ParamAdj::effChildChange, this, &MultiModuleView::onEffChildChange);
    connect(m_paramAdjust, &ParamAdj::effValChange, this,
            [this](uint8_t m, uint8_t k, int16_t v, KnobComp *) { onEffValChange(m, k, v); });
    // Only user picks reach onPresetSelect, because updateView sets the chooser with its signals
    // blocked.
    connect(m_presetBox, &QComboBox::currentIndexChanged, this, &MultiModuleView::onPresetSelect);

    for (int b = 0; b < MultiModule::EqBands; ++b) {
        connect(m_eqQBoxes.at(b), &QDoubleSpinBox::valueChanged, this, [this, b](double v) { onEqQChange(b, v); });
        connect(m_eqGainBoxes.at(b), &QSpinBox::valueChanged, this, [this, b](int v) { onEqGainChange(b, v); });
        connect(m_eqHzBoxes.at(b), &QSpinBox::valueChanged, this, [this, b](int v) { onEqFreqChange(b, v); });
    }
    connect(m_eqHcHz, &QSpinBox::valueChanged, this, &MultiModuleView::onEqHcHzChange);
    connect(m_eqLcHz, &QSpinBox::valueChanged, this, &MultiModuleView::onEqLcHzChange);
    connect(m_eqPic, &EQPic::peakChange, this, &MultiModuleView::onEqPicPeakChange);
    connect(m_eqPic, &EQPic::lcChange, this, &MultiModuleView::onEqPicLcChange);
    connect(m_eqPic, &EQPic::hcChange, this, &MultiModuleView::onEqPicHcChange);
    connect(Singleton::instance(), &Singleton::amxNameChange, this, &MultiModuleView::onAmxNameChange);
    connect(Singleton::instance(), &Singleton::irNameChange, this, &MultiModuleView::onIrNameChange);
    if (auto *reset = formWidget<QPushButton>("m_reseteq"))
        connect(reset, &QPushButton::clicked, this, [this] { resetEq(); });
    connect(m_eqSwitch, &SwitchButton::toggled, this, &MultiModuleView::onEqOnOffToggled);
}

// ---------------------------------------------------------------- poll and refresh

void MultiModuleView::timerEvent(QTimerEvent *event)
{
    // Timers other than the poll belong to the base class.
    if (event->timerId() != m_timerId) {
        BaseProductView::timerEvent(event);
        return;
    }
    // No polling while disconnected, while sending is disabled, or while a transfer overlay pumps
    // events.
    if (!m_connected || !m_sendEnable || transferShown())
        return;
    // m_sendSelect stays false after the device itself switched presets, and it is set again at
    // the next tick. onPresetSelect and the imports send a select command only while it is true.
    m_sendSelect = true;
    (void)m_usbConnect->flash_read(FLASH_TYPE_PARAM, PARAM_ADDR_GLOBAL, reinterpret_cast<uint8_t *>(m_globData.data()),
                                   uint32_t(m_globData.size()), nullptr);
    const int current = uint8_t(m_globData.at(m_profile.currentPresetOffset));
    // For example, if the global byte reads 5 while the window shows 3, m_presetIndex becomes 5
    // and the whole view reloads.
    if (current != m_presetIndex) {
        m_sendSelect = false;
        m_presetIndex = current;
        PresetChange();
    }
}

void MultiModuleView::PresetChange()
{
    KLEM::Sleep(kReloadWaitMs);
    (void)m_usbConnect->flash_read(FLASH_TYPE_PARAM, PARAM_ADDR_GLOBAL, reinterpret_cast<uint8_t *>(m_globData.data()),
                                   uint32_t(m_globData.size()), nullptr);
    // The current preset is read as one unsigned byte, 0 to 255, which may exceed presetCount;
    // updateView handles that.
    m_presetIndex = uint8_t(m_globData.at(m_profile.currentPresetOffset));
    (void)m_usbConnect->flash_read(FLASH_TYPE_PARAM, PARAM_ADDR_EDIT, reinterpret_cast<uint8_t *>(m_editPreset.data()),
                                   uint32_t(m_editPreset.size()), nullptr);
    updateView();
}

void MultiModuleView::ConnectStateChange()
{
    if (m_connected)
        PresetChange();
}

void MultiModuleView::updateView()
{
    const auto *e = reinterpret_cast<const uint8_t *>(m_editPreset.constData());
    const int n = m_profile.moduleCount;
    QList<int16_t> values(n * ModuleCatalogue::KnobsPerModule);
    for (int i = 0; i < values.size(); ++i)
        values[i] = LE::signedWord(m_editPreset, m_profile.valueOffset + 2 * i);
    m_paramAdjust->setPresetData(e + m_profile.orderOffset, e + m_profile.onOffOffset, e + m_profile.typeOffset,
                                 values.constData());
    updateEQParamView();
    updateEq();
    {
        // A number the chooser cannot show selects nothing rather than a wrong entry.
        const QSignalBlocker blocker(m_presetBox);
        // For example, index 200 with 100 presets clears the selection.
        m_presetBox->setCurrentIndex(m_presetIndex < m_profile.presetCount ? m_presetIndex : -1);
    }
    // The rows were built with Show::SignalsBlocked, so showing values writes nothing back.
    for (const FieldRow &row : std::as_const(m_fieldRows))
        row.show();
    showEqSwitch();
}

// ---------------------------------------------------------------- settings outside the chain

const FieldRow &MultiModuleView::fieldRow(const Field &field) const
{
    // The index is the pointer difference, so the field must be an element of m_profile.fields
    // itself.
    return m_fieldRows.at(&field - m_profile.fields);
}

bool MultiModuleView::bpmSyncOn() const
{
    const Field *sync = m_profile.fieldOf(Role::BpmSync);
    // A family without a BpmSync field never syncs.
    return sync && fieldRow(*sync).value() != 0;
}

void MultiModuleView::setControlValue(const Field *field, int value)
{
    if (!field)
        return;
    // Signals open on purpose: the control's own handler writes the tied value.
    QObject *control = fieldRow(*field).control();
    // Only sliders and spin boxes are moved; any other control is left as it is.
    if (auto *slider = qobject_cast<QAbstractSlider *>(control))
        slider->setValue(value);
    else if (auto *spin = qobject_cast<QSpinBox *>(control))
        spin->setValue(value);
}

void MultiModuleView::onFieldChange(const Field &field, int value)
{
    // The knob can hold a BPM its range never allows only when a read failed;
    // writing it would zero the device's tempo.
    if (field.role == Role::PresetBpm && (value < MultiModule::BpmMin || value > MultiModule::BpmMax))
        return;
    // store updates the window's copy, and write sends that field's bytes to its region.
    fieldRow(field).store(value);
    fieldRow(field).write(*this);

    const Field *drum = m_profile.fieldOf(Role::DrumBpm);
    const Field *preset = m_profile.fieldOf(Role::PresetBpm);
    switch (field.role) {
    case Role::DrumBpm:
        // Setting a QSpinBox or slider to the value it already holds emits nothing, and that ends
        // the ping-pong. For example, drum 120 sets the preset to 120; its handler writes it and
        // sets the drum to 120 again, which is already its value, so nothing fires.
        if (bpmSyncOn() && preset) {
            fieldRow(*preset).store(value);
            setControlValue(preset, value);
        }
        break;
    case Role::PresetBpm:
        if (bpmSyncOn() && drum) {
            fieldRow(*drum).store(value);
            setControlValue(drum, value);
        }
        break;
    case Role::BpmSync:
        // Turning sync on takes the preset's tempo for the drum, not the other way round.
        if (value != 0 && drum && preset) {
            const int bpm = fieldRow(*preset).value();
            fieldRow(*drum).store(bpm);
            setControlValue(drum, bpm);
        }
        break;
    case Role::Plain:
        break;
    }
}

// ---------------------------------------------------------------- chain and preset

bool MultiModuleView::writeEdit(int offset, int length)
{
    // Sends length bytes of the edit copy, starting at offset, to the same offset of the device's
    // edit buffer.
    return SendData(FLASH_TYPE_PARAM, PARAM_ADDR_EDIT + uint32_t(offset), m_editPreset.constData() + offset, length);
}

void MultiModuleView::onEffPermute(const QList<uint8_t> &list)
{
    // A short list keeps the rest of the old order; the whole order is written.
    const int n = int(qMin<qsizetype>(list.size(), m_profile.moduleCount));
    ChainBytes::put(m_editPreset, m_profile.orderOffset, list.first(n),
                    [this](int at, int count) { writeEdit(at, count); }, m_profile.moduleCount);
}

void MultiModuleView::onEffOnOff(uint8_t module, uint8_t on)
{
    // A module index beyond the family's list would write outside the on/off bytes, so it is
    // dropped.
    if (module >= m_profile.moduleCount)
        return;
    ChainBytes::put(m_editPreset, m_profile.onOffOffset + module, on,
                    [this](int at, int count) { writeEdit(at, count); });
}

void MultiModuleView::onEffChildChange(uint8_t module, uint8_t type)
{
    if (module >= m_profile.moduleCount)
        return;
    ChainBytes::put(m_editPreset, m_profile.typeOffset + module, type,
                    [this](int at, int count) { writeEdit(at, count); });
    // The device loads the new type's values; show those, not the old knobs.
    KLEM::Sleep(kTypeChangeWaitMs);
    PresetChange();
}

void MultiModuleView::onEffValChange(uint8_t module, uint8_t knob, int16_t value)
{
    // Both indices are checked so that valueAt stays inside the value area.
    if (module >= m_profile.moduleCount || knob >= ModuleCatalogue::KnobsPerModule)
        return;
    // For example, module 2, knob 3 lies at valueOffset + (2 × KnobsPerModule + 3) × 2.
    const int o = m_profile.valueAt(module, knob);
    LE::putWord(m_editPreset, o, value);
    writeEdit(o, 2);
}

void MultiModuleView::onPresetSelect(int n)
{
    // Indices that name no preset are ignored, such as -1 while the chooser is cleared.
    if (n < 0 || n >= m_profile.presetCount)
        return;
    m_presetIndex = n;
    if (m_sendSelect) {
        const char zero = 0;
        // Selecting a preset is a one-byte zero write to the command address plus the preset
        // number.
        SendData(FLASH_TYPE_PARAM, PARAM_CMD_SELECT_PRESET + uint32_t(n), &zero, 1);
    }
    // Reloads the device's copy of the now-current preset.
    PresetChange();
}

// ---------------------------------------------------------------- slot names

void MultiModuleView::onAmxNameChange(AmxType type, const QString &name, int slot)
{
    // Library slot types map to catalogue modules; renameType ignores the -1 of a family without
    // that module.
    if (type == AMX_AMP)
        renameType(m_profile.moduleIndex(ModuleCatalogue::ModuleId::Amp), slot, name);
    else if (type == AMX_DS)
        renameType(m_profile.moduleIndex(ModuleCatalogue::ModuleId::Ds), slot, name);
}

void MultiModuleView::onIrNameChange(const QString &name, int slot)
{
    renameType(m_profile.moduleIndex(ModuleCatalogue::ModuleId::Cab), slot, name);
}

void MultiModuleView::renameType(int module, int slot, const QString &name)
{
    if (module < 0 || module >= m_paramAdjust->m_effList.size())
        return;
    // A slot number is the module's child type index, so the rename changes the entry that chain
    // editor shows for that type.
    QList<EffChildInfo> &types = m_paramAdjust->m_effList[module].childList;
    if (slot < 0 || slot >= types.size())
        return;
    types[slot].name = name;
    // Redraws the chain editor so the new name shows at once.
    m_paramAdjust->refreshParam();
}
