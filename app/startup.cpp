/*
 * Builds and runs the whole program: runApplication creates the QApplication, sets the window
 * icon, points the user-data paths at the application folder and loads the style sheet, then takes
 * the single-instance guard before any window exists. The guard wraps a one-byte QSharedMemory
 * segment behind a private Impl, and its destructor calls release, so an early return still
 * detaches. A refused guard shows its text through the UI alert hook if one is installed, or in a
 * message box, and the process exits with 0. Otherwise the optional beforeMainView callback runs,
 * the main window is shown, and the event loop's exit code is returned.
 */
#include "app/startup.h"

#include "app/mainview.h"
#include "core/globpath.h"
#include "views/common/window/uiseams.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QSharedMemory>
#include <exception>
#include <memory>

void initData()
{
    GLOB_PATH::setFromAppDir(QCoreApplication::applicationDirPath());
}

bool applyStyleSheet(QApplication &app)
{
    // Read from the compiled-in resources, so the result does not depend on the working folder.
    QFile file(QStringLiteral(":/Resources/Qss/main.qss"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    app.setStyleSheet(QString::fromUtf8(file.readAll()));
    file.close();
    return true;
}

// Keeps QSharedMemory out of the header, which only forward-declares Impl.
struct SingleInstanceGuard::Impl
{
    explicit Impl(const QString &key) : memory(key) {}
    QSharedMemory memory;
};

SingleInstanceGuard::SingleInstanceGuard(const QString &key)
    : d(new Impl(key))
{
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    // Detaches while the QSharedMemory still exists; delete then frees it.
    release();
    delete d;
}

SingleInstanceGuard::Result SingleInstanceGuard::acquire()
{
    // On Linux a segment outlives a process killed while holding it. Attaching
    // and detaching removes it when nobody else is attached; a live holder
    // keeps it, and the second attach below then finds it.
    if (d->memory.attach(QSharedMemory::ReadWrite))
        d->memory.detach();
    // Only a segment still held by a live process survives the first attach and detach. This
    // instance detaches again so it does not hold someone else's segment.
    if (d->memory.attach(QSharedMemory::ReadWrite)) {
        d->memory.detach();
        return AlreadyRunning;
    }
    // A successful create leaves this process attached, and it stays attached until release. A
    // create that loses a race with another starter fails here and gives CreateFailed.
    if (!d->memory.create(1, QSharedMemory::ReadWrite))
        return CreateFailed;
    return Acquired;
}

void SingleInstanceGuard::release()
{
    if (d->memory.isAttached())
        d->memory.detach();
}

QString SingleInstanceGuard::textFor(Result result)
{
    switch (result) {
    case AlreadyRunning:
        return QStringLiteral("Another instance of the application is already running.");
    case CreateFailed:
        return QStringLiteral("Failed to create shared memory.");
    // Acquired has no message and falls through to the empty string.
    case Acquired:
        break;
    }
    return QString();
}

namespace {
void showStartupError(const QString &text)
{
    const QString title = QStringLiteral("Error");
    if (const auto &hook = UiSeams::alertHook()) {
        hook(ALERT_ERR, text, title);
        // With a hook installed, no message box is shown.
        return;
    }
    QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
}
} // namespace

int runApplication(int argc, char **argv, const StartupOptions &options)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Resources/Icons/AppIcon.png")));
    initData();
    // The result is ignored: a missing sheet leaves the default look.
    applyStyleSheet(app);

    // Comes after the QApplication because the error path may need a message box.
    SingleInstanceGuard guard(options.instanceKey);
    const SingleInstanceGuard::Result held = guard.acquire();
    if (held != SingleInstanceGuard::Acquired) {
        showStartupError(SingleInstanceGuard::textFor(held));
        // A refused start still exits with code 0.
        return 0;
    }

    if (options.beforeMainView)
        options.beforeMainView();

    auto mainView = std::make_unique<MainView>(nullptr, Qt::WindowFlags());
    mainView->show();
    int code = 0;
    // An exception escaping the event loop releases the guard and also ends with 0.
    try {
        code = app.exec();
    } catch (const std::exception &) {
        guard.release();
        return 0;
    }
    guard.release();
    // The guard is released first, then the window is destroyed, both before app leaves scope.
    mainView.reset();
    return code;
}
