// The drum pattern editor against a simulated device: what it reads, the one
// byte each cell edit writes, beats, modes and the playback cursor, which a
// hand-driven clock steps.

#include "core/cusbconnect.h"
#include "core/klemwait.h"
#include "core/midiservice.h"
#include "drum/drumblock.h"
#include "drum/editdrum.h"
#include "drum/stepclock.h"
#include "drumtesting.h"
#include "support/showrecorder.h"
#include "support/simdevice.h"
#include "support/simdrum.h"
#include "support/virtualmidiservice.h"
#include "views/common/window/maskwidget.h"
#include "views/common/window/toast.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimerEvent>
#include <QtTest>
#include <memory>

using namespace DrumTesting;

namespace {

// Ticks only when the test says so.
class ManualClock : public StepClock
{
public:
    // Records the event target and interval and hands out a fresh id (7001 first); running holds
    // the newest id.
    int start(QObject *t, int intervalMs) override
    {
        target = t;
        intervals.append(intervalMs);
        running = ++lastId;
        return running;
    }
    // Clears running only when the stopped id is the current one, so stopping a stale id leaves a
    // newer timer running.
    void stop(QObject *, int id) override
    {
        stopped.append(id);
        if (id == running)
            running = 0;
    }
    // One tick of the timer with this id (default: the running one).
    void tick(int id = 0)
    {
        // With no id given the running timer ticks; when nothing runs the event carries id 0.
        QTimerEvent e(id ? id : running);
        QApplication::sendEvent(target, &e);
    }

    // The object that receives every tick; it stays null until the editor starts a timer.
    QObject *target = nullptr;
    // Every interval asked for, in order, so restarts show up as extra entries.
    QList<int> intervals;
    QList<int> stopped;
    int running = 0;
    int lastId = 7000;
};

// Steps whose whole column of kInstrumentCount cells is animating; a partly animated column is
// listed as -1000 - s, so a comparison fails and names the step.
QList<int> animatingSteps(const EditDrum &editor)
{
    QList<int> steps;
    for (int s = 0; s < EditDrum::kStepCount; ++s) {
        int animating = 0;
        for (int i = 0; i < EditDrum::kInstrumentCount; ++i)
            animating += editor.block(s, i)->animTimerId() != 0 ? 1 : 0;
        if (animating == EditDrum::kInstrumentCount)
            steps.append(s);
        else if (animating != 0)
            steps.append(-1000 - s); // a partly animated column is a fault
    }
    return steps;
}

// Same rule as animatingSteps, counting banned cells instead.
QList<int> bannedSteps(const EditDrum &editor)
{
    QList<int> steps;
    for (int s = 0; s < EditDrum::kStepCount; ++s) {
        int banned = 0;
        for (int i = 0; i < EditDrum::kInstrumentCount; ++i)
            banned += editor.block(s, i)->isBanned() ? 1 : 0;
        if (banned == EditDrum::kInstrumentCount)
            steps.append(s);
        else if (banned != 0)
            steps.append(-1000 - s);
    }
    return steps;
}

// Half-open: range(16, 32) holds 16 items and range(8, 8) none.
QList<int> range(int from, int to) // [from, to)
{
    QList<int> out;
    for (int i = from; i < to; ++i)
        out.append(i);
    return out;
}

} // namespace

class TstEditDrum : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void buildsTheGridWithoutTouchingTheDevice();
    void initDataReadsHeaderThenFirstPattern();
    void loadDrumReadsItsPattern_data();
    void loadDrumReadsItsPattern();
    void quickClickWritesOneByte_data();
    void quickClickWritesOneByte();
    void failedWritePutsCellBack();
    void fineModeDragWritesDraggedValue();
    void beatChangeBansWithoutWriting_data();
    void beatChangeBansWithoutWriting();
    void cursorStaysWithinPatternAndGrid_data();
    void cursorStaysWithinPatternAndGrid();
    void playStopPlayResumes();
    void shortenedPatternRestartsCursor();
    void tempoKeptAtFourOrMore_data();
    void tempoKeptAtFourOrMore();
    void sendDataToDeviceWritesEightBytes();
    void simulatorTakesEditsOverAnEraseRegion();
    void followsItsDeviceAcrossAReplug_data();
    void followsItsDeviceAcrossAReplug();

