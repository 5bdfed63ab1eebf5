/*
 * Builds the amp-model panel and drives its device traffic. The constructor lays out and wires the
 * widgets, then fills a header template that raw .da2 files get. auditionFile reads a picked file
 * into m_image and copies it through prepareUpload into the separate upload buffer, adding the
 * bias block when the device wants one. It then writes that buffer to the model data area,
 * followed by a trigger byte, and only then sets m_loaded. While m_loaded holds, level and gain
 * edits go straight to the header on the device, and saveToDevice uploads again and writes the
 * slot's store command.
 */
#include "library/amxmodule.h"

#include "core/cusbconnect.h"
#include "core/deviceinfo.h"
#include "core/globpath.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
#include "core/regularfile.h"
#include "library/calcbiasgru.h"
#include "library/flieselectlist.h"
#include "library/singleton.h"
#include "library/slotpanel.h"
#include "views/common/window/alerts.h"
#include "views/common/controls/rangeslider.h"
#include "views/common/window/showprogressdialog.h"
#include "views/common/dialogs/showsavetodevice.h"
#include "views/common/controls/sliderwidget.h"
#include "views/common/window/toast.h"
#include "views/common/controls/wheeldisabledslider.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

// When window is null the panel itself parents the toast, progress and save overlays. initView
// runs before initSignal because the connections need the widgets it creates.
AmxModule::AmxModule(AmxType type, CUSBConnect *link, const void *nameTable, int slotCount, int nameLength,
                     QWidget *parent, QWidget *window, bool useNames)
    : QWidget(parent), m_link(link), m_nameTable(nameTable), m_slotCount(slotCount), m_nameLength(nameLength),
      m_useNames(useNames), m_type(type), m_window(window ? window : this)
{
    initView();
    initSignal();

    // The template is read only when a raw .da2 file is auditioned: it becomes that image's whole
    // header, so its level 100 and gain 30..60 are what the sliders then show.
    m_template.tag[0] = 'A';
    m_template.tag[1] = 'M';
    m_template.version = '2';
    m_template.nul = 0;
    m_template.mix = 100;
    m_template.level = 100;
    m_template.gainMax = 60;
    m_template.gainMin = 30;
    const float freqs[3] = {100.0f, 2000.0f, 4000.0f};
    for (int b = 0; b < 3; ++b)
        m_template.eq[b] = AmxEqBand{freqs[b], -6.0f, 6.0f};
}

AmxModule::~AmxModule() = default;

void AmxModule::initView()
{
    // Takes the parent's size once; later resizes of the parent are not followed here.
    if (QWidget *p = parentWidget())
        setGeometry(0, 0, p->width(), p->height());

    // The type fixes four things for the panel's lifetime: the byte written to the refresh address
    // (3 for drive models, 1 otherwise), the base of the store commands, the header address edited
    // live, and the file-list label.
    if (m_type == AMX_DS) {
        m_triggerValue = 3;
        m_storeBase = MODEL_CMD_STORE_B;
        m_headerAddress = MODEL_ADDR_HEAD_B;
        m_kind = QStringLiteral("DS");
    } else {
        m_triggerValue = 1;
        m_storeBase = MODEL_CMD_STORE_A;
        m_headerAddress = MODEL_ADDR_HEAD_A;
        m_kind = QStringLiteral("AMP");
    }
    // Zero-filled and owned by m_upload; it is the only buffer ever written to the device, so
    // calc_bias_gru never alters m_image.
    m_upload.reset(new uint8_t[AMX_IMAGE_SIZE]());

    // Built once; saveToDevice rejects any index outside this list.
    m_slotNames = SlotPanel::slotCaptions(m_nameTable, m_nameLength, m_slotCount, m_useNames);

    auto *layout = new QVBoxLayout(this);
    m_fileList = new FlieSelectList(m_kind, GLOB_PATH::amxFilePath,
                                    {QStringLiteral("*.am*Data"), QStringLiteral("*.da2")},
                                    QStringLiteral("Audition"), MODEL_FILE_MAX_BYTES, this);
    layout->addWidget(m_fileList);

    m_level = new SliderWidget(QStringLiteral("Level"), this);
    // 0..255 matches the one-byte level field in the header.
    m_level->m_spinBox->setRange(0, 255);
    m_level->m_slider->setRange(0, 255);
    layout->addWidget(m_level);

    m_gain = new RangeSlider(QStringLiteral("Gain"), this);
    layout->addWidget(m_gain);

    m_btnSave = new QPushButton(QStringLiteral("Save to device"), this);
    m_btnSave->setFixedSize(250, 35);
    layout->addWidget(m_btnSave);

    m_toast = new Toast(m_window);
    m_progress = new ShowProgressDialog(m_window);
    m_savePanel = new ShowSaveToDevice(m_window, m_slotNames, QStringLiteral("Save to device"), m_nameLength,
                                       m_useNames);
}

