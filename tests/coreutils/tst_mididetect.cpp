// The port-change watcher against the in-process MIDI system: it raises its
// flag when ports come and go, stays quiet otherwise, survives MIDI library
// errors, never opens a port, and stops and joins on request.

#include "core/mididetect.h"
#include "support/virtualmidiservice.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

Q_DECLARE_METATYPE(VirtualMidiService::Op)

namespace {

// Long enough for at least two watcher passes.
constexpr int kQuietMs = 3 * kMidiDetectIntervalMs;
// Upper bound only; a retry after failed client creation may wait a few passes.
constexpr int kRaiseTimeoutMs = 10000;

// Collects debug and warning lines from any thread while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines.clear();
        s_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    static QStringList lines(QtMsgType type)
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        QStringList out;
        for (const auto &line : s_lines) {
            if (line.first == type)
                out << line.second;
        }
        return out;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &ctx, const QString &text)
    {
        Q_UNUSED(ctx);
        std::lock_guard<std::mutex> lock(s_mutex);
        s_lines.append({type, text});
    }
    // A std::mutex, so ThreadSanitizer sees the locking.
    static inline std::mutex s_mutex;
    static inline QList<QPair<QtMsgType, QString>> s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// Waits until the watcher has completed n more port counts from now.
bool waitCounts(unsigned n)
{
    const unsigned from = g_uMidiDetectCounts.load();
    return QTest::qWaitFor([&] { return g_uMidiDetectCounts.load() - from >= n; }, kRaiseTimeoutMs);
}

// A device's two ports may be seen in two passes: let the watcher count twice
// more, then take whatever it raised.
void settle(std::atomic<bool> &changed)
{
    QVERIFY(waitCounts(2));
    changed.store(false);
}

// Two whole counts with nothing to report.
void expectQuiet(std::atomic<bool> &changed)
{
    QVERIFY(waitCounts(2));
    QVERIFY(!changed.load());
}

VirtualSink::Receiver ignoreAll()
{
    return [](const unsigned char *, size_t) {};
}

// The in-process MIDI system, noting which clients were asked for and when.
class RecordingMidiService : public VirtualMidiService
{
public:
    struct Client
    {
        bool input;
        std::string name;
        unsigned int queueLimit;
        qint64 atMs; // since the clock was started
    };

    explicit RecordingMidiService(const QElapsedTimer &clock)
        : m_clock(clock)
    {
    }
    std::unique_ptr<MidiIn> createIn(const std::string &clientName, unsigned int queueLimit) override
    {
        note({true, clientName, queueLimit, m_clock.elapsed()});
        return VirtualMidiService::createIn(clientName, queueLimit);
    }
    std::unique_ptr<MidiOut> createOut(const std::string &clientName) override
    {
        note({false, clientName, 0, m_clock.elapsed()});
        return VirtualMidiService::createOut(clientName);
    }
    std::vector<Client> clients() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_clients;
    }

private:
    void note(const Client &client)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_clients.push_back(client);
    }
    const QElapsedTimer &m_clock;
    mutable std::mutex m_mutex;
    std::vector<Client> m_clients;
};

// Milliseconds on clock when flag went up (polled finely), -1 when it did not
// within timeoutMs.
qint64 raisedAt(const std::atomic<bool> &flag, const QElapsedTimer &clock, int timeoutMs)
{
    while (clock.elapsed() < timeoutMs) {
        if (flag.load())
            return clock.elapsed();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return flag.load() ? clock.elapsed() : -1;
}

} // namespace

class TestMidiDetect : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstPassReportsPortsPresentAtStart_data();
    void firstPassReportsPortsPresentAtStart();
    void clientsMadeFirstThenOnePassBeforeCounting();
    void plugAndUnplugRaiseQuietOtherwise();
    void oneSidedChangesRaise_data();
    void oneSidedChangesRaise();
    void resetForgetsCounts();
    void survivesMidiErrors_data();
    void survivesMidiErrors();
    void neverOpensAPortAndReleasesClients();
    void stopJoinsAndRestarts();
    void defaultsToTheProcessFlag();

private:
    std::unique_ptr<VirtualMidiService> m_midi;
};

void TestMidiDetect::init()
{
    m_midi = std::make_unique<VirtualMidiService>();
    setMidiService(m_midi.get());
}

void TestMidiDetect::cleanup()
{
    setMidiService(nullptr);
    m_midi.reset();
}

void TestMidiDetect::firstPassReportsPortsPresentAtStart_data()
{
    QTest::addColumn<int>("inputs");
    QTest::addColumn<int>("outputs");
    QTest::newRow("one input") << 1 << 0;
    QTest::newRow("one output") << 0 << 1;
    QTest::newRow("a device") << 1 << 1;
    QTest::newRow("several") << 2 << 3;
}

