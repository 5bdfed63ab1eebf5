// The link's operations against a small scripted device: block sizes and
// addresses, progress values, failures stopping a transfer, the echo check,
// identity parsing and the helpers nothing else calls.
#include "linkfixture.h"

#include <QCoreApplication>
#include <QtTest>
#include <map>

using namespace LinkFixture;

namespace {

// Memory-backed device: answers identity, read, write (commit), erase.
struct ScriptedDevice
{
    // Sixteen raw identity bytes; the link reads this one as name "DE300", version 55.
    QByteArray identity = QByteArray("DE300_55\0\0\0\0\0\0\0\0", 16);
    // The space sits in the upper 32 bits and the address in the lower 32: space 4, address 0x20
    // is key 0x400000020. Missing keys read back as 0.
    std::map<uint64_t, uint8_t> memory; // (space << 32 | address) -> byte
    std::vector<Request> log;
    // A silent device still logs each request but sends no reply.
    bool silent = false;
    // Compared with the running write count, so -1 matches no write.
    int failAckOfWrite = -1;    // index (0-based) of the write answered with code 1
    // Added only to the address echoed in read replies; the data still comes from the requested
    // address.
    uint32_t echoAddressDelta = 0;
    // Turning this off skips writing 4096 bytes of 0xFF per erase, which keeps memory small when
    // the test sends 65,537 erases.
    bool fillOnErase = true;
    int writes = 0;

    // Every request is parsed and logged, even when silent, and each reply is framed with refFrame
    // as a real device would.
    std::vector<Bytes> answer(const Bytes &sent)
    {
        const Request r = parseRequest(sent);
        log.push_back(r);
        if (silent)
            return {};
        switch (r.cmd) {
        case 0x11:
            return {refFrame(identityReply(identity))};
        case 0x22: {
            // Post-increment, so the first write has index 0.
            const int index = writes++;
            for (size_t i = 0; i < r.data.size(); ++i)
                memory[uint64_t(r.space) << 32 | uint32_t(r.address + i)] = r.data[i];
            return {refFrame(ack(index == failAckOfWrite ? 1 : 0))};
        }
        case 0x21:
            // Each erase request covers one 4096-byte sector from its address.
            for (uint32_t i = 0; fillOnErase && i < 4096; ++i)
                memory[uint64_t(r.space) << 32 | uint32_t(r.address + i)] = 0xFF;
            return {refFrame(ack(0))};
        case 0x23: {
            Bytes data(r.length);
            for (uint32_t i = 0; i < r.length; ++i) {
                auto it = memory.find(uint64_t(r.space) << 32 | uint32_t(r.address + i));
                data[i] = it == memory.end() ? 0 : it->second;
            }
            return {refFrame(readReply(r.space, r.address + echoAddressDelta, data))};
        }
        default:
            // Commands it does not model get no reply.
            return {};
        }
    }

    std::vector<Request> ofCommand(uint8_t cmd) const
    {
        std::vector<Request> out;
        for (const Request &r : log)
            if (r.cmd == cmd)
                out.push_back(r);
        return out;
    }
};

// Records only custom events whose type lies between PROGRESS_WRITE and PROGRESS_RECOVER, along
// with each ProgressNotify value.
class ProgressRecorder : public QObject
{
public:
    std::vector<std::pair<int, int>> seen; // (type, value)
    // Called from inside customEvent, so a test can act in the middle of a transfer.
    std::function<void()> onEvent;

protected:
    void customEvent(QEvent *e) override
    {
        if (e->type() >= QEvent::Type(PROGRESS_WRITE) && e->type() <= QEvent::Type(PROGRESS_RECOVER)) {
            seen.emplace_back(int(e->type()), static_cast<ProgressNotify *>(e)->m_value);
            if (onEvent)
                onEvent();
        }
    }
};

// Byte i is i*13 + seed + (i >> 8), modulo 256, so equal offsets in different 256-byte pages
// differ: with seed 3, byte 0 is 3 and byte 256 is 4.
Bytes pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i * 13 + seed + (i >> 8));
    return b;
}

} // namespace

