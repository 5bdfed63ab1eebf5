#include "views/common/window/baseproductview_jobs.h"

#include "core/cusbconnect.h"
#include "core/klemutils.h"
#include "views/common/window/alerttype.h"
#include "views/common/window/baseproductview.h"
#include "views/common/window/showprogressdialog.h"
#include "views/common/window/toast.h"

#include <QFile>

namespace ViewJobs {

bool write(BaseProductView &view, EFlashType type, unsigned int address, const char *data, int length)
{
    bool ok = false;
    if (view.m_usbConnect && length >= 0 && (data || length == 0))
        ok = view.m_usbConnect->flash_write(type, address, reinterpret_cast<const uint8_t *>(data),
                                            static_cast<uint32_t>(length));
    if (!ok && view.m_toast)
        view.m_toast->showMessage(ALERT_ERR, QStringLiteral("Failed to send data!"));
    return ok;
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
