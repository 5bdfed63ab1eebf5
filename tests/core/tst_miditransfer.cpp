// Port transfer: the 7-bit framing of packets, decoding of replies out of the
// receive ring, the limits, and the port handle's open/closed behaviour.
#include "core/cmiditranfer.h"
#include "core/cusbport.h"
#include "fakemidi.h"

#include <QtTest>
#include <random>
#include <thread>

Q_DECLARE_METATYPE(Bytes)

namespace {
// Seeding the generator from the caller's value makes each length's data repeatable between runs.
// Each byte keeps the low 8 bits of one draw.
Bytes randomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto &x : b)
        x = uint8_t(rng());
    return b;
}
} // namespace

class TestMidiTransfer : public QObject
{
    Q_OBJECT

    FakeMidiService m_service;

private slots:
    // Installs the fake service for the whole run, so every transfer object and port handle made
    // in the slots below talks to it and not to real MIDI.
    void initTestCase() { setMidiService(&m_service); }
    void cleanupTestCase() { setMidiService(nullptr); }
    // Runs before each row. It resets what the fake recorded and its failure switches, so sent
    // counts, responders and failures never carry over from one row to the next.
    void init()
    {
        m_service.sent.clear();
        m_service.responder = nullptr;
        m_service.failCreate = false;
        m_service.failSend = false;
        // Two output names make index 0 and 1 valid for open, while 5 and 7 in the later rows fall
        // outside them.
        m_service.portNames = {"Dev A", "Dev B"};
    }

    // The framed bytes are an LSB-first bit stream cut into 7-bit groups between F0 and F7. For
    // 0x00, 0x59: the second group is bit 7 of 0x00 (0) plus the low six bits of 0x59 (0x19)
    // shifted up one, giving 0x32. Seven bytes fill exactly eight groups, and eight bytes need
    // ten, which puts the 0x80's top bit alone in the last group as 0x01.
    void framing_data()
    {
        QTest::addColumn<Bytes>("packet");
        QTest::addColumn<Bytes>("framed");
        QTest::newRow("empty") << Bytes{} << Bytes{0xF0, 0xF7};
        QTest::newRow("one byte") << Bytes{0xFF} << Bytes{0xF0, 0x7F, 0x01, 0xF7};
        QTest::newRow("identity query") << Bytes{0x00, 0x59, 0x11, 0x00, 0x00, 0x00, 0xFF}
                                        << Bytes{0xF0, 0x00, 0x32, 0x45, 0x00, 0x00, 0x00, 0x40, 0x7F, 0xF7};
        QTest::newRow("seven 0xFF") << Bytes(7, 0xFF)
                                    << Bytes{0xF0, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0xF7};
        QTest::newRow("eight bytes") << Bytes{0x01, 0, 0, 0, 0, 0, 0, 0x80}
                                     << Bytes{0xF0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0xF7};
    }
    void framing()
    {
        QFETCH(Bytes, packet);
        QFETCH(Bytes, framed);
        CMIDITranfer t;
        QVERIFY(t.open(0, 0));
        // write reports the caller's packet length, not the framed length, and hands the fake
        // exactly one message.
        QCOMPARE(t.write(packet.data(), unsigned(packet.size())), unsigned(packet.size()));
        QCOMPARE(m_service.sent.size(), size_t(1));
        QCOMPARE(m_service.sent[0], framed);
        QCOMPARE(refFrame(packet), framed); // the worked bytes agree with the reference codec

        // Decoding the same bytes gives the packet back.
        t.ReceiveEvent(framed);
        // The buffer is 8 bytes larger and filled with 0xCC, so the count that read returns, and
        // not the buffer size, shows where the packet ends.
        Bytes out(packet.size() + 8, 0xCC);
        QCOMPARE(t.read(out.data(), unsigned(packet.size() + 8), 10), unsigned(packet.size()));
        out.resize(packet.size());
        QCOMPARE(out, packet);
    }

    // Every length up to a little over a block, against the reference codec.
    void roundTripAllLengths()
    {
        CMIDITranfer t;
        QVERIFY(t.open(0, 0));
        for (size_t n : {size_t(0), size_t(1), size_t(6), size_t(7), size_t(8), size_t(13), size_t(14),
                         size_t(15), size_t(100), size_t(1024), size_t(1039)}) {
            const Bytes packet = randomBytes(n, unsigned(n) + 1);
            // The framed size is packedSize plus the F0 and F7 bytes. For example, 1039 bytes are
            // 8312 bits, which need 1188 groups, so the buffer is 1190 bytes.
            // prepare_sysex_out_buffer must fill it exactly.
            Bytes framed(CMIDITranfer::packedSize(uint32_t(n)) + 2);
            QCOMPARE(t.prepare_sysex_out_buffer(packet.data(), unsigned(n), framed.data(), unsigned(framed.size())),
                     unsigned(framed.size()));
            QCOMPARE(framed, refFrame(packet));
            QCOMPARE(refUnframe(framed), packet);
            t.ReceiveEvent(framed);
            Bytes out(n + 1);
            // One spare byte of room checks that read stops at the F7 and does not pad past the
            // packet.
            QCOMPARE(t.read(out.data(), unsigned(n + 1), 5), unsigned(n));
            out.resize(n);
            QCOMPARE(out, packet);
        }
    }

