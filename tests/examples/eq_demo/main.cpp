// A window with the EQ curve and four bands to drag by hand; the last value
// each drag reports is shown below the curve.

#include "views/common/eq/eqpic.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("EQ curve"));
    // Every widget here has the window as parent, so the window on the stack deletes them all when
    // main returns.
    auto *layout = new QVBoxLayout(&window);

    t_eq_para *para = nullptr;
    auto *pic = new EQPic(para, 4, &window);
    pic->setMinimumSize(1150, 400);
    const uint16_t hz[4] = {120, 800, 2500, 7000};
    const int8_t db[4] = {4, -3, 6, -8};
    for (int i = 0; i < 4; ++i) {
        para->hz[i] = hz[i];
        para->db[i] = db[i];
        para->q[i] = 7;
    }
    para->lcHz = 60;
    para->hcHz = 16000;
    auto *status = new QLabel(QStringLiteral("Drag a block"), &window);
    layout->addWidget(pic);
    layout->addWidget(status);

    // Bands arrive counted from zero and are shown counted from one, so band 0 reads "Band 1".
    QObject::connect(pic, &EQPic::peakChange, status, [status](uint16_t f, int8_t g, int band) {
        status->setText(QStringLiteral("Band %1: %2 Hz, %3 dB").arg(band + 1).arg(f).arg(g));
    });
    // A low-cut frequency under 20 Hz is shown as off: 19 reads "Low cut: off", while 20 reads
    // "Low cut: 20 Hz".
    QObject::connect(pic, &EQPic::lcChange, status, [status](uint16_t f) {
        status->setText(f < 20 ? QStringLiteral("Low cut: off") : QStringLiteral("Low cut: %1 Hz").arg(f));
    });
    // This mirrors the low cut: only values above 20000 Hz show as off, so 20000 itself still
    // reads as a frequency.
    QObject::connect(pic, &EQPic::hcChange, status, [status](uint16_t f) {
        status->setText(f > 20000 ? QStringLiteral("High cut: off") : QStringLiteral("High cut: %1 Hz").arg(f));
    });

    window.show();
    pic->setEQ();
    return app.exec();
}
