// Raw preset files (export and import of the bytes of a record or table) and
// the game import into memory space 7.

#include "views/common/window/baseproductview.h"

#include "core/cusbconnect.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
#include "core/regularfile.h"
#include "views/common/window/alerts.h"
#include "views/common/window/baseproductview_jobs.h"
#include "views/common/window/gamerecord.h"
#include "views/common/window/showprogressdialog.h"
#include "views/common/window/toast.h"
#include "views/common/window/uiseams.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {
const QString kExportKey = QStringLiteral("/Config/EXPORT_CFG");
const QString kImportKey = QStringLiteral("/Config/IMPORT_CFG");
const QString kGameKey = QStringLiteral("/Config/IMPORT_GAME");
const QString kFormatError = QStringLiteral("File format error!");
} // namespace

void BaseProductView::ExportConfigFile(const QString &filter, const char *data, int length)
{
    const QString path = UiSeams::getSaveFileName(this, QStringLiteral("Exporting configuration"),
                                                  KLEM::readConfig(kExportKey), filter);
    if (path.isEmpty())
        return;

    // Written beside the old file and swapped in only when complete, so a
    // failed export leaves the previous file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        KLEM::AfxMessageBox(KLEM::openFailedText(path));
        return;
    }
    KLEM::writeConfig(kExportKey, KLEM::get_folder_from_path(path));

    // Not committed, the file is dropped and the old one stays.
    const bool bytesOk = length == 0 || (length > 0 && data);
    const bool written = bytesOk && (length == 0 || file.write(data, length) == length) && file.commit();
    if (written)
        m_toast->showMessage(ALERT_CORRECT, QStringLiteral("Export successfully!"));
    else
        m_toast->showMessage(ALERT_ERR, QStringLiteral("Export failure!"));
}

void BaseProductView::ImportConfigFile(const QString &filter, char *buffer, int length,
                                       std::function<bool(int)> onLoaded)
{
    const QString path = UiSeams::getOpenFileName(this, QStringLiteral("Importing configuration"),
                                                  KLEM::readConfig(kImportKey), filter);
    if (path.isEmpty())
        return;

    // Only a regular file of exactly the record's size is read, and only a
    // complete read reaches the caller's buffer.
    QByteArray bytes;
    const KLEM::FileOpen read = KLEM::readRegularFile(path, std::max(length, 0), bytes);
    if (read == KLEM::FileOpen::OpenFailed)
        KLEM::AfxMessageBox(KLEM::openFailedText(path));
    if (read != KLEM::FileOpen::Ok || length <= 0 || !buffer || bytes.size() != length) {
        m_toast->showMessage(ALERT_ERR, kFormatError);
        return;
    }
    KLEM::writeConfig(kImportKey, KLEM::get_folder_from_path(path));
    std::copy(bytes.constBegin(), bytes.constEnd(), buffer);

    if (!onLoaded || onLoaded(length))
        m_toast->showMessage(ALERT_CORRECT, QStringLiteral("Import successfully!"));
    else
        m_toast->showMessage(ALERT_ERR, QStringLiteral("Import failure!"));
}

void BaseProductView::ImportGame()
{
    const QString path = UiSeams::getOpenFileName(this, QStringLiteral("Importing Game"),
                                                  KLEM::readConfig(kGameKey), QStringLiteral("nes(*.nes)"));
    if (path.isEmpty())
        return;

    // At most a ROM's size is read, and only from a regular file.
    QByteArray rom;
    const KLEM::FileOpen read = KLEM::readRegularFile(path, GameRecord::MAX_ROM_SIZE, rom);
    if (read == KLEM::FileOpen::OpenFailed)
        KLEM::AfxMessageBox(KLEM::openFailedText(path));
    if (read == KLEM::FileOpen::OpenFailed || read == KLEM::FileOpen::NotRegular) {
        m_toast->showMessage(ALERT_ERR, kFormatError);
        return;
    }
    // Remembered even when the file turns out too large.
    KLEM::writeConfig(kGameKey, KLEM::get_folder_from_path(path));

    if (read == KLEM::FileOpen::TooLarge) {
        m_toast->showMessage(ALERT_ERR, QStringLiteral("The file is too large!"));
        return;
    }
    // An empty file would only erase the stored game.
    if (read != KLEM::FileOpen::Ok || rom.isEmpty()) {
        m_toast->showMessage(ALERT_ERR, kFormatError);
        return;
    }

    const QByteArray record = makeGameRecord(QFileInfo(path).baseName(), rom);
    ViewJobs::showProgress(*this);
    if (ViewJobs::eraseAndWrite(*this, FLASH_TYPE_GAME, GAME_ADDR_ROM, record))
        KLEM::AlertMsg(ALERT_CORRECT, QStringLiteral("SUCCESSFUL IMPORT"), QStringLiteral("Hint"));
    else
        m_toast->showMessage(ALERT_ERR, QStringLiteral("Import failed!"));
    ViewJobs::hideProgress(*this);
}
