#pragma once
// Start-up of the program: application object, icon, user-data folders, style
// sheet, the single-instance guard, the main window and the event loop.

#include <QString>
#include <functional>

class QApplication;

// Fills the user-data folder paths below the application folder.
void initData();

// Applies ":/Resources/Qss/main.qss" to the application; false (and no change)
// when it cannot be read.
bool applyStyleSheet(QApplication &app);

// The one-instance guard: a 1-byte shared-memory segment under a key.
class SingleInstanceGuard
{
public:
    enum Result { Acquired, AlreadyRunning, CreateFailed };

    explicit SingleInstanceGuard(const QString &key);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard &) = delete;
    SingleInstanceGuard &operator=(const SingleInstanceGuard &) = delete;

    // A segment left behind by a process that died holding it is cleared
    // first; only a live holder refuses.
    Result acquire();
    void release();

    static QString textFor(Result result);

private:
    struct Impl;
    Impl *d;
};

struct StartupOptions
{
    QString instanceKey = QStringLiteral("k-torv-ApplicationKey");
    // Runs once the guard is held, before the main window is built (the demo
    // installs its simulated devices here).
    std::function<void()> beforeMainView;
};

// The whole program; returns the process exit code.
int runApplication(int argc, char **argv, const StartupOptions &options = StartupOptions());
