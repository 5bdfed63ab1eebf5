// The device link end to end: CUSBConnect over the MIDI seam against the
// simulated device, asserting on what reached the device and on what the link
// reported (result, message boxes, debug lines, progress events).

#include "core/cusbconnect.h"
#include "core/midiservice.h"
#include "core/progressnotify.h"
#include "support/messageboxrecorder.h"
#include "support/simcodec.h"
#include "support/simdevice.h"
#include "support/virtualmidiservice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

// Lets SimFault travel through QTest data columns and QFETCH in faults_data and faults.
Q_DECLARE_METATYPE(SimFault)

namespace {

// Spaces are removed before decoding, so byte strings can be written in groups of two digits.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The i >> 8 term breaks the 256-byte period of i * 13, so a block landing at a wrong offset
// shows: with seed 1, byte 0 is 7 and byte 256 is 8. The seed gives each test its own data.
QByteArray pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 13 + seed * 7 + (i >> 8)) & 0xFF);
    return b;
}

QString checksumText(const QByteArray &payload, quint8 received)
{
    // calc is 0xFF minus the payload's byte sum modulo 256; got is the checksum byte that arrived.
    // The format matches the link's message box text.
    quint8 sum = 0;
    for (char c : payload)
        sum = quint8(sum + quint8(c));
    return QString::asprintf("Checksum error,calc=%.2X, got=%.2X", unsigned(quint8(0xFF - sum)), unsigned(received));
}

// The payload of a read reply for n bytes at space:address, as the device sends it.
QByteArray readPayload(const SimDevice &dev, int space, quint32 address, quint32 n)
{
    // Layout: a space byte, a 4-byte little-endian address, a 3-byte little-endian length, then
    // the bytes. For space 4, address 0 and length 1009 the header is 04 00 00 00 00 F1 03 00.
    QByteArray p;
    p.append(char(space));
    for (int i = 0; i < 4; ++i)
        p.append(char((address >> (8 * i)) & 0xFF));
    for (int i = 0; i < 3; ++i)
        p.append(char((n >> (8 * i)) & 0xFF));
    return p + dev.memory(space, address, int(n));
}

// Collects the protocol's debug lines.
std::mutex g_debugMutex;
// Guarded by g_debugMutex, because the handler runs on whichever thread logs.
QStringList g_debugLines;
// Set once in initTestCase. Messages that are not captured go on to it.
QtMessageHandler g_previousHandler = nullptr;

void captureDebug(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Only lines starting with get_upload_responds are kept. Every other message is passed on, or
    // dropped when there was no previous handler.
    if (text.startsWith(QLatin1String("get_upload_responds"))) {
        std::lock_guard<std::mutex> lock(g_debugMutex);
        g_debugLines.append(text);
        return;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

QStringList debugLines()
{
    // Returns a copy taken under the lock, so comparisons do not race with later appends.
    std::lock_guard<std::mutex> lock(g_debugMutex);
    return g_debugLines;
}

// Records the progress events posted to it by a transfer, as (event type, value) pairs in arrival
// order.
class ProgressSink : public QObject
{
public:
    QList<QPair<int, int>> events;
    std::function<void()> onEvent; // runs inside the transfer's event pumping

protected:
    void customEvent(QEvent *e) override
    {
        // Events outside the progress range are not recorded, yet onEvent still runs for them.
        if (e->type() >= QEvent::Type(PROGRESS_WRITE) && e->type() <= QEvent::Type(PROGRESS_RECOVER))
            events.append({int(e->type()), static_cast<ProgressNotify *>(e)->m_value});
        // Tests use this hook to start nested exchanges while the outer transfer still runs.
        if (onEvent)
            onEvent();
    }
};

} // namespace

class TestLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openSendsTheIdentityQuery();
    void identityParsing_data();
    void identityParsing();
    void malformedIdentityNeverKeepsThePreviousDevice();
    void workedPackets();
    void blocksAndProgress_data();
    void blocksAndProgress();
    void faults_data();
    void faults();
    void writeStopsAtTheRefusedBlock();
    void wrongEchoLeavesTheCallersBufferAlone();
    void unplugInTheMiddleOfARead();
    void midiErrors_data();
    void midiErrors();
    void openTimeOutBracket_data();
    void openTimeOutBracket();
    void checkConnectTimeOutBracket_data();
    void checkConnectTimeOutBracket();
    void closedLinkSendsNothing();
    void presetTableSurvivesOnlyWhenCommitted_data();
    void presetTableSurvivesOnlyWhenCommitted();
    void eraseAndWriteKeepsTheEraseOnlyRegionsClean();
    void strayInputBeforeARequestIsDropped();
    void exchangesNestedInProgress_data();
    void exchangesNestedInProgress();
    void checksumAndRawSysex();
    void deviceRequest_data();
    void deviceRequest();
    void lateReplyIsNotTakenForTheNextOne_data();
    void lateReplyIsNotTakenForTheNextOne();
    void requestToAGoneDeviceFailsSoon_data();
    void requestToAGoneDeviceFailsSoon();
    void slowDeviceStillHasTheWholeTimeOut();
    void drainAfterATimeOutIsBounded();
    void busyWhileAnOperationRuns();

private:
    void openLink();

    std::unique_ptr<VirtualMidiService> m_midi;
    std::unique_ptr<SimDevice> m_dev;
    std::unique_ptr<CUSBConnect> m_link;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
};

void TestLink::initTestCase()
{
    // Installed for the whole run and never removed. The previous handler is kept so unrelated
    // output still appears.
    g_previousHandler = qInstallMessageHandler(captureDebug);
}

void TestLink::init()
{
    // Each test gets a fresh service, a device named DE300_55, a link and a message box recorder.
    // The service is registered globally before anything else is made.
    m_midi = std::make_unique<VirtualMidiService>();
    setMidiService(m_midi.get());
    m_dev = std::make_unique<SimDevice>(*m_midi, QStringLiteral("DE300_55"));
    m_link = std::make_unique<CUSBConnect>();
    m_boxes = std::make_unique<MessageBoxRecorder>();
    // Debug lines left by the previous test are cleared under the lock.
    std::lock_guard<std::mutex> lock(g_debugMutex);
    g_debugLines.clear();
}

void TestLink::cleanup()
{
    m_boxes.reset();
    m_link.reset(); // its MIDI clients go before the service
    m_dev.reset();
    // The global pointer is cleared before the service is destroyed, so nothing is left pointing
    // at it.
    setMidiService(nullptr);
    m_midi.reset();
}

void TestLink::openLink()
{
    // Opens on the device's port pair, then clears the log so each test sees only the requests
    // made after the identity exchange.
    QVERIFY(m_link->open(m_dev->portPair(), true));
    m_dev->clearLog();
}

