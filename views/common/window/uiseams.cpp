/*
 * Holds one process-wide std::function for each kind of user interaction and routes every dialog
 * call through it. A set hook answers in place of the real QFileDialog or QDesktopServices call;
 * an empty one falls through to the real call. The setters replace a hook and clearHooks empties
 * all of them. alertHook and selectHook hand the stored alert and confirmation hooks to the code
 * that shows those boxes.
 */
#include "views/common/window/uiseams.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace UiSeams {
namespace {
// Default-constructed, so every hook starts empty and each call uses the real dialog until a hook
// is set.
AlertHook g_alert;
SelectHook g_select;
FileHook g_open;
FilesHook g_openMany;
FileHook g_save;
FileHook g_dir;
UrlHook g_url;
} // namespace

void setAlertHook(AlertHook hook) { g_alert = std::move(hook); }
void setSelectHook(SelectHook hook) { g_select = std::move(hook); }
void setOpenFileHook(FileHook hook) { g_open = std::move(hook); }
void setOpenFilesHook(FilesHook hook) { g_openMany = std::move(hook); }
void setSaveFileHook(FileHook hook) { g_save = std::move(hook); }
void setDirectoryHook(FileHook hook) { g_dir = std::move(hook); }
void setOpenUrlHook(UrlHook hook) { g_url = std::move(hook); }

void clearHooks()
{
    g_alert = nullptr;
    g_select = nullptr;
    g_open = nullptr;
    g_openMany = nullptr;
    g_save = nullptr;
    g_dir = nullptr;
    g_url = nullptr;
}

const AlertHook &alertHook() { return g_alert; }
const SelectHook &selectHook() { return g_select; }

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (g_open)
        return g_open(caption, dir, filter);
    // Only the real dialog receives the parent; hooks get just caption, dir and filter.
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (g_openMany)
        return g_openMany(caption, dir, filter);
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (g_save)
        return g_save(caption, dir, filter);
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    // The directory hook shares the file-hook type, and its filter argument is always an empty
    // string.
    if (g_dir)
        return g_dir(caption, dir, QString());
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

bool openUrl(const QUrl &url)
{
    if (g_url)
        return g_url(url);
    // The hook's return value is passed back in place of the desktop opener's success flag.
    return QDesktopServices::openUrl(url);
}

} // namespace UiSeams
