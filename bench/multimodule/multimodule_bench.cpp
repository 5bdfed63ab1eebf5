// The multi-module windows (QL39, XRV) against a modelled USB-MIDI device
// (0.5 ms reply latency, 1 MB/s on the wire): (1) the time to construct each,
// which reads the three slot-name tables, the preset names, the global block
// and the edit buffer (6,758 bytes for QL39, 6,894 for XRV) and builds the
// form and the modules; the part spent in device reads is shown beside it;
// (2) for XRV, the export-all read of the 71,688-byte preset table as the
// window's button makes it, beside the model's lower bound (per exchange the
// latency plus the framed request and reply at the wire rate); (3) the CPU the
// open QL39 window uses while its 500 ms poll runs, as a share of one core
// over an idle stretch (the simulator's delivery thread included).
//
// Wall time is shown beside the process CPU time, since a loaded shared
// machine stretches the wall time.
//
//   multimodule_bench [--quick]
#include "bench/linkmodel.h"
#include "core/cmiditranfer.h"
#include "core/cusbconnect.h"
#include "core/midiservice.h"
#include "support/simdevice.h"
#include "support/simfamilies.h"
#include "support/virtualmidiservice.h"
#include "views/common/window/uiseams.h"
#include "views/multimodule/ql39.h"
#include "views/multimodule/xrv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Family
{
    const char *name;
    const char *identity;
    int code;
    SimProfile (*sim)();
    std::function<MultiModuleView *(CUSBConnect *, const DeviceInfo &)> make;
    uint32_t presetNames; // bytes of the preset-name table
    uint32_t global;
    uint32_t record;
};

DeviceInfo infoOf(const Family &f)
{
    DeviceInfo info;
    info.type = f.code;
    info.displayName = QString::fromLatin1(f.identity).section(QLatin1Char('_'), 0, 0);
    info.deviceName = info.displayName;
    info.version = 55;
    return info;
}

void openFigures(const Family &f, CUSBConnect &link, int runs)
{
    const DeviceInfo info = infoOf(f);
    std::vector<double> open, openCpu, reads;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuSeconds();
        MultiModuleView *view = f.make(&link, info);
        open.push_back(double(t.nsecsElapsed()) / 1e6);
        openCpu.push_back((cpuSeconds() - c0) * 1e3);
        delete view;

        // The same reads alone, as the window makes them.
        QByteArray buf(2720, '\0');
        auto *b = reinterpret_cast<uint8_t *>(buf.data());
        t.restart();
        link.flash_read(FLASH_TYPE_MODEL, 0x80000000u, b, 1400, nullptr);
        link.flash_read(FLASH_TYPE_MODEL, 0x90000000u, b, 1680, nullptr);
        link.flash_read(FLASH_TYPE_MODEL, 0xA0000000u, b, 560, nullptr);
        link.flash_read(FLASH_TYPE_PARAM, 0x70200000u, b, f.presetNames, nullptr);
        link.flash_read(FLASH_TYPE_PARAM, 0x20000000u, b, f.global, nullptr);
        link.flash_read(FLASH_TYPE_PARAM, 0x10000000u, b, f.record, nullptr);
        reads.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const uint32_t bytes = 1400 + 1680 + 560 + f.presetNames + f.global + f.record;
    std::printf("%s window open, modelled device (median of %d)\n", f.name, runs);
    std::printf("  construction            %8.1f ms   (min %.1f, max %.1f)\n", median(open),
                *std::min_element(open.begin(), open.end()), *std::max_element(open.begin(), open.end()));
    std::printf("  process CPU meanwhile   %8.1f ms   (busy waits included)\n", median(openCpu));
    std::printf("  of which device reads   %8.1f ms   (%u bytes)\n", median(reads), bytes);
    std::printf("  of which reload wait    %8.1f ms   (the reload's fixed busy wait)\n", 50.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    qputenv("QT_LOGGING_RULES", "default.debug=false");

    VirtualMidiService midi;
    setMidiService(&midi);
    SimDevice dev(midi, QStringLiteral("RZ20_10"), SimFamilies::ql39());
    dev.setThreaded(500, 1e6);
    CUSBConnect link;
    if (!link.open(dev.portPair(), true)) {
        std::fprintf(stderr, "link did not open\n");
        return 1;
    }

    const Family ql39{"QL39", "RZ20_10", 9, &SimFamilies::ql39,
                      [](CUSBConnect *l, const DeviceInfo &i) -> MultiModuleView * { return new QL39(l, i); },
                      2550, 156, 412};
    const Family xrv{"XRV", "DE300_55", 7, &SimFamilies::xrv,
                     [](CUSBConnect *l, const DeviceInfo &i) -> MultiModuleView * { return new XRV(l, i); },
                     2720, 86, 448};
    const int runs = quick ? 3 : 9;
    openFigures(ql39, link, runs);

    {
        SimDevice xrvDev(midi, QString::fromLatin1(xrv.identity), xrv.sim());
        xrvDev.setThreaded(500, 1e6);
        CUSBConnect xrvLink;
        if (!xrvLink.open(xrvDev.portPair(), true)) {
            std::fprintf(stderr, "XRV link did not open\n");
            return 1;
        }
        openFigures(xrv, xrvLink, runs);

        // Export all: the button's whole path with the file dialog cancelled.
        UiSeams::setSaveFileHook([](const QString &, const QString &, const QString &) { return QString(); });
        MultiModuleView *view = xrv.make(&xrvLink, infoOf(xrv));
        auto *button = view->findChild<QPushButton *>(QStringLiteral("btn_exportAllPresets"));
        std::vector<double> exportSecs;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            button->click();
            exportSecs.push_back(double(t.nsecsElapsed()) / 1e9);
        }
        delete view;
        UiSeams::clearHooks();
        const double bound = LinkModel::boundRead(71688, 0.5e-3, 1e6);
        std::printf("XRV export all, 71,688-byte read (median of %d)\n", runs);
        std::printf("  modelled device         %8.1f ms   (min %.1f)\n", median(exportSecs) * 1e3,
                    *std::min_element(exportSecs.begin(), exportSecs.end()) * 1e3);
        std::printf("  model's lower bound     %8.1f ms\n", bound * 1e3);
        std::printf("  modelled / bound        %8.2f\n", median(exportSecs) / bound);
    }

    // Idle: the window open and shown, polling every 500 ms.
    auto *view = ql39.make(&link, infoOf(ql39));
    view->show();
    const int idleMs = quick ? 5000 : 20000;
    {
        QEventLoop settle;
        QTimer::singleShot(1000, &settle, &QEventLoop::quit);
        settle.exec();
    }
    const int before = dev.requestCount();
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(idleMs, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = cpuSeconds() - cpu0;
    const double secs = double(wall.nsecsElapsed()) / 1e9;
    std::printf("Idle with the window open, %.0f s\n", secs);
    std::printf("  polls                   %8d\n", dev.requestCount() - before);
    std::printf("  CPU                     %8.2f %% of one core\n", 100.0 * cpu / secs);
    delete view;
    setMidiService(nullptr);
    return 0;
}
