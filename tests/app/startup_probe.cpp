// Runs the program's start-up with a test key on an empty simulated MIDI
// system, and prints what a person would see, for the start-up tests:
//   READY <amx>|<ir>|<download>|<pdf>   the main window is about to be built
//   BOX <title>|<text>                  a start-up box
// Arguments: key [quit-after-ms] (0 or none: run until ended).

#include "app/startup.h"
#include "core/globpath.h"
#include "support/virtualmidiservice.h"
#include "views/common/window/uiseams.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const QString key = QString::fromLocal8Bit(argv[1]);
    const int quitAfter = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;

    VirtualMidiService midi;
    setMidiService(&midi);
    UiSeams::setAlertHook([](AlertType, const QString &text, const QString &title) {
        std::printf("BOX %s|%s\n", title.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stdout);
    });

    StartupOptions options;
    options.instanceKey = key;
    options.beforeMainView = [quitAfter] {
        std::printf("READY %s|%s|%s|%s|%d\n", GLOB_PATH::amxFilePath.toUtf8().constData(),
                    GLOB_PATH::irFilePath.toUtf8().constData(), GLOB_PATH::downloadFilePath.toUtf8().constData(),
                    GLOB_PATH::pdfFilePath.toUtf8().constData(), int(qApp->styleSheet().size()));
        std::fflush(stdout);
        if (quitAfter > 0)
            QTimer::singleShot(quitAfter, qApp, &QCoreApplication::quit);
    };
    const int code = runApplication(argc, argv, options);
    setMidiService(nullptr);
    std::printf("EXIT %d\n", code);
    return code;
}
