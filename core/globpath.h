#pragma once
// The user-data folders under the application directory. Empty until the
// start-up fills them; each ends with "/".

#include <QString>

namespace GLOB_PATH {

extern QString amxFilePath;       // "<app dir>/userData/amxFiles/"
extern QString irFilePath;        // "<app dir>/userData/irFiles/"
extern QString downloadFilePath;  // "<app dir>/userData/downloadFile/"
extern QString pdfFilePath;       // "<app dir>/config/pdf/"

// Sets the four folders below appDir (given without a trailing separator).
// Creates nothing and checks nothing.
void setFromAppDir(const QString &appDir);

} // namespace GLOB_PATH