    void framingRefusesSmallOutput()
    {
        CMIDITranfer t;
        const Bytes packet = randomBytes(7, 3);
        // 7 bytes frame to 10 (8 groups plus F0 and F7). The 4 extra 0xEE bytes catch any write
        // past the stated room.
        Bytes out(10 + 4, 0xEE);
        // No open output port: nothing is framed, as for a send.
        QCOMPARE(t.prepare_sysex_out_buffer(packet.data(), 7, out.data(), 10), 0u);
        QCOMPARE(out, Bytes(14, 0xEE));
        QVERIFY(t.open(0, 0));
        // With the port open, a room of 9 is one byte short, so the call refuses the whole frame
        // and writes no partial one.
        QCOMPARE(t.prepare_sysex_out_buffer(packet.data(), 7, out.data(), 9), 0u);
        QCOMPARE(out, Bytes(14, 0xEE)); // nothing written
        QCOMPARE(t.prepare_sysex_out_buffer(packet.data(), 7, out.data(), 10), 10u);
        // Exactly 10 bytes are written, and the byte right after them keeps its 0xEE.
        QCOMPARE(out[10], uint8_t(0xEE));
    }

    void junkBeforeReplyIsDropped()
    {
        CMIDITranfer t;
        const Bytes packet{0x00, 0x59, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF};
        // A clock byte, a note-on and active sensing arrive before the F0. read must skip them and
        // return only the decoded reply.
        t.ReceiveEvent({0xF8});
        t.ReceiveEvent({0x90, 0x40, 0x7F});
        t.ReceiveEvent({0xFE});
        t.ReceiveEvent(refFrame(packet));
        Bytes out(8);
        QCOMPARE(t.read(out.data(), 8, 10), 8u);
        QCOMPARE(out, packet);
    }

    // The rest of an over-long reply and anything behind it go with the ring.
    void overLongReplyIsCut()
    {
        CMIDITranfer t;
        const Bytes packet = randomBytes(40, 9);
        t.ReceiveEvent(refFrame(packet));
        t.ReceiveEvent(refFrame({1, 2, 3}));
        Bytes out(16 + 4, 0xEE);
        // Only 16 of the 40 decoded bytes fit. read returns 16, leaves the 4 guard bytes alone,
        // and throws away the rest of this frame and the whole second frame.
        QCOMPARE(t.read(out.data(), 16, 10), 16u);
        QCOMPARE(Bytes(out.begin(), out.begin() + 16), Bytes(packet.begin(), packet.begin() + 16));
        QCOMPARE(Bytes(out.begin() + 16, out.end()), Bytes(4, 0xEE));
        QCOMPARE(t.ring().length(), 0u);
        QVERIFY(t.isIdle());
    }

    void zeroPollsReturnsAtOnceAndEmptiesRing()
    {
        CMIDITranfer t;
        t.ReceiveEvent(refFrame({1, 2, 3, 4}));
        Bytes out(8, 0xEE);
        // With zero polls, read returns 0 without touching the buffer, but still empties the ring
        // of the waiting reply.
        QCOMPARE(t.read(out.data(), 8, 0), 0u);
        QCOMPARE(t.ring().length(), 0u);
        QCOMPARE(out, Bytes(8, 0xEE));
    }

    // Every poll waits its millisecond, so R polls last at least R ms (a
    // lower bound on a busy wait, not a speed goal).
    void noReplyTimesOut_data()
    {
        QTest::addColumn<unsigned>("polls");
        QTest::newRow("one poll") << 1u;
        QTest::newRow("twenty polls") << 20u;
        QTest::newRow("check-connect time-out") << 50u;
    }
    void noReplyTimesOut()
    {
        QFETCH(unsigned, polls);
        CMIDITranfer t;
        Bytes out(8);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(t.read(out.data(), 8, polls), 0u);
        // The elapsed time is printed on failure, so a short wait shows by how much it missed.
        QVERIFY2(clock.elapsed() >= qint64(polls), qPrintable(QString::number(clock.elapsed())));
        QVERIFY(t.isIdle());
    }