void TestMidiDetect::firstPassReportsPortsPresentAtStart()
{
    QFETCH(int, inputs);
    QFETCH(int, outputs);
    for (int i = 0; i < inputs; ++i)
        m_midi->addInputPort("in " + std::to_string(i));
    for (int i = 0; i < outputs; ++i)
        m_midi->addOutputPort("out " + std::to_string(i), ignoreAll());

    std::atomic<bool> changed{false};
    LogCapture log;
    MidiDeviceDetect watcher(&changed);
    watcher.start();
    QVERIFY(watcher.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(changed.load(), kRaiseTimeoutMs);
    watcher.stop();
    QCOMPARE(log.lines(QtDebugMsg), QStringList(QStringLiteral("Thread detect MIDI out dev changed ....")));
}

void TestMidiDetect::clientsMadeFirstThenOnePassBeforeCounting()
{
    QElapsedTimer clock;
    RecordingMidiService midi(clock);
    midi.addInputPort("DE300");
    midi.addOutputPort("DE300", ignoreAll());
    setMidiService(&midi);

    std::atomic<bool> changed{false};
    qint64 raised = -1;
    {
        MidiDeviceDetect watcher(&changed);
        clock.start();
        watcher.start();
        raised = raisedAt(changed, clock, kRaiseTimeoutMs);
    } // joined before the service goes away
    setMidiService(nullptr);
    QVERIFY2(raised >= 0, "the ports present at start were not reported");

    // An output client and an input client with a 100-message queue, made once.
    const std::vector<RecordingMidiService::Client> clients = midi.clients();
    QCOMPARE(int(clients.size()), 2);
    QCOMPARE(clients.at(0).input, false);
    QCOMPARE(QString::fromStdString(clients.at(0).name), QStringLiteral("RtMidi Output Client"));
    QCOMPARE(clients.at(1).input, true);
    QCOMPARE(QString::fromStdString(clients.at(1).name), QStringLiteral("RtMidi Input Client"));
    QCOMPARE(clients.at(1).queueLimit, 100u);

    // The clients exist first; the count comes a whole pass later, never at once.
    const qint64 margin = kMidiDetectIntervalMs / 10;
    QVERIFY2(raised >= kMidiDetectIntervalMs - margin, qPrintable(QStringLiteral("raised after %1 ms").arg(raised)));
    QVERIFY2(raised - clients.at(1).atMs >= kMidiDetectIntervalMs - margin,
             qPrintable(QStringLiteral("clients made at %1 ms, raised at %2 ms").arg(clients.at(1).atMs).arg(raised)));
}

void TestMidiDetect::plugAndUnplugRaiseQuietOtherwise()
{
    std::atomic<bool> changed{false};
    MidiDeviceDetect watcher(&changed);
    watcher.start();

    // No port: nothing to report.
    expectQuiet(changed);

    // A device plugs in: one input and one output of the same name.
    auto in = m_midi->addInputPort("DE300");
    auto out = m_midi->addOutputPort("DE300", ignoreAll());
    QTRY_VERIFY_WITH_TIMEOUT(changed.load(), kRaiseTimeoutMs);

    // Taken by the GUI thread; no change, no new report.
    settle(changed);
    expectQuiet(changed);

    // Unplugged: reported again.
    m_midi->removeInputPort(in);
    m_midi->removeOutputPort(out);
    QTRY_VERIFY_WITH_TIMEOUT(changed.load(), kRaiseTimeoutMs);
    settle(changed);

    // Back to no port at all: stays quiet.
    expectQuiet(changed);
}

void TestMidiDetect::oneSidedChangesRaise_data()
{
    QTest::addColumn<bool>("input");
    QTest::addColumn<bool>("add");
    QTest::newRow("input added") << true << true;
    QTest::newRow("output added") << false << true;
    QTest::newRow("input removed") << true << false;
    QTest::newRow("output removed") << false << false;
}

void TestMidiDetect::oneSidedChangesRaise()
{
    QFETCH(bool, input);
    QFETCH(bool, add);
    auto in = m_midi->addInputPort("A");
    auto out = m_midi->addOutputPort("A", ignoreAll());

    std::atomic<bool> changed{false};
    MidiDeviceDetect watcher(&changed);
    watcher.start();
    QTRY_VERIFY_WITH_TIMEOUT(changed.load(), kRaiseTimeoutMs);
    changed.store(false);

    if (input && add)
        m_midi->addInputPort("B");
    else if (add)
        m_midi->addOutputPort("B", ignoreAll());
    else if (input)
        m_midi->removeInputPort(in);
    else
        m_midi->removeOutputPort(out);
    QTRY_VERIFY_WITH_TIMEOUT(changed.load(), kRaiseTimeoutMs);
}

void TestMidiDetect::resetForgetsCounts()
{
    m_midi->addInputPort("A");
    m_midi->addOutputPort("A", ignoreAll());
    std::atomic<bool> changed{false};
    std::atomic<bool> reset{false};
    MidiDeviceDetect watcher(&changed, &reset);
    watcher.start();
    QTRY_VERIFY_WITH_TIMEOUT(changed.load(), kRaiseTimeoutMs);
    changed.store(false);
    expectQuiet(changed);

    // Counts forgotten: the unchanged ports are reported as new.
    reset.store(true);
    QTRY_VERIFY_WITH_TIMEOUT(changed.load(), kRaiseTimeoutMs);
    QVERIFY(!reset.load());
}

void TestMidiDetect::survivesMidiErrors_data()
{
    QTest::addColumn<VirtualMidiService::Op>("op");
    QTest::addColumn<int>("times");
    QTest::newRow("client creation fails once") << VirtualMidiService::Op::CreateClient << 1;
    QTest::newRow("client creation fails until cleared") << VirtualMidiService::Op::CreateClient << -1;
    QTest::newRow("counting fails three times") << VirtualMidiService::Op::PortCount << 3;
    QTest::newRow("counting fails until cleared") << VirtualMidiService::Op::PortCount << -1;
}

void TestMidiDetect::survivesMidiErrors()
{
    QFETCH(VirtualMidiService::Op, op);
    QFETCH(int, times);
    LogCapture log;
    m_midi->addInputPort("DE300");
    m_midi->addOutputPort("DE300", ignoreAll());
    m_midi->failNext(op, "no sequencer", times);

    std::atomic<bool> changed{false};
    MidiDeviceDetect watcher(&changed);
    watcher.start();

    if (times < 0) {
        // While the MIDI system fails, nothing is reported.
        QTest::qWait(kQuietMs); // no count happens while the MIDI system fails
        QVERIFY(!changed.load());
        QVERIFY(watcher.isRunning());
        m_midi->clearFailures();
    }
    // Once it works again the ports are reported.
    QTRY_VERIFY_WITH_TIMEOUT(changed.load(), kRaiseTimeoutMs);
    QVERIFY(watcher.isRunning());
    watcher.stop();
    QVERIFY(!watcher.isRunning());

    // Logged, once for the whole run of failures.
    const QStringList lines = log.lines(QtWarningMsg);
    QCOMPARE(lines.count(QStringLiteral("Port-change watcher: MIDI error: no sequencer")), 1);
}

void TestMidiDetect::neverOpensAPortAndReleasesClients()
{
    auto in = m_midi->addInputPort("ZU1");
    auto out = m_midi->addOutputPort("ZU1", ignoreAll());
    std::atomic<bool> changed{false};
    {
        MidiDeviceDetect watcher(&changed);
        watcher.start();
        QTRY_VERIFY_WITH_TIMEOUT(changed.load(), kRaiseTimeoutMs);
        QCOMPARE(m_midi->liveClients(), 2); // one input and one output client
        QCOMPARE(in->openCount(), 0);
        QCOMPARE(out->openCount(), 0);
    } // the destructor stops and joins
    QCOMPARE(m_midi->liveClients(), 0);
    QCOMPARE(in->openCount(), 0);
    QCOMPARE(out->openCount(), 0);
}

void TestMidiDetect::stopJoinsAndRestarts()
{
    std::atomic<bool> changed{false};
    MidiDeviceDetect watcher(&changed);
    watcher.start();
    watcher.start(); // already running: no second thread
    QTRY_COMPARE_WITH_TIMEOUT(m_midi->liveClients(), 2, kRaiseTimeoutMs);
    watcher.stop();
    QVERIFY(!watcher.isRunning());
    QCOMPARE(m_midi->liveClients(), 0);
    watcher.stop(); // harmless

    // Stopped: a new port goes unnoticed.
    m_midi->addInputPort("A");
    m_midi->addOutputPort("A", ignoreAll());
    QTest::qWait(kQuietMs); // a stopped watcher counts nothing to wait for
    QVERIFY(!changed.load());

    // Started again, it counts from zero and reports the ports.
    watcher.start();
    QTRY_VERIFY_WITH_TIMEOUT(changed.load(), kRaiseTimeoutMs);
    QCOMPARE(m_midi->clientsCreated(), 4);
}

void TestMidiDetect::defaultsToTheProcessFlag()
{
    g_boMidiDevChanged.store(false);
    m_midi->addInputPort("RZ20");
    m_midi->addOutputPort("RZ20", ignoreAll());
    MidiDeviceDetect watcher;
    watcher.start();
    QTRY_VERIFY_WITH_TIMEOUT(g_boMidiDevChanged.load(), kRaiseTimeoutMs);
    // The GUI thread takes it in one step.
    QVERIFY(g_boMidiDevChanged.exchange(false));
    QVERIFY(!g_boMidiDevChanged.load());
}

QTEST_MAIN(TestMidiDetect)
#include "tst_mididetect.moc"
