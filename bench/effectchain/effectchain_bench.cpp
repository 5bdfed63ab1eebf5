// Time from the tile's click to a filled ZU1 window (construction: slot
// names, status, preset table, refresh, controls; then show and the first
// paint) on a modelled USB-MIDI device (0.5 ms reply latency, 1 MB/s on the
// wire, as in the link bench), and the CPU the open window uses while it polls
// the device every 500 ms.
//
//   effectchain_bench [--quick]     (--quick: 3 opens, 5 s idle instead of 7 and 30 s)
#include "core/cusbconnect.h"
#include "core/devicecatalog.h"
#include "core/globpath.h"
#include "core/midiservice.h"
#include "support/simdevice.h"
#include "support/simfamilies.h"
#include "support/virtualmidiservice.h"
#include "views/effectchain/zu1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

// Adds user and system time of the whole process, the simulated device's thread included. Seconds
// and microseconds are summed separately: 1 s 700000 us plus 0 s 500000 us gives 1 + 1.2 = 2.2 s.
double processCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU time of the calling thread only; called from main, that is the GUI thread.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Notes the first paint of the watched window.
class PaintWatch : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        // Only observes: returning false lets the paint reach the window.
        return false;
    }
};

// Sorts a copy, so the caller's order is kept. With an even count it takes the upper middle (4
// values give index 2), and an empty vector gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Only the first argument is checked.
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int opens = quick ? 3 : 7;
    const int idleSeconds = quick ? 5 : 30;

    // The user-data paths go below a temporary folder that is removed at exit.
    QTemporaryDir home;
    GLOB_PATH::setFromAppDir(home.path());

    VirtualMidiService midi;
    setMidiService(&midi);
    SimDevice dev(midi, QStringLiteral("ZU1_12"), SimFamilies::zu1());
    // The modelled device of the header note: 0.5 ms reply latency and 1 MB/s.
    dev.setThreaded(500, 1e6);
    CUSBConnect link;
    if (!link.open(dev.portPair(), true)) {
        std::fprintf(stderr, "cannot open the simulated ZU1\n");
        return 1;
    }
    DeviceInfo info = KLEM::deviceCatalogRow(KLEM::CompDeviceName(QStringLiteral("ZU1")));
    info.version = 12;

    std::vector<double> openMs, exchanges;
    for (int i = 0; i < opens; ++i) {
        // Clears the device log so the request count read after the paint covers this open only.
        dev.clearLog();
        QElapsedTimer t;
        t.start();
        auto *view = new ZU1(&link, info);
        PaintWatch watch;
        view->installEventFilter(&watch);
        view->show();
        // The timer runs through construction, show and the first paint; the loop spins in slices
        // of at most 5 ms until the filter sees a Paint event.
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        openMs.push_back(double(t.nsecsElapsed()) / 1e6);
        exchanges.push_back(dev.requestCount());
        // The filter is removed and the window deleted within the iteration, before the stack
        // watch goes out of scope.
        view->removeEventFilter(&watch);
        delete view;
        // Lets events left by the closed window run before the next timing starts.
        QCoreApplication::processEvents();
    }

    // A separate window for the idle figure, opened outside any timing.
    auto *view = new ZU1(&link, info);
    view->show();
    QCoreApplication::processEvents();
    // Cleared after the first event pass, so only the reads made from here on count as polls.
    dev.clearLog();
    const double cpu0 = processCpuSeconds(), gui0 = threadCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // The event loop runs the window's polling until this timer quits it.
    QTimer::singleShot(idleSeconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = processCpuSeconds() - cpu0, gui = threadCpuSeconds() - gui0;
    const int polls = dev.requestCount();
    delete view;

    std::printf("| step | figure |\n|---|---|\n");
    std::printf("| click to filled, painted ZU1 window, median of %d | %.1f ms (min %.1f, max %.1f) |\n", opens,
                median(openMs), *std::min_element(openMs.begin(), openMs.end()),
                *std::max_element(openMs.begin(), openMs.end()));
    std::printf("| device exchanges while opening | %.0f |\n", median(exchanges));
    // Share of one core: for example 0.3 s of GUI CPU over 30 s prints 1.00 %.
    std::printf("| idle, %.0f s: GUI thread CPU | %.2f %% of a core |\n", seconds, 100.0 * gui / seconds);
    std::printf("| idle, %.0f s: whole process CPU (simulated device included) | %.2f %% of a core |\n", seconds,
                100.0 * cpu / seconds);
    std::printf("| idle: status polls | %d (%.2f per second) |\n", polls, polls / seconds);
    // Unsets the global service before the stack VirtualMidiService is destroyed.
    setMidiService(nullptr);
    return 0;
}
