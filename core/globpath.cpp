/*
 * Holds four folder paths as globals. setFromAppDir overwrites all four by appending fixed
 * suffixes to the given directory, so calling it again replaces the earlier values.
 */
#include "core/globpath.h"

namespace GLOB_PATH {

QString amxFilePath;
QString irFilePath;
QString downloadFilePath;
QString pdfFilePath;

void setFromAppDir(const QString &appDir)
{
    amxFilePath = QStringLiteral("%1%2").arg(appDir, QStringLiteral("/userData/amxFiles/"));
    irFilePath = QStringLiteral("%1%2").arg(appDir, QStringLiteral("/userData/irFiles/"));
    downloadFilePath = QStringLiteral("%1%2").arg(appDir, QStringLiteral("/userData/downloadFile/"));
    pdfFilePath = QStringLiteral("%1%2").arg(appDir, QStringLiteral("/config/pdf/"));
}

} // namespace GLOB_PATH