void TestLink::openSendsTheIdentityQuery()
{
    // Another device and a plain port in front, so the indices are not trivial.
    RecordingSink plain;
    // A plain port and a second device come first, so the pair is not the first one. Each pair
    // packs one index into the upper 16 bits and another into the lower, here 2 and 1.
    m_midi->addOutputPort("Keyboard", plain.receiver(), 0);
    SimDevice other(*m_midi, QStringLiteral("ZU1_12"), SimProfile::generic(), QString(), false);
    other.plug(0, 1);
    QCOMPARE(m_dev->portPair(), (2u << 16) | 1u);

    QVERIFY(m_link->open(m_dev->portPair(), true));
    QVERIFY(m_link->isOpen());
    QCOMPARE(m_link->m_deviceName, QStringLiteral("DE300"));
    QCOMPARE(m_link->m_version, 55);
    QCOMPARE(m_dev->requests().size(), 1);
    // The whole wire form of the query is compared, framing included.
    QCOMPARE(m_dev->requests().front().wire.toHex(' '), hex("F0 00 32 45 00 00 00 40 7F F7").toHex(' '));
    // Neither the second device nor the keyboard port received anything.
    QCOMPARE(other.requestCount(), 0);
    QVERIFY(plain.messages().empty());

    m_link->close();
    QVERIFY(!m_link->isOpen());
    QCOMPARE(m_link->m_deviceName, QStringLiteral("DE300")); // kept across close
    QCOMPARE(m_link->m_version, 55);

    // Reopening on another pair talks to the other device only.
    QVERIFY(m_link->open(other.portPair(), true));
    QCOMPARE(m_link->m_deviceName, QStringLiteral("ZU1"));
    QCOMPARE(other.requestCount(), 1);
    QCOMPARE(m_dev->requestCount(), 1);
}

void TestLink::identityParsing_data()
{
    QTest::addColumn<QByteArray>("identity");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("version");
    // The rows expect the name to end at the first underscore and the version to come from what
    // follows. Leading digits count and a leading blank and sign are accepted; letters first,
    // nothing, or overflow give 0.
    QTest::newRow("name and version") << QByteArray("DE300_55") << "DE300" << 55;
    QTest::newRow("sixteen bytes") << QByteArray("LONGDEVICENA_123") << "LONGDEVICENA" << 123;
    QTest::newRow("no underscore") << QByteArray("NoUnderscore") << "NoUnderscore" << 0;
    QTest::newRow("no underscore, no NUL") << QByteArray("ABCDEFGHIJKLMNOP") << "ABCDEFGHIJKLMNOP" << 0;
    QTest::newRow("nothing after underscore") << QByteArray("XRV_") << "XRV" << 0;
    QTest::newRow("letters after underscore") << QByteArray("XRV_v55") << "XRV" << 0;
    QTest::newRow("digits end at a letter") << QByteArray("XRV_56b") << "XRV" << 56;
    QTest::newRow("leading blank and sign") << QByteArray("XRV_ +7") << "XRV" << 7;
    QTest::newRow("too large for an int") << QByteArray("XRV_99999999999") << "XRV" << 0;
    // After a second underscore, "B_3" is not a number, so the version is 0.
    QTest::newRow("second underscore") << QByteArray("A_B_3") << "A" << 0;
    // An empty identity still opens the link, with an empty name.
    QTest::newRow("empty identity") << QByteArray() << "" << 0;
}

void TestLink::identityParsing()
{
    QFETCH(QByteArray, identity);
    QFETCH(QString, name);
    QFETCH(int, version);
    // The device answers the identity query with this text. No row may raise a message box.
    m_dev->setIdentity(identity);
    QVERIFY(m_link->open(m_dev->portPair(), true));
    QCOMPARE(m_link->m_deviceName, name);
    QCOMPARE(m_link->m_version, version);
    QVERIFY(m_boxes->texts().isEmpty());
}

void TestLink::malformedIdentityNeverKeepsThePreviousDevice()
{
    QVERIFY(m_link->open(m_dev->portPair(), true));
    QCOMPARE(m_link->m_version, 55);
    SimDevice odd(*m_midi, QStringLiteral("Odd"));
    odd.setIdentity(QByteArray("Odd\0_77", 7)); // NUL before the "_"
    QVERIFY(m_link->open(odd.portPair(), true));
    QCOMPARE(m_link->m_deviceName, QStringLiteral("Odd"));
    // Parsing runs past the embedded NUL, so the version 77 is still found.
    QCOMPARE(m_link->m_version, 77);
    // An identity without an underscore must reset the version to 0 rather than keep 77.
    odd.setIdentity(QByteArray("Plain"));
    QVERIFY(m_link->open(odd.portPair(), true));
    QCOMPARE(m_link->m_deviceName, QStringLiteral("Plain"));
    QCOMPARE(m_link->m_version, 0);

    // A failed open changes nothing.
    odd.addFault(SimFault::wrongCommand(0x12));
    // A refused identity reply fails the open and leaves the link closed. Name and version stay as
    // the last successful open left them.
    QVERIFY(!m_link->open(odd.portPair(), true));
    QCOMPARE(m_link->m_deviceName, QStringLiteral("Plain"));
    QCOMPARE(m_link->m_version, 0);
    QVERIFY(!m_link->isOpen());
}

void TestLink::workedPackets()
{
    openLink();
    // A commit, then a one-byte write. Both packets are compared byte for byte.
    QVERIFY(m_link->flash_save_0(FLASH_TYPE_PARAM, 0xF0000000));
    const quint8 one = 0x05;
    QVERIFY(m_link->flash_write(FLASH_TYPE_PARAM, 0xE0000003, &one, 1));
    const QList<SimRequest> log = m_dev->requests();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0].packet.toHex(' '), hex("00 59 22 08 00 00 04 00 00 00 F0 00 00 00 0B").toHex(' '));
    QCOMPARE(log[1].packet.toHex(' '), hex("00 59 22 09 00 00 04 03 00 00 E0 01 00 00 05 12").toHex(' '));
    // 16 packet bytes travel as 19 groups between F0 and F7.
    QCOMPARE(log[1].wire.size(), 2 + 19);
    // The simulator logs each operation as kind space:address, with short data in brackets and
    // longer data as len.
    QCOMPARE(m_dev->operations(), (QStringList{"commit 4:F0000000", "write 4:E0000003 [05]"}));
    QCOMPARE(m_dev->currentPreset(), 3);
    // The simulator reported no protocol errors.
    QVERIFY(m_dev->protocolErrors().isEmpty());
}

void TestLink::blocksAndProgress_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QList<int>>("events"); // type * 1000 + value
    // Zero length sends nothing and posts no progress.
    QTest::newRow("write 0") << "write" << 0 << QStringList{} << QList<int>{};
    // Writes go in 1024-byte blocks, and each block posts blocks done x 100 / blocks with the
    // fraction dropped. So 1025 bytes give 50 then 100, and 3000 bytes give 33, 66 and 100.
    QTest::newRow("write 1024") << "write" << 1024 << QStringList{"write 4:10000000 len 1024"}
                                << QList<int>{1002100};
    QTest::newRow("write 1025") << "write" << 1025
                                << QStringList{"write 4:10000000 len 1024", "write 4:10000400 [FF]"}
                                << QList<int>{1002050, 1002100};
    // 3000 = 1024 + 1024 + 952, so the third block starts at 0x10000800.
    QTest::newRow("write 3000") << "write" << 3000
                                << QStringList{"write 4:10000000 len 1024", "write 4:10000400 len 1024",
                                               "write 4:10000800 len 952"}
                                << QList<int>{1002033, 1002066, 1002100};
    QTest::newRow("read 0") << "read" << 0 << QStringList{} << QList<int>{};
    // Reads go in 1009-byte blocks (0x3F1), so the second one starts at 0x100003F1.
    QTest::newRow("read 1009") << "read" << 1009 << QStringList{"read 4:10000000 len 1009"} << QList<int>{1003100};
    QTest::newRow("read 2018") << "read" << 2018
                               << QStringList{"read 4:10000000 len 1009", "read 4:100003F1 len 1009"}
                               << QList<int>{1003050, 1003100};
    QTest::newRow("erase and write 0") << "erase" << 0 << QStringList{} << QList<int>{};
    // 4097 bytes erase two 4096-byte sectors, each posting 50 and 100 under the erase type. Then
    // five blocks are written, posting 20 up to 100 under the write type; the last byte sits alone
    // in the fifth block.
    QTest::newRow("erase and write 4097")
        << "erase" << 4097
        << QStringList{"erase 5:70000000",          "erase 5:70001000",          "write 5:70000000 len 1024",
                       "write 5:70000400 len 1024", "write 5:70000800 len 1024", "write 5:70000C00 len 1024",
                       "write 5:70001000 [EE]"}
        << QList<int>{1004050, 1004100, 1002020, 1002040, 1002060, 1002080, 1002100};
}

