// The MIDI monitor: raw bytes arriving on the device link's input port become
// one coloured line per message in a text view.

#include "core/cusbconnect.h"
#include "views/common/dialogs/midimonitor.h"
#include "support/virtualmidiservice.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QtTest>

namespace {

// A link opened on a plain port pair, so a test can put any bytes on its input.
struct MonitorRig
{
    // Installed as the process-wide MIDI service for the rig's lifetime. The destructor uninstalls
    // it.
    VirtualMidiService midi;
    // Records whatever the link sends to the output port, so a test can check that nothing goes to
    // the device.
    RecordingSink sent;
    std::shared_ptr<VirtualSource> in;
    CUSBConnect link;
    QPlainTextEdit view;

    // Creates one input and one output port, both named MON, then opens the link on that pair.
    MonitorRig()
    {
        setMidiService(&midi);
        in = midi.addInputPort("MON");
        midi.addOutputPort("MON", sent.receiver());
        // The open argument packs the output port's index into the high 16 bits and the input
        // port's index into the low 16.
        const uint32_t pair = (uint32_t(midi.outputIndexOf(midi.outputAt(0))) << 16) | uint32_t(midi.inputIndexOf(in));
        QVERIFY(link.port().open(pair, USB_MODE_SYSEX_8BIT));
        // The link must have opened the input port exactly once, or received bytes would not reach
        // it.
        QCOMPARE(in->openCount(), 1);
    }
    ~MonitorRig()
    {
        // The link is closed while the service is still installed, before setMidiService(nullptr)
        // clears it.
        link.close();
        setMidiService(nullptr);
    }
    // Puts the bytes on the input port as if the device had sent them.
    void receive(const QByteArray &bytes) { in->send(reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size())); }

    // "colour|text" per line of the view, with the point size checked.
    QStringList lines() const
    {
        QStringList out;
        const QTextDocument *doc = view.document();
        // An empty document gives an empty list rather than one empty line, so "nothing shown"
        // compares equal to an empty QStringList.
        if (doc->isEmpty())
            return out;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            // Only each block's first fragment is read for its colour and size.
            const QTextCharFormat f = b.begin().fragment().charFormat();
            out << f.foreground().color().name() + QLatin1Char('|') + b.text();
            // Any point size other than 8 adds an extra entry, so a line in the wrong size fails
            // the comparison.
            if (f.fontPointSize() != 8)
                out << QStringLiteral("point size %1").arg(f.fontPointSize());
        }
        return out;
    }
};

} // namespace

class TestMidiMonitor : public QObject
{
    Q_OBJECT
private slots:
    void colourTable();
    void linesFromBytes_data();
    void linesFromBytes();
    void appendsToWhatIsThere();
    void nothingWaitingAddsNothing();
    void takesAtMostTheMonitorBuffer();
};

void TestMidiMonitor::colourTable()
{
    // The table holds exactly the seven channel-message kinds, keyed by status with channel 0.
    // Lengths count the status byte, so Program Change and Channel Aftertouch are 2 and the rest
    // are 3.
    const QMap<int, MidiMsgInfo> &t = KLEM::midiMsgTable();
    const struct
    {
        int status;
        const char *colour, *name;
        int length;
    } rows[] = {{0x80, "#ff0000", "Note OFF", 3},
                {0x90, "#00ff00", "Note ON", 3},
                {0xA0, "#0f0fff", "Poly Aftertouch", 3},
                {0xB0, "#ff00f0", "Control/Mode Change", 3},
                {0xC0, "#00ffff", "Program Change", 2},
                {0xD0, "#ff00ff", "Channel Aftertouch", 2},
                {0xE0, "#ffff00", "Pitch Bend", 3}};
    QCOMPARE(t.size(), 7);
    for (const auto &r : rows) {
        QVERIFY(t.contains(r.status));
        QCOMPARE(t[r.status].colour, QString::fromLatin1(r.colour));
        QCOMPARE(t[r.status].name, QString::fromLatin1(r.name));
        QCOMPARE(t[r.status].length, r.length);
    }
}

void TestMidiMonitor::linesFromBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // A line reads: name, " - ", then each byte as two upper-case hex digits followed by a space.
    QTest::newRow("note on") << QByteArray::fromHex("903C64") << QStringList{"#00ff00|Note ON - 90 3C 64 "};
    // SysEx is not in the channel table. It gets its own colour, #70ff70.
    QTest::newRow("sysex") << QByteArray::fromHex("F00102F7") << QStringList{"#70ff70|SyeEx - F0 01 02 F7 "};
    // A channel message cut short by the end of the data is not shown at all.
    QTest::newRow("cut by the end of the data") << QByteArray::fromHex("903C") << QStringList{};
    // F0 01 90 F7: a status byte inside a SysEx drops the whole message.
    QTest::newRow("sysex cut by a status byte") << QByteArray::fromHex("F00190F7") << QStringList{};
    // Unlike a short channel message, a SysEx still open at the end of the data is shown without
    // its F7.
    QTest::newRow("sysex to the end of the data") << QByteArray::fromHex("F00102") << QStringList{"#70ff70|SyeEx - F0 01 02 "};
    // The low nibble, the channel, plays no part in the lookup. 81 to E6 each match their
    // channel-0 entry.
    QTest::newRow("every channel message, on other channels")
        << QByteArray::fromHex("813C00" "9F3C01" "A24010" "B3070A" "C405" "D57F" "E60040")
        << QStringList{"#ff0000|Note OFF - 81 3C 00 ",         "#00ff00|Note ON - 9F 3C 01 ",
                       "#0f0fff|Poly Aftertouch - A2 40 10 ",  "#ff00f0|Control/Mode Change - B3 07 0A ",
                       "#00ffff|Program Change - C4 05 ",      "#ff00ff|Channel Aftertouch - D5 7F ",
                       "#ffff00|Pitch Bend - E6 00 40 "};
    // F8 and FE are skipped, as are the stray data bytes 7F (before the first status) and 01
    // (after F7).
    QTest::newRow("clock, sensing and stray data skipped")
        << QByteArray::fromHex("F87F903C64FEC005F07E00F701803C00")
        << QStringList{"#00ff00|Note ON - 90 3C 64 ", "#00ffff|Program Change - C0 05 ",
                       "#70ff70|SyeEx - F0 7E 00 F7 ", "#ff0000|Note OFF - 80 3C 00 "};
    // The interrupting status byte goes with the dropped message.
    QTest::newRow("message cut by a status byte") << QByteArray::fromHex("903CB0077F" "C001")
                                                  << QStringList{"#00ffff|Program Change - C0 01 "};
    // 3D 64 after a complete note is not read as a second Note ON under running status.
    QTest::newRow("running status is not followed") << QByteArray::fromHex("903C643D64")
                                                    << QStringList{"#00ff00|Note ON - 90 3C 64 "};
}

