#include "views/common/window/baseproductview_jobs.h"

#include "core/cusbconnect.h"
#include "core/klemutils.h"
#include "views/common/window/alerttype.h"
#include "views/common/window/baseproductview.h"
#include "views/common/window/showprogressdialog.h"
#include "views/common/window/toast.h"

#include <QFile>

namespace ViewJobs {

namespace {

// Bytes that reached the table while a put-back is pending belong to a later
// job (a save): the put-back carries them, or it would undo that job.
void overlayPutBack(BaseProductView &view, unsigned int address, const char *data, int length)
{
    const qint64 begin = address;
    const qint64 end = begin + length;
    for (auto &piece : view.m_tablePutBack) {
        const qint64 pBegin = piece.first;
        const qint64 pEnd = pBegin + piece.second.size();
        const qint64 from = qMax(begin, pBegin);
        const qint64 to = qMin(end, pEnd);
        if (from < to)
            piece.second.replace(int(from - pBegin), int(to - from), data + (from - begin), int(to - from));
    }
}

bool sendTable(BaseProductView &view, unsigned int address, const QByteArray &bytes)
{
    return view.m_usbConnect
        && view.m_usbConnect->flash_write(FLASH_TYPE_PARAM, address,
                                          reinterpret_cast<const uint8_t *>(bytes.constData()),
                                          static_cast<uint32_t>(bytes.size()));
}

} // namespace

bool write(BaseProductView &view, EFlashType type, unsigned int address, const char *data, int length)
{
    bool ok = false;
    if (view.m_usbConnect && length >= 0 && (data || length == 0))
        ok = view.m_usbConnect->flash_write(type, address, reinterpret_cast<const uint8_t *>(data),
                                            static_cast<uint32_t>(length));
    if (ok && type == FLASH_TYPE_PARAM && length > 0 && !view.m_tablePutBack.isEmpty())
        overlayPutBack(view, address, data, length);
    if (!ok && view.m_toast)
        view.m_toast->showMessage(ALERT_ERR, QStringLiteral("Failed to send data!"));
    return ok;
}

bool readTable(BaseProductView &view, unsigned int address, int length, QByteArray &out)
{
    QByteArray fresh(qMax(length, 0), '\0');
    if (!view.m_usbConnect
        || !view.m_usbConnect->flash_read(FLASH_TYPE_PARAM, address, reinterpret_cast<uint8_t *>(fresh.data()),
                                          static_cast<uint32_t>(fresh.size())))
        return false;
    // Where a put-back is pending the device holds a half-written table;
    // a job must start from what it will hold once that is put back.
    for (const auto &piece : view.m_tablePutBack) {
        const qint64 from = qMax<qint64>(address, piece.first);
        const qint64 to = qMin<qint64>(qint64(address) + fresh.size(), qint64(piece.first) + piece.second.size());
        if (from < to)
            fresh.replace(int(from - address), int(to - from), piece.second.constData() + (from - piece.first),
                          int(to - from));
    }
    out = fresh;
    return true;
}

bool writeTable(BaseProductView &view, unsigned int address, const QByteArray &bytes, QByteArray before)
{
    // One packet is carried out whole or not at all: nothing to put back.
    const bool several = bytes.size() > int(CUSBConnect::WRITE_PACKET_DATA);
    if (several && before.isEmpty() && !readTable(view, address, int(bytes.size()), before)) {
        if (view.m_toast)
            view.m_toast->showMessage(ALERT_ERR, QStringLiteral("Failed to send data!"));
        return false;
    }
    if (write(view, FLASH_TYPE_PARAM, address, bytes.constData(), int(bytes.size())))
        return true;
    if (several)
        putBackTable(view, address, before);
    return false;
}

void putBackTable(BaseProductView &view, unsigned int address, const QByteArray &before)
{
    if (before.isEmpty())
        return;
    if (sendTable(view, address, before)) {
        // An earlier job's write may have carried into a piece still waiting
        // there; it must wait with what the device holds now.
        overlayPutBack(view, address, before.constData(), int(before.size()));
        return;
    }
    view.m_tablePutBack.append({address, before});
}

bool tableDirty(const BaseProductView &view)
{
    return !view.m_tablePutBack.isEmpty();
}

bool selectPreset(BaseProductView &view, int n)
{
    return selectPreset(view, n, 0, false);
}

bool selectPreset(BaseProductView &view, int n, unsigned char dataByte, bool bypass)
{
    // A negative number would land below the select command, in another
    // region; one reaching the flag bits would change the command.
    if (n < 0 || static_cast<unsigned int>(n) >= PARAM_SELECT_BYPASS_FLAG) {
        if (view.m_toast)
            view.m_toast->showMessage(ALERT_ERR, QStringLiteral("Failed to send data!"));
        return false;
    }
    const char data = static_cast<char>(dataByte);
    return write(view, FLASH_TYPE_PARAM, selectAddress(n, bypass), &data, 1);
}

unsigned int selectAddress(int n, bool bypass)
{
    return PARAM_CMD_SELECT_PRESET + (bypass ? PARAM_SELECT_BYPASS_FLAG : 0u) + static_cast<unsigned int>(n);
}

bool commitPresets(BaseProductView &view)
{
    // Oldest first, so a later piece wins where two overlap.
    while (!view.m_tablePutBack.isEmpty()) {
        const auto piece = view.m_tablePutBack.first();
        if (!sendTable(view, piece.first, piece.second)) {
            if (view.m_toast)
                view.m_toast->showMessage(ALERT_ERR, QStringLiteral("Failed to send data!"));
            return false;
        }
        view.m_tablePutBack.removeFirst();
    }
    return view.m_usbConnect && view.m_usbConnect->flash_save_0(FLASH_TYPE_PARAM, PARAM_CMD_COMMIT);
}

bool eraseAndWrite(BaseProductView &view, EFlashType type, unsigned int address, const QByteArray &bytes)
{
    return view.m_usbConnect
        && view.m_usbConnect->flash_erase_and_write(type, address,
                                                    reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                    static_cast<uint32_t>(bytes.size()), view.m_progress);
}

void showProgress(BaseProductView &view)
{
    if (!view.m_progress)
        return;
    view.m_progress->setGeometry(view.rect());
    view.m_progress->raise();
    view.m_progress->show();
}

void hideProgress(BaseProductView &view)
{
    if (view.m_progress)
        view.m_progress->hide();
}

QString imagePath(const QString &tag)
{
    return QStringLiteral(":/Resources/bin/%1.bin").arg(tag);
}

QByteArray readImage(const QString &tag)
{
    QFile file;
    return KLEM::OpenFile(file, imagePath(tag), QIODevice::ReadOnly, true) ? file.readAll() : QByteArray();
}

} // namespace ViewJobs