void TestLink::blocksAndProgress()
{
    QFETCH(QString, op);
    QFETCH(int, length);
    QFETCH(QStringList, operations);
    QFETCH(QList<int>, events);
    openLink();
    ProgressSink sink;
    QByteArray data = pattern(length, 1);
    // The lone trailing byte gets a fixed value so the expected log can show it in brackets.
    if (length == 1025)
        data[1024] = char(0xFF);
    if (length == 4097)
        data[4096] = char(0xEE);
    // The read buffer starts as 0xAA, so any byte the read never reaches would show.
    QByteArray buffer(length, char(0xAA));
    bool ok = false;
    if (op == QLatin1String("write"))
        ok = m_link->flash_write(FLASH_TYPE_PARAM, 0x10000000, reinterpret_cast<const uint8_t *>(data.constData()),
                                 uint32_t(length), &sink);
    else if (op == QLatin1String("read"))
        ok = m_link->flash_read(FLASH_TYPE_PARAM, 0x10000000, reinterpret_cast<uint8_t *>(buffer.data()),
                                uint32_t(length), &sink);
    else
        ok = m_link->flash_erase_and_write(FLASH_TYPE_MODEL, 0x70000000,
                                           reinterpret_cast<const uint8_t *>(data.constData()), uint32_t(length), &sink);
    QVERIFY(ok);
    // Progress events are posted, so pending ones are delivered before the list is checked.
    QCoreApplication::sendPostedEvents(&sink);
    QCOMPARE(m_dev->operations(), operations);
    QList<int> got;
    for (const auto &e : sink.events)
        got.append(e.first * 1000 + e.second);
    QCOMPARE(got, events);

    if (op == QLatin1String("write"))
        QCOMPARE(m_dev->memory(4, 0x10000000, length), data);
    else if (op == QLatin1String("read"))
        QCOMPARE(buffer, m_dev->memory(4, 0x10000000, length));
    else
        QCOMPARE(m_dev->memory(5, 0x70000000, length), data);
    // No byte was written twice, and no message box was raised.
    QVERIFY(m_dev->overwrites().isEmpty());
    QVERIFY(m_boxes->texts().isEmpty());
}

void TestLink::faults_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<int>("nth"); // which request of the operation gets the fault
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("boxes"); // "checksum" stands for the checksum text of the faulted reply
    QTest::addColumn<QStringList>("debug");
    QTest::addColumn<int>("requests"); // requests that reached the device

    const QStringList none;
    // Compared exactly as the link shows it.
    const QString ackLength = QStringLiteral("读取回复码长度错误,需要8字节,收到7字节");
    const QString typeLine = QStringLiteral("get_upload_responds::Data type not 0x23!\n");
    const QString sumLine = QStringLiteral("get_upload_responds::Checksum error!\n");
    // The clean rows pass a default SimFault. faults() arms a fault only when its kind is not
    // None.
    const SimFault clean;

    // A three-block write at 4:0x10000000.
    QTest::newRow("write: clean") << "write" << clean << 1 << true << none << none << 3;
    // A failed write stops at the faulted block, so the request count equals nth. Faults the link
    // tolerates still let all three blocks through.
    QTest::newRow("write: short ack") << "write" << SimFault::shortReply() << 2 << false << QStringList{ackLength} << none << 2;
    QTest::newRow("write: long ack is cut to 8 bytes") << "write" << SimFault::longReply(3) << 1 << true << none << none << 3;
    // A wrong command at the first block stops the write with neither a box nor a debug line.
    QTest::newRow("write: wrong command") << "write" << SimFault::wrongCommand() << 1 << false << none << none << 1;
    QTest::newRow("write: ack checksum is not checked") << "write" << SimFault::badChecksum() << 1 << true << none << none << 3;
    QTest::newRow("write: junk before F0") << "write" << SimFault::junkBefore() << 2 << true << none << none << 3;
    QTest::newRow("write: split reply") << "write" << SimFault::splitReply(5) << 1 << true << none << none << 3;
    // 150 ms late at the third block is still inside the write's wait.
    QTest::newRow("write: late reply") << "write" << SimFault::late(150) << 3 << true << none << none << 3;
    // A stale reply sent ahead of the second block's own: the rows expect a stale refusal to fail
    // the write and a stale acknowledgement to let it go on.
    QTest::newRow("write: stale refusal first") << "write" << SimFault::staleFirst(hex("00 59 00 01 00 00 01 FE")) << 2
                                                << false << none << none << 2;
    QTest::newRow("write: stale acknowledgement first") << "write" << SimFault::staleFirst() << 2 << true << none << none << 3;

    // A two-block read at 4:0x00000000.
    QTest::newRow("read: clean") << "read" << clean << 1 << true << none << none << 2;
    // For reads, a wrong command type gives only the debug line, while a bad checksum gives both a
    // box and a line.
    QTest::newRow("read: wrong command") << "read" << SimFault::wrongCommand() << 1 << false << none
                                         << QStringList{typeLine} << 1;
    QTest::newRow("read: short") << "read" << SimFault::shortReply() << 2 << false
                                 << QStringList{"Data length error,need 1024 bytes,got 1023 bytes"} << none << 2;
    QTest::newRow("read: long is cut to the block") << "read" << SimFault::longReply(4) << 1 << true << none << none << 2;
    // The box text is built in faults() from checksumPayload, the first block's reply payload.
    QTest::newRow("read: bad checksum") << "read" << SimFault::badChecksum() << 1 << false << QStringList{"checksum"}
                                        << QStringList{sumLine} << 1;
    QTest::newRow("read: echo of another address") << "read" << SimFault::wrongAddress(0x100) << 2 << false << none
                                                   << none << 2;
    QTest::newRow("read: junk before F0") << "read" << SimFault::junkBefore() << 1 << true << none << none << 2;
    QTest::newRow("read: F7 some polls after F0") << "read" << SimFault::splitReply(5) << 2 << true << none << none << 2;
    // Unlike the write rows, a stale reply ahead of the second read block fails the read.
    QTest::newRow("read: stale reply first") << "read" << SimFault::staleFirst() << 2 << false << none << none << 2;
    // Silence at the first block ends the read after one request.
    QTest::newRow("read: silence") << "read" << SimFault::silence() << 1 << false << none << none << 1;

    // A commit is a single request, so any failure leaves the count at 1.
    QTest::newRow("commit: refused") << "commit" << SimFault::nak() << 1 << false << none << none << 1;
    QTest::newRow("commit: short ack") << "commit" << SimFault::shortReply() << 1 << false << QStringList{ackLength}
                                       << none << 1;

    // Erase and write of 5,000 bytes at 5:0x70000000: two erases, five writes.
    QTest::newRow("erase: second sector refused") << "erase" << SimFault::nak() << 2 << false << none << none << 2;
    QTest::newRow("erase: short ack") << "erase" << SimFault::shortReply() << 1 << false << QStringList{ackLength}
                                      << none << 1;
    QTest::newRow("erase: clean") << "erase" << clean << 1 << true << none << none << 7;

    // Open rows run with the link closed. A wrong command raises its own box, while a short
    // identity fails without one.
    QTest::newRow("open: wrong command") << "open" << SimFault::wrongCommand(0x12) << 1 << false
                                         << QStringList{"Cmd type error"} << none << 1;
    QTest::newRow("open: short identity is silent") << "open" << SimFault::shortReply() << 1 << false << none << none << 1;
    // An overlong identity reply is cut, and the open succeeds.
    QTest::newRow("open: long identity is cut") << "open" << SimFault::longReply(2) << 1 << true << none << none << 1;
    QTest::newRow("open: bad checksum") << "open" << SimFault::badChecksum() << 1 << false << QStringList{"checksum"}
                                        << none << 1;
    QTest::newRow("open: junk before F0") << "open" << SimFault::junkBefore() << 1 << true << none << none << 1;
    QTest::newRow("open: silence") << "open" << SimFault::silence() << 1 << false << none << none << 1;
}

