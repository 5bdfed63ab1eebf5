// Packet builders, the checksum, and the reply checks with the texts they show.
#include "linkfixture.h"

#include <QtTest>

Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(std::vector<Bytes>)

using namespace LinkFixture;

namespace {
// The builders write into a 64-byte stack buffer and return how many bytes they wrote, so only
// packets of at most 64 bytes may be built this way.
Bytes built(unsigned (*make)(uint8_t *))
{
    uint8_t buf[64];
    const unsigned n = make(buf);
    return Bytes(buf, buf + n);
}
} // namespace

class TestPackets : public QObject
{
    Q_OBJECT

    FakeMidiService m_service;
    // One link is shared by every slot and is reopened before each row in init.
    CUSBConnect m_link;
    // Collects the text of each message box the code shows, in order. The hook also checks that
    // every box has the title "Message".
    QStringList m_boxes;
    QtMessageHandler m_previous = nullptr;
    // The responder hands these replies over once and leaves the list empty, so a reply is
    // consumed by the first request that follows it.
    std::vector<Bytes> m_next; // what the device answers to the next request

private slots:
    void initTestCase()
    {
        setMidiService(&m_service);
        KLEM::setMessageBoxHook([this](const QString &text, const QString &title) {
            QCOMPARE(title, QString("Message"));
            m_boxes << text;
        });
        // A command 0x11 query with no reply queued is answered with a fixed identity reply, so
        // the identity exchange the link runs on opening succeeds. Any other request, or a query
        // while replies are queued, gets the queued replies.
        m_service.responder = [this](const Bytes &sent) {
            const Request r = parseRequest(sent);
            if (r.cmd == 0x11 && m_next.empty())
                return std::vector<Bytes>{refFrame(identityReply(QByteArray("DE300_55", 8)))};
            std::vector<Bytes> out;
            out.swap(m_next);
            return out;
        };
        QVERIFY(m_link.open(0));
        // Debug output is captured from here on, after the initial open, so rows can compare the
        // exact debug lines their reply checks print.
        m_previous = qInstallMessageHandler(captureDebug);
    }
    void cleanupTestCase()
    {
        qInstallMessageHandler(m_previous);
        KLEM::setMessageBoxHook({});
        m_link.close();
        setMidiService(nullptr);
    }
    void init()
    {
        m_boxes.clear();
        debugLines().clear();
        m_next.clear();
        // Every row starts in step: a row whose reply never came would
        // otherwise have the next row's request preceded by an identity
        // exchange, which this device answers with the row's canned reply.
        m_link.close();
        QVERIFY(m_link.open(0));
        m_boxes.clear();
    }