private:
    // The editor gets the manual clock before it is shown, so playback never uses a real timer.
    void open(); // editor shown, log cleared

    std::unique_ptr<VirtualMidiService> m_midi;
    std::unique_ptr<SimDevice> m_dev;
    std::unique_ptr<CUSBConnect> m_link;
    std::unique_ptr<EditDrum> m_editor;
    // Kept by value and overwritten in init, because a test slot object lives across all tests.
    ManualClock m_clock;
    // Texts of any message box raised; cleanup fails the test if one appeared.
    QStringList m_messageBoxes;
};

// Builds a virtual MIDI service, a DE300_55 simulator holding patterns, and a link opened on its
// ports; the log is cleared so each test sees only its own traffic.
void TstEditDrum::init()
{
    m_midi = std::make_unique<VirtualMidiService>();
    setMidiService(m_midi.get());
    // Message boxes are captured instead of shown, so a test never blocks on one.
    KLEM::setMessageBoxHook([this](const QString &text, const QString &) { m_messageBoxes.append(text); });
    m_dev = std::make_unique<SimDevice>(*m_midi, QStringLiteral("DE300_55"), SimDrum::withPatterns(SimProfile::generic()));
    m_link = std::make_unique<CUSBConnect>();
    QVERIFY(m_link->open(m_dev->portPair(), true));
    m_dev->clearLog();
    // Resets ids, intervals and the stop log that the previous test left behind.
    m_clock = ManualClock();
}

// The editor goes first because it holds a raw pointer to the link, and the link before the device
// whose ports it opened.
void TstEditDrum::cleanup()
{
    m_editor.reset();
    m_link.reset();
    m_dev.reset();
    setMidiService(nullptr);
    m_midi.reset();
    KLEM::setMessageBoxHook({});
    QCOMPARE(m_messageBoxes, QStringList());
    m_messageBoxes.clear();
}

void TstEditDrum::open()
{
    // The editor is built without touching the device; initData does the reads.
    m_editor = std::make_unique<EditDrum>(m_link.get(), nullptr);
    m_editor->setStepClock(&m_clock);
    m_editor->show();
    m_dev->clearLog();
}

// Column x is 160 + 60 s + 10 (s / 4) and row y is 10 + 60 i: step 31 gives 160 + 1860 + 70 =
// 2090, instrument 15 gives 910, so the grid needs 2090 + 50 = 2140 pixels of width.
void TstEditDrum::buildsTheGridWithoutTouchingTheDevice()
{
    open();
    EditDrum &e = *m_editor;
    QCOMPARE(m_dev->requestCount(), 0);
    QCOMPARE(e.blocks().size(), 512);

    // Columns in groups of four with a 10-pixel gap between groups.
    QCOMPARE(e.block(0, 0)->geometry(), QRect(160, 10, 50, 50));
    QCOMPARE(e.block(3, 0)->geometry(), QRect(340, 10, 50, 50));
    QCOMPARE(e.block(4, 1)->geometry(), QRect(410, 70, 50, 50));
    QCOMPARE(e.block(31, 15)->geometry(), QRect(2090, 910, 50, 50));
    QVERIFY(e.blockList()->width() >= 2140);
    QVERIFY(e.blockList()->height() >= 1000);
    QCOMPARE(e.blockList()->parentWidget(), e.scrollArea()->viewport());
    QCOMPARE(e.scrollArea()->geometry(), QRect(10, 80, 1200, 500));
    // The scroll bar reaches the last column.
    QVERIFY(e.scrollArea()->horizontalScrollBar()->maximum() + e.scrollArea()->viewport()->width() >= 2140);

    for (int s = 0; s < 32; ++s) {
        for (int i = 0; i < 16; ++i) {
            const DrumBlock *cell = e.block(s, i);
            // Cells are numbered step-major, s x 16 + i, which is also their byte offset within a
            // pattern.
            QCOMPARE(cell->index(), s * 16 + i);
            QCOMPARE(cell->color(), i % 2 == 0 ? QColor(11, 244, 244) : QColor(244, 244, 2));
            QCOMPARE(cell->progress(), 12);
            QVERIFY(!cell->isBanned());
        }
    }

    const QList<QLabel *> labels = e.blockList()->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 16);
    for (QLabel *label : labels) {
        // Each label's row is recovered from its y, as (y - 10) / 60.
        const int row = (label->y() - 10) / 60;
        QCOMPARE(label->geometry(), QRect(10, 10 + 60 * row, 150, 50));
        QCOMPARE(label->text(), e.instrumentName(row));
        // Colour names carry alpha first; ff then 0bf4f4 is the even rows' 11, 244, 244.
        QCOMPARE(label->styleSheet(), row % 2 == 0 ? QStringLiteral("color:#ff0bf4f4") : QStringLiteral("color:#fff4f402"));
    }
    QCOMPARE(e.instrumentName(14), QStringLiteral("Kick 01"));

    QCOMPARE(e.modeCombo()->count(), 2);
    QCOMPARE(e.modeCombo()->itemText(1), QStringLiteral("Fine intensity adjustment"));
    QCOMPARE(e.beatCombo()->count(), 7);
    QCOMPARE(e.beatCombo()->itemText(0), QStringLiteral("2 beat"));
    QCOMPARE(e.beatCombo()->itemText(6), QStringLiteral("8 beat"));
    QCOMPARE(e.beatCombo()->currentIndex(), 0);
    // The beat combo's handler writes header[0]; no selection change has happened yet.
    QCOMPARE(e.header()[0], uint8_t(0)); // its handler has not run
    QCOMPARE(e.playButton()->text(), QStringLiteral("Play"));
    QVERIFY(!e.isPlaying());
}

