// The program's own start-up (guard, style sheet, main window) on the
// simulated MIDI system. Prints when the main window was first painted,
// counted from the start of main, then quits:
//   startup_bench 0   main window shown, no device
//   startup_bench 1   one simulated device listed with its tile painted
// The process's own start (loader, libraries) is measured by run.sh around it.

#include "app/imagetextwidget.h"
#include "app/mainview.h"
#include "app/startup.h"
#include "support/simdevice.h"
#include "support/virtualmidiservice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {
QElapsedTimer g_clock;

class PaintWatch : public QObject
{
public:
    PaintWatch(MainView *view, bool waitForTile) : m_view(view), m_waitForTile(waitForTile) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::Paint && !m_done) {
            const bool ready = !m_waitForTile || !m_view->tiles().isEmpty();
            if (ready) {
                m_done = true;
                // Report once this paint has been handled.
                QTimer::singleShot(0, qApp, [] {
                    std::printf("first-paint-ms %.1f\n", g_clock.nsecsElapsed() / 1e6);
                    std::fflush(stdout);
                    QTimer::singleShot(200, qApp, &QCoreApplication::quit);
                });
            } else {
                m_view->update();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    MainView *m_view;
    bool m_waitForTile;
    bool m_done = false;
};
} // namespace

int main(int argc, char **argv)
{
    g_clock.start();
    const bool withDevice = argc > 1 && argv[1][0] == '1';
    VirtualMidiService midi;
    setMidiService(&midi);
    std::unique_ptr<SimDevice> device;

    StartupOptions options;
    // A key of its own: with a shared one, a run beside another waits for ever
    // behind an unseen "already running" box.
    options.instanceKey = QStringLiteral("k-torv-bench-%1").arg(QCoreApplication::applicationPid());
    options.beforeMainView = [&] {
        if (withDevice)
            device = std::make_unique<SimDevice>(midi, QStringLiteral("DE300_55"));
        QTimer::singleShot(0, qApp, [withDevice] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *view = qobject_cast<MainView *>(w)) {
                    auto *watch = new PaintWatch(view, withDevice);
                    watch->setParent(view);
                    view->installEventFilter(watch);
                    view->update();
                }
            }
        });
    };
    const int code = runApplication(argc, argv, options);
    device.reset();
    setMidiService(nullptr);
    return code;
}