    void builders_data()
    {
        QTest::addColumn<Bytes>("got");
        QTest::addColumn<Bytes>("expected");
        // A packet is 00 59, the command, three length bytes, the payload and a checksum. The
        // identity query has no payload, so its checksum is 0xFF.
        QTest::newRow("identity query") << built([](uint8_t *b) { return CUSBConnect::make_query_packet(b, QUERY_NAME_VERSION); })
                                        << Bytes{0x00, 0x59, 0x11, 0x00, 0x00, 0x00, 0xFF};
        // The checksum is 0xFF minus the low byte of the payload's sum. For commit, the payload is
        // 0x04 + 0xF0 = 0xF4, which gives 0x0B.
        QTest::newRow("commit") << built([](uint8_t *b) { return CUSBConnect::make_falsh_save_0(b, PARAM_CMD_COMMIT, FLASH_TYPE_PARAM); })
                                << Bytes{0x00, 0x59, 0x22, 0x08, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x0B};
        QTest::newRow("write one byte") << built([](uint8_t *b) {
            const uint8_t v = 0x05;
            // The payload is the space (4), the address little-endian, a 3-byte length and the
            // data: 0x04 + 0x03 + 0xE0 + 0x01 + 0x05 = 0xED, so the checksum is 0x12.
            return CUSBConnect::make_flash_write_packet(b, FLASH_TYPE_PARAM, 0xE0000003, &v, 1);
        }) << Bytes{0x00, 0x59, 0x22, 0x09, 0x00, 0x00, 0x04, 0x03, 0x00, 0x00, 0xE0, 0x01, 0x00, 0x00, 0x05, 0x12};
        QTest::newRow("ack ok") << built([](uint8_t *b) { return CUSBConnect::make_responds_packet(b, true); })
                                << refPacket(0x00, {0x00});
        QTest::newRow("ack failed") << built([](uint8_t *b) { return CUSBConnect::make_responds_packet(b, false); })
                                    << refPacket(0x00, {0x01});
        // 1680 is 0x690, so the 3-byte length reads 90 06 00 after the address 0x90000000.
        QTest::newRow("read request") << built([](uint8_t *b) { return CUSBConnect::make_flash_read_packet(b, FLASH_TYPE_MODEL, 0x90000000, 1680); })
                                      << refPacket(0x23, {0x05, 0x00, 0x00, 0x00, 0x90, 0x90, 0x06, 0x00});
        QTest::newRow("erase") << built([](uint8_t *b) { return CUSBConnect::make_flash_erase_packet(b, FLASH_TYPE_DRUM, 0x20001000); })
                               << refPacket(0x21, {0x06, 0x00, 0x10, 0x00, 0x20});
        // This request carries a 4-byte length, unlike the 3-byte lengths of the read and write
        // packets.
        QTest::newRow("checksum request") << built([](uint8_t *b) { return CUSBConnect::make_flash_checksum_packet(b, FLASH_TYPE_PARAM, 0x12345678, 0x01020304); })
                                          << refPacket(0x24, {0x04, 0x78, 0x56, 0x34, 0x12, 0x04, 0x03, 0x02, 0x01});
        QTest::newRow("update data") << built([](uint8_t *b) {
            const uint8_t v[2] = {0xAB, 0xCD};
            return CUSBConnect::make_flash_update_packet(b, FLASH_TYPE_GAME, 0x00000400, v, 2);
        }) << refPacket(0x30, {0x07, 0x00, 0x04, 0x00, 0x00, 0x02, 0x00, 0x00, 0xAB, 0xCD});
    }
    void builders()
    {
        QFETCH(Bytes, got);
        QFETCH(Bytes, expected);
        QCOMPARE(got, expected);
    }