void TstEditDrum::initDataReadsHeaderThenFirstPattern()
{
    open();
    // initData reads the 512-byte header at 0 and then pattern 0 at 0x200, in that order.
    m_editor->initData();
    QCOMPARE(m_dev->operations(), (QStringList{QStringLiteral("read 6:00000000 len 512"),
                                               QStringLiteral("read 6:00000200 len 512")}));
    QCOMPARE(m_editor->currentPattern(), 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(m_editor->header()), 512), SimDrum::startingHeader());
    const QByteArray pattern = SimDrum::startingPattern(0);
    for (int k = 0; k < 512; ++k)
        QCOMPARE(m_editor->blocks().at(k)->progress(), int(pattern.at(k)));
    // The first pattern has four beats: steps 16..31 are grey.
    QCOMPARE(SimDrum::startingBeats(0), 4);
    // Four beats cover 4 x 4 = 16 steps, so steps 16 to 31 are banned.
    QCOMPARE(bannedSteps(*m_editor), range(16, 32));
}

// Pattern n lives at 0x200 (n + 1): n 1 gives 0x400 and n 511 gives 512 x 0x200 = 0x40000; only n
// in 0..511 is read.
void TstEditDrum::loadDrumReadsItsPattern_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("read"); // empty: ignored
    QTest::newRow("1") << 1 << QStringLiteral("read 6:00000400 len 512");
    QTest::newRow("last, 511") << 511 << QStringLiteral("read 6:00040000 len 512");
    QTest::newRow("-1 ignored") << -1 << QString();
    QTest::newRow("512 ignored") << 512 << QString();
    QTest::newRow("100000 ignored") << 100000 << QString();
}

void TstEditDrum::loadDrumReadsItsPattern()
{
    QFETCH(int, n);
    QFETCH(QString, read);
    open();
    m_editor->initData();
    m_dev->clearLog();

    m_editor->loadDrum(n);
    // A rejected n leaves pattern 0 on screen and reads nothing.
    const int shown = read.isEmpty() ? 0 : n;
    QCOMPARE(m_dev->operations(), read.isEmpty() ? QStringList() : QStringList{read});
    QCOMPARE(m_editor->currentPattern(), shown);
    const QByteArray pattern = SimDrum::startingPattern(shown);
    for (int k = 0; k < 512; ++k)
        QCOMPARE(m_editor->blocks().at(k)->progress(), int(pattern.at(k)));
    // Each pattern's own beat count sets where the banned steps start.
    QCOMPARE(bannedSteps(*m_editor), range(4 * SimDrum::startingBeats(shown), 32));
}

void TstEditDrum::quickClickWritesOneByte_data()
{
    QTest::addColumn<int>("pattern");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("write");
    QTest::addColumn<int>("after");
    // Step 5, "Kick 01" (instrument 14): byte 5 x 16 + 14 = 0x5E of the pattern.
    QTest::newRow("pattern 0, silent") << 0 << 0 << QStringLiteral("write 6:0000025E [0C]") << 12;
    QTest::newRow("pattern 0, at 9") << 0 << 9 << QStringLiteral("write 6:0000025E [00]") << 0;
    QTest::newRow("pattern 1, silent") << 1 << 0 << QStringLiteral("write 6:0000045E [0C]") << 12;
}

