/*
 * Drives the cab panel: a list of .wav files in the IR folder, a level control and a save button.
 * Picking a row converts the file to the device's IR format, puts a CAB header with the level in
 * front of it, uploads the record to the device's model buffer and then sends a refresh command.
 * m_loaded records that the last pick reached that buffer; onSaveRequest and saveToDevice both
 * require it, and saveToDevice then stores the buffer into the chosen slot, first rewriting only
 * the header with the new name when names are used. m_pickCount lets a report that arrives during
 * an upload cancel that upload's success.
 */
#include "library/irmodule.h"

#include "core/cusbconnect.h"
#include "core/globpath.h"
#include "core/klemutils.h"
#include "core/memorymap.h"
#include "library/flieselectlist.h"
#include "library/singleton.h"
#include "library/slotpanel.h"
#include "views/common/window/alerttype.h"
#include "views/common/window/showprogressdialog.h"
#include "views/common/dialogs/showsavetodevice.h"
#include "views/common/window/toast.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

IrModule::IrModule(CUSBConnect *link, const void *nameTable, int slotCount, int nameLength, QWidget *parent,
                   QWidget *window, bool useNames, int irLength)
    : QWidget(parent), m_link(link), m_nameTable(nameTable), m_slotCount(slotCount), m_nameLength(nameLength),
      m_useNames(useNames), m_window(window ? window : this), m_irLength(std::max(0, irLength)),
      m_outFormat(deviceIrFormat())
{
    // Matches the level controls' starting value of 50; each audition overwrites it from the
    // slider.
    m_header.level = 50;
    initView();
    initSignal();
}

IrModule::~IrModule() = default;

void IrModule::initView()
{
    if (QWidget *p = parentWidget())
        setGeometry(0, 0, p->width(), p->height());
    // Three bytes per 24-bit sample: irLength 1024 gives 3,072 sample bytes and a record of
    // CAB_HEADER_SIZE + 3,072 bytes.
    m_samples.assign(3 * size_t(m_irLength), 0);
    m_record.assign(CAB_HEADER_SIZE + 3 * size_t(m_irLength), 0);

    m_slotNames = SlotPanel::slotCaptions(m_nameTable, m_nameLength, m_slotCount, m_useNames);

    // Toast, progress and save panel are children of m_window, which is this widget when no window
    // was given.
    m_toast = new Toast(m_window);
    m_progress = new ShowProgressDialog(m_window);
    m_savePanel = new ShowSaveToDevice(m_window, m_slotNames, QStringLiteral("Save to device"), m_nameLength,
                                       m_useNames);

    auto *layout = new QVBoxLayout(this);
    m_fileList = new FlieSelectList(QStringLiteral("Cab"), GLOB_PATH::irFilePath, {QStringLiteral("*.wav")},
                                    QStringLiteral("Audition"), WAV_FILE_MAX_BYTES, this);
    layout->addWidget(m_fileList);

    auto *row = new QHBoxLayout;
    row->setAlignment(Qt::AlignLeft);
    auto *label = new QLabel(QStringLiteral("Level:"), this);
    label->setFixedWidth(50);
    m_levelSpin = new QSpinBox(this);
    m_levelSpin->setRange(0, 127);
    m_levelSpin->setSingleStep(1);
    m_levelSpin->setValue(50);
    m_levelSpin->setFixedSize(100, 35);
    m_levelSlider = new QSlider(Qt::Horizontal, this);
    m_levelSlider->setRange(0, 127);
    m_levelSlider->setValue(50);
    m_levelSlider->setFixedWidth(350);
    row->addWidget(label);
    row->addWidget(m_levelSpin);
    row->addWidget(m_levelSlider);
    layout->addLayout(row);

    m_btnSave = new QPushButton(QStringLiteral("Save to device"), this);
    m_btnSave->setFixedSize(250, 35);
    layout->addWidget(m_btnSave);
}

void IrModule::initSignal()
{
    connect(m_savePanel, &ShowSaveToDevice::clickSave, this, &IrModule::saveToDevice);
    connect(m_btnSave, &QPushButton::clicked, this, &IrModule::onSaveRequest);
    connect(m_fileList, &FlieSelectList::selectFileChange, this, &IrModule::auditionFile);
    // Slider and spin box drive each other; the loop ends because setValue does not signal when
    // the value is unchanged.
    connect(m_levelSlider, &QSlider::valueChanged, m_levelSpin, &QSpinBox::setValue);
    connect(m_levelSpin, qOverload<int>(&QSpinBox::valueChanged), m_levelSlider, &QSlider::setValue);
}

