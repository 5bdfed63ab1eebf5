// With no MIDI service on the machine (no ALSA sequencer, no JACK server) the
// real backend fails softly: creating a client throws MidiError, and the link
// reports failure without aborting.
#include "core/cmiditranfer.h"
#include "core/cusbconnect.h"
#include "core/rtmidiservice.h"

#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <iostream>
#include <unistd.h>

class TestNoMidi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QFileInfo::exists("/dev/snd/seq"))
            QSKIP("This machine has an ALSA sequencer; the no-service case cannot be shown here");
        // Never let a client start a JACK server behind our back.
        qputenv("JACK_NO_START_SERVER", "1");
        qputenv("JACK_DEFAULT_SERVER", "ktorv-no-such-server");
        qunsetenv("K_TORV_MIDI_API");
        setMidiService(nullptr);
    }

    // Runs first: the library's complaint is printed for the first failure of
    // the process only.
    void libraryComplaintIsPrintedOnce()
    {
        QTemporaryFile capture;
        QVERIFY(capture.open());
        std::fflush(stderr);
        const int saved = ::dup(2);
        QVERIFY(saved >= 0);
        QVERIFY(::dup2(capture.handle(), 2) >= 0);

        RtMidiService service;
        QStringList errors;
        // As the port watcher does while there is no MIDI service.
        for (int attempt = 0; attempt < 4; ++attempt) {
            try {
                service.createOut("RtMidi Output Client");
                service.createIn("RtMidi Input Client", 100);
            } catch (const MidiError &e) {
                errors << QString::fromStdString(e.what());
            }
        }
        std::fflush(stderr);
        std::cerr.flush();
        ::dup2(saved, 2);
        ::close(saved);

        // Every caller still learns why.
        QCOMPARE(errors.size(), 4);
        QVERIFY(!errors[0].isEmpty());
        capture.seek(0);
        const QString printed = QString::fromLocal8Bit(capture.readAll());
        QCOMPARE(printed.count(errors[0]), 1);
        // Whatever the sound system itself says comes once as well.
        const QStringList lines = printed.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), QSet<QString>(lines.begin(), lines.end()).size());
    }

    void serviceThrowsMidiError()
    {
        RtMidiService service;
        bool threw = false;
        try {
            auto in = service.createIn("RtMidi Input Client", 100);
            // A backend that came up anyway must still not list ports.
            QCOMPARE(in->getPortCount(), 0u);
        } catch (const MidiError &e) {
            threw = true;
            QVERIFY(!QString::fromStdString(e.what()).isEmpty());
        }
        QVERIFY(threw);
    }

    void linkOpenFailsSoftly()
    {
        CUSBConnect link;
        QVERIFY(!link.open(0));
        QVERIFY(!link.isOpen());
        QVERIFY(!link.port().lastError().empty());
        const uint8_t b = 0;
        QVERIFY(!link.flash_write(FLASH_TYPE_PARAM, 0x10000000, &b, 1));
        QVERIFY(!link.open((1u << 16) | 1u));
    }
};

QTEST_GUILESS_MAIN(TestNoMidi)
#include "tst_nomidi.moc"
