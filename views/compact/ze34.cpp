// The model-data sender's window: its records, form, ranges and connections,
// and how the records are shown in the boxes.

#include "views/compact/ze34.h"

#include "ui_ze34.h"
#include "views/common/dialogs/nameinputwidget.h"
#include "views/common/window/maskwidget.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr char kDa2Tag[4] = {'D', 'A', '2', '\0'};
constexpr char kCabTag[4] = {'C', 'A', 'B', '\0'};

// Field i of the nine EQ floats (Hz, min, max per band), read and written
// bytewise: the header mirrors device memory.
float eqField(const AmxHeader &head, int i)
{
    float v = 0;
    std::memcpy(&v, reinterpret_cast<const uint8_t *>(&head) + offsetof(AmxHeader, eq) + 4 * i, sizeof v);
    return v;
}

void setEqField(AmxHeader &head, int i, float v)
{
    // Writes the same four bytes eqField reads; every box edit of a model group comes through
    // here.
    std::memcpy(reinterpret_cast<uint8_t *>(&head) + offsetof(AmxHeader, eq) + 4 * i, &v, sizeof v);
}

// Far beyond every box's range: a file's garbage rather than a setting.
constexpr double kHugeField = 1.0e6;

// A box stores a field back only when its shown value changes, so a field
// it cannot show keeps its bytes. Not a number, infinite or huge values are
// shown clamped (NaN as the minimum) and stored as shown in any case, so such
// bytes never reach the device.
void showEqField(QDoubleSpinBox *box, AmxHeader &head, int i)
{
    // Field i is band i / 3, item i % 3 (Hz, min, max), so i = 4 is the second band's min at eq +
    // 16 bytes; memcpy reads it whatever the header's alignment.
    const float v = eqField(head, i);
    const bool garbage = !std::isfinite(v) || std::fabs(v) > kHugeField;
    // Example: NaN in a Hz box (20 to 20000) shows 20; 3.0e7 shows 20000. Both are garbage, so
    // both are stored as shown. 15 in a dB box shows 12 but is not garbage, so its bytes change
    // only if setValue moves the box.
    const double shown = std::isnan(v) ? box->minimum() : std::clamp(double(v), box->minimum(), box->maximum());
    box->setValue(shown);
    // Written directly because setValue emits no valueChanged when the box already shows that
    // value, and the connected writer would then be skipped.
    if (garbage)
        setEqField(head, i, float(box->value()));
}