    // The input thread delivers the reply in two pieces; the GUI thread keeps
    // polling until the F7.
    void replySplitAcrossPolls()
    {
        CMIDITranfer t;
        const Bytes packet = randomBytes(50, 11);
        const Bytes framed = refFrame(packet);
        const Bytes first(framed.begin(), framed.begin() + 20);
        const Bytes second(framed.begin() + 20, framed.end());
        t.ReceiveEvent(first);
        // The second piece goes through midi_in_callback with the transfer as user data, the same
        // entry a real input thread uses, 15 ms after read has started polling.
        std::thread late([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            std::vector<unsigned char> msg(second.begin(), second.end());
            midi_in_callback(0, &msg, &t);
        });
        Bytes out(64);
        // 2000 polls are only an upper bound. read returns once the F7 of the 60-byte frame (50
        // bytes pack to 58 groups) has come in.
        const unsigned got = t.read(out.data(), 64, 2000);
        late.join();
        QCOMPARE(got, 50u);
        out.resize(50);
        QCOMPARE(out, packet);
    }

    void rawMode()
    {
        CMIDITranfer t;
        QVERIFY(t.open(0, 0));
        // With 8-bit packing off, bytes travel unpacked between F0 and F7 in both directions.
        t.set_sysex_8_bit_valid(0);
        const Bytes packet{0x00, 0x59, 0x11, 0x00, 0x00, 0x00, 0xFF};
        QCOMPARE(t.write(packet.data(), 7), 7u);
        QCOMPARE(m_service.sent.back(), (Bytes{0xF0, 0x00, 0x59, 0x11, 0x00, 0x00, 0x00, 0xFF, 0xF7}));
        t.ReceiveEvent({0xF0, 1, 2, 3, 0xF7});
        Bytes out(2);
        // The raw reply holds 3 bytes, but room for 2 makes read return 2 and copy only the first
        // two.
        QCOMPARE(t.read(out.data(), 2, 5), 2u);
        QCOMPARE(out, (Bytes{1, 2}));
    }

    void limits()
    {
        CMIDITranfer t;
        QVERIFY(t.open(0, 0));
        // A packet of MAX_PACKED_PACKET bytes frames to exactly STAGING_SIZE bytes, the largest
        // message that is sent.
        Bytes big(CMIDITranfer::MAX_PACKED_PACKET, 0x5A);
        QCOMPARE(t.write(big.data(), unsigned(big.size())), unsigned(big.size()));
        QCOMPARE(m_service.sent.back().size(), size_t(CMIDITranfer::STAGING_SIZE));
        big.push_back(0);
        const size_t before = m_service.sent.size();
        // One byte more is refused as a whole: write returns 0, the fake records no new message
        // and lastError is set.
        QCOMPARE(t.write(big.data(), unsigned(big.size())), 0u);
        QCOMPARE(m_service.sent.size(), before);
        QVERIFY(!t.lastError().empty());

        // write_sysex takes bytes that are already framed, so its limit is STAGING_SIZE itself:
        // one byte over is refused, while exactly STAGING_SIZE is sent whole.
        Bytes raw(CMIDITranfer::STAGING_SIZE + 1, 0x01);
        QCOMPARE(t.write_sysex(raw.data(), unsigned(raw.size())), 0u);
        QCOMPARE(t.write_sysex(raw.data(), CMIDITranfer::STAGING_SIZE), CMIDITranfer::STAGING_SIZE);
    }

    void sendErrorIsReportedNotThrown()
    {
        CMIDITranfer t;
        QVERIFY(t.open(0, 0));
        // The fake then fails every send. write must turn that into a return of 0 with the fake's
        // text in lastError, and nothing may escape the call.
        m_service.failSend = true;
        const Bytes packet(7, 1);
        QCOMPARE(t.write(packet.data(), 7), 0u);
        QCOMPARE(QString::fromStdString(t.lastError()), QString("send failed"));
    }

    void openFailuresAreSoft()
    {
        CMIDITranfer t;
        // Only indices 0 and 1 exist, so output 5 fails and neither side is left open.
        QVERIFY(!t.open(5, 0)); // no such output
        QVERIFY(!t.isOutOpen());
        QVERIFY(!t.isInOpen());
        // The output opens, but the missing input makes open close the output again, so a
        // half-open transfer never remains and write then sends nothing.
        QVERIFY(!t.open(0, 7)); // output fine, no such input: both closed again
        QVERIFY(!t.isOutOpen());
        QVERIFY(!t.isInOpen());
        const Bytes packet(7, 1);
        QCOMPARE(t.write(packet.data(), 7), 0u);

        // With client creation failing, open fails on a fresh transfer and reports the service as
        // missing.
        m_service.failCreate = true;
        CMIDITranfer u;
        QVERIFY(!u.open(0, 0));
        QCOMPARE(QString::fromStdString(u.lastError()), QString("no MIDI service"));
    }