void TestLink::faults()
{
    QFETCH(QString, op);
    QFETCH(SimFault, fault);
    QFETCH(int, nth);
    QFETCH(bool, ok);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, debug);
    QFETCH(int, requests);

    // Open rows exercise the open itself, so only the other rows start from an open link.
    if (op != QLatin1String("open"))
        openLink();
    // The fault is armed on the nth request of any kind.
    if (fault.kind != SimFault::None)
        m_dev->addFault(fault, SimMatch::any(), nth);

    QByteArray checksumPayload;
    bool result = false;
    if (op == QLatin1String("write")) {
        const QByteArray data = pattern(3000, 2);
        result = m_link->flash_write(FLASH_TYPE_PARAM, 0x10000000, reinterpret_cast<const uint8_t *>(data.constData()),
                                     3000);
    } else if (op == QLatin1String("read")) {
        QByteArray buffer(2018, '\0');
        // The first read block covers 1009 bytes from address 0 of space 4. Its reply payload
        // feeds the checksum box text.
        checksumPayload = readPayload(*m_dev, 4, 0, 1009);
        result = m_link->flash_read(FLASH_TYPE_PARAM, 0, reinterpret_cast<uint8_t *>(buffer.data()), 2018);
        // A successful read must equal the start of the device's preset table.
        if (result)
            QCOMPARE(buffer, m_dev->presetTable().left(2018));
    } else if (op == QLatin1String("commit")) {
        result = m_link->flash_save_0(FLASH_TYPE_PARAM, 0xF0000000);
    } else if (op == QLatin1String("erase")) {
        const QByteArray data = pattern(5000, 3);
        result = m_link->flash_erase_and_write(FLASH_TYPE_MODEL, 0x70000000,
                                               reinterpret_cast<const uint8_t *>(data.constData()), 5000);
    } else {
        // The identity reply payload is the identity text followed by 11 NUL bytes.
        checksumPayload = m_dev->identity() + QByteArray(11, '\0');
        result = m_link->open(m_dev->portPair(), true);
        // The open's result and the link's open state must agree.
        QCOMPARE(m_link->isOpen(), result);
    }
    QCOMPARE(result, ok);

    QStringList expectedBoxes;
    for (const QString &b : boxes) {
        if (b == QLatin1String("checksum")) {
            quint8 sum = 0;
            for (char c : checksumPayload)
                sum = quint8(sum + quint8(c));
            // The faulted reply is expected to carry the correct checksum plus one: for calc=76
            // the box reads got=77.
            expectedBoxes.append(checksumText(checksumPayload, quint8(0xFF - sum + 1)));
        } else {
            expectedBoxes.append(b);
        }
    }
    QCOMPARE(m_boxes->texts(), expectedBoxes);
    // Every box must carry the title Message.
    for (const QString &t : m_boxes->titles())
        QCOMPARE(t, QStringLiteral("Message"));
    QCOMPARE(debugLines(), debug);
    // Pending deliveries are waited for first, so requests still on their way are counted.
    m_dev->waitDelivered();
    QCOMPARE(m_dev->requestCount(), requests);
    // Even after the fault, the link sent nothing the simulator could not parse.
    QVERIFY(m_dev->protocolErrors().isEmpty());

    // Whatever happened, the next exchange starts clean.
    m_dev->clearFaults();
    // A closed link is reopened. Then a one-byte read at 0x20000000 must return the device's
    // global block, so no leftover reply is taken for it.
    if (!m_link->isOpen())
        QVERIFY(m_link->open(m_dev->portPair(), true));
    quint8 byte = 0;
    QVERIFY(m_link->flash_read(FLASH_TYPE_PARAM, 0x20000000, &byte, 1));
    QCOMPARE(byte, quint8(m_dev->globalBlock()[0]));
}

void TestLink::writeStopsAtTheRefusedBlock()
{
    openLink();
    // A snapshot, so the data after the refused block can be shown untouched.
    const QByteArray before = m_dev->memory(4, 0x10000000, 3000);
    // The nak is armed on the second write only.
    m_dev->addFault(SimFault::nak(), SimMatch::writes(), 2);
    const QByteArray data = pattern(3000, 4);
    QVERIFY(!m_link->flash_write(FLASH_TYPE_PARAM, 0x10000000, reinterpret_cast<const uint8_t *>(data.constData()), 3000));
    // The third block is never sent.
    QCOMPARE(m_dev->operations(), (QStringList{"write 4:10000000 len 1024", "write 4:10000400 len 1024"}));
    // The first block stays written, the refused one and the third do not.
    QCOMPARE(m_dev->memory(4, 0x10000000, 1024), data.left(1024));
    QCOMPARE(m_dev->memory(4, 0x10000400, 3000 - 1024), before.mid(1024));
}

void TestLink::wrongEchoLeavesTheCallersBufferAlone()
{
    openLink();
    // The second read reply echoes an address 0x10 away from the one asked for.
    m_dev->addFault(SimFault::wrongAddress(0x10), SimMatch::any(), 2);
    QByteArray buffer(2018, char(0x77));
    QVERIFY(!m_link->flash_read(FLASH_TYPE_PARAM, 0, reinterpret_cast<uint8_t *>(buffer.data()), 2018));
    QCOMPARE(buffer.left(1009), m_dev->presetTable().left(1009)); // the block read before stays
    QCOMPARE(buffer.mid(1009), QByteArray(1009, char(0x77)));      // the refused one never lands
}