void AmxModule::initSignal()
{
    connect(m_level, &SliderWidget::valuerChange, this, &AmxModule::onLevelChanged);
    connect(m_gain, &RangeSlider::rangeChanged, this, &AmxModule::onGainChanged);
    connect(m_savePanel, &ShowSaveToDevice::clickSave, this, &AmxModule::saveToDevice);
    connect(m_btnSave, &QPushButton::clicked, this, &AmxModule::onSaveRequest);
    connect(m_fileList, &FlieSelectList::selectFileChange, this, &AmxModule::auditionFile);
}

// Also fails, with the same toast, when there is no link.
bool AmxModule::sendToDevice(EFlashType type, uint32_t address, const uint8_t *data, uint32_t length)
{
    const bool ok = m_link && m_link->flash_write(type, address, data, length, nullptr);
    if (!ok)
        m_toast->showMessage(ALERT_ERR, QStringLiteral("Failed to send data!"));
    return ok;
}

bool AmxModule::prepareUpload()
{
    // The full working image is copied on every upload, so the bias block is recomputed from
    // whatever the header and name hold now.
    std::memcpy(m_upload.get(), &m_image, AMX_IMAGE_SIZE);
    if (!CURRENT_DEVICE_INFO.needGruBias)
        return true;
    // calc_bias_gru refuses an image that already carries its tag, so a file that already has the
    // bias block cannot be uploaded to a device that needs one.
    if (calc_bias_gru(m_upload.get()) != 0) {
        qCritical() << "Failed to call library function";
        m_progress->hide();
        // Without this the refusal would only reach the log.
        m_toast->showMessage(ALERT_ERR, QStringLiteral("This model cannot be prepared for the device!"));
        return false;
    }
    return true;
}

void AmxModule::auditionFile(bool selected, const QString &path)
{
    // Set again only once the new model is read and on the device, so a save
    // never stores a stale or empty model.
    m_loaded = false;
    // Counts every report, selections and refreshes alike; a pick that finishes uploading after a
    // newer report has arrived does not set m_loaded.
    const unsigned pick = ++m_pickCount;
    if (!selected)
        return;

    // A path that is not a regular file and one that cannot be opened get different messages; in
    // both cases nothing is shown as progress and m_loaded stays false.
    QFile file;
    const KLEM::FileOpen opened = KLEM::openRegularFile(file, path);
    if (opened != KLEM::FileOpen::Ok) {
        KLEM::AfxMessageBox(opened == KLEM::FileOpen::NotRegular ? KLEM::notRegularFileText(path)
                                                                 : KLEM::openFailedText(path));
        return;
    }

    SlotPanel::coverParent(m_progress);
    m_progress->show();

    const QFileInfo info(path);
    // Keeps the text before the first dot, e.g. "clean.v2.am2Data" gives "clean", which later
    // prefills the save name.
    m_baseName = info.fileName().section(QLatin1Char('.'), 0, 0);

    const QString suffix = info.suffix();
    // A .da2 file, in any letter case, holds only the data part and is capped at AMX_DATA_SIZE;
    // other files hold a whole image and are capped at AMX_IMAGE_SIZE. Larger files are read only
    // up to the cap.
    const bool raw = suffix.compare(QLatin1String("DA2"), Qt::CaseInsensitive) == 0;
    const qint64 cap = raw ? AMX_DATA_SIZE : AMX_IMAGE_SIZE;
    const qint64 want = std::min<qint64>(file.size(), cap);
    const QByteArray bytes = file.read(want);
    file.close();
    // A short read hides the progress and leaves m_loaded false.
    if (bytes.size() != want) {
        m_progress->hide();
        KLEM::AfxMessageBox(KLEM::openFailedText(path));
        return;
    }

    uint8_t *img = reinterpret_cast<uint8_t *>(&m_image);
    // The part the file is read into is cleared first: a short file must not
    // leave the previous model's tail behind it.
    if (!raw) {
        // The third suffix character gives the version, e.g. "am2Data" gives '2'; a suffix shorter
        // than three characters gives 0.
        m_version = suffix.size() >= 3 ? suffix.at(2).toLatin1() : 0;
        std::memset(img, 0, AMX_IMAGE_SIZE);
        std::memcpy(img, bytes.constData(), size_t(bytes.size()));
    } else {
        std::memset(img + AMX_HEADER_SIZE, 0, AMX_DATA_SIZE);
        std::memcpy(img + AMX_HEADER_SIZE, bytes.constData(), size_t(bytes.size()));
        // The template overwrites the whole header, so a raw file never supplies its own name,
        // level or gain.
        std::memcpy(img, &m_template, AMX_HEADER_SIZE);
        m_version = '2';
    }
    // Tag and version are forced whatever the file held.
    m_image.header.tag[0] = 'A';
    m_image.header.tag[1] = 'M';
    m_image.header.version = uint8_t(m_version);

    // m_loaded is still false here, so any change reports these setters raise return early in
    // onLevelChanged and onGainChanged and write nothing to the device.
    m_gain->setValues(m_image.header.gainMin, m_image.header.gainMax);
    m_gain->update();
    m_level->m_slider->setValue(m_image.header.level);

    if (!prepareUpload())
        return;

    // Both model types upload to the same data address; only the trigger byte and the later header
    // and store addresses differ.
    if (m_link && m_link->flash_write(FLASH_TYPE_MODEL, MODEL_ADDR_DATA_A, m_upload.get(), AMX_IMAGE_SIZE,
                                      m_progress)) {
        // Without the trigger the device does not play the uploaded model:
        // nothing counts as auditioned then.
        if (!m_link->flash_write(FLASH_TYPE_MODEL, m_refreshAddress, &m_triggerValue, 1, nullptr)) {
            m_toast->showMessage(ALERT_ERR, QStringLiteral("Data write failure!"));
            return;
        }
        // The upload pumps events: a report of the list meanwhile (a refresh, or a
        // later pick) decides instead.
        if (pick == m_pickCount)
            m_loaded = true;
    } else {
        m_progress->hide();
        KLEM::AlertMsg(ALERT_ERR, QStringLiteral("Data transmission failed!"), QStringLiteral("Error"));
    }
}

