// Cost of the EQ curve's work on every drag step: the response of the 8
// filters of a 4-band curve over 1,070 points (the multi-module windows'
// plot width), the widget's handling of one drag move, and one full paint.
// Prints median, mean and 99th percentile per run in microseconds.

#include "views/common/eq/eqpic.h"
#include "views/common/eq/eqresponse.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The first runs/10 calls are untimed warm-ups; every later call is timed alone. After sorting,
// the median is element size/2 and the 99th percentile element size*99/100, so 5000 runs use
// indices 2500 and 4950.
void report(const char *what, int runs, const std::function<void(int)> &step)
{
    for (int i = 0; i < runs / 10; ++i)
        step(i);  // warm up
    std::vector<double> us;
    us.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        step(i);
        const auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(us.begin(), us.end());
    double sum = 0;
    for (double v : us)
        sum += v;
    std::printf("%-44s runs %6d  median %8.1f us  mean %8.1f us  p99 %8.1f us\n", what, runs, us[us.size() / 2],
                sum / us.size(), us[us.size() * 99 / 100]);
}

} // namespace

int main(int argc, char **argv)
{
    const int points = 1070, bands = 4;
    void *h = eq_resp_init(bands, points, 48000);
    EqRespParams *p = nullptr;
    // Hands back a pointer to the handle's own parameters, written directly below.
    eq_response_ctrl(h, EQ_RESP_GET_PARAMS, reinterpret_cast<uintptr_t>(&p));
    p->lcHz = 60;
    p->hcHz = 15000;
    const uint16_t hz[4] = {120, 900, 3500, 11000};
    for (int i = 0; i < bands; ++i)
        p->hz[i] = hz[i], p->q[i] = 7;
    float *resp = nullptr;
    // The response buffer is fetched once and read after each recompute.
    eq_response_ctrl(h, EQ_RESP_GET_RESPONSE, reinterpret_cast<uintptr_t>(&resp));
    // Reading the response into a volatile keeps the work from being optimised away; the exit code
    // depends on it too.
    volatile float sink = 0;
    report("response recompute (coeffs + 1070 points)", 5000, [&](int i) {
        // Gains cycle from -180 to 180 on one band per call, band i % 4.
        p->gain[i % bands] = static_cast<int16_t>((i % 361) - 180);  // a drag changes one band
        eq_response_ctrl(h, EQ_RESP_UPDATE_COEFFS, 0);
        eq_resp_process(h);
        sink = sink + resp[i % points];
    });
    eq_resp_deinit(h);

    // Set before the QApplication exists, so the widget needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    t_eq_para *para = nullptr;
    EQPic pic(para, 4);
    for (int i = 0; i < 4; ++i)
        para->hz[i] = hz[i], para->q[i] = 7, para->db[i] = 0;
    para->lcHz = 60;
    para->hcHz = 15000;
    pic.resize(1150, 400);  // the multi-module windows' curve
    pic.show();
    // Lets the show finish before setEQ and the block positions are read.
    app.processEvents();
    pic.setEQ();
    // The drag starts at the centre of the third block, pressed once for all moves.
    const QPoint from = pic.blocks().at(2).rect.center();
    QMouseEvent pressEv(QEvent::MouseButtonPress, QPointF(from), pic.mapToGlobal(QPointF(from)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&pic, &pressEv);
    report("drag move (write, curve, schedule repaint)", 5000, [&](int i) {
        // Offsets run from -200 to 199 across and -100 to 99 down around the start.
        const QPoint to = from + QPoint((i % 400) - 200, (i % 200) - 100);
        QMouseEvent mv(QEvent::MouseMove, QPointF(to), pic.mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
        QApplication::sendEvent(&pic, &mv);
    });
    QMouseEvent releaseEv(QEvent::MouseButtonRelease, QPointF(from), pic.mapToGlobal(QPointF(from)), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
    // Ends the drag before the paint timing.
    QApplication::sendEvent(&pic, &releaseEv);

    QImage img(pic.size(), QImage::Format_ARGB32_Premultiplied);
    // Each run paints the whole widget into the same image.
    report("full paint into an image", 500, [&](int) { pic.render(&img); });
    return sink > 1e30f ? 1 : 0;
}