// The service is a member installed in initTestCase, so each link created in a test talks to it;
// boxes are only captured, never shown.
class TestLinkUnit : public QObject
{
    Q_OBJECT

    FakeMidiService m_service;
    ScriptedDevice *m_dev = nullptr;
    QStringList m_boxes;

private slots:
    void initTestCase()
    {
        setMidiService(&m_service);
        KLEM::setMessageBoxHook([this](const QString &text, const QString &) { m_boxes << text; });
    }
    void cleanupTestCase()
    {
        KLEM::setMessageBoxHook({});
        setMidiService(nullptr);
    }
    void init()
    {
        // Each test gets a new device; the responder goes through m_dev, so it always reaches the
        // current one.
        delete m_dev;
        m_dev = new ScriptedDevice;
        m_boxes.clear();
        m_service.sent.clear();
        m_service.responder = [this](const Bytes &sent) { return m_dev->answer(sent); };
    }
    void cleanup()
    {
        delete m_dev;
        m_dev = nullptr;
        m_service.responder = nullptr;
    }

    void parseIdentity_data()
    {
        QTest::addColumn<QByteArray>("identity");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("version");
        // The name is the text before the first underscore and the version is the integer after
        // it; a missing, non-numeric or out-of-range number gives 0, and a second underscore ends
        // the number.
        QTest::newRow("name and version") << QByteArray("DE300_55\0\0\0\0\0\0\0\0", 16) << "DE300" << 55;
        QTest::newRow("no underscore") << QByteArray("NOVERSION\0\0\0\0\0\0\0", 16) << "NOVERSION" << 0;
        QTest::newRow("no number") << QByteArray("AB_x1\0\0\0\0\0\0\0\0\0\0\0", 16) << "AB" << 0;
        QTest::newRow("space and sign") << QByteArray("AB_ -7\0\0\0\0\0\0\0\0\0\0", 16) << "AB" << -7;
        QTest::newRow("too large for int") << QByteArray("AB_9999999999\0\0\0", 16) << "AB" << 0;
        QTest::newRow("second underscore") << QByteArray("AB_12_3\0\0\0\0\0\0\0\0\0", 16) << "AB" << 12;
        QTest::newRow("utf-8 name") << QByteArray("Gr\xC3\xBCn_3\0\0\0\0\0\0\0\0\0", 16) << QString::fromUtf8("Grün") << 3;
        QTest::newRow("all sixteen used") << QByteArray("ABCDEFGHIJKLM_99", 16) << "ABCDEFGHIJKLM" << 99;
    }
    void parseIdentity()
    {
        QFETCH(QByteArray, identity);
        QFETCH(QString, name);
        QFETCH(int, version);
        // Both outputs are prefilled so each row shows they are overwritten.
        QString gotName = "previous";
        int gotVersion = 1234;
        CUSBConnect::parseIdentity(identity, gotName, gotVersion);
        QCOMPARE(gotName, name);
        QCOMPARE(gotVersion, version);
    }

    void openReadsIdentityAndNeverKeepsOldValues()
    {
        CUSBConnect link;
        QVERIFY(!link.isOpen());
        QVERIFY(link.open(0));
        QVERIFY(link.isOpen());
        QCOMPARE(link.m_deviceName, QString("DE300"));
        QCOMPARE(link.m_version, 55);
        // Unframed, the first message is refPacket(0x11, {}): head 00 59, command 11, zero length
        // and checksum FF.
        QCOMPARE(m_service.sent.front(), (Bytes{0xF0, 0x00, 0x32, 0x45, 0x00, 0x00, 0x00, 0x40, 0x7F, 0xF7}));

        link.close();
        // The name survives close; the second open replaces both name and version, and "OTHER" has
        // no underscore, so the version becomes 0.
        QCOMPARE(link.m_deviceName, QString("DE300")); // kept across close
        m_dev->identity = QByteArray("OTHER\0\0\0\0\0\0\0\0\0\0\0", 16);
        QVERIFY(link.open(0));
        QCOMPARE(link.m_deviceName, QString("OTHER"));
        QCOMPARE(link.m_version, 0);
    }

