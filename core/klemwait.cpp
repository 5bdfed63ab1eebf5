/*
 * Shows the protocol's "Message" box and provides a busy wait and an event pump. Every
 * AfxMessageBox overload turns its argument into text and passes it to showMessage. If a hook is
 * installed, showMessage hands the text and title to it. Without a widget application it logs the
 * text as a warning. Otherwise it opens a modal box with one OK button.
 */
#include "core/klemwait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QtDebug>
#include <cstdarg>

namespace KLEM {

namespace {
MessageBoxHook &hookRef()
{
    // A function-local static, so the hook exists on first use whatever order static objects are
    // built in, and setMessageBoxHook and showMessage share the same one.
    static MessageBoxHook hook;
    return hook;
}

void showMessage(const QString &text)
{
    const QString title = QStringLiteral("Message");
    if (hookRef()) {
        hookRef()(text, title);
        return;
    }
    // Without a widget application there is nobody to show a box to.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning().noquote() << title << ":" << text;
        return;
    }
    QMessageBox::information(nullptr, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}
} // namespace

void Sleep(unsigned ms)
{
    QElapsedTimer timer;
    timer.start();
    // Spins without yielding or processing events, so the GUI stays frozen for the whole wait.
    while (timer.elapsed() < qint64(ms)) {
    }
}

bool PeekAndPump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return true;
}

void AfxMessageBox(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    const QString text = QString::vasprintf(format, ap);
    va_end(ap);
    showMessage(text);
}

void AfxMessageBox(const QString &text)
{
    showMessage(text);
}

void AfxMessageBox(int number)
{
    showMessage(QStringLiteral("%1").arg(number));
}

void setMessageBoxHook(MessageBoxHook hook)
{
    hookRef() = std::move(hook);
}

} // namespace KLEM
