// Constructs SingleApplication and reports what it did, for the start-up
// tests:  RUNNING 0|1   then, for the first instance, VALUE <text> for every
// value a later instance hands over. Arguments: run-ms [value...].

#include "app/singleapplication.h"

#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    SingleApplication app(argc, argv);
    std::printf("RUNNING %d\n", app.isRunning() ? 1 : 0);
    std::fflush(stdout);
    if (app.isRunning())
        return 0;
    const int runMs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    QString seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (app.lastValue() != seen) {
            seen = app.lastValue();
            std::printf("VALUE %s\n", seen.toUtf8().constData());
            std::fflush(stdout);
        }
    });
    poll.start(20);
    QTimer::singleShot(runMs, &app, &QCoreApplication::quit);
    return app.exec();
}