    void writePacketLengthIsDataPlusOverhead()
    {
        Bytes data(1024);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 31);
        Bytes buf(1024 + 15 + 1, 0xEE);
        // The overhead is 15 bytes: the 6-byte header, space, 4 address bytes, 3 length bytes and
        // the checksum. 1024 + 15 = 1039, and the byte after them stays 0xEE.
        QCOMPARE(CUSBConnect::make_flash_write_packet(buf.data(), FLASH_TYPE_MODEL, 0x10, data.data(), 1024), 1039u);
        QCOMPARE(buf.back(), uint8_t(0xEE));
        Bytes payload{0x05, 0x10, 0, 0, 0, 0x00, 0x04, 0x00};
        for (uint8_t b : data)
            payload.push_back(b);
        buf.pop_back();
        QCOMPARE(buf, refPacket(0x22, payload));
    }

    void checksum()
    {
        const uint8_t payload[3] = {0x10, 0x20, 0x30};
        uint8_t out[2] = {0, 0xEE};
        uint8_t *pos = out;
        // add_checksum writes one byte and moves pos past it. 0x10 + 0x20 + 0x30 = 0x60, and 0xFF
        // - 0x60 = 0x9F.
        CUSBConnect::add_checksum(pos, payload, 3);
        QCOMPARE(pos, out + 1);
        QCOMPARE(out[0], uint8_t(0x9F));
        QCOMPARE(out[1], uint8_t(0xEE));
        QVERIFY(CUSBConnect::verify_checksum(payload, 3, 0x9F));
        QVERIFY(m_boxes.isEmpty());
        // A mismatch shows a box with both values in hexadecimal, calculated value first.
        QVERIFY(!CUSBConnect::verify_checksum(payload, 3, 0xA0));
        QCOMPARE(m_boxes, QStringList{"Checksum error,calc=9F, got=A0"});
        // An empty payload is valid whatever the byte holds.
        QVERIFY(CUSBConnect::verify_checksum(payload, 0, 0x00));
        QVERIFY(CUSBConnect::verify_checksum(payload, 0, 0x5A));
    }

    // Acknowledgement: only a wrong length is shown; its checksum is not checked.
    void acknowledgement_data()
    {
        QTest::addColumn<std::vector<Bytes>>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("boxes");
        // An 8-byte acknowledgement is the 6-byte header, the code and the checksum. Here the
        // checksum should be 0xFF.
        const Bytes good{0x00, 0x59, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}; // checksum byte is wrong on purpose
        QTest::newRow("done, any checksum") << std::vector<Bytes>{refFrame(good)} << true << 0 << QStringList();
        QTest::newRow("failed code") << std::vector<Bytes>{refFrame(ack(1))} << true << 1 << QStringList();
        // Too short shows a box naming 8 bytes needed and 7 received, and returns false.
        QTest::newRow("seven bytes") << std::vector<Bytes>{refFrame(Bytes(good.begin(), good.end() - 1))} << false << -1
                                     << QStringList{QString::fromUtf8("读取回复码长度错误,需要8字节,收到7字节")};
        QTest::newRow("wrong command, silent") << std::vector<Bytes>{refFrame(refPacket(0x22, {0x00}))} << false << -1
                                               << QStringList();
        QTest::newRow("nothing, silent") << std::vector<Bytes>{} << false << -1 << QStringList();
        // This 10-byte reply is read only up to 8 bytes, so the extra 0x44 and 0x55 are never seen
        // and code 0 comes back.
        QTest::newRow("over-long is cut to 8") << std::vector<Bytes>{refFrame(refPacket(0x00, {0x00, 0x44, 0x55}))}
                                               << true << 0 << QStringList();
    }
    void acknowledgement()
    {
        QFETCH(std::vector<Bytes>, reply);
        QFETCH(bool, ok);
        QFETCH(int, code);
        QFETCH(QStringList, boxes);
        m_next = reply;
        QVERIFY(m_link.send_responds_request(true));
        // 0xEE shows whether got is written. It is checked only when the call succeeds.
        uint8_t got = 0xEE;
        QCOMPARE(m_link.get_responds_responds(got, 20), ok);
        if (ok)
            QCOMPARE(int(got), code);
        QCOMPARE(m_boxes, boxes);
    }

    void identity_data()
    {
        QTest::addColumn<Bytes>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("boxes");
        const Bytes good = identityReply(QByteArray("DE300_55\0\0\0\0\0\0\0\0", 16));
        // Adds one to the checksum byte, so the box reports the good reply's last byte as the
        // calculated value.
        const Bytes badSum = changed(good, good.size() - 1, +1);
        // Byte 3 is the low length byte. Raising it declares one payload byte more than arrived,
        // and that is refused without a box.
        const Bytes longDeclared = changed(good, 3, +1); // declares one byte more than arrived
        QTest::newRow("good") << good << true << QStringList();
        QTest::newRow("command 0x12") << identityReply("DE300_55", 0x12) << false << QStringList{"Cmd type error"};
        // One byte short of the full reply fails without a box, unlike the short read reply below.
        QTest::newRow("33 bytes, silent") << Bytes(good.begin(), good.end() - 1) << false << QStringList();
        QTest::newRow("bad checksum")
            << badSum << false
            << QStringList{QString::asprintf("Checksum error,calc=%.2X, got=%.2X", unsigned(good.back()),
                                             unsigned(badSum.back()))};
        QTest::newRow("declared payload runs past the reply") << longDeclared << false << QStringList();
    }
    void identity()
    {
        QFETCH(Bytes, reply);
        QFETCH(bool, ok);
        QFETCH(QStringList, boxes);
        // Queuing a reply also overrides the fixed identity answer in the responder for this
        // request.
        m_next = {refFrame(reply)};
        QVERIFY(m_link.send_query_request(QUERY_NAME_VERSION));
        uint8_t buf[QUERY_REPLY_SIZE];
        unsigned got = 0;
        QCOMPARE(m_link.get_query_responds(QUERY_NAME_VERSION, buf, QUERY_REPLY_SIZE, got, 20), ok);
        QCOMPARE(m_boxes, boxes);
    }

    // Read reply for 4 bytes at 4:0x20000000 (19 bytes long).
    void readReplyChecks_data()
    {
        QTest::addColumn<Bytes>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("debug");
        const Bytes data{0xDE, 0xAD, 0xBE, 0xEF};
        // 4 data bytes plus the 15-byte overhead make 19 bytes.
        const Bytes good = readReply(4, 0x20000000, data);
        const Bytes badSum = changed(good, good.size() - 1, -1);
        const Bytes longDeclared = changed(good, 3, +1);
        QTest::newRow("good") << good << true << QStringList() << QStringList();
        // A wrong command only prints a debug line. It shows no box.
        QTest::newRow("wrong command") << readReply(4, 0x20000000, data, 0x22) << false << QStringList()
                                       << QStringList{"get_upload_responds::Data type not 0x23!\n"};
        QTest::newRow("short") << Bytes(good.begin(), good.end() - 1) << false
                               << QStringList{"Data length error,need 19 bytes,got 18 bytes"} << QStringList();
        QTest::newRow("two bytes only") << Bytes(good.begin(), good.begin() + 2) << false
                                        << QStringList{"Data length error,need 19 bytes,got 2 bytes"} << QStringList();
        // A bad checksum shows the box and also prints a debug line.
        QTest::newRow("checksum off by one")
            << badSum << false
            << QStringList{QString::asprintf("Checksum error,calc=%.2X, got=%.2X", unsigned(good.back()),
                                             unsigned(badSum.back()))}
            << QStringList{"get_upload_responds::Checksum error!\n"};
        QTest::newRow("declared payload runs past the reply") << longDeclared << false << QStringList() << QStringList();
        // Passes here; the caller compares the echo.
        QTest::newRow("other address") << readReply(4, 0x20000010, data) << true << QStringList() << QStringList();
    }
    void readReplyChecks()
    {
        QFETCH(Bytes, reply);
        QFETCH(bool, ok);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, debug);
        m_next = {refFrame(reply)};
        QVERIFY(m_link.send_upload_request(FLASH_TYPE_PARAM, 0x20000000, 4));
        // The two trailing 0xEE bytes catch a copy of more than the 4 requested bytes.
        uint8_t out[6] = {0, 0, 0, 0, 0xEE, 0xEE};
        uint8_t space = 0;
        uint32_t address = 0, length = 0;
        QCOMPARE(m_link.get_upload_responds(out, 4, space, address, length, 20), ok);
        QCOMPARE(m_boxes, boxes);
        QCOMPARE(debugLines(), debug);
        if (ok) {
            QCOMPARE(space, uint8_t(4));
            QCOMPARE(length, 4u);
            QCOMPARE(Bytes(out, out + 6), (Bytes{0xDE, 0xAD, 0xBE, 0xEF, 0xEE, 0xEE}));
        }
    }

    // A reply longer than asked for is cut, so its declared payload runs past
    // what was kept: refused, and the caller's buffer stays as it was.
    void overLongReadReplyIsRefusedUntouched()
    {
        // Declares 6 data bytes in a reply cut to the 4-byte request's length.
        m_next = {refFrame(readReply(4, 0, Bytes{1, 2, 3, 4, 5, 6}))};
        QVERIFY(m_link.send_upload_request(FLASH_TYPE_PARAM, 0, 4));
        uint8_t out[6] = {0, 0, 0, 0, 0xEE, 0xEE};
        uint8_t space;
        uint32_t address, length;
        QVERIFY(!m_link.get_upload_responds(out, 4, space, address, length, 20));
        QCOMPARE(Bytes(out, out + 6), (Bytes{0, 0, 0, 0, 0xEE, 0xEE}));
    }

    void checksumReply_data()
    {
        QTest::addColumn<Bytes>("reply");
        QTest::addColumn<bool>("ok");
        // The sum comes from the last two payload bytes, little-endian: 34 12 gives 0x1234. The
        // 3-byte length 56 00 00 gives 0x56.
        const Bytes good = refPacket(0x24, {0x04, 0x00, 0x00, 0x00, 0x20, 0x56, 0x00, 0x00, 0x99, 0x34, 0x12});
        QTest::newRow("good") << good << true;
        QTest::newRow("short") << Bytes(good.begin(), good.end() - 1) << false;
        QTest::newRow("wrong command") << refPacket(0x23, {0x04, 0, 0, 0, 0x20, 0x56, 0, 0, 0x99, 0x34, 0x12}) << false;
    }
    void checksumReply()
    {
        QFETCH(Bytes, reply);
        QFETCH(bool, ok);
        m_next = {refFrame(reply)};
        QVERIFY(m_link.send_flash_checksum_request(FLASH_TYPE_PARAM, 0x20000000, 0x56));
        uint8_t space = 0;
        uint32_t address = 0, length = 0;
        uint16_t sum = 0;
        QCOMPARE(m_link.get_flash_checksum_responds(space, address, length, sum, 20), ok);
        // None of these failures shows a box.
        QVERIFY(m_boxes.isEmpty());
        if (ok) {
            QCOMPARE(space, uint8_t(4));
            QCOMPARE(address, 0x20000000u);
            QCOMPARE(length, 0x56u);
            QCOMPARE(sum, uint16_t(0x1234));
        }
    }

    void deviceRequest_data()
    {
        QTest::addColumn<Bytes>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("debug");
        // Space 7, address 0x1000 and a 3-byte length of 0x400: 8 payload bytes, 15 bytes in all.
        const Bytes good = refPacket(0x30, {0x07, 0x00, 0x10, 0x00, 0x00, 0x00, 0x04, 0x00});
        QTest::newRow("good") << good << true << QStringList() << QStringList();
        QTest::newRow("wrong command") << refPacket(0x23, {0x07, 0x00, 0x10, 0x00, 0x00, 0x00, 0x04, 0x00}) << false
                                       << QStringList() << QStringList{"get_upload_responds::Data type not 0x30!\n"};
        QTest::newRow("short") << Bytes(good.begin(), good.end() - 2) << false
                               << QStringList{"Data length error,need 15 bytes,got 13 bytes"} << QStringList();
    }
    void deviceRequest()
    {
        QFETCH(Bytes, reply);
        QFETCH(bool, ok);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, debug);
        // No request is sent. getLRequest reads the device's own request straight from the ring
        // the frame was put into.
        m_link.port().transfer().ReceiveEvent(refFrame(reply));
        uint8_t space = 0;
        uint32_t address = 0, length = 0;
        QCOMPARE(m_link.getLRequest(space, address, length), ok);
        QCOMPARE(m_boxes, boxes);
        QCOMPARE(debugLines(), debug);
        if (ok) {
            QCOMPARE(space, uint8_t(7));
            QCOMPARE(address, 0x1000u);
            QCOMPARE(length, 0x400u);
        }
    }

    // Senders refuse a payload that cannot fit the transmit buffer.
    void oversizedWriteIsRefused()
    {
        const size_t before = m_service.sent.size();
        // A payload as large as the whole transmit buffer leaves no room for the header and
        // checksum.
        std::vector<uint8_t> data(CUSBConnect::TX_BUFFER_SIZE);
        QVERIFY(!m_link.send_download_data(FLASH_TYPE_PARAM, 0, data.data(), uint32_t(data.size())));
        // Fits the transmit buffer but not one SysEx message: refused by the framing.
        QVERIFY(!m_link.send_download_data(FLASH_TYPE_PARAM, 0, data.data(), 50000));
        // Neither refused call reaches the fake.
        QCOMPARE(m_service.sent.size(), before);
    }
};

// Unlike the other two test files, this one uses QTEST_MAIN, which creates an application object
// before the tests run.
QTEST_MAIN(TestPackets)
#include "tst_packets.moc"