QString applicationStyleSheet()
{
    // A missing or unreadable resource gives an empty sheet, which leaves the window with no style
    // sheet of its own.
    QFile file(QStringLiteral(":/Resources/Qss/main.qss"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

const uint8_t *Ze34Group::bytes() const
{
    // A model group hands out the whole record, header then data; the cabinet group hands out only
    // its header.
    return model ? model->bytes() : reinterpret_cast<const uint8_t *>(cab);
}

int Ze34Group::size() const
{
    // For a model this is the header plus dataLen, so dataLen 1000 gives a 1060-byte block. The
    // cabinet's size never varies.
    return model ? model->size() : CAB_HEADER_SIZE;
}

uint8_t *Ze34Group::nameField() const
{
    // The name entry copies SLOT_NAME_LEN bytes here before a store, into the model header or the
    // cabinet header.
    return model ? model->head.name : cab->name;
}

ZE34::ZE34(CUSBConnect *usbConnect, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags)
    : BaseProductView(usbConnect, info, parent, flags), ui(std::make_unique<Ui::Ze34>())
{
    // setFixedSize takes the size setupUi gave the form. init_view must run before
    // init_event_slot, because it creates the name panels and binds the group widgets that
    // init_event_slot connects.
    ui->setupUi(this);
    setStyleSheet(applicationStyleSheet());
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    init_view();
    init_event_slot();
    // The cabinet header gets its kind once here, and nothing in the window changes it afterwards.
    m_cabHead.kind = ZE34_CAB_KIND;
}

ZE34::~ZE34()
{
    // Shown panels live in the mask; deleting them here unhooks them first.
    delete m_ampNameInput;
    delete m_dsNameInput;
    delete m_cabNameInput;
}

void ZE34::init_view()
{
    std::memcpy(&m_ampRecord.head, kDa2Tag, sizeof kDa2Tag);
    std::memcpy(&m_dsRecord.head, kDa2Tag, sizeof kDa2Tag);
    std::memcpy(m_cabHead.tag, kCabTag, sizeof kCabTag);

    // The IR level knob sets the cabinet header's one-byte level, 0 to 127.
    ui->knob_ir_lv->initKnob(QStringLiteral("IR Lv"), 0, 127, 1);

    for (QDoubleSpinBox *box : {ui->dsb_hz, ui->dsb_hz_2, ui->dsb_hz_3, ui->dsb_hz_4, ui->dsb_hz_5, ui->dsb_hz_6}) {
        box->setDecimals(0);
        box->setRange(20.0, 20000.0);
        box->setSingleStep(1.0);
    }
    for (QDoubleSpinBox *box : {ui->dsb_mindb, ui->dsb_mindb_2, ui->dsb_mindb_3, ui->dsb_mindb_4, ui->dsb_mindb_5,
                                ui->dsb_mindb_6, ui->dsb_maxdb, ui->dsb_maxdb_2, ui->dsb_maxdb_3, ui->dsb_maxdb_4,
                                ui->dsb_maxdb_5, ui->dsb_maxdb_6}) {
        box->setDecimals(1);
        box->setRange(-12.0, 12.0);
        box->setSingleStep(0.1);
    }
    // The integer limits match what each header byte takes: level up to 255, mix up to 100, gains
    // up to 127.
    const struct
    {
        QSpinBox *box;
        int max;
    } ints[] = {{ui->sb_lvl, 255}, {ui->sb_lvl_2, 255}, {ui->sb_mix, 100}, {ui->sb_mix_2, 100},
                {ui->sb_gainMin, 127}, {ui->sb_gainMin_2, 127}, {ui->sb_gainMax, 127}, {ui->sb_gainMax_2, 127}};
    for (const auto &i : ints) {
        i.box->setRange(0, i.max);
        i.box->setSingleStep(1);
    }

    // Created before makeGroups, since each group keeps its panel's pointer. The panels sit in the
    // mask and cap a name at SLOT_NAME_LEN.
    m_ampNameInput = new NameInputWidget(QStringLiteral("Input Amp name"), m_mask, SLOT_NAME_LEN);
    m_dsNameInput = new NameInputWidget(QStringLiteral("Input DS name"), m_mask, SLOT_NAME_LEN);
    m_cabNameInput = new NameInputWidget(QStringLiteral("Input CAB name"), m_mask, SLOT_NAME_LEN);
    makeGroups();

    // Entries read from 1, while onNameEntered adds the zero-based index to storeBase. So entry
    // "1" stores at storeBase + 0, and the amp's entry "120" stores at storeBase + 119.
    for (const Ze34Group *g : {&m_ds, &m_amp, &m_cab}) {
        for (int n = 1; n <= g->layout->slotCount; ++n)
            g->slotList->addItem(QString::number(n));
        g->slotList->setCurrentIndex(0);
    }
    m_sendEnable = true;
}

// The two model groups share one layout; only their names' suffixes differ
// ("dsb_hz", "dsb_hz_2", "dsb_hz_3" on AMP; "dsb_hz_4" to "dsb_hz_6" on DS).
void ZE34::bindModelGroup(Ze34Group &g, const Ze34GroupLayout &layout, Da2Record &record, int firstBand,
                          const QString &suffix, NameInputWidget *nameInput)
{
    // stem "dsb_hz" with n = 1 gives "dsb_hz", and with n = 5 gives "dsb_hz_5".
    auto name = [](const char *stem, int n) {
        return n == 1 ? QString::fromLatin1(stem) : QStringLiteral("%1_%2").arg(QLatin1String(stem)).arg(n);
    };
    g.layout = &layout;
    g.model = &record;
    for (int b = 0; b < 3; ++b) {
        // Box 3 * b + k holds header field 3 * b + k. With firstBand 4, the DS group's first band
        // binds dsb_hz_4, dsb_mindb_4 and dsb_maxdb_4.
        g.eqBoxes[3 * b] = findChild<QDoubleSpinBox *>(name("dsb_hz", firstBand + b));
        g.eqBoxes[3 * b + 1] = findChild<QDoubleSpinBox *>(name("dsb_mindb", firstBand + b));
        g.eqBoxes[3 * b + 2] = findChild<QDoubleSpinBox *>(name("dsb_maxdb", firstBand + b));
    }
    // The suffix is empty for AMP and "_2" for DS.
    g.mix = findChild<QSpinBox *>(QLatin1String("sb_mix") + suffix);
    g.level = findChild<QSpinBox *>(QLatin1String("sb_lvl") + suffix);
    g.gainMax = findChild<QSpinBox *>(QLatin1String("sb_gainMax") + suffix);
    g.gainMin = findChild<QSpinBox *>(QLatin1String("sb_gainMin") + suffix);
    g.selectButton = findChild<QPushButton *>(QLatin1String("btn_select_da2") + suffix);
    g.slotList = findChild<QComboBox *>(QLatin1String("cb_save_to") + suffix);
    g.nameInput = nameInput;
}

void ZE34::makeGroups()
{
    bindModelGroup(m_amp, ZE34_AMP, m_ampRecord, 1, QString(), m_ampNameInput);
    bindModelGroup(m_ds, ZE34_DS, m_dsRecord, 4, QStringLiteral("_2"), m_dsNameInput);
    // Only the layout, header, slot list and name panel are set for the cabinet. Its box, button
    // and model pointers stay null, so it is passed only to onSaveTo and onNameEntered.
    m_cab.layout = &ZE34_CAB;
    m_cab.cab = &m_cabHead;
    m_cab.slotList = ui->cb_save_to_3;
    m_cab.nameInput = m_cabNameInput;
}

void ZE34::init_event_slot()
{
    for (Ze34Group *g : {&m_amp, &m_ds}) {
        // The header pointer is taken from a member record, so it stays valid as long as the
        // window lives.
        AmxHeader *head = &g->model->head;
        for (int i = 0; i < 9; ++i) {
            connect(g->eqBoxes[i], &QDoubleSpinBox::valueChanged, this,
                    [head, i](double v) { setEqField(*head, i, float(v)); });
        }
        const std::pair<QSpinBox *, uint8_t *> ints[] = {
            {g->mix, &head->mix}, {g->level, &head->level}, {g->gainMax, &head->gainMax}, {g->gainMin, &head->gainMin}};
        for (const auto &[box, field] : ints) {
            uint8_t *f = field;
            // Each box range ends at or below 255, so the mask never changes a value the box
            // allows.
            connect(box, &QSpinBox::valueChanged, this, [f](int v) { *f = uint8_t(v & 0xFF); });
        }
    }
    connect(ui->knob_ir_lv, &BaseKnob::change, this, [this](int v) { m_cabHead.level = uint8_t(v & 0xFF); });

    connect(ui->btn_save_to, &QPushButton::clicked, this, [this] { onSaveTo(m_amp); });
    connect(ui->btn_save_to_2, &QPushButton::clicked, this, [this] { onSaveTo(m_ds); });
    connect(ui->btn_save_to_3, &QPushButton::clicked, this, [this] { onSaveTo(m_cab); });

    const std::pair<SwitchButton *, uint32_t> switches[] = {{ui->switch_outMode, MODEL_ADDR_OUT_MODE},
                                                            {ui->switch_effectOn, MODEL_ADDR_EFFECT_ON}};
    for (const auto &[sw, address] : switches) {
        const uint32_t a = address;
        // A toggle sends one byte, 1 or 0, straight to its model address. There is no busy check
        // or result check here; setBusy disables the switches instead.
        connect(sw, &SwitchButton::toggled, this, [this, a](bool on) {
            const char byte = on ? 1 : 0;
            SendData(FLASH_TYPE_MODEL, a, &byte, 1);
        });
    }

    connect(ui->btn_init_eq, &QPushButton::clicked, this, [this] { onInitEq(m_amp); });
    connect(ui->btn_init_eq_2, &QPushButton::clicked, this, [this] { onInitEq(m_ds); });
    for (Ze34Group *g : {&m_amp, &m_ds}) {
        QPushButton *send = g == &m_amp ? ui->btn_send_head : ui->btn_send_head_2;
        // Sends the header alone to the group's header address, so the EQ, mix, level and gain
        // edits go out without the model data.
        connect(send, &QPushButton::clicked, this, [this, g] {
            SendData(FLASH_TYPE_MODEL, g->layout->headAddress, reinterpret_cast<const char *>(&g->model->head),
                     AMX_HEADER_SIZE);
        });
    }
    connect(ui->btn_select_da2, &QPushButton::clicked, this, [this] { onSelectData(m_amp, ui->btn_select_da2); });
    connect(ui->btn_select_da2_2, &QPushButton::clicked, this,
            [this] { onSelectData(m_ds, ui->btn_select_da2_2); });
    connect(ui->btn_send_data, &QPushButton::clicked, this, [this] { onSendRecord(m_amp); });
    connect(ui->btn_send_data_2, &QPushButton::clicked, this, [this] { onSendRecord(m_ds); });
    // Laid out for an IR file that this window does not load: inert.
    connect(ui->m_btnImportIr, &QPushButton::clicked, this, [] {});

    for (Ze34Group *g : {&m_ds, &m_amp, &m_cab}) {
        // The panel's name bytes go, together with the group it belongs to, to onNameEntered; the
        // length and text arguments are ignored.
        connect(g->nameInput, &NameInputWidget::inputEnd, this,
                [this, g](uint8_t *name, uint16_t, QString) { onNameEntered(*g, name); });
    }
    connect(ui->btn_export, &QPushButton::clicked, this, [this] {
        // Exports the AMP record block, header plus dataLen bytes, as currently held in memory.
        ExportConfigFile(QStringLiteral("da2Data(*.da2Data)"), reinterpret_cast<const char *>(m_amp.bytes()),
                         m_amp.size());
    });
    connect(ui->btn_export_2, &QPushButton::clicked, this, [this] {
        ExportConfigFile(QStringLiteral("da2Data(*.da2Data)"), reinterpret_cast<const char *>(m_ds.bytes()),
                         m_ds.size());
    });
    connect(ui->btn_import, &QPushButton::clicked, this, [this] { onImport(m_amp); });
    connect(ui->btn_import_2, &QPushButton::clicked, this, [this] { onImport(m_ds); });
}

void ZE34::setViewData()
{
    for (Ze34Group *g : {&m_amp, &m_ds}) {
        AmxHeader &head = g->model->head;
        // Each setValue that changes a box's value emits valueChanged, and the connected writer
        // stores the shown value back into the header.
        for (int i = 0; i < 9; ++i)
            showEqField(g->eqBoxes[i], head, i);
        g->mix->setValue(head.mix);
        g->level->setValue(head.level);
        g->gainMax->setValue(head.gainMax);
        g->gainMin->setValue(head.gainMin);
    }
    // The knob shows the level byte that the IR level knob's change handler writes.
    ui->knob_ir_lv->setKnobValue(m_cabHead.level);
}

void ZE34::ConnectStateChange()
{
    // Sending is switched back on only when a connection comes up; losing the connection leaves
    // the flag as it is.
    if (m_connected)
        m_sendEnable = true;
}

void ZE34::loadData()
{
    m_sendEnable = true;
}

// Intentionally empty: the window starts no polling, so timer events have nothing to do.
void ZE34::timerEvent(QTimerEvent *)
{
}