void TestLink::unplugInTheMiddleOfARead()
{
    openLink();
    // The unplug is armed on the second request matching command 0x23. Only read blocks are sent
    // here, three of 1009 bytes each.
    m_dev->addFault(SimFault::unplug(), SimMatch::command(0x23), 2);
    QByteArray buffer(3000, '\0');
    QElapsedTimer t;
    t.start();
    QVERIFY(!m_link->flash_read(FLASH_TYPE_PARAM, 0, reinterpret_cast<uint8_t *>(buffer.data()), 3000));
    // The wait ends once the ports are seen gone, not after the read block's
    // 2,000 polls (a failure bound, not a speed goal).
    QVERIFY2(t.elapsed() < 1500, qPrintable(QStringLiteral("%1 ms").arg(t.elapsed())));
    // Only two requests went out, and no box was raised.
    QCOMPARE(m_dev->requestCount(), 2);
    QVERIFY(!m_dev->isPlugged());
    QVERIFY(m_boxes->texts().isEmpty());

    const quint8 byte = 1;
    // Plugged back at other indices, the device answers on its new pair.
    RecordingSink plain;
    // An extra output and input are added before replugging, so the device comes back at index 1
    // on both sides of the pair.
    m_midi->addOutputPort("Other", plain.receiver(), 0);
    m_midi->addInputPort("Other", 0);
    m_dev->plug();
    QCOMPARE(m_dev->portPair(), (1u << 16) | 1u);
    QVERIFY(m_link->open(m_dev->portPair(), true));
    QVERIFY(m_link->flash_write(FLASH_TYPE_PARAM, 0x10000000, &byte, 1));
    // The write reached the replugged device at its new indices.
    QCOMPARE(m_dev->lastWrite().toString(), QStringLiteral("write 4:10000000 [01]"));
}

void TestLink::midiErrors_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<bool>("duringOpen");
    // Each row makes one MIDI operation of this kind fail once. The first three rows hit during
    // open, the last during a write on an open link.
    QTest::newRow("creating a client") << int(VirtualMidiService::Op::CreateClient) << true;
    QTest::newRow("opening a port") << int(VirtualMidiService::Op::OpenPort) << true;
    QTest::newRow("sending the identity query") << int(VirtualMidiService::Op::Send) << true;
    QTest::newRow("sending a write") << int(VirtualMidiService::Op::Send) << false;
}

void TestLink::midiErrors()
{
    QFETCH(int, op);
    QFETCH(bool, duringOpen);
    if (!duringOpen)
        openLink();
    m_midi->failNext(VirtualMidiService::Op(op), "MidiOutAlsa::sendMessage: error");
    const quint8 byte = 9;
    if (duringOpen) {
        QVERIFY(!m_link->open(m_dev->portPair(), true));
        QVERIFY(!m_link->isOpen());
    } else {
        QVERIFY(!m_link->flash_write(FLASH_TYPE_PARAM, 0x10000000, &byte, 1));
    }
    // Nothing reached the device, and no box was raised.
    QCOMPARE(m_dev->requestCount(), 0);
    QVERIFY(m_boxes->texts().isEmpty());
    // One failure only: the link recovers.
    if (!m_link->isOpen())
        QVERIFY(m_link->open(m_dev->portPair(), true));
    // A second write works, and its byte lands at 0x10000000.
    QVERIFY(m_link->flash_write(FLASH_TYPE_PARAM, 0x10000000, &byte, 1));
    QCOMPARE(m_dev->memory(4, 0x10000000, 1), QByteArray(1, char(9)));
}

void TestLink::openTimeOutBracket_data()
{
    QTest::addColumn<bool>("answered");
    // The identity wait is 1,000 polls of at least 1 ms each.
    QTest::newRow("inside") << true;
    QTest::newRow("outside") << false;
}

void TestLink::openTimeOutBracket()
{
    QFETCH(bool, answered);
    QElapsedTimer t;
    t.start();
    if (answered) {
        // 600 ms late is inside the wait however slowly the polls run.
        m_dev->addFault(SimFault::late(600));
        QVERIFY(m_link->open(m_dev->portPair(), true));
        QVERIFY(t.elapsed() >= 600);
        QCOMPARE(m_link->m_version, 55);
    } else {
        m_dev->addFault(SimFault::silence());
        QVERIFY(!m_link->open(m_dev->portPair(), true));
        QVERIFY(t.elapsed() >= 990); // about 1,000 polls of 1 ms
        QVERIFY(!m_link->isOpen());
        // The reply turns up after the link gave up; the next open is not fooled by it.
        QByteArray stale = SimDevice::identityBytes(QStringLiteral("DE300_55"));
        stale.append(QByteArray(11, '\0'));
        // The stale reply is a full identity packet with its 11 NUL bytes, sent unasked after the
        // failed open.
        m_dev->transmitPacket(SimCodec::packet(SimCodec::CmdIdentity, stale));
        // Waits up to 5 s until it has been delivered to the link's side.
        QVERIFY(m_dev->waitDelivered(5000));
        // The device now answers 56, so a result of 56 shows the stale 55 reply was dropped.
        m_dev->setIdentityText(QStringLiteral("DE300_56"));
        QVERIFY(m_link->open(m_dev->portPair(), true));
        QCOMPARE(m_link->m_version, 56);
    }
    QVERIFY(m_boxes->texts().isEmpty());
}

void TestLink::checkConnectTimeOutBracket_data()
{
    QTest::addColumn<int>("lateMs");
    QTest::addColumn<bool>("ok");
    // 50 polls of at least 1 ms: a reply 1 ms late is well inside, whatever
    // the machine's load does to the delivering thread.
    QTest::newRow("inside") << 1 << true;
    QTest::newRow("outside") << 1000 << false;
}

void TestLink::checkConnectTimeOutBracket()
{
    QFETCH(int, lateMs);
    QFETCH(bool, ok);
    openLink();
    // The device would now report Other_1. check_connect must only test that the device answers.
    m_dev->setIdentityText(QStringLiteral("Other_1"));
    m_dev->addFault(SimFault::late(lateMs));
    // At 1000 ms late the 50 polls run out and check_connect fails, yet the link stays open.
    QCOMPARE(m_link->check_connect(), ok);
    QCOMPARE(m_link->m_deviceName, QStringLiteral("DE300")); // never changes the stored identity
    QCOMPARE(m_link->m_version, 55);
    QVERIFY(m_link->isOpen());
}

void TestLink::closedLinkSendsNothing()
{
    QVERIFY(!m_link->isOpen());
    quint8 byte = 0;
    // On a link never opened, each call fails without sending.
    QVERIFY(!m_link->flash_write(FLASH_TYPE_PARAM, 0x10000000, &byte, 1));
    QVERIFY(!m_link->flash_read(FLASH_TYPE_PARAM, 0x10000000, &byte, 1));
    QVERIFY(!m_link->flash_save_0(FLASH_TYPE_PARAM, 0xF0000000));
    QVERIFY(!m_link->check_connect());
    openLink();
    // A close after an open leaves the link in the same state.
    m_link->close();
    QVERIFY(!m_link->flash_erase_and_write(FLASH_TYPE_GAME, 0, &byte, 1));
    // openLink cleared the identity query from the log, so a count of 0 means nothing else went
    // out.
    QCOMPARE(m_dev->requestCount(), 0);
}

void TestLink::presetTableSurvivesOnlyWhenCommitted_data()
{
    QTest::addColumn<bool>("threaded");
    QTest::addColumn<bool>("commit");
    QTest::newRow("in place, committed") << false << true;
    QTest::newRow("in place, not committed") << false << false;
    QTest::newRow("input thread, committed") << true << true;
}