// Ignored until a model has been auditioned. The value also stays in m_image, so a later save
// keeps it. Only the byte at header offset 19 is sent.
void AmxModule::onLevelChanged(int value)
{
    if (!m_loaded)
        return;
    m_image.header.level = uint8_t(value);
    sendToDevice(FLASH_TYPE_MODEL, m_headerAddress + 19, &m_image.header.level, 1);
}

// Writes the whole header rather than the two bytes, so the device's header matches m_image
// afterwards.
void AmxModule::onGainChanged(int minimum, int maximum)
{
    if (!m_loaded)
        return;
    m_image.header.gainMax = uint8_t(maximum);
    m_image.header.gainMin = uint8_t(minimum);
    sendToDevice(FLASH_TYPE_MODEL, m_headerAddress, reinterpret_cast<const uint8_t *>(&m_image.header),
                 AMX_HEADER_SIZE);
}

void AmxModule::onSaveRequest()
{
    if (!m_loaded) {
        m_toast->showMessage(ALERT_ERR, QStringLiteral("Please listen to an amx file first!"));
        return;
    }
    // With names, the panel is prefilled with the auditioned file's base name; otherwise it keeps
    // the text already in its name field.
    if (m_useNames)
        m_savePanel->showWithName(m_baseName);
    else
        m_savePanel->showWithName(m_savePanel->m_nameEdit->text());
}

void AmxModule::saveToDevice(const QString &name, int index)
{
    if (!m_loaded) {
        m_toast->showMessage(ALERT_ERR, QStringLiteral("Please listen to an amx file first!"));
        return;
    }
    // An index outside the slot list returns silently, with no message.
    if (index < 0 || index >= m_slotNames.size())
        return;

    // Only in name mode does the name go into the image header, truncated to SLOT_NAME_LEN;
    // otherwise the name reaches only the hub signal.
    if (m_useNames) {
        m_image.header.tag[0] = 'A';
        m_image.header.tag[1] = 'M';
        m_image.header.version = uint8_t(m_version);
        m_image.header.nul = 0;
        KLEM::QStringToU8(name, m_image.header.name, SLOT_NAME_LEN);
    }
    if (!prepareUpload())
        return;

    SlotPanel::coverParent(m_progress);
    if (!m_link || !m_link->flash_write(FLASH_TYPE_MODEL, MODEL_ADDR_DATA_A, m_upload.get(), AMX_IMAGE_SIZE,
                                        m_progress)) {
        m_progress->hide();
        m_toast->showMessage(ALERT_ERR, QStringLiteral("Data write failure!"));
        return;
    }
    const uint8_t zero = 0;
    // The store command is one zero byte at base plus slot, e.g. slot 2 writes to m_storeBase + 2;
    // it runs only after the full upload has succeeded.
    if (!m_link->flash_write(FLASH_TYPE_MODEL, m_storeBase + uint32_t(index), &zero, 1, nullptr)) {
        m_toast->showMessage(ALERT_ERR, QStringLiteral("Data write failure!"));
        return;
    }
    // Emitted only after both writes succeed, so listeners never see a name for a slot that failed
    // to store.
    emit Singleton::instance()->amxNameChange(m_type, name, index);
    m_toast->showMessage(ALERT_CORRECT, QStringLiteral("Save successfully!"));
}
