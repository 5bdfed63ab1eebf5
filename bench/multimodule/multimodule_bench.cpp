// The QL39 window against a modelled USB-MIDI device (0.5 ms reply latency,
// 1 MB/s on the wire): (1) the time to construct it, which reads 6,758 bytes
// (three slot-name tables, the preset names, the global block and the edit
// buffer) and builds the form, ten modules and 330 types; the part spent in
// device reads is shown beside it; (2) the CPU the open window uses while its
// 500 ms poll runs, as a share of one core over an idle stretch (the
// simulator's delivery thread included).
//
// Wall time is shown beside the process CPU time, since a loaded shared
// machine stretches the wall time.
//
//   multimodule_bench [--quick]
#include "core/cusbconnect.h"
#include "core/midiservice.h"
#include "support/simdevice.h"
#include "support/simfamilies.h"
#include "support/virtualmidiservice.h"
#include "views/multimodule/ql39.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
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

    DeviceInfo info;
    info.type = 9;
    info.displayName = QStringLiteral("RZ20");
    info.deviceName = QStringLiteral("RZ20");
    info.version = 10;

    const int runs = quick ? 3 : 9;
    std::vector<double> open, openCpu, reads;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuSeconds();
        auto *view = new QL39(&link, info);
        open.push_back(double(t.nsecsElapsed()) / 1e6);
        openCpu.push_back((cpuSeconds() - c0) * 1e3);
        delete view;

        // The same reads alone, as the window makes them.
        QByteArray buf(2550, '\0');
        t.restart();
        link.flash_read(FLASH_TYPE_MODEL, 0x80000000u, reinterpret_cast<uint8_t *>(buf.data()), 1400, nullptr);
        link.flash_read(FLASH_TYPE_MODEL, 0x90000000u, reinterpret_cast<uint8_t *>(buf.data()), 1680, nullptr);
        link.flash_read(FLASH_TYPE_MODEL, 0xA0000000u, reinterpret_cast<uint8_t *>(buf.data()), 560, nullptr);
        link.flash_read(FLASH_TYPE_PARAM, 0x70200000u, reinterpret_cast<uint8_t *>(buf.data()), 2550, nullptr);
        link.flash_read(FLASH_TYPE_PARAM, 0x20000000u, reinterpret_cast<uint8_t *>(buf.data()), 156, nullptr);
        link.flash_read(FLASH_TYPE_PARAM, 0x10000000u, reinterpret_cast<uint8_t *>(buf.data()), 412, nullptr);
        reads.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("QL39 window open, modelled device (median of %d)\n", runs);
    std::printf("  construction            %8.1f ms   (min %.1f, max %.1f)\n", median(open),
                *std::min_element(open.begin(), open.end()), *std::max_element(open.begin(), open.end()));
    std::printf("  process CPU meanwhile   %8.1f ms   (busy waits included)\n", median(openCpu));
    std::printf("  of which device reads   %8.1f ms   (6,758 bytes)\n", median(reads));
    std::printf("  of which reload wait    %8.1f ms   (the reload's fixed busy wait)\n", 50.0);

    // Idle: the window open and shown, polling every 500 ms.
    auto *view = new QL39(&link, info);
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