void TestLink::presetTableSurvivesOnlyWhenCommitted()
{
    QFETCH(bool, threaded);
    QFETCH(bool, commit);
    if (threaded)
        m_dev->setThreaded(300, 1000000.0); // 0.3 ms latency, 1 MB/s on the wire
    openLink();
    // 71,688 bytes: 71 write blocks of 1024 and 72 read blocks of 1009.
    const int size = 71688;
    QCOMPARE(m_dev->profile().presetTableSize(), size);
    const QByteArray original = m_dev->presetTable();
    const QByteArray table = pattern(size, 5);
    // The pattern must differ from the table, or a lost write would go unseen.
    QVERIFY(table != original);
    ProgressSink sink;
    QVERIFY(m_link->flash_write(FLASH_TYPE_PARAM, 0, reinterpret_cast<const uint8_t *>(table.constData()), size, &sink));
    if (commit)
        QVERIFY(m_link->flash_save_0(FLASH_TYPE_PARAM, 0xF0000000));
    QCOMPARE(m_dev->writes().size(), 71); // ceil(71,688 / 1,024)
    QCOMPARE(m_dev->commits().size(), commit ? 1 : 0);

    // The rows expect a power cycle to keep only committed data, so without the commit the read
    // returns the original table.
    m_dev->powerCycle();
    QVERIFY(m_link->open(m_dev->portPair(), true));
    QByteArray back(size, '\0');
    QVERIFY(m_link->flash_read(FLASH_TYPE_PARAM, 0, reinterpret_cast<uint8_t *>(back.data()), size, &sink));
    QCOMPARE(m_dev->reads().size(), 72); // ceil(71,688 / 1,009)
    QVERIFY(back == (commit ? table : original));
    QCoreApplication::sendPostedEvents(&sink);
    // One event per block: 71 writes, then 72 reads. Index 70 is the last write, at 100.
    QCOMPARE(sink.events.size(), 71 + 72);
    QCOMPARE(sink.events.at(70), qMakePair(int(PROGRESS_WRITE), 100));
    QCOMPARE(sink.events.back(), qMakePair(int(PROGRESS_READ), 100));
}

void TestLink::eraseAndWriteKeepsTheEraseOnlyRegionsClean()
{
    openLink();
    // A game record of 41,000 bytes: 11 sectors, 41 blocks, nothing written twice.
    const QByteArray record = pattern(41000, 6);
    QVERIFY(m_link->flash_erase_and_write(FLASH_TYPE_GAME, 0, reinterpret_cast<const uint8_t *>(record.constData()),
                                          41000));
    QCOMPARE(m_dev->erases(7).size(), 11);
    QCOMPARE(m_dev->writes(7).size(), 41);
    QVERIFY(m_dev->overwrites().isEmpty());
    QCOMPARE(m_dev->memory(7, 0, 41000), record);
    // The rest of the last sector, 45,056 - 41,000 = 4,056 bytes, stays erased at 0xFF.
    QCOMPARE(m_dev->memory(7, 41000, 4096 * 11 - 41000), QByteArray(4096 * 11 - 41000, char(0xFF)));

    // A plain write over it is what the erase-only regions must never see.
    const quint8 byte = 1;
    QVERIFY(m_link->flash_write(FLASH_TYPE_GAME, 100, &byte, 1));
    // Writing byte 100 again without an erase is logged as one overwrite.
    QCOMPARE(m_dev->overwrites().size(), 1);
}

void TestLink::strayInputBeforeARequestIsDropped()
{
    openLink();
    // A refusal and a read reply arrive unasked before the next request.
    m_dev->transmitPacket(hex("00 59 00 01 00 00 01 FE"));
    // A single F8 is sent raw, outside any packet.
    m_dev->transmit(hex("F8"));
    const quint8 byte = 0x42;
    // The write must take its own acknowledgement, not the stray refusal.
    QVERIFY(m_link->flash_write(FLASH_TYPE_PARAM, 0x10000010, &byte, 1));
    QCOMPARE(m_dev->memory(4, 0x10000010, 1), QByteArray(1, char(0x42)));

    QByteArray stale = hex("00 59 23 09 00 00 04 00 00 00 20 01 00 00 7E");
    // The last byte is 0xFF minus the byte sum, the same rule as checksumText, so this stray read
    // reply is complete and valid.
    stale.append(char(0xFF - (4 + 0x20 + 1 + 0x7E)));
    m_dev->transmitPacket(stale);
    quint8 got = 0;
    QVERIFY(m_link->flash_read(FLASH_TYPE_PARAM, 0x20000000, &got, 1));
    // The value must come from the device's global block, not from the stray reply.
    QCOMPARE(got, quint8(m_dev->globalBlock()[0]));
    QVERIFY(m_boxes->texts().isEmpty());
}

void TestLink::exchangesNestedInProgress_data()
{
    QTest::addColumn<QString>("nested");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("operations");
    const QStringList blocks{"write 4:10000000 len 1024", "write 4:10000400 len 1024", "write 4:10000800 len 952"};
    // Each nested call runs at the first progress event. A read slips between blocks 1 and 2; a
    // close ends the write after block 1; a reopen adds an identity exchange, and the write goes
    // on.
    QTest::newRow("read") << "read" << true
                          << QStringList{blocks[0], "read 4:20000000 len 10", blocks[1], blocks[2]};
    QTest::newRow("close") << "close" << false << QStringList{blocks[0]};
    QTest::newRow("reopen") << "reopen" << true << QStringList{blocks[0], "identity", blocks[1], blocks[2]};
}

void TestLink::exchangesNestedInProgress()
{
    QFETCH(QString, nested);
    QFETCH(bool, ok);
    QFETCH(QStringList, operations);
    openLink();
    ProgressSink sink;
    QByteArray global(10, '\0');
    bool nestedOk = false;
    sink.onEvent = [&] {
        // customEvent appends before it calls the hook, so a size of 1 means the first progress
        // event.
        if (sink.events.size() != 1)
            return;
        if (nested == QLatin1String("read"))
            nestedOk = m_link->flash_read(FLASH_TYPE_PARAM, 0x20000000, reinterpret_cast<uint8_t *>(global.data()), 10);
        else if (nested == QLatin1String("close")) {
            m_link->close();
            nestedOk = true;
        } else
            nestedOk = m_link->open(m_dev->portPair(), true);
    };
    const QByteArray data = pattern(3000, 8);
    QCOMPARE(m_link->flash_write(FLASH_TYPE_PARAM, 0x10000000, reinterpret_cast<const uint8_t *>(data.constData()),
                                 3000, &sink),
             ok);
    // In every row the nested call itself succeeded.
    QVERIFY(nestedOk);
    QCOMPARE(m_dev->operations(), operations);
    if (ok)
        QCOMPARE(m_dev->memory(4, 0x10000000, 3000), data);
    if (nested == QLatin1String("read"))
        QCOMPARE(global, m_dev->globalBlock().left(10));
}

void TestLink::checksumAndRawSysex()
{
    openLink();
    m_dev->setMemory(4, 0x10000000, hex("FF FF 01 02"));
    uint16_t sum = 0;
    QVERIFY(m_link->flash_checksum(FLASH_TYPE_PARAM, 0x10000000, 4, sum));
    // 0xFF + 0xFF + 0x01 + 0x02 = 0x201, written here as 0x1FE + 3.
    QCOMPARE(sum, uint16_t(0x1FE + 3));
    QCOMPARE(m_dev->lastRequest().toString(), QStringLiteral("checksum 4:10000000 len 4"));

    // The reply is already there, but a read that looks with 0 polls never sees it.
    quint8 buffer[4] = {9, 9, 9, 9};
    QVERIFY(!m_link->readNotWait(FLASH_TYPE_PARAM, 0x10000000, buffer, 4));
    // The request still goes out, as the log shows, while the buffer keeps its 9s.
    QCOMPARE(m_dev->lastRequest().toString(), QStringLiteral("read 4:10000000 len 4"));
    QCOMPARE(buffer[0], quint8(9));

    // Raw SysEx goes out exactly as given.
    const QByteArray raw = SimCodec::frame(hex("00 59 11 00 00 00 FF"));
    QVERIFY(m_link->send_free_sysex(reinterpret_cast<const uint8_t *>(raw.constData()), unsigned(raw.size())));
    QCOMPARE(m_dev->lastRequest().wire, raw);
    // The device takes these raw bytes as an identity request.
    QCOMPARE(m_dev->lastRequest().toString(), QStringLiteral("identity"));
}