    void openFailsWhenDeviceIsSilent()
    {
        CUSBConnect link;
        m_dev->silent = true;
        QVERIFY(!link.open(0));
        QVERIFY(!link.isOpen());
        // A failed open leaves the name empty.
        QVERIFY(link.m_deviceName.isEmpty());
        // A closed link fails at once without sending.
        const size_t before = m_service.sent.size();
        const uint8_t b = 1;
        QVERIFY(!link.flash_write(FLASH_TYPE_PARAM, 0x10000000, &b, 1));
        QCOMPARE(m_service.sent.size(), before);
        QVERIFY(!link.check_connect());
    }

    void openFailsOnMissingPort()
    {
        CUSBConnect link;
        QVERIFY(!link.open((3u << 16) | 0));
        QVERIFY(!link.isOpen());
    }

    void writeBlocks_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<int>>("sizes");
        // Writes go out in blocks of up to 1024 bytes whose addresses step by the block size; 3000
        // bytes make 1024, 1024 and 952, and zero bytes send nothing.
        QTest::newRow("nothing") << 0 << QList<int>{};
        QTest::newRow("one byte") << 1 << QList<int>{1};
        QTest::newRow("one packet") << 1024 << QList<int>{1024};
        QTest::newRow("one more") << 1025 << QList<int>{1024, 1};
        QTest::newRow("three") << 3000 << QList<int>{1024, 1024, 952};
    }
    void writeBlocks()
    {
        QFETCH(int, length);
        QFETCH(QList<int>, sizes);
        CUSBConnect link;
        QVERIFY(link.open(0));
        const Bytes data = pattern(size_t(length), 3);
        QVERIFY(link.flash_write(FLASH_TYPE_MODEL, 0x00000100, data.data(), uint32_t(length)));
        const auto writes = m_dev->ofCommand(0x22);
        QCOMPARE(int(writes.size()), sizes.size());
        uint32_t offset = 0;
        for (int i = 0; i < sizes.size(); ++i) {
            // FLASH_TYPE_MODEL reaches the device as space 5.
            QCOMPARE(writes[size_t(i)].space, uint8_t(5));
            QCOMPARE(writes[size_t(i)].address, 0x100u + offset);
            QCOMPARE(int(writes[size_t(i)].length), sizes[i]);
            QCOMPARE(writes[size_t(i)].data, Bytes(data.begin() + offset, data.begin() + offset + sizes[i]));
            offset += uint32_t(sizes[i]);
        }
    }

    void readBlocks_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("nothing") << 0 << QList<int>{};
        QTest::newRow("one block") << 1009 << QList<int>{1009};
        QTest::newRow("two blocks") << 2018 << QList<int>{1009, 1009};
        // 71,688 bytes make 71 blocks of 1009 and one of 49, so only the count of 72 is checked.
        QTest::newRow("preset table") << 71688 << QList<int>{}; // sizes checked by count below
    }
    void readBlocks()
    {
        QFETCH(int, length);
        QFETCH(QList<int>, sizes);
        CUSBConnect link;
        QVERIFY(link.open(0));
        const Bytes data = pattern(size_t(length), 9);
        for (int i = 0; i < length; ++i)
            m_dev->memory[uint64_t(4) << 32 | uint32_t(0x20 + i)] = data[size_t(i)];
        // A guard byte of 0xEE past the end shows the read writes no more than length bytes.
        Bytes out(size_t(length) + 1, 0xEE);
        QVERIFY(link.flash_read(FLASH_TYPE_PARAM, 0x20, out.data(), uint32_t(length)));
        QCOMPARE(out.back(), uint8_t(0xEE));
        out.pop_back();
        QCOMPARE(out, data);
        const auto reads = m_dev->ofCommand(0x23);
        // Reads use 1009-byte blocks, so this is the rounded-up block count.
        QCOMPARE(int(reads.size()), (length + 1008) / 1009);
        for (int i = 0; i < sizes.size(); ++i) {
            QCOMPARE(reads[size_t(i)].address, 0x20u + uint32_t(i) * 1009);
            QCOMPARE(int(reads[size_t(i)].length), sizes[i]);
        }
    }

    void progressValues()
    {
        CUSBConnect link;
        QVERIFY(link.open(0));
        ProgressRecorder rec;
        Bytes buf(3 * 1024);
        QVERIFY(link.flash_write(FLASH_TYPE_PARAM, 0, buf.data(), 3 * 1024, &rec));
        QVERIFY(link.flash_read(FLASH_TYPE_PARAM, 0, buf.data(), 2018, &rec));
        QVERIFY(link.flash_erase_and_write(FLASH_TYPE_GAME, 0, buf.data(), 3 * 1024, &rec));
        // Flushes any progress events still queued, so all nine are recorded before the
        // comparison.
        QCoreApplication::sendPostedEvents(&rec);
        // Values are whole percentages per block: three write blocks give 33, 66 and 100 (100/3
        // rounded down), two read blocks give 50 and 100, and erase-and-write reports one 100
        // before its three write values.
        const std::vector<std::pair<int, int>> expected{
            {1002, 33}, {1002, 66}, {1002, 100}, {1003, 50}, {1003, 100}, {1004, 100},
            {1002, 33}, {1002, 66}, {1002, 100}};
        QCOMPARE(rec.seen, expected);
    }

    // A handler run while the transfer pumps events does its own exchange
    // through the same link; the transfer carries on where it was.
    void nestedExchangeDuringProgress()
    {
        CUSBConnect link;
        QVERIFY(link.open(0));
        m_dev->memory[uint64_t(4) << 32 | 0x20000005u] = 0x42;
        ProgressRecorder rec;
        std::vector<uint8_t> nestedReads;
        // Each of the three write blocks triggers one nested one-byte read through the same link;
        // each must see 0x42, and the final readback shows the outer write still completed intact.
        rec.onEvent = [&] {
            uint8_t b = 0;
            QVERIFY(link.flash_read(FLASH_TYPE_PARAM, 0x20000005, &b, 1));
            nestedReads.push_back(b);
        };
        const Bytes data = pattern(3000, 1);
        QVERIFY(link.flash_write(FLASH_TYPE_PARAM, 0, data.data(), 3000, &rec));
        QCoreApplication::sendPostedEvents(&rec);
        QCOMPARE(nestedReads.size(), size_t(3));
        QCOMPARE(nestedReads, (std::vector<uint8_t>{0x42, 0x42, 0x42}));
        Bytes back(3000);
        QVERIFY(link.flash_read(FLASH_TYPE_PARAM, 0, back.data(), 3000));
        QCOMPARE(back, data);
    }

    void failedAckStopsTheTransfer()
    {
        CUSBConnect link;
        QVERIFY(link.open(0));
        // The second write (index 1) is answered with code 1, so the transfer returns false after
        // two blocks without opening a box.
        m_dev->failAckOfWrite = 1;
        const Bytes data = pattern(3 * 1024, 2);
        QVERIFY(!link.flash_write(FLASH_TYPE_PARAM, 0, data.data(), uint32_t(data.size())));
        QCOMPARE(m_dev->ofCommand(0x22).size(), size_t(2)); // the third block never left
        QVERIFY(m_boxes.isEmpty());
    }

    void silentDeviceFailsWrite()
    {
        CUSBConnect link;
        QVERIFY(link.open(0));
        m_dev->silent = true;
        // The commit gets no reply, so it fails, again without a box.
        QVERIFY(!link.flash_save_0(FLASH_TYPE_PARAM, PARAM_CMD_COMMIT));
        QVERIFY(m_boxes.isEmpty());
    }

    // The caller's buffer changes only for blocks whose echo matched.
    void wrongEchoLeavesBufferUntouched()
    {
        CUSBConnect link;
        QVERIFY(link.open(0));
        for (uint32_t i = 0; i < 2018; ++i)
            m_dev->memory[uint64_t(4) << 32 | i] = 0x11;
        // Read replies carry an address 0x10 too high: the first block is rejected, no second read
        // is sent, and every byte keeps 0xEE.
        m_dev->echoAddressDelta = 0x10;
        Bytes out(2018, 0xEE);
        QVERIFY(!link.flash_read(FLASH_TYPE_PARAM, 0, out.data(), 2018));
        QCOMPARE(out, Bytes(2018, 0xEE));
        QCOMPARE(m_dev->ofCommand(0x23).size(), size_t(1));
        QVERIFY(m_boxes.isEmpty());
    }

    void eraseAndWrite()
    {
        CUSBConnect link;
        QVERIFY(link.open(0));
        const Bytes data = pattern(4097, 4);
        QVERIFY(link.flash_erase_and_write(FLASH_TYPE_MODEL, MODEL_ADDR_FACTORY, data.data(), 4097));
        // The log holds the identity request, two erases (4097 bytes span two 4096-byte sectors)
        // and then five writes (four of 1024 bytes and one of 1), so all erasing comes before any
        // writing.
        QCOMPARE(m_dev->log.size(), size_t(1 + 2 + 5));
        QCOMPARE(m_dev->log[1].cmd, uint8_t(0x21));
        QCOMPARE(m_dev->log[1].address, MODEL_ADDR_FACTORY);
        QCOMPARE(m_dev->log[2].cmd, uint8_t(0x21));
        QCOMPARE(m_dev->log[2].address, MODEL_ADDR_FACTORY + 4096);
        const auto writes = m_dev->ofCommand(0x22);
        QCOMPARE(writes.size(), size_t(5));
        QCOMPARE(writes.back().length, 1u);
        QCOMPARE(writes.back().address, MODEL_ADDR_FACTORY + 4096);

        m_dev->log.clear();
        // A zero length sends nothing at all and still succeeds.
        QVERIFY(link.flash_erase_and_write(FLASH_TYPE_MODEL, 0, data.data(), 0));
        QVERIFY(m_dev->log.empty());
    }

    // Above 65,535 sectors a 16-bit count would wrap and erase almost nothing
    // before writing over unerased flash.
    void sectorCountDoesNotWrap()
    {
        CUSBConnect link;
        QVERIFY(link.open(0));
        m_dev->failAckOfWrite = 0; // stop at the first write: only the erase count matters
        m_dev->fillOnErase = false;
        const Bytes firstBlock(1024, 0x33);
        // 65,536 full sectors plus one byte need 65,537 erases; only 1024 bytes of data exist, and
        // failing the first write's ack stops the transfer before it reads past them.
        const uint32_t length = 65536u * 4096u + 1u;
        QVERIFY(!link.flash_erase_and_write(FLASH_TYPE_GAME, 0, firstBlock.data(), length));
        const auto erases = m_dev->ofCommand(0x21);
        QCOMPARE(erases.size(), size_t(65537));
        QCOMPARE(erases.back().address, 65536u * 4096u);
        QCOMPARE(m_dev->ofCommand(0x22).size(), size_t(1));
    }

    void commitBytes()
    {
        CUSBConnect link;
        QVERIFY(link.open(0));
        m_service.sent.clear();
        QVERIFY(link.flash_save_0(FLASH_TYPE_PARAM, PARAM_CMD_COMMIT));
        QCOMPARE(m_service.sent.size(), size_t(1));
        // The commit is command 0x22 with an 8-byte payload: space 04, address 0xF0000000
        // little-endian, data length 0, and checksum 0xFF - 0xF4 = 0x0B.
        QCOMPARE(refUnframe(m_service.sent[0]),
                 (Bytes{0x00, 0x59, 0x22, 0x08, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x0B}));
    }

    void checkConnectKeepsName()
    {
        CUSBConnect link;
        QVERIFY(link.open(0));
        m_dev->identity = QByteArray("ZZZ_1", 5);
        // check_connect succeeds even though the identity changed, but keeps the name read at
        // open; a silent device makes it fail.
        QVERIFY(link.check_connect());
        QCOMPARE(link.m_deviceName, QString("DE300"));
        m_dev->silent = true;
        QVERIFY(!link.check_connect());
    }

    void helpers()
    {
        CUSBConnect link;
        QVERIFY(link.open(0));
        // Frames a write packet without sending it.
        const Bytes data = pattern(985, 5);
        Bytes out(1200);
        const size_t before = m_service.sent.size();
        // save_midi_data frames the write packet into out and returns its length without sending;
        // the 1000-byte packet is 8000 bits, which make 1143 groups plus two markers, 1145 bytes.
        const unsigned n = link.save_midi_data(FLASH_TYPE_MODEL, 0x20000000, data.data(), 985, out.data(),
                                               unsigned(out.size()));
        out.resize(n);
        Bytes packet(985 + 15);
        CUSBConnect::make_flash_write_packet(packet.data(), FLASH_TYPE_MODEL, 0x20000000, data.data(), 985);
        QCOMPARE(out, refFrame(packet));
        QCOMPARE(m_service.sent.size(), before);
        Bytes small(100);
        // A 986-byte payload gives 0, and so does an output buffer too small for the frame.
        QCOMPARE(link.save_midi_data(FLASH_TYPE_MODEL, 0, data.data(), 986, out.data(), 1200), 0u);
        QCOMPARE(link.save_midi_data(FLASH_TYPE_MODEL, 0, data.data(), 985, small.data(), 100), 0u);

        uint8_t framed[4];
        const uint8_t one = 0xFF;
        QCOMPARE(u8ToMidi(&one, 1, framed, 4), 4u);
        QCOMPARE(Bytes(framed, framed + 4), (Bytes{0xF0, 0x7F, 0x01, 0xF7}));
        // One byte needs four framed bytes, so a three-byte buffer gives 0.
        QCOMPARE(u8ToMidi(&one, 1, framed, 3), 0u);

        // Raw SysEx goes out unchanged.
        const Bytes raw{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
        QVERIFY(link.send_free_sysex(raw.data(), unsigned(raw.size())));
        QCOMPARE(m_service.sent.back(), raw);

        // Looks for the reply without waiting, so it reports failure.
        uint8_t buf[4];
        m_dev->log.clear();
        // The read request is sent once, but without waiting no reply is seen; a zero-length read
        // succeeds.
        QVERIFY(!link.readNotWait(FLASH_TYPE_PARAM, 0, buf, 4));
        QCOMPARE(m_dev->ofCommand(0x23).size(), size_t(1));
        QVERIFY(link.readNotWait(FLASH_TYPE_PARAM, 0, buf, 0));

        // Monitor path.
        link.port().transfer().ReceiveEvent({0xB0, 0x07, 0x64});
        uint8_t mon[CUSBConnect::MONITOR_BUFFER_SIZE];
        unsigned len = 0;
        QVERIFY(link.getMidiData(mon, len));
        QCOMPARE(Bytes(mon, mon + len), (Bytes{0xB0, 0x07, 0x64}));
        QVERIFY(!link.getMidiData(mon, len));
        QCOMPARE(len, 0u);
    }
};

QTEST_MAIN(TestLinkUnit)
#include "tst_linkunit.moc"
