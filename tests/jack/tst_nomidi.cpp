// With no MIDI service on the machine (no ALSA sequencer, no JACK server) the
// real backend fails softly: creating a client throws MidiError, and the link
// reports failure without aborting.
#include "core/cmiditranfer.h"
#include "core/cusbconnect.h"
#include "core/rtmidiservice.h"

#include <QFileInfo>
#include <QtTest>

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