void TstEditDrum::quickClickWritesOneByte()
{
    QFETCH(int, pattern);
    QFETCH(int, start);
    QFETCH(QString, write);
    QFETCH(int, after);
    // Step 5, instrument 14 is byte 5 x 16 + 14 = 0x5E of the pattern.
    const quint32 address = SimDrum::patternAddress(pattern) + 0x5E;
    // Seeded before open, so initData and loadDrum read this starting value.
    m_dev->setMemory(6, address, QByteArray(1, char(start)));
    open();
    m_editor->initData();
    m_editor->loadDrum(pattern);
    DrumBlock *cell = m_editor->block(5, 14);
    QCOMPARE(cell->progress(), start);
    m_dev->clearLog();

    // The click writes just the changed byte at its pattern address; the sim records no overwrite.
    click(cell);
    QCOMPARE(m_dev->operations(), QStringList{write});
    QVERIFY(m_dev->overwrites().isEmpty());
    QCOMPARE(m_dev->memory(6, address, 1), QByteArray(1, char(after)));
    // The editor's pattern buffer follows the write as well as the cell.
    QCOMPARE(int(m_editor->pattern()[0x5E]), after);
    QVERIFY(m_editor->toast()->text().isEmpty()); // no message

    // A refresh shows what the device now holds, not the value first read.
    m_editor->updateView();
    QCOMPARE(cell->progress(), after);
}

void TstEditDrum::failedWritePutsCellBack()
{
    open();
    m_editor->initData();
    DrumBlock *cell = m_editor->block(4, 7); // snare, 13
    QCOMPARE(cell->progress(), 13);
    // Refused; a lost reply would take the link's full 10-second wait.
    m_dev->addFault(SimFault::nak(), SimMatch::writes());

    click(cell);
    // On a failed write the cell, the editor's buffer and device memory all keep 13, and a red
    // toast reports it.
    QCOMPARE(cell->progress(), 13);
    QCOMPARE(int(m_editor->pattern()[4 * 16 + 7]), 13);
    QCOMPARE(m_dev->memory(6, 0x200 + 4 * 16 + 7, 1), QByteArray(1, char(13)));
    QVERIFY(m_editor->toast()->isVisible());
    QCOMPARE(m_editor->toast()->text(), QStringLiteral("Failed to send data!"));
    QVERIFY(m_editor->toast()->styleSheet().contains(QStringLiteral("rgba(160,10,10,210)")));
}

void TstEditDrum::fineModeDragWritesDraggedValue()
{
    open();
    m_editor->initData();
    m_dev->clearLog();
    // Index 1 is fine mode; switching it puts every cell into step mode and sends nothing.
    m_editor->modeCombo()->setCurrentIndex(1);
    for (const DrumBlock *cell : m_editor->blocks())
        QVERIFY(cell->isStep());
    QCOMPARE(m_dev->requestCount(), 0);

    DrumBlock *cell = m_editor->block(2, 5); // hihat at 7
    QCOMPARE(cell->progress(), 7);
    // The press sets 7 from (50 - 25) x 15 / 50 = 7.5, truncated.
    press(cell, QPoint(25, 25));
    move(cell, QPoint(25, 0));
    QCOMPARE(m_dev->requestCount(), 0); // moves write nothing
    // Above the cell the value is kept at 15, written as 0F to 0x200 + 2 x 16 + 5 = 0x225.
    release(cell, QPoint(25, -20));
    QCOMPARE(m_dev->operations(), QStringList{QStringLiteral("write 6:00000225 [0F]")});
    QCOMPARE(int(m_editor->pattern()[0x25]), 15);

    m_editor->modeCombo()->setCurrentIndex(0);
    for (const DrumBlock *c : m_editor->blocks())
        QVERIFY(!c->isStep());
}

// Combo index i means i + 2 beats and bans from step 4 (i + 2): index 3 bans from 20, index 6 bans
// none.
void TstEditDrum::beatChangeBansWithoutWriting_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("firstBanned");
    QTest::newRow("2 beat") << 0 << 8;
    QTest::newRow("5 beat") << 3 << 20;
    QTest::newRow("8 beat") << 6 << 32;
}