void TestLink::deviceRequest_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("debug");
    QByteArray good = hex("00 59 30 08 00 00 05 10 00 00 70 00 04 00");
    // The checksum is 0xFF minus the byte sum of bytes 6 to 13: 0xFF - 0x89 = 0x76.
    good.append(char(0xFF - (5 + 0x10 + 0x70 + 4)));
    QByteArray wrongType = good;
    // Byte 2 is the type the link checks; 0x23 in place of 0x30 produces the debug line.
    wrongType[2] = 0x23;
    QByteArray badSum = good;
    // The checksum byte plus one.
    badSum[14] = char(badSum[14] + 1);
    // One byte short of the 15 the link needs.
    const QByteArray shortOne = good.left(14);
    QTest::newRow("request") << good << true << QStringList{} << QStringList{};
    QTest::newRow("wrong command") << wrongType << false << QStringList{}
                                   << QStringList{"get_upload_responds::Data type not 0x30!\n"};
    QTest::newRow("short") << shortOne << false << QStringList{"Data length error,need 15 bytes,got 14 bytes"}
                           << QStringList{};
    QTest::newRow("bad checksum") << badSum << false
                                  << QStringList{checksumText(good.mid(6, 8), quint8(good[14] + 1))}
                                  << QStringList{"get_upload_responds::Checksum error!\n"};
}

void TestLink::deviceRequest()
{
    QFETCH(QByteArray, packet);
    QFETCH(bool, ok);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, debug);
    openLink();
    // The device sends the packet unasked, and getLRequest reads it.
    m_dev->transmitPacket(packet);
    uint8_t space = 0;
    uint32_t address = 0;
    uint32_t length = 0;
    // On success the link yields space 5, address 0x70000010 and length 0x400.
    QCOMPARE(m_link->getLRequest(space, address, length), ok);
    if (ok) {
        QCOMPARE(space, uint8_t(5));
        QCOMPARE(address, 0x70000010u);
        QCOMPARE(length, 0x400u);
    }
    QCOMPARE(m_boxes->texts(), boxes);
    QCOMPARE(debugLines(), debug);
}

void TestLink::lateReplyIsNotTakenForTheNextOne_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("lateMs");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("operations");
    const QString write = QStringLiteral("write 4:10000100 [07]");
    const QString store = QStringLiteral("commit 5:F00000FF");
    const QString commit = QStringLiteral("commit 4:F0000000");
    const QString read = QStringLiteral("read 4:20000000 len 16");
    const QString identity = QStringLiteral("identity");
    // The first reply comes lateMs late, after its wait gave up (the device
    // answers in order, so it holds back every later reply); the next
    // request's own reply comes 100 ms after it went out.
    QTest::newRow("on time, commit") << "none" << 0 << "commit" << true << QStringList{commit};
    // Every late row expects an identity exchange between the first request and the next one.
    QTest::newRow("write ack 10 ms late, refused store")
        << "write" << 10 << "refused store" << false << QStringList{write, identity, store};
    QTest::newRow("write ack 10 ms late, accepted commit")
        << "write" << 10 << "commit" << true << QStringList{write, identity, commit};
    QTest::newRow("read reply 10 ms late, another read")
        << "read" << 10 << "read" << true << QStringList{read, identity, "read 4:10000000 len 16"};
    QTest::newRow("write ack 600 ms late, refused store")
        << "write" << 600 << "refused store" << false << QStringList{write, identity, store};
    QTest::newRow("write ack 600 ms late, accepted commit")
        << "write" << 600 << "commit" << true << QStringList{write, identity, commit};
    // The identity reply is not back within its wait: the request is not sent.
    // (The wait is in polls: on a loaded machine it may outlast the 3 s, and
    // then the request goes out and gets its own answer.)
    QTest::newRow("write ack 3 s late, refused store")
        << "write" << 3000 << "refused store" << false << QStringList{write, identity, store};
    QTest::newRow("write ack 3 s late, commit") << "write" << 3000 << "commit" << false
                                                << QStringList{write, identity, commit};
}

void TestLink::lateReplyIsNotTakenForTheNextOne()
{
    QFETCH(QString, first);
    QFETCH(int, lateMs);
    QFETCH(QString, next);
    QFETCH(bool, ok);
    QFETCH(QStringList, operations);
    openLink();
    m_dev->clearLog();
    // The 16 bytes at 0x10000000 that the read rows expect back.
    m_dev->setMemory(4, 0x10000000, pattern(16, 3));

    m_dev->addFault(SimFault::late(lateMs));
    if (first == QLatin1String("write")) {
        const quint8 byte = 7;
        QVERIFY(m_link->send_download_data(FLASH_TYPE_PARAM, 0x10000100, &byte, 1));
        uint8_t code = 0xFF;
        // With a wait of 0 polls the acknowledgement cannot be seen yet, so it stays outstanding
        // and arrives lateMs late.
        QVERIFY(!m_link->get_responds_responds(code, 0));
    } else if (first == QLatin1String("read")) {
        quint8 buffer[16] = {};
        // The read reply is likewise left outstanding.
        QVERIFY(!m_link->readNotWait(FLASH_TYPE_PARAM, 0x20000000, buffer, 16));
    } else {
        // The on-time row removes the late fault before anything is sent.
        m_dev->clearFaults();
    }

    // Only the request itself is slow, not the identity exchange before it.
    m_dev->addFault(SimFault::late(100), SimMatch{[](const SimRequest &r) { return !r.isIdentity(); }});
    QByteArray got(16, '\0');
    bool result = false;
    if (next == QLatin1String("refused store"))
        result = m_link->flash_save_0(FLASH_TYPE_MODEL, MODEL_CMD_STORE_A + 0xFF);
    else if (next == QLatin1String("commit"))
        result = m_link->flash_save_0(FLASH_TYPE_PARAM, 0xF0000000);
    else
        result = m_link->flash_read(FLASH_TYPE_PARAM, 0x10000000, reinterpret_cast<uint8_t *>(got.data()), 16);
    // At 3 s the identity wait may run out first. Then only two operations are logged, and the
    // call fails.
    if (lateMs >= 3000 && m_dev->operations().size() == 2) {
        QCOMPARE(m_dev->operations(), operations.mid(0, 2));
        QVERIFY(!result);
    } else {
        // The request went out: its own answer decides, never the late one.
        if (lateMs >= 3000)
            ok = next == QLatin1String("commit");
        QCOMPARE(result, ok);
        QCOMPARE(m_dev->operations(), operations);
    }
    if (next == QLatin1String("read"))
        QCOMPARE(got, pattern(16, 3));
    QVERIFY(m_boxes->texts().isEmpty());
    // The late reply raised neither a box nor a debug line.
    QVERIFY(debugLines().isEmpty());

    // Once the device has caught up, the link is in step again.
    QVERIFY(m_dev->waitDelivered(10000));
    m_dev->clearFaults();
    // The first commit is refused and the second accepted. A reply left over would give one of
    // them the wrong answer.
    m_dev->addFault(SimFault::nak(), SimMatch::commits());
    QVERIFY(!m_link->flash_save_0(FLASH_TYPE_PARAM, 0xF0000000));
    QVERIFY(m_link->flash_save_0(FLASH_TYPE_PARAM, 0xF0000000));
}