void TestMidiMonitor::linesFromBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    // Each row gets a fresh rig, so the view starts empty.
    MonitorRig rig;
    rig.receive(bytes);
    KLEM::showSysEx(&rig.link, &rig.view);
    QCOMPARE(rig.lines(), lines);
    // Nothing went out to the device.
    QVERIFY(rig.sent.messages().empty());
    // The formatter on its own gives the same lines.
    QStringList direct;
    // formatMidiBytes gives colour and text per message, independent of any link or view.
    for (const KLEM::MidiMonitorLine &l :
         KLEM::formatMidiBytes(reinterpret_cast<const uint8_t *>(bytes.constData()), int(bytes.size())))
        direct << l.colour + QLatin1Char('|') + l.text;
    QCOMPARE(direct, lines);
}

void TestMidiMonitor::appendsToWhatIsThere()
{
    MonitorRig rig;
    // The first call shows the note. The SysEx then arrives in two pieces before the next call.
    rig.receive(QByteArray::fromHex("903C64"));
    KLEM::showSysEx(&rig.link, &rig.view);
    rig.receive(QByteArray::fromHex("F0417F"));  // a second message: its own line
    rig.receive(QByteArray::fromHex("F7"));
    KLEM::showSysEx(&rig.link, &rig.view);
    // The two SysEx pieces come out as one line, added after the existing one.
    QCOMPARE(rig.lines(), (QStringList{"#00ff00|Note ON - 90 3C 64 ", "#70ff70|SyeEx - F0 41 7F F7 "}));
    // After appending, the cursor sits at the end of the document.
    QCOMPARE(rig.view.textCursor().position(), rig.view.document()->characterCount() - 1);
}

void TestMidiMonitor::nothingWaitingAddsNothing()
{
    MonitorRig rig;
    // With nothing received, the call leaves the view empty.
    KLEM::showSysEx(&rig.link, &rig.view);
    QVERIFY(rig.view.document()->isEmpty());
    // Bytes read once are gone.
    rig.receive(QByteArray::fromHex("C00A"));
    KLEM::showSysEx(&rig.link, &rig.view);
    // The second call finds nothing left, so the line appears only once.
    KLEM::showSysEx(&rig.link, &rig.view);
    QCOMPARE(rig.lines(), QStringList{"#00ffff|Program Change - C0 0A "});
    // A closed link has nothing to show.
    rig.receive(QByteArray::fromHex("C00B"));
    rig.link.close();
    KLEM::showSysEx(&rig.link, &rig.view);
    // After the link is closed, the waiting C0 0B is not shown, and the view keeps its single
    // line.
    QCOMPARE(rig.view.document()->blockCount(), 1);
    // A null link or a null view must be ignored.
    KLEM::showSysEx(nullptr, &rig.view);
    KLEM::showSysEx(&rig.link, nullptr);
}

// 200 notes are 600 bytes; one call takes the first 520 of them.
void TestMidiMonitor::takesAtMostTheMonitorBuffer()
{
    MonitorRig rig;
    for (int i = 0; i < 200; ++i)
        rig.receive(QByteArray::fromHex("90") + char(i % 128) + char(0x40));
    KLEM::showSysEx(&rig.link, &rig.view);
    const QStringList first = rig.lines();
    // 520 bytes hold 173 whole notes (indexes 0 to 172) plus the status byte of note 173.
    QCOMPARE(first.size(), 520 / 3);
    // Note 172 is 172 − 128 = 44, which is 2C.
    QCOMPARE(first.last(), QStringLiteral("#00ff00|Note ON - 90 2C 40 "));  // note 172
    KLEM::showSysEx(&rig.link, &rig.view);
    const QStringList all = rig.lines();
    // The rest came on the next call; the note split across the two is not shown.
    QCOMPARE(all.size(), 520 / 3 + (600 - 520) / 3);
    // Note 174 is 174 − 128 = 46, which is 2E.
    QCOMPARE(all.at(520 / 3), QStringLiteral("#00ff00|Note ON - 90 2E 40 "));
    // The last note, 199, is 199 − 128 = 71, which is 47.
    QCOMPARE(all.last(), QStringLiteral("#00ff00|Note ON - 90 47 40 "));
}

QTEST_MAIN(TestMidiMonitor)
#include "tst_midimonitor.moc"