void TstEditDrum::beatChangeBansWithoutWriting()
{
    QFETCH(int, index);
    QFETCH(int, firstBanned);
    open();
    m_editor->initData();
    m_dev->clearLog();
    const QByteArray values = m_dev->memory(6, 0x200, 512);

    QComboBox *beats = m_editor->beatCombo();
    // Step away first so that selecting index emits a change and the handler runs.
    if (beats->currentIndex() == index)
        beats->setCurrentIndex(index == 0 ? 1 : 0);
    beats->setCurrentIndex(index);
    QCOMPARE(beats->currentText(), QStringLiteral("%1 beat").arg(index + 2));
    // The beat count lands in header[0] only; device byte 0 keeps the 4 that was read.
    QCOMPARE(int(m_editor->header()[0]), index + 2);
    QCOMPARE(bannedSteps(*m_editor), range(firstBanned, 32));
    // The values stay as read, and the device hears nothing.
    for (int k = 0; k < 512; ++k)
        QCOMPARE(m_editor->blocks().at(k)->progress(), int(values.at(k)));
    QCOMPARE(m_dev->requestCount(), 0);
    QCOMPARE(m_dev->memory(6, 0, 1), QByteArray(1, char(4)));
}

// The cursor cycles over min(4 x beats, 32) steps; 0 beats leaves a length of 0, and the cursor
// stays on step 0.
void TstEditDrum::cursorStaysWithinPatternAndGrid_data()
{
    QTest::addColumn<int>("beats");
    QTest::addColumn<int>("length"); // steps the cursor cycles over
    QTest::newRow("4 beats") << 4 << 16;
    QTest::newRow("2 beats") << 2 << 8;
    QTest::newRow("8 beats") << 8 << 32;
    QTest::newRow("9 beats: the grid's 32") << 9 << 32;
    QTest::newRow("255 beats: the grid's 32") << 255 << 32;
    QTest::newRow("0 beats: held on step 0") << 0 << 1;
}

void TstEditDrum::cursorStaysWithinPatternAndGrid()
{
    QFETCH(int, beats);
    QFETCH(int, length);
    // Header byte 0 is the beat count, seeded before initData reads it.
    m_dev->setMemory(6, 0, QByteArray(1, char(beats)));
    open();
    m_editor->initData();
    QCOMPARE(bannedSteps(*m_editor), range(qMin(4 * beats, 32), 32));
    QCOMPARE(animatingSteps(*m_editor), QList<int>());

    click(m_editor->playButton());
    QVERIFY(m_editor->isPlaying());
    // 600 ms is the step interval at the default tempo of 40.
    QCOMPARE(m_clock.intervals, QList<int>{600});

    QList<int> shown;
    QList<int> expected;
    for (int t = 0; t < 70; ++t) {
        // Read before each tick, so the first value shown is step 0.
        shown.append(m_editor->playStep());
        expected.append(t % length);
        m_clock.tick();
    }
    QCOMPARE(shown, expected);
    // Columns animate whole; none past the pattern's end or the grid's.
    QCOMPARE(animatingSteps(*m_editor), range(0, length));
    // Playback sends nothing to the device; only the two reads from initData remain.
    QCOMPARE(m_dev->requestCount(), 2); // the two reads only
}

