#pragma once
// Replaceable entry points for everything that waits on a person: alert boxes,
// yes/no questions and file dialogs. The program runs the real dialogs; tests
// install hooks that answer at once and record what was asked.

#include "views/common/window/alerttype.h"

#include <QString>
#include <QStringList>
#include <functional>

class QUrl;
class QWidget;

namespace UiSeams {

// Called instead of showing an alert box.
using AlertHook = std::function<void(AlertType kind, const QString &text, const QString &title)>;
// Called instead of showing a confirmation box; return true for "OK".
using SelectHook = std::function<bool(const QString &text, const QString &title)>;
// Called instead of a file dialog; return the chosen path, or empty for Cancel.
using FileHook = std::function<QString(const QString &caption, const QString &dir, const QString &filter)>;
using FilesHook = std::function<QStringList(const QString &caption, const QString &dir, const QString &filter)>;
// Called instead of the desktop's URL opener; return whether it opened.
using UrlHook = std::function<bool(const QUrl &url)>;

void setAlertHook(AlertHook hook);
void setSelectHook(SelectHook hook);
void setOpenFileHook(FileHook hook);
void setOpenFilesHook(FilesHook hook);
void setSaveFileHook(FileHook hook);
void setDirectoryHook(FileHook hook);   // caption, dir, filter unused
void setOpenUrlHook(UrlHook hook);
// Removes every hook above.
void clearHooks();

const AlertHook &alertHook();
const SelectHook &selectHook();

// File dialogs through the hooks (real QFileDialog when no hook is set).
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir);
// The desktop's URL opener through the hook.
bool openUrl(const QUrl &url);

} // namespace UiSeams
