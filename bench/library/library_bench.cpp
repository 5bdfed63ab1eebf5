// Times the two heavy steps of a model upload: the GRU bias block over a whole
// amp-model image, and the conversion of a long high-rate WAV impulse response.
//   library_bench [runs]
// Prints, in milliseconds, the median and worst wall time of each and the median
// CPU time of the measuring thread; the target is checked on the CPU time.

#include "library/calcbiasgru.h"
#include "library/irutils.h"
#include "library/modelrecords.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// CPU time of this thread: on a busy shared machine it shows the work itself,
// while the wall time also counts the waits for a core.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void report(const char *what, const std::vector<double> &wall, const std::vector<double> &cpu, double target)
{
    const double m = median(wall);
    const double c = median(cpu);
    std::printf("%-48s wall median %7.2f ms  worst %7.2f ms | cpu median %7.2f ms | target < %.0f ms: %s\n",
                 what, m, *std::max_element(wall.begin(), wall.end()), c, target, c < target ? "met" : "MISSED");
}

void put(QByteArray &b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// 10 seconds of 24-bit stereo at 96 kHz: a decaying noise burst.
QByteArray longWav()
{
    const uint32_t rate = 96000, frames = rate * 10;
    QByteArray data;
    data.reserve(int(frames * 6));
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (uint32_t i = 0; i < frames; ++i) {
        const double env = std::exp(-double(i) / 20000.0);
        put(data, uint32_t(int32_t(8388607.0 * 0.8 * env * u(rng))), 3);
        put(data, uint32_t(int32_t(8388607.0 * 0.8 * env * u(rng))), 3);
    }
    QByteArray fmt;
    put(fmt, 1, 2);
    put(fmt, 2, 2);
    put(fmt, rate, 4);
    put(fmt, rate * 6, 4);
    put(fmt, 6, 2);
    put(fmt, 24, 2);
    QByteArray body("WAVE");
    body += "fmt ";
    put(body, uint32_t(fmt.size()), 4);
    body += fmt;
    body += "data";
    put(body, uint32_t(data.size()), 4);
    body += data;
    QByteArray w("RIFF");
    put(w, uint32_t(body.size()), 4);
    return w + body;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The conversion logs each file it reads; a run of hundreds would bury the table.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    // GRU: a fresh copy of the same image each run (a tagged image is refused).
    std::vector<uint8_t> image(AMX_IMAGE_SIZE, 0);
    std::mt19937 rng(1);
    std::normal_distribution<float> nd(0.0f, 0.3f);
    for (int k = 0; k < GRU_PARAM_COUNT; ++k) {
        const float f = nd(rng);
        std::memcpy(image.data() + GRU_PARAM_OFFSET + 4 * k, &f, 4);
    }
    std::vector<double> gru, gruCpu;
    for (int r = 0; r < runs; ++r) {
        std::vector<uint8_t> copy = image;
        const auto t0 = Clock::now();
        const double c0 = cpuMs();
        const int rc = calc_bias_gru(copy.data());
        gruCpu.push_back(cpuMs() - c0);
        gru.push_back(ms(Clock::now() - t0));
        if (rc != 0)
            return 1;
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.wav"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(longWav()) < 0)
            return 1;
    }
    std::vector<double> wav, wavCpu;
    std::vector<uint8_t> out(3 * IR_LENGTH);
    for (int r = 0; r < runs; ++r) {
        IRUtils ir;
        const auto t0 = Clock::now();
        const double c0 = cpuMs();
        if (!ir.Load(path) || !ir.buildIrFormat(deviceIrFormat(), IR_LENGTH))
            return 1;
        ir.getUInt8SamplesDataByBit(out.data(), 24);
        wavCpu.push_back(cpuMs() - c0);
        wav.push_back(ms(Clock::now() - t0));
    }

    std::printf("\n%d runs each\n", runs);
    report("calc_bias_gru, whole 14,396-byte image", gru, gruCpu, 50.0);
    report("WAV 10 s 96 kHz 24-bit stereo -> 2,048 samples", wav, wavCpu, 50.0);
    return 0;
}