void IrModule::auditionFile(bool selected, const QString &path)
{
    // Set again only once the new IR is on the device: a store relies on the
    // record of the last audition still being in the device's model buffer.
    m_loaded = false;
    // The count rises on every report, a deselect included, so an upload still running sees a
    // different count and leaves m_loaded false.
    const unsigned pick = ++m_pickCount;
    if (!selected)
        return;

    // Keeps the text before the first dot: "room.close.wav" gives "room", which prefills the save
    // name.
    m_baseName = QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
    // A file that cannot be loaded is dropped without a message, and m_loaded stays false.
    if (!m_converter.Load(path))
        return;

    SlotPanel::coverParent(m_progress);
    m_progress->show();

    if (!m_converter.buildIrFormat(m_outFormat, m_irLength)) {
        m_progress->hide();
        m_toast->showMessage(ALERT_ERR, QStringLiteral("Data write failure!"));
        return;
    }
    m_converter.getUInt8SamplesDataByBit(m_samples.data(), 24);

    m_header.kind = 1;
    // Four bytes copy "CAB" together with its terminator.
    std::memcpy(m_header.tag, "CAB", 4);
    // The level is taken now; later moves of the slider reach neither the buffer nor a stored
    // header until the next pick.
    m_header.level = uint8_t(m_levelSlider->value());
    std::memcpy(m_record.data(), &m_header, CAB_HEADER_SIZE);
    std::memcpy(m_record.data() + CAB_HEADER_SIZE, m_samples.data(), m_samples.size());

    // Header and samples go in one write to the model buffer, with the progress dialog passed to
    // the upload.
    if (m_link && m_link->flash_write(FLASH_TYPE_MODEL, MODEL_ADDR_DATA_A, m_record.data(),
                                      uint32_t(m_record.size()), m_progress)) {
        // The upload pumps events: a report of the list meanwhile (a refresh, or a
        // later pick) decides instead.
        if (pick == m_pickCount)
            m_loaded = true;
        // A failed refresh command only shows a message; m_loaded stays as set above.
        const uint8_t refresh = 2;
        if (!m_link->flash_write(FLASH_TYPE_MODEL, MODEL_CMD_REFRESH, &refresh, 1, nullptr))
            m_toast->showMessage(ALERT_ERR, QStringLiteral("Data write failure!"));
    } else {
        m_progress->hide();
        m_toast->showMessage(ALERT_ERR, QStringLiteral("Data write failure!"));
    }
}

void IrModule::onSaveRequest()
{
    if (!m_loaded) {
        m_toast->showMessage(ALERT_ERR, QStringLiteral("Please listen to an ir file first!"));
        return;
    }
    m_savePanel->showWithName(m_baseName);
}

void IrModule::saveToDevice(const QString &name, int index)
{
    if (!m_loaded) {
        m_toast->showMessage(ALERT_ERR, QStringLiteral("Please listen to an ir file first!"));
        return;
    }
    // An index outside the slot captions, or a missing link, ends the save silently.
    if (index < 0 || index >= m_slotNames.size() || !m_link)
        return;
    // With names, only the header in the buffer is rewritten to carry the new name; the audition's
    // samples stay behind it.
    if (m_useNames) {
        std::memcpy(m_header.tag, "CAB", 4);
        KLEM::QStringToU8(name, m_header.name, SLOT_NAME_LEN);
        if (!m_link->flash_write(FLASH_TYPE_MODEL, MODEL_ADDR_DATA_A, reinterpret_cast<const uint8_t *>(&m_header),
                                 CAB_HEADER_SIZE, nullptr)) {
            m_toast->showMessage(ALERT_ERR, QStringLiteral("Data write failure!"));
            return;
        }
    }
    const uint8_t zero = 0;
    // The slot number is added to the store command: index 3 sends MODEL_CMD_STORE_IR + 3.
    if (!m_link->flash_write(FLASH_TYPE_MODEL, MODEL_CMD_STORE_IR + uint32_t(index), &zero, 1, nullptr)) {
        m_toast->showMessage(ALERT_ERR, QStringLiteral("Data write failure!"));
        return;
    }
    // Other views learn the slot's new name only after the store has succeeded.
    emit Singleton::instance()->irNameChange(name, index);
    m_toast->showMessage(ALERT_CORRECT, QStringLiteral("Save successfully!"));
}