void TestLink::requestToAGoneDeviceFailsSoon_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("afterTimeOut");
    QTest::addColumn<bool>("pluggedBack");
    // Each request kind is tried on an unplugged device. One row lets a wait run out first, and
    // three replug the device before any request.
    QTest::newRow("write") << "write" << false << false;
    QTest::newRow("commit") << "commit" << false << false;
    QTest::newRow("read") << "read" << false << false;
    QTest::newRow("erase") << "erase" << false << false;
    QTest::newRow("write after a time-out") << "write" << true << false;
    QTest::newRow("write, plugged back at once") << "write" << false << true;
    QTest::newRow("read, plugged back at once") << "read" << false << true;
    QTest::newRow("commit, plugged back at once") << "commit" << false << true;
}

void TestLink::requestToAGoneDeviceFailsSoon()
{
    QFETCH(QString, request);
    QFETCH(bool, afterTimeOut);
    QFETCH(bool, pluggedBack);
    openLink();
    if (afterTimeOut) {
        uint8_t code = 0xFF;
        // This row starts from a link whose last wait ran out.
        QVERIFY(!m_link->get_responds_responds(code, 0));
    }
    m_dev->unplug();
    RecordingSink plain;
    if (pluggedBack) {
        // Back before any request, behind another port: its name is listed
        // again, at another index, but the link still holds the old ports.
        m_midi->addOutputPort("Other", plain.receiver(), 0);
        m_midi->addInputPort("Other", 0);
        m_dev->plug();
        QCOMPARE(m_dev->portPair(), (1u << 16) | 1u);
    }
    // False in both cases, replugged or not.
    QVERIFY(!m_link->devicePresent());
    const quint8 byte = 1;
    quint8 buffer[16] = {};
    auto call = [&] {
        if (request == QLatin1String("write"))
            return m_link->flash_write(FLASH_TYPE_PARAM, 0x10000000, &byte, 1);
        if (request == QLatin1String("commit"))
            return m_link->flash_save_0(FLASH_TYPE_PARAM, 0xF0000000);
        if (request == QLatin1String("read"))
            return m_link->flash_read(FLASH_TYPE_PARAM, 0x10000000, buffer, 16);
        // Any other request is an erase of the game space at 0.
        return m_link->flash_erase(FLASH_TYPE_GAME, 0);
    };
    QElapsedTimer t;
    t.start();
    QVERIFY(!call());
    // A failure bound, not a speed goal: the time-outs run from 2 s to 30 s.
    QVERIFY2(t.elapsed() < 1500, qPrintable(QStringLiteral("%1 ms").arg(t.elapsed())));
    // Later requests fail at once, without waiting again.
    t.restart();
    QVERIFY(!call());
    QVERIFY2(t.elapsed() < 1500, qPrintable(QStringLiteral("%1 ms").arg(t.elapsed())));
    QVERIFY(m_boxes->texts().isEmpty());
    QVERIFY(!m_link->devicePresent());
    // Nothing went to the device's new ports.
    QCOMPARE(m_dev->requestCount(), 0);

    if (pluggedBack) {
        // Reopened by the names it had, the link finds the new ports.
        QVERIFY(m_link->reconnect());
        // The reconnect sends only the identity query.
        QCOMPARE(m_dev->operations(), QStringList{QStringLiteral("identity")});
    } else {
        // Plugged back and reopened, the link works again.
        m_dev->plug();
        QVERIFY(m_link->open(m_dev->portPair(), true));
    }
    QVERIFY(m_link->devicePresent());
    m_dev->clearLog();
    // A one-byte write now reaches the device and lands.
    QVERIFY(m_link->flash_write(FLASH_TYPE_PARAM, 0x10000000, &byte, 1));
    QCOMPARE(m_dev->operations(), QStringList{QStringLiteral("write 4:10000000 [01]")});
    QCOMPARE(m_dev->memory(4, 0x10000000, 1), QByteArray(1, char(byte)));
}

void TestLink::slowDeviceStillHasTheWholeTimeOut()
{
    openLink();
    // Longer than the port check's period many times over; the ports stay.
    m_dev->addFault(SimFault::late(1500), SimMatch::writes());
    const quint8 byte = 5;
    // At 1.5 s late the write still succeeds, so the port check did not cut the wait short.
    QVERIFY(m_link->flash_write(FLASH_TYPE_PARAM, 0x10000000, &byte, 1));
    QCOMPARE(m_dev->memory(4, 0x10000000, 1), QByteArray(1, char(byte)));
    QCOMPARE(m_dev->operations(), QStringList{"write 4:10000000 [05]"});
}

void TestLink::drainAfterATimeOutIsBounded()
{
    openLink();
    uint8_t code = 0xFF;
    QVERIFY(!m_link->get_responds_responds(code, 0)); // a wait that ran out

    // A device that keeps sending clock bytes never goes quiet.
    std::atomic<bool> stop{false};
    std::atomic<bool> chatterEnded{false};
    // Sends an F8 every 2 ms for up to 20 s, or until stopped.
    std::thread chatter([&] {
        QElapsedTimer t;
        t.start();
        while (!stop && t.elapsed() < 20000) {
            m_dev->transmit(hex("F8"));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        chatterEnded = true;
    });
    const bool committed = m_link->flash_save_0(FLASH_TYPE_PARAM, 0xF0000000);
    // Read before stop is set, so it tells whether the commit finished while the chatter still
    // ran.
    const bool stillTalking = !chatterEnded;
    stop = true;
    chatter.join();
    QVERIFY(committed);
    // The request went out while the device was still talking.
    QVERIFY(stillTalking);
    // Exactly one commit reached the device.
    QCOMPARE(m_dev->commits().size(), 1);
}

void TestLink::busyWhileAnOperationRuns()
{
    openLink();
    QVERIFY(!m_link->isBusy());
    ProgressSink sink;
    QList<bool> busy;
    bool nestedOk = false;
    sink.onEvent = [&] {
        // Recorded at every progress event.
        busy.append(m_link->isBusy());
        if (sink.events.size() == 1) {
            quint8 b = 0;
            nestedOk = m_link->flash_read(FLASH_TYPE_PARAM, 0x20000000, &b, 1);
            // The nested exchange ended; the outer transfer still runs.
            busy.append(m_link->isBusy());
        }
    };
    const QByteArray data = pattern(3000, 2);
    QVERIFY(m_link->flash_write(FLASH_TYPE_PARAM, 0x10000000, reinterpret_cast<const uint8_t *>(data.constData()),
                                3000, &sink));
    QVERIFY(nestedOk);
    // Three blocks give three events, and the first also records after the nested read: four
    // entries, all true.
    QCOMPARE(busy, (QList<bool>{true, true, true, true}));
    QVERIFY(!m_link->isBusy());

    // A failed operation leaves the link free as well.
    m_dev->addFault(SimFault::nak());
    const quint8 byte = 1;
    QVERIFY(!m_link->flash_write(FLASH_TYPE_PARAM, 0x10000000, &byte, 1));
    QVERIFY(!m_link->isBusy());
}

QTEST_MAIN(TestLink)
#include "tst_link.moc"
