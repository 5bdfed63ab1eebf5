// What the sender's buttons do: load and import files, send records, name
// and store them in a slot, and the EQ defaults.

#include "views/compact/ze34.h"

#include "core/cusbconnect.h"
#include "core/klemutils.h"
#include "core/regularfile.h"
#include "ui_ze34.h"
#include "views/common/dialogs/nameinputwidget.h"
#include "views/common/window/alerttype.h"
#include "views/common/window/maskwidget.h"
#include "views/common/window/toast.h"
#include "views/common/window/uiseams.h"

#include <QFile>
#include <QLineEdit>
#include <cstring>

namespace {
const QString kImportKey = QStringLiteral("/Config/IMPORT_CFG");
const QString kWriteFailed = QStringLiteral("Data write failure!");
const QString kRefreshFailed = QStringLiteral("The device did not take up the data!");
const QString kStoreFailed = QStringLiteral("The device did not store the data!");
} // namespace

void ZE34::setBusy(bool busy)
{
    // A record write handles events between its packets: nothing may start
    // another transfer or change the record until write, refresh and store
    // are over.
    m_busy = busy;
    for (QWidget *w : {static_cast<QWidget *>(ui->groupBox), static_cast<QWidget *>(ui->groupBox_2),
                       static_cast<QWidget *>(ui->groupBox_3), static_cast<QWidget *>(ui->switch_outMode),
                       static_cast<QWidget *>(ui->switch_effectOn)})
        w->setEnabled(!busy);
}

bool ZE34::writeRecord(const Ze34Group &g)
{
    return m_usbConnect->flash_write(FLASH_TYPE_MODEL, g.layout->dataAddress, g.bytes(), uint32_t(g.size()), this);
}

bool ZE34::sendRefresh(uint8_t value)
{
    return m_usbConnect->flash_write(FLASH_TYPE_MODEL, MODEL_CMD_REFRESH, &value, 1);
}

void ZE34::onSendRecord(Ze34Group &g)
{
    if (m_busy)
        return;
    setBusy(true);
    if (!writeRecord(g))
        m_toast->showMessage(ALERT_ERR, kWriteFailed);
    else if (!sendRefresh(g.layout->refresh))
        m_toast->showMessage(ALERT_ERR, kRefreshFailed);
    else
        m_toast->showMessage(ALERT_CORRECT, QStringLiteral("send successfully!"));
    setBusy(false);
}

void ZE34::onSaveTo(Ze34Group &g)
{
    if (m_busy)
        return;
    // The last loaded file's name is the proposal; the entry cuts it to 13.
    g.nameInput->m_edit->setText(g.selectButton ? g.selectButton->text() : QString());
    m_mask->showWidget(g.nameInput);
}

void ZE34::onNameEntered(Ze34Group &g, const uint8_t *name)
{
    if (m_busy)
        return;
    m_mask->hide();
    std::memcpy(g.nameField(), name, SLOT_NAME_LEN);
    setBusy(true);
    if (!writeRecord(g)) {
        m_toast->showMessage(ALERT_ERR, kWriteFailed);
        setBusy(false);
        return;
    }
    // The store goes ahead after a failed refresh, as the device expects it
    // next; the failure is still reported.
    const bool refreshed = !g.layout->refreshBeforeStore || sendRefresh(g.layout->refresh);
    const uint32_t slot = uint32_t(g.slotList->currentIndex());
    if (!m_usbConnect->flash_save_0(FLASH_TYPE_MODEL, g.layout->storeBase + slot))
        m_toast->showMessage(ALERT_ERR, kStoreFailed);
    else if (!refreshed)
        m_toast->showMessage(ALERT_ERR, kRefreshFailed);
    else
        m_toast->showMessage(ALERT_CORRECT, QStringLiteral("save successfully!"));
    setBusy(false);
}

void ZE34::onSelectData(Ze34Group &g, QPushButton *button)
{
    if (m_busy)
        return;
    importDataFile(QStringLiteral("DA2"), g.model->data, DA2_DATA_MAX, 0, [&g, button](const QString &path, uint16_t n) {
        g.model->dataLen = n;
        button->setText(KLEM::getFileName(path));
    });
}

void ZE34::onImport(Ze34Group &g)
{
    if (m_busy)
        return;
    importDataFile(QStringLiteral("da2Data"), g.model->bytes(), DA2_RECORD_MAX, AMX_HEADER_SIZE,
                   [this, &g](const QString &path, uint16_t n) {
        g.selectButton->setText(KLEM::getFileName(path));
        g.model->dataLen = uint16_t(n - AMX_HEADER_SIZE);
        setViewData();
        setBusy(true);
        // The header first, then the whole record at the same address.
        SendData(FLASH_TYPE_MODEL, g.layout->dataAddress, reinterpret_cast<const char *>(&g.model->head),
                 AMX_HEADER_SIZE);
        if (!writeRecord(g))
            m_toast->showMessage(ALERT_ERR, kWriteFailed);
        else if (!sendRefresh(g.layout->refresh))
            m_toast->showMessage(ALERT_ERR, kRefreshFailed);
        setBusy(false);
    });
}

void ZE34::onInitEq(Ze34Group &g)
{
    if (m_busy)
        return;
    AmxHeader &head = g.model->head;
    const float freqs[3] = {100.0f, 1000.0f, 6000.0f};
    for (int b = 0; b < 3; ++b)
        head.eq[b] = {freqs[b], -6.0f, 6.0f};
    head.mix = 100;
    head.level = 100;
    head.gainMax = 60;
    head.gainMin = 0;
    setViewData();
}

void ZE34::importDataFile(const QString &kind, uint8_t *buffer, int maxCount, int minCount,
                          const std::function<void(const QString &, uint16_t)> &done)
{
    const QString path = UiSeams::getOpenFileName(this, QStringLiteral("Open %1 File").arg(kind),
                                                  KLEM::readConfig(kImportKey), QStringLiteral("*.%1").arg(kind));
    if (path.isEmpty())
        return;
    QFile file;
    switch (KLEM::openRegularFile(file, path)) {
    case KLEM::FileOpen::Ok:
        break;
    case KLEM::FileOpen::NotRegular:
        // A pipe or device is no record: nothing of it may reach the device.
        m_toast->showMessage(ALERT_ERR, QStringLiteral("File format error!"));
        return;
    default:
        KLEM::AfxMessageBox(KLEM::openFailedText(path));
        m_toast->showMessage(ALERT_ERR, QStringLiteral("The file does not exist or is already occupied!"));
        return;
    }
    KLEM::writeConfig(kImportKey, KLEM::get_folder_from_path(path));
    // Into a temporary first: a short record file must not reach the header.
    const QByteArray bytes = file.read(maxCount);
    file.close();
    if (bytes.size() < minCount) {
        m_toast->showMessage(ALERT_ERR, QStringLiteral("File format error!"));
        return;
    }
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    done(path, uint16_t(bytes.size()));
}