    void reopenClearsRingAndKeepsClients()
    {
        CMIDITranfer t;
        // Later asserts measure against this, since other rows may already have created input
        // clients.
        const int inBefore = m_service.createdIn;
        QVERIFY(t.open(0, 0));
        t.ReceiveEvent({0xF0, 1, 2, 0xF7});
        // Reopening on other ports must drop the 4 bytes left from the first input. Across both
        // opens the fake sees one more input client created and open counts of one on each side.
        QVERIFY(t.open(1, 1));
        QCOMPARE(t.ring().length(), 0u);
        QCOMPARE(m_service.createdIn, inBefore + 1);
        QCOMPARE(m_service.openedOut, 1);
        QCOMPARE(m_service.openedIn, 1);
        // The callback follows the reopened input.
        m_service.deliver({0xF0, 0x05, 0xF7});
        QCOMPARE(t.ring().length(), 3u);
        t.close();
        m_service.deliver({0xF0, 0x05, 0xF7});
        QCOMPARE(t.ring().length(), 3u); // no callback after close
    }

    void monitorDrain()
    {
        CMIDITranfer t;
        // 600 unframed bytes go straight into the ring. readMidi hands them to the monitor in
        // chunks of at most the given room: 520 now, leaving 80.
        t.ReceiveEvent(Bytes(600, 0x11));
        Bytes out(520);
        QCOMPARE(t.readMidi(out.data(), 520), 520u);
        QCOMPARE(t.ring().length(), 80u);
        // Switching to raw mode also clears the ring, so the 80 left-over bytes are gone.
        t.set_sysex_8_bit_valid(0); // clears
        t.ReceiveEvent(Bytes(10, 0x22));
        // In raw mode readMidi returns nothing and still discards what arrived, so the ring cannot
        // fill up.
        QCOMPARE(t.readMidi(out.data(), 520), 0u); // raw mode drops
        QCOMPARE(t.ring().length(), 0u);
    }

    void portHandle()
    {
        // A new handle starts closed. Write, Read and set_transfer_mode all fail, and none of them
        // changes its out-parameters or the ring.
        CUSBPort port;
        QCOMPARE(port.mode(), USB_MODE_CLOSED);
        Bytes buf(8, 0xEE);
        unsigned written = 77, got = 77;
        const Bytes packet(7, 3);
        QVERIFY(!port.Write(packet.data(), 7, written, true));
        QCOMPARE(written, 77u);
        QVERIFY(m_service.sent.empty());
        port.transfer().ReceiveEvent({0xF0, 1, 2, 0xF7});
        QVERIFY(!port.Read(buf.data(), 8, got, 5));
        QCOMPARE(port.transfer().ring().length(), 4u); // untouched
        QVERIFY(!port.set_transfer_mode(USB_MODE_SYSEX_RAW));

        // The packed first argument opens one output and no input in the fake, and the handle
        // takes the requested 8-bit mode with an empty ring.
        QVERIFY(port.open((1u << 16) | 0u, USB_MODE_SYSEX_8BIT));
        QCOMPARE(m_service.openedOut, 1);
        QCOMPARE(m_service.openedIn, 0);
        QCOMPARE(port.mode(), USB_MODE_SYSEX_8BIT);
        QCOMPARE(port.transfer().ring().length(), 0u);
        // Clear-first drops stale input before the request leaves.
        port.transfer().ReceiveEvent(refFrame({9, 9, 9}));
        QVERIFY(port.Write(packet.data(), 7, written, true));
        QCOMPARE(written, 7u);
        // No responder is set, so after the stale frame was dropped nothing arrives: three polls
        // give false with got at 0.
        QVERIFY(!port.Read(buf.data(), 8, got, 3));
        QCOMPARE(got, 0u);

        // Closed is not accepted as a transfer mode. Raw mode is, and it turns 8-bit packing off
        // in the transfer.
        QVERIFY(!port.set_transfer_mode(USB_MODE_CLOSED));
        QVERIFY(port.set_transfer_mode(USB_MODE_SYSEX_RAW));
        QCOMPARE(port.transfer().packedMode(), 0);

        // A failed open leaves the handle in the mode it already had and records the reason in
        // lastError.
        QVERIFY(!port.open((9u << 16) | 0u, USB_MODE_SYSEX_8BIT));
        QCOMPARE(port.mode(), USB_MODE_SYSEX_RAW); // left as it was
        QVERIFY(!port.lastError().empty());
        port.close();
        QCOMPARE(port.mode(), USB_MODE_CLOSED);
    }
};

QTEST_APPLESS_MAIN(TestMidiTransfer)
#include "tst_miditransfer.moc"