// Stopping keeps the cursor where it stands; Play again resumes from there on a new timer.
void TstEditDrum::playStopPlayResumes()
{
    open();
    m_editor->initData();
    QPushButton *play = m_editor->playButton();

    click(play);
    const int firstId = m_clock.running;
    QVERIFY(firstId != 0);
    QCOMPARE(m_editor->playTimerId(), firstId);
    // A tick animates the current step and then advances the cursor.
    m_clock.tick();
    // The first tick animates step 0 only.
    QCOMPARE(animatingSteps(*m_editor), QList<int>{0});
    m_clock.tick();
    m_clock.tick();
    QCOMPARE(m_editor->playStep(), 3);

    click(play);
    QVERIFY(!m_editor->isPlaying());
    QCOMPARE(m_clock.stopped, QList<int>{firstId});
    QCOMPARE(m_clock.running, 0);
    // A late tick of the stopped timer moves nothing.
    m_clock.tick(firstId);
    QCOMPARE(m_editor->playStep(), 3);
    QCOMPARE(animatingSteps(*m_editor), (QList<int>{0, 1, 2}));

    click(play);
    QVERIFY(m_editor->isPlaying());
    QCOMPARE(m_clock.intervals, (QList<int>{600, 600}));
    m_clock.tick();
    QCOMPARE(animatingSteps(*m_editor), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(m_editor->playStep(), 4);
    QCOMPARE(play->text(), QStringLiteral("Play"));
}

void TstEditDrum::shortenedPatternRestartsCursor()
{
    open();
    m_editor->initData(); // 4 beats
    click(m_editor->playButton());
    for (int t = 0; t < 12; ++t)
        m_clock.tick();
    QCOMPARE(m_editor->playStep(), 12);

    // Two changes while playing shrink the pattern to 8 steps, and index 0 is reached through a
    // real change.
    m_editor->beatCombo()->setCurrentIndex(1); // 3 beats, then 2, while playing
    m_editor->beatCombo()->setCurrentIndex(0);
    m_clock.tick();
    // Step 12 now lies beyond the pattern: the cursor starts over at 0.
    QCOMPARE(animatingSteps(*m_editor), range(0, 12));
    // Step 12 is past 8, so this tick animates step 0 and the cursor moves on to 1.
    QCOMPARE(m_editor->playStep(), 1);
}

// Tempo is kept at 4 or more, and the interval is 6000 / (tempo / 4) in integer steps: 7 gives
// 6000 / 1 = 6000, 40 gives 6000 / 10 = 600, and 120 gives 6000 / 30 = 200.
void TstEditDrum::tempoKeptAtFourOrMore_data()
{
    QTest::addColumn<int>("tempo");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("interval");
    QTest::newRow("0") << 0 << 4 << 6000;
    QTest::newRow("3") << 3 << 4 << 6000;
    QTest::newRow("-10") << -10 << 4 << 6000;
    QTest::newRow("4") << 4 << 4 << 6000;
    QTest::newRow("7 truncates to 4 / 4") << 7 << 7 << 6000;
    QTest::newRow("8") << 8 << 8 << 3000;
    QTest::newRow("40") << 40 << 40 << 600;
    QTest::newRow("120") << 120 << 120 << 200;
}

void TstEditDrum::tempoKeptAtFourOrMore()
{
    QFETCH(int, tempo);
    QFETCH(int, kept);
    QFETCH(int, interval);
    open();
    QCOMPARE(m_editor->tempo(), 40);
    m_editor->setTempo(tempo);
    QCOMPARE(m_editor->tempo(), kept);
    QCOMPARE(m_editor->stepInterval(), interval);
    click(m_editor->playButton());
    QCOMPARE(m_clock.intervals.last(), interval);

    // A change while playing restarts the timer at the new pace.
    const int before = m_clock.running;
    // A change while playing stops the old timer and starts one at the new interval.
    m_editor->setTempo(kept == 120 ? 40 : 120);
    QCOMPARE(m_clock.stopped, QList<int>{before});
    QCOMPARE(m_clock.intervals.last(), kept == 120 ? 600 : 200);
    QCOMPARE(m_editor->playTimerId(), m_clock.running);
}

void TstEditDrum::sendDataToDeviceWritesEightBytes()
{
    open();
    const unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Writes all eight bytes at the given address in space 6 in a single request.
    QVERIFY(m_editor->sendDataToDevice(data, 0x400));
    QCOMPARE(m_dev->operations(), QStringList{QStringLiteral("write 6:00000400 [01 02 03 04 05 06 07 08]")});
}

void TstEditDrum::simulatorTakesEditsOverAnEraseRegion()
{
    // A family whose whole drum space is written by erase-and-write only.
    SimProfile profile = SimProfile::generic();
    // Space 6 from 0 to 0x30000000 and one region of space 5 may only be written after an erase.
    profile.eraseRegions = {{6, 0, 0x30000000u}, {5, 0x70000000u, 0x80000000u}};
    // The old editor and link are dropped first, because the link is opened on the old device's
    // ports.
    m_editor.reset();
    m_link.reset();
    m_dev = std::make_unique<SimDevice>(*m_midi, QStringLiteral("DE301_55"), SimDrum::withPatterns(profile));
    m_link = std::make_unique<CUSBConnect>();
    QVERIFY(m_link->open(m_dev->portPair(), true));
    open();
    m_editor->initData();

    click(m_editor->block(0, 0));
    // The same byte is written twice (on, then off), yet the simulator records no overwrite.
    click(m_editor->block(0, 0));
    QCOMPARE(m_dev->writes(6).size(), 2);
    QVERIFY(m_dev->overwrites().isEmpty());
    // Past the pattern region the erase rule still holds.
    const unsigned char data[8] = {};
    // A plain write at 0x20000000 lies inside the erase region but outside the patterns, and it is
    // recorded as one overwrite.
    QVERIFY(m_editor->sendDataToDevice(data, 0x20000000));
    QCOMPARE(m_dev->overwrites().size(), 1);
}

// editAtOnce clicks a cell right after the unplug; backAtOnce replugs before the editor has
// looked.
void TstEditDrum::followsItsDeviceAcrossAReplug_data()
{
    QTest::addColumn<bool>("editAtOnce");
    QTest::addColumn<bool>("backAtOnce");
    QTest::newRow("cell edited just after the unplug") << true << false;
    QTest::newRow("no edit: the follow timer sees it") << false << false;
    // The same port names listed again before the editor looked: only the
    // opened ports tell that the device went.
    QTest::newRow("plugged back at once, cell edited") << true << true;
    QTest::newRow("plugged back at once, no edit") << false << true;
}

void TstEditDrum::followsItsDeviceAcrossAReplug()
{
    QFETCH(bool, editAtOnce);
    QFETCH(bool, backAtOnce);
    const quint32 address = SimDrum::patternAddress(0) + 0x5E;
    m_dev->setMemory(6, address, QByteArray(1, char(0)));
    open();
    m_editor->initData();
    DrumBlock *cell = m_editor->block(5, 14);
    QVERIFY(!m_editor->isCovered());
    // Records each show and hide of the editor's cover mask.
    ShowRecorder cover(m_editor->mask());

    m_dev->unplug();
    m_dev->clearLog();
    // Edited elsewhere while away: the editor shows what the device holds.
    m_dev->setMemory(6, SimDrum::patternAddress(0) + 0x10, QByteArray(1, char(9)));
    if (backAtOnce)
        m_dev->plug();
    if (editAtOnce) {
        QElapsedTimer t;
        t.start();
        click(cell);
        // A failure bound, not a speed goal: the write's own wait is 10 s.
        QVERIFY2(t.elapsed() < 1500, qPrintable(QStringLiteral("%1 ms").arg(t.elapsed())));
        // The failed write leaves the cell at 0 and puts up the cover at once.
        QCOMPARE(cell->progress(), 0);
        QCOMPARE(m_editor->toast()->text(), QStringLiteral("Failed to send data!"));
        QVERIFY(m_editor->isCovered());
    }
    if (!backAtOnce) {
        // Without an edit, the follow timer must notice the loss within eight seconds.
        QTRY_VERIFY_WITH_TIMEOUT(m_editor->isCovered(), 8000);
        QVERIFY(m_editor->mask()->isVisible());
        QVERIFY(m_editor->reconnectLabel()->isVisible());
        QCOMPARE(m_editor->reconnectLabel()->text(), QStringLiteral("Wait for the device to reconnect!"));
        QVERIFY(!m_editor->scrollArea()->isEnabled());
        m_dev->plug();
    }
    // The cover is shown exactly once and then hidden, with no flicker between.
    QTRY_COMPARE_WITH_TIMEOUT(cover.events, (QStringList{QStringLiteral("shown"), QStringLiteral("hidden")}), 8000);
    QVERIFY(!m_editor->isCovered());
    QVERIFY(!m_editor->mask()->isVisible());
    QVERIFY(m_editor->scrollArea()->isEnabled());
    // Reopened on the new ports, then the pattern read again; nothing before.
    QCOMPARE(m_dev->operations(),
             (QStringList{QStringLiteral("identity"), QStringLiteral("read 6:00000200 len 512")}));
    // Byte 0x10 is step 1, instrument 0: 1 x 16 + 0 = 16.
    QCOMPARE(m_editor->block(1, 0)->progress(), 9);

    m_dev->clearLog();
    click(cell);
    // The link works again: the silent cell now writes 0C to the device.
    QCOMPARE(m_dev->operations(), QStringList{QStringLiteral("write 6:0000025E [0C]")});
    QCOMPARE(m_dev->memory(6, address, 1), QByteArray(1, char(12)));
    QCOMPARE(cell->progress(), 12);
}

QTEST_MAIN(TstEditDrum)
#include "tst_editdrum.moc"
