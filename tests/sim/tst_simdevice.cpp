// The simulator's own behaviour, driven through raw MIDI clients of the
// virtual service (no product link code involved).

#include "support/simcodec.h"
#include "support/simdevice.h"
#include "support/virtualmidiservice.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <mutex>
#include <thread>

using namespace SimCodec;

// Tests the simulated MIDI device and its virtual MIDI service from the host side, with no product
// link code involved. A Host wraps a raw in/out client pair, sends framed packets built with the
// SimCodec helpers, and collects every reply under a mutex, because replies may arrive on the
// device's delivery thread. Each test builds its own VirtualMidiService, then a SimDevice, then a
// Host, so the ports exist before the host opens them by index. Assertions check both what arrives
// on the wire and the device's logs, memory and state. SimFault is registered as a metatype so it
// can be a QTest data column.
Q_DECLARE_METATYPE(SimFault)

namespace {

// Turns spaced hex text such as "F0 01 F7" into bytes; the spaces are stripped first so test
// literals can be grouped by byte.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A host-side port pair that keeps every message it receives.
class Host
{
public:
    // Opens input port `in` and output port `out` by their index in the service's lists. The
    // callback gets this as user data, so the Host must stay at one address while its ports live.
    Host(VirtualMidiService &midi, unsigned in, unsigned out)
    {
        m_in = midi.createIn("test in", 100);
        m_out = midi.createOut("test out");
        m_in->openPort(in, "in");
        m_in->setCallback(&Host::callback, this);
        m_out->openPort(out, "out");
    }
    // Takes the device's current indices, which shift when other devices are unplugged (see
    // portIndicesShiftOnUnplug), so a Host built before a replug stays on the old ports.
    explicit Host(VirtualMidiService &midi, const SimDevice &dev)
        : Host(midi, unsigned(dev.inputIndex()), unsigned(dev.outputIndex()))
    {
    }

    // send wraps a packet in SysEx framing; sendRaw passes bytes exactly as given, for hand-made
    // or malformed wire data.
    void send(const QByteArray &packet) { sendRaw(frame(packet)); }
    void sendRaw(const QByteArray &bytes)
    {
        m_out->sendMessage(reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()));
    }
    // Returns a copy taken under the lock, so the test can inspect it while the callback keeps
    // appending from another thread.
    QList<QByteArray> messages() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }
    QList<std::thread::id> threads() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }
    // Empties both lists together so their indices stay aligned.
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.clear();
        m_threads.clear();
    }
    // The one reply expected, decoded back to a packet.
    QByteArray reply() const
    {
        // Returns a placeholder such as "<0 messages>" instead of failing, so a QCOMPARE against
        // the expected packet prints what actually arrived.
        const auto m = messages();
        if (m.size() != 1)
            return QByteArray("<" + QByteArray::number(m.size()) + " messages>");
        QByteArray packet;
        return unframe(m.front(), &packet) ? packet : QByteArray("<bad framing>");
    }
    MidiIn &in() { return *m_in; }
    MidiOut &out() { return *m_out; }

private:
    // Runs on whatever thread the service delivers on: the sender's in synchronous mode, a worker
    // when the device is threaded. Both lists are appended under one lock so entry i of each
    // belongs to the same message.
    static void callback(double, std::vector<unsigned char> *message, void *user)
    {
        auto *self = static_cast<Host *>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_messages.append(QByteArray(reinterpret_cast<const char *>(message->data()), qsizetype(message->size())));
        self->m_threads.append(std::this_thread::get_id());
    }

    std::unique_ptr<MidiIn> m_in;
    std::unique_ptr<MidiOut> m_out;
    // mutable so the const readers messages() and threads() can lock it.
    mutable std::mutex m_mutex;
    QList<QByteArray> m_messages;
    // Delivering thread per message, at the same index as m_messages; threadedDelivery compares it
    // with the test thread.
    QList<std::thread::id> m_threads;
};

// Builds the shared memory-command body: one space byte, a 4-byte little-endian address, a 3-byte
// little-endian length, then data. For space 5, address 0xFF and length 5 this gives 05 FF 00 00
// 00 05 00 00, the prefix seen in the read reply below.
QByteArray memoryPayload(int space, quint32 address, quint32 n, const QByteArray &data = {})
{
    QByteArray p;
    p.append(char(space));
    putLE(p, address, 4);
    putLE(p, n, 3);
    p.append(data);
    return p;
}

// The length field is the data size, so the declared length matches the data unless built by hand,
// as in the "data length" row.
QByteArray writePacket(int space, quint32 address, const QByteArray &data)
{
    return packet(CmdWrite, memoryPayload(space, address, quint32(data.size()), data));
}

// A read request carries the length but no data; the reply repeats the same fields and appends the
// data.
QByteArray readPacket(int space, quint32 address, quint32 n)
{
    return packet(CmdRead, memoryPayload(space, address, n));
}

// Erase carries only space and address, with no length field.
QByteArray erasePacket(int space, quint32 address)
{
    QByteArray p;
    p.append(char(space));
    putLE(p, address, 4);
    return packet(CmdErase, p);
}

// Both acknowledgements have a one-byte payload, 00 for success and 01 for refusal. The last byte
// is 0xFF minus the payload byte sum, hence FF and FE.
const QByteArray kAck0 = hex("00 59 00 01 00 00 00 FF");
const QByteArray kAck1 = hex("00 59 00 01 00 00 01 FE");

} // namespace

// Each slot builds its own service and device, so no state carries between tests; each _data slot
// feeds its matching test row by row.
class TestSimDevice : public QObject
{
    Q_OBJECT

private slots:
    void codecFraming_data();
    void codecFraming();
    void codecRefusesMalformed_data();
    void codecRefusesMalformed();
    void identityReply();
    void writeAcknowledgedAndReadEchoed();
    void malformedRequestIsNotAnswered_data();
    void malformedRequestIsNotAnswered();
    void commitAndPowerCycle();
    void eraseAndOverwriteFlag_data();
    void eraseAndOverwriteFlag();
    void storeCommandsFillNameTables();
    void refreshDoesNotTouchDsNames();
    void selectPreset();
    void familyWriteAndReadHooks();
    void presetNameTableFollowsRecords();
    void portIndicesShiftOnUnplug();
    void replugGivesNewPorts();
    void threadedDelivery();
    void faultsShapeTheReply_data();
    void faultsShapeTheReply();
    void faultMatchingByCommandAndNth();
    void silenceAndNakDoNotApply();
    void unplugFault();
    void serviceThrows_data();
    void serviceThrows();
    void logHelpers();
    void clientsBehaveLikeRtMidi();
    void clientOutlivesTheDevice();
};

// The rows show the packing: packet bits are laid out in 7-bit groups, least significant first.
// One byte needs two groups (FF becomes 7F 01), seven bytes exactly eight, and eight bytes ten,
// the last group holding only bit 63 (80 becomes 01).
void TestSimDevice::codecFraming_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QByteArray>("wire");
    QTest::newRow("identity query") << hex("00 59 11 00 00 00 FF") << hex("F0 00 32 45 00 00 00 40 7F F7");
    QTest::newRow("empty") << QByteArray() << hex("F0 F7");
    QTest::newRow("one byte") << hex("FF") << hex("F0 7F 01 F7");
    QTest::newRow("seven bytes") << hex("FF FF FF FF FF FF FF") << hex("F0 7F 7F 7F 7F 7F 7F 7F 7F F7");
    QTest::newRow("eight bytes") << hex("01 00 00 00 00 00 00 80") << hex("F0 01 00 00 00 00 00 00 00 00 01 F7");
}

void TestSimDevice::codecFraming()
{
    QFETCH(QByteArray, packet);
    QFETCH(QByteArray, wire);
    // Compares hex text so a mismatch prints readable bytes.
    QCOMPARE(frame(packet).toHex(' '), wire.toHex(' '));
    QByteArray back;
    QString error;
    // Round trip: unframing the expected wire must give back the packet, and error carries the
    // reason for any refusal.
    QVERIFY2(unframe(wire, &back, &error), qPrintable(error));
    QCOMPARE(back, packet);
}

// The rows mirror the packing rules. A frame must start with F0 and end with F7, and every inner
// byte must be below 0x80. A lone group has only 7 bits, so it cannot carry a byte. Fill bits left
// after the last whole byte must be zero, but 7F 7F holds one byte plus six set fill bits.
void TestSimDevice::codecRefusesMalformed_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::newRow("no F0") << hex("00 32 45 F7");
    QTest::newRow("no F7") << hex("F0 00 32 45");
    QTest::newRow("high bit inside") << hex("F0 80 01 F7");
    QTest::newRow("one group carries no byte") << hex("F0 01 F7");
    QTest::newRow("fill bits set") << hex("F0 7F 7F F7");
}

void TestSimDevice::codecRefusesMalformed()
{
    QFETCH(QByteArray, wire);
    QByteArray out;
    QVERIFY(!unframe(wire, &out));
}

void TestSimDevice::identityReply()
{
    VirtualMidiService midi;
    SimDevice dev(midi, QStringLiteral("DE300_55"));
    Host host(midi, dev);
    host.sendRaw(hex("F0 00 32 45 00 00 00 40 7F F7"));
    // The payload is the 8-character name, 8 zero bytes and 11 more zero bytes, 27 bytes in all,
    // matching the 0x1B at index 3. Its checksum is 0xFF minus the byte sum modulo 256, and only
    // the name bytes are nonzero.
    const QByteArray expected = hex("00 59 11 1B 00 00") + QByteArray("DE300_55") + QByteArray(8, '\0')
        + QByteArray(11, '\0') + QByteArray(1, char(0xFF - ('D' + 'E' + '3' + '0' + '0' + '_' + '5' + '5') % 256));
    QCOMPARE(host.reply().toHex(' '), expected.toHex(' '));
    QCOMPARE(dev.operations(), QStringList{QStringLiteral("identity")});

    // Raw identity bytes are passed through as given.
    host.clear();
    // setIdentity replaces the 16-byte name field verbatim, including bytes after a NUL; that
    // field starts at offset 6, after the 6-byte header.
    dev.setIdentity(QByteArray("NoUnderscore\0\0\0\x01", 16));
    host.send(hex("00 59 11 00 00 00 FF"));
    QCOMPARE(host.reply().mid(6, 16), QByteArray("NoUnderscore\0\0\0\x01", 16));
}

void TestSimDevice::writeAcknowledgedAndReadEchoed()
{
    VirtualMidiService midi;
    SimDevice dev(midi);
    Host host(midi, dev);

    // The worked write of one byte 0x05 at 4:0x10000003.
    host.send(hex("00 59 22 09 00 00 04 03 00 00 10 01 00 00 05") + QByteArray(1, char(0xFF - 0x1D)));
    QCOMPARE(host.reply(), kAck0);
    QCOMPARE(dev.memory(4, 0x10000003, 1), hex("05"));

    host.clear();
    host.send(writePacket(5, 0x00000100, hex("11 22 33")));
    QCOMPARE(host.reply(), kAck0);

    host.clear();
    // Five bytes from 0xFF span one unwritten byte, the three written at 0x100 and one more
    // unwritten byte.
    host.send(readPacket(5, 0x000000FF, 5));
    // Unwritten bytes of space 5 read as erased flash.
    const QByteArray payload = hex("05 FF 00 00 00 05 00 00 FF 11 22 33 FF");
    QCOMPARE(host.reply().toHex(' '), packet(CmdRead, payload).toHex(' '));
    // 6 header bytes, 8 bytes of space, address and length, 5 data bytes and the checksum make 20.
    QCOMPARE(host.reply().size(), 5 + 15);

    host.clear();
    host.send(readPacket(4, 0x30000000, 2)); // unwritten space-4 memory reads as zeros
    // Data in a read reply starts at offset 14: the 6-byte header plus the 8-byte memory prefix.
    QCOMPARE(host.reply().mid(14, 2), hex("00 00"));

    // Four requests, two writes then two reads, logged in arrival order with their decoded fields.
    const QList<SimRequest> log = dev.requests();
    QCOMPARE(log.size(), 4);
    QCOMPARE(log[0].space, 4);
    QCOMPARE(log[0].address, 0x10000003u);
    QCOMPARE(log[0].data, hex("05"));
    QCOMPARE(log[2].toString(), QStringLiteral("read 5:000000FF len 5"));
    QVERIFY(dev.protocolErrors().isEmpty());
}

// Each row breaks one rule and names a fragment the logged protocol error must contain. badSum
// bumps the checksum, badHead changes the second byte, badLength raises the declared length at
// index 3, and shortData declares 3 data bytes but carries one.
void TestSimDevice::malformedRequestIsNotAnswered_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QString>("error");
    const QByteArray goodWrite = writePacket(4, 0x10000000, hex("01"));
    QByteArray badSum = goodWrite;
    badSum[badSum.size() - 1] = char(badSum.back() + 1);
    QByteArray badHead = goodWrite;
    badHead[1] = 0x58;
    QByteArray badLength = goodWrite;
    badLength[3] = char(badLength[3] + 1);
    QByteArray shortData = packet(CmdWrite, memoryPayload(4, 0x10000000, 3, hex("01")));
    QTest::newRow("checksum") << frame(badSum) << QStringLiteral("checksum");
    QTest::newRow("head") << frame(badHead) << QStringLiteral("head");
    QTest::newRow("payload length") << frame(badLength) << QStringLiteral("declared payload");
    QTest::newRow("data length") << frame(shortData) << QStringLiteral("data length");
    QTest::newRow("framing") << hex("F0 01 F7") << QStringLiteral("groups");
    QTest::newRow("unknown command") << frame(packet(0x55, {})) << QStringLiteral("unknown command");
}

void TestSimDevice::malformedRequestIsNotAnswered()
{
    QFETCH(QByteArray, wire);
    QFETCH(QString, error);
    VirtualMidiService midi;
    SimDevice dev(midi);
    Host host(midi, dev);
    const QByteArray before = dev.editBuffer();
    host.sendRaw(wire);
    // A rejected request gets no reply at all. It is logged once as a protocol error, leaves no
    // valid last request and leaves the edit buffer unchanged.
    QVERIFY(host.messages().isEmpty());
    QCOMPARE(dev.protocolErrors().size(), 1);
    QVERIFY2(dev.protocolErrors().front().contains(error), qPrintable(dev.protocolErrors().front()));
    QVERIFY(!dev.lastRequest().valid());
    QCOMPARE(dev.editBuffer(), before);
}

void TestSimDevice::commitAndPowerCycle()
{
    VirtualMidiService midi;
    SimDevice dev(midi);
    Host host(midi, dev);
    const QByteArray original = dev.presetRecord(2);
    const QByteArray changed(448, char(0x5A));
    // Preset records in space 4 are 448 bytes each, so record 2 starts at 896.
    const quint32 at2 = quint32(2 * 448);

    // Written but not committed: lost on power cycle.
    host.send(writePacket(4, at2, changed));
    QCOMPARE(host.reply(), kAck0);
    QCOMPARE(dev.presetRecord(2), changed);
    // After powerCycle, record 2 holds its original content again, so the uncommitted write is
    // gone.
    dev.powerCycle();
    QCOMPARE(dev.presetRecord(2), original);

    // Written and committed: kept.
    host.clear();
    host.send(writePacket(4, at2, changed));
    // This is a zero-length write to 4:F0000000, with checksum 0xFF − (0x04 + 0xF0) = 0x0B. The
    // write and the commit are each acknowledged, hence two messages.
    host.send(hex("00 59 22 08 00 00 04 00 00 00 F0 00 00 00 0B"));
    QCOMPARE(host.messages().size(), 2);
    QCOMPARE(dev.committedPresetTable().mid(int(at2), 448), changed);
    dev.powerCycle();
    QCOMPARE(dev.presetRecord(2), changed);
    QCOMPARE(dev.commits().size(), 1);
    QCOMPARE(dev.commits().front().toString(), QStringLiteral("commit 4:F0000000"));
}

// Rows with eraseOnly true expect a write over existing content to be flagged as an overwrite;
// rows with false expect no flag.
void TestSimDevice::eraseAndOverwriteFlag_data()
{
    QTest::addColumn<int>("space");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<bool>("eraseOnly");
    QTest::newRow("factory amp/IR image") << 5 << 0x70000000u << true;
    QTest::newRow("drum sounds") << 6 << 0x20001000u << true;
    QTest::newRow("game ROM") << 7 << 0x00000000u << true;
    QTest::newRow("drum patterns") << 6 << 0x00000000u << false;
    QTest::newRow("upload buffer") << 5 << 0x00000000u << false;
    QTest::newRow("preset table") << 4 << 0x00000000u << false;
}

void TestSimDevice::eraseAndOverwriteFlag()
{
    QFETCH(int, space);
    QFETCH(quint32, address);
    QFETCH(bool, eraseOnly);
    VirtualMidiService midi;
    SimDevice dev(midi);
    Host host(midi, dev);

    // Factory content is there until erased: writing over it is flagged.
    host.send(writePacket(space, address + 16, hex("01 02")));
    // Writes 16 bytes into the region, inside the sector erased next.
    QCOMPARE(dev.lastRequest().overwrite, eraseOnly);

    host.clear();
    host.send(erasePacket(space, address));
    QCOMPARE(host.reply(), kAck0);
    // An erase fills the 4096 bytes from the given address with 0xFF.
    QCOMPARE(dev.memory(space, address, 4096), QByteArray(4096, char(0xFF)));
    QCOMPARE(dev.memory(space, address + 4096, 1) == hex("FF") && space == 4, false); // only one sector

    host.send(writePacket(space, address + 16, hex("03 04")));
    QVERIFY(!dev.lastRequest().overwrite);
    host.send(writePacket(space, address + 18, hex("05"))); // next to it: still erased
    QVERIFY(!dev.lastRequest().overwrite);
    host.send(writePacket(space, address + 17, hex("06"))); // over a byte just written
    QCOMPARE(dev.lastRequest().overwrite, eraseOnly);
    // The flagged write at 17 still lands, replacing 04 with 06; the flag does not block the
    // write.
    QCOMPARE(dev.memory(space, address + 16, 3), hex("03 06 05"));
    // eraseOnly rows flag two writes: the one before the erase and the one at 17.
    QCOMPARE(dev.overwrites().size(), eraseOnly ? 2 : 0);
}

void TestSimDevice::storeCommandsFillNameTables()
{
    VirtualMidiService midi;
    SimDevice dev(midi);
    Host host(midi, dev);
    // Builds a zeroed image with the tag at offset 0 and the name from offset 4.
    auto image = [](const char *tag, const char *name, int size) {
        QByteArray b(size, '\0');
        b.replace(0, int(strlen(tag)), tag);
        b.replace(4, int(strlen(name)), name);
        return b;
    };

    struct Case
    {
        quint32 command;
        SimDevice::NameTable table;
        int slot;
        const char *name;
    };
    // The store address carries the slot in its low byte and the table in the next byte, so 0x227
    // is table 2, slot 0x27 = 39.
    const Case cases[] = {
        {0xF0000003u, SimDevice::NameTable::Amp, 3, "Plexi 68"},
        {0xF0000105u, SimDevice::NameTable::Ir, 5, "Greenback"},
        {0xF0000227u, SimDevice::NameTable::Ds, 39, "Fuzz Face"},
    };
    // Default names are the table's label plus a 1-based number, so slot s − 1 reads as the label
    // followed by s.
    for (const Case &c : cases) {
        host.clear();
        // Each store first writes an image to the 5:0 buffer, then a one-byte write to the store
        // address names the slot from it; both are acknowledged.
        host.send(writePacket(5, 0x00000000, image("AM2", c.name, 60)));
        host.send(writePacket(5, c.command, hex("00")));
        QCOMPARE(host.messages().size(), 2);
        QByteArray packet;
        QVERIFY(unframe(host.messages()[1], &packet));
        QCOMPARE(packet, kAck0);
        QCOMPARE(dev.slotName(c.table, c.slot), QString::fromLatin1(c.name));
        // The neighbours keep their names.
        QCOMPARE(dev.slotName(c.table, c.slot - 1), QStringLiteral("%1 %2")
                     .arg(c.table == SimDevice::NameTable::Amp ? "Amp" : c.table == SimDevice::NameTable::Ir ? "IR" : "DS")
                     .arg(c.slot));
    }

    // A store with a commit packet takes the name from its own buffer.
    host.clear();
    host.send(writePacket(5, 0x20000000, image("AM2", "From B", 60)));
    // A zero-length write to 0xF0000201 stores into table 2, slot 1, with the name read from the
    // buffer at 5:0x20000000.
    host.send(packet(CmdWrite, memoryPayload(5, 0xF0000201u, 0)));
    QCOMPARE(dev.slotName(SimDevice::NameTable::Ds, 1), QStringLiteral("From B"));

    // A 14-byte name field without NUL reads as its first 13 bytes.
    host.send(writePacket(5, 0x00000000, image("AM2", "ABCDEFGHIJKLMN", 60)));
    host.send(writePacket(5, 0xF0000000u, hex("00")));
    QCOMPARE(dev.slotName(SimDevice::NameTable::Amp, 0), QStringLiteral("ABCDEFGHIJKLM"));

    // Slots beyond the table are refused.
    host.clear();
    // Slot 120 lies beyond the table, so the reply is the refusal kAck1.
    host.send(writePacket(5, 0xF0000000u + 120, hex("00")));
    QCOMPARE(host.reply(), kAck1);
}

void TestSimDevice::refreshDoesNotTouchDsNames()
{
    VirtualMidiService midi;
    SimDevice dev(midi);
    Host host(midi, dev);
    // Writing 03 to 5:A0000000 is recorded as refresh kind 3, while the DS name table read back
    // afterwards still holds its defaults.
    host.send(writePacket(5, 0xA0000000u, hex("03")));
    QCOMPARE(host.reply(), kAck0);
    QCOMPARE(dev.lastRefreshKind(), quint8(3));
    host.clear();
    host.send(readPacket(5, 0xA0000000u, 28));
    const QByteArray data = host.reply().mid(14, 28);
    // Names sit in 14-byte NUL-padded entries, so 28 bytes are exactly the first two.
    QCOMPARE(data, QByteArray("DS 1").append(QByteArray(10, '\0')) + QByteArray("DS 2").append(QByteArray(10, '\0')));
}

void TestSimDevice::familyWriteAndReadHooks()
{
    VirtualMidiService midi;
    SimProfile profile = SimProfile::generic();
    QList<quint32> hooked;
    // Every write reaches the hook first, as the hooked list shows. Returning 1 ends handling with
    // the refusal reply and stores nothing; -1 leaves the request to the generic write.
    profile.onWrite = [&](SimDevice &, int space, quint32 address, const QByteArray &) {
        hooked.append(address);
        return space == 4 && address == 0x70100000u ? 1 : -1; // refuse this one, leave the rest
    };
    // Returning true supplies the read data; false falls back to the device memory.
    profile.onRead = [](SimDevice &, int space, quint32 address, quint32, QByteArray &data) {
        if (space != 4 || address != 0x70100000u)
            return false;
        data = hex("AB"); // shorter than asked: padded with zeros
        return true;
    };
    SimDevice dev(midi, QStringLiteral("DE300_55"), profile);
    Host host(midi, dev);

    host.send(writePacket(4, 0x70100000u, hex("01")));
    QCOMPARE(host.reply(), kAck1);
    QCOMPARE(dev.memory(4, 0x70100000u, 1), hex("00")); // the hook answered: nothing written
    host.clear();
    host.send(writePacket(4, 0x10000000u, hex("07")));
    QCOMPARE(host.reply(), kAck0);
    QCOMPARE(dev.memory(4, 0x10000000u, 1), hex("07")); // left to the generic write
    QCOMPARE(hooked, (QList<quint32>{0x70100000u, 0x10000000u}));

    host.clear();
    host.send(readPacket(4, 0x70100000u, 3));
    QCOMPARE(host.reply().mid(14, 3), hex("AB 00 00"));
    host.clear();
    host.send(readPacket(4, 0x10000000u, 1));
    QCOMPARE(host.reply().mid(14, 1), hex("07"));
}

void TestSimDevice::selectPreset()
{
    VirtualMidiService midi;
    SimDevice dev(midi);
    Host host(midi, dev);
    QCOMPARE(dev.currentPreset(), 0);
    // A write to 0xE0000000 + n selects preset n and loads the edit buffer from that record.
    host.send(writePacket(4, 0xE0000007u, hex("00")));
    QCOMPARE(host.reply(), kAck0);
    QCOMPARE(dev.currentPreset(), 7);
    QCOMPARE(dev.editBuffer(), dev.presetRecord(7));
    QVERIFY(!dev.lastSelectBypass());

    host.clear();
    // 0xE1000000 + n also selects n but sets the bypass flag, and its data byte is kept as
    // lastSelectData.
    host.send(writePacket(4, 0xE1000003u, hex("2A"))); // bypass flag and a colour byte
    QCOMPARE(host.reply(), kAck0);
    QCOMPARE(dev.currentPreset(), 3);
    QVERIFY(dev.lastSelectBypass());
    QCOMPARE(dev.lastSelectData(), quint8(0x2A));
    QCOMPARE(dev.selects().size(), 2);

    host.clear();
    // Preset 160 is out of range: the write is refused and the current preset stays 3.
    host.send(writePacket(4, 0xE0000000u + 160, hex("00")));
    QCOMPARE(host.reply(), kAck1);
    QCOMPARE(dev.currentPreset(), 3);

    // A profile hook replaces the generic behaviour.
    SimProfile p = SimProfile::generic();
    int hooked = -1;
    // With onSelect set, the hook runs in place of the generic select; here it marks memory to
    // show it ran.
    p.onSelect = [&hooked](SimDevice &d, int n, quint8, bool) {
        hooked = n;
        d.setMemory(4, 0x20000005, QByteArray(1, char(n)));
    };
    SimDevice other(midi, QStringLiteral("ZU1_12"), p);
    Host host2(midi, other);
    host2.send(writePacket(4, 0xE0000009u, hex("00")));
    QCOMPARE(hooked, 9);
    QCOMPARE(other.memory(4, 0x20000005, 1), hex("09"));
}

void TestSimDevice::presetNameTableFollowsRecords()
{
    VirtualMidiService midi;
    SimDevice dev(midi);
    Host host(midi, dev);
    // Entries are 17 bytes: up to 16 name bytes and a NUL, with defaults "Preset 1" and "Preset
    // 2".
    host.send(readPacket(4, 0x70200000u, 34));
    QCOMPARE(host.reply().mid(14, 34), QByteArray("Preset 1").append(QByteArray(9, '\0'))
                                               + QByteArray("Preset 2").append(QByteArray(9, '\0')));
    host.clear();
    QByteArray name("Lead 17 chars long");
    // Writing 18 bytes at 448 changes the start of record 1. Its name-table entry at 0x70200000 +
    // 17 follows, cut to 16 bytes plus a NUL.
    host.send(writePacket(4, 448, name));
    host.send(readPacket(4, 0x70200000u + 17, 17));
    QCOMPARE(host.messages().size(), 2);
    QByteArray reply;
    QVERIFY(unframe(host.messages()[1], &reply));
    QCOMPARE(reply.mid(14, 17), name.left(16) + QByteArray(1, '\0'));
    QCOMPARE(dev.presetName(1), QString::fromLatin1(name.left(16)));
}

void TestSimDevice::portIndicesShiftOnUnplug()
{
    VirtualMidiService midi;
    RecordingSink plain;
    // The plain port is added first, so it takes output index 0, ahead of the devices' ports.
    auto plainOut = midi.addOutputPort("Plain Synth", plain.receiver());
    SimDevice a(midi, QStringLiteral("DE300_55"));
    SimDevice b(midi, QStringLiteral("ZU1_12"));
    QCOMPARE(midi.outputPortNames(), (std::vector<std::string>{"Plain Synth", "DE300", "ZU1"}));
    QCOMPARE(midi.inputPortNames(), (std::vector<std::string>{"DE300", "ZU1"}));
    // portPair packs the output index into the high 16 bits and the input index into the low 16; b
    // has output 2 and input 1.
    QCOMPARE(b.portPair(), (2u << 16) | 1u);

    // Removing a shifts b's indices down by one, and the unplugged device reports -1.
    a.unplug();
    QCOMPARE(midi.inputPortNames(), (std::vector<std::string>{"ZU1"}));
    QCOMPARE(b.inputIndex(), 0);
    QCOMPARE(b.outputIndex(), 1);
    QCOMPARE(a.inputIndex(), -1);

    // Clients count ports through the service.
    auto in = midi.createIn("x", 100);
    QCOMPARE(in->getPortCount(), 1u);
    QCOMPARE(in->getPortName(0), std::string("ZU1"));
    // An out-of-range index gives an empty name, but opening it throws MidiError.
    QCOMPARE(in->getPortName(5), std::string());
    QVERIFY_THROWS_EXCEPTION(MidiError, in->openPort(5, "bad"));

    // Plugging in again at the front shifts the others back.
    a.plug(0, 0);
    // After plug(0, 0), a's pair is 0 and b's is back to (2 << 16) | 1.
    QCOMPARE(a.portPair(), 0u);
    QCOMPARE(b.portPair(), (2u << 16) | 1u);

    // A plain port records what is sent to it.
    auto out = midi.createOut("y");
    // outputIndexOf looks the port up by handle, so the index is current even after other ports
    // moved.
    out->openPort(unsigned(midi.outputIndexOf(plainOut)), "p");
    const unsigned char note[] = {0x90, 0x40, 0x7F};
    out->sendMessage(note, 3);
    QCOMPARE(plain.messages().size(), size_t(1));
    QCOMPARE(plain.messages()[0], (std::vector<unsigned char>{0x90, 0x40, 0x7F}));
}

void TestSimDevice::replugGivesNewPorts()
{
    VirtualMidiService midi;
    SimDevice dev(midi);
    Host old(midi, dev);
    QVERIFY(!old.in().isPortGone());
    QVERIFY(!old.out().isPortGone());
    dev.unplug();
    // Clients are told that the ports they opened went away.
    QVERIFY(old.in().isPortGone());
    QVERIFY(old.out().isPortGone());
    old.send(hex("00 59 11 00 00 00 FF"));
    QCOMPARE(dev.requestCount(), 0); // a vanished port swallows the message
    dev.plug();
    old.send(hex("00 59 11 00 00 00 FF"));
    QCOMPARE(dev.requestCount(), 0); // old clients stay on the dead pair
    QVERIFY(old.messages().isEmpty());
    // The same names are listed again, but the old clients' ports stay gone.
    QVERIFY(old.in().isPortGone());
    QVERIFY(old.out().isPortGone());
    // Only a Host built after plug() uses the new indices and gets a reply.
    Host fresh(midi, dev);
    QVERIFY(!fresh.in().isPortGone());
    QVERIFY(!fresh.out().isPortGone());
    fresh.send(hex("00 59 11 00 00 00 FF"));
    QCOMPARE(fresh.messages().size(), 1);
}

void TestSimDevice::threadedDelivery()
{
    VirtualMidiService midi;
    SimDevice dev(midi);
    Host host(midi, dev);
    // setThreaded moves replies to a worker thread, delayed by a fixed latency plus a wire time
    // from the byte rate.
    dev.setThreaded(20000, 100000.0); // 20 ms latency, 100 kB/s
    QElapsedTimer t;
    t.start();
    host.send(readPacket(4, 0, 1000)); // ~1,000 wire bytes back: ~10 ms on the wire
    QVERIFY(host.messages().isEmpty()); // nothing inside the send
    QTRY_COMPARE_WITH_TIMEOUT(host.messages().size(), 1, 5000);
    // About 20 ms of latency plus about 10 ms of transfer should pass; the check uses 25 ms, below
    // that expected total.
    QVERIFY2(t.elapsed() >= 25, qPrintable(QString::number(t.elapsed())));
    // Threaded replies arrive on a thread other than the test's, which is why Host locks.
    QVERIFY(host.threads().front() != std::this_thread::get_id());
    QCOMPARE(host.reply().mid(14, 1000), dev.presetTable().left(1000));

    // Replies keep request order on the wire.
    host.clear();
    for (int i = 0; i < 5; ++i)
        host.send(readPacket(4, quint32(i), 1));
    // Waits up to 5000 ms for the queued replies to be sent.
    QVERIFY(dev.waitDelivered(5000));
    const auto m = host.messages();
    QCOMPARE(m.size(), 5);
    for (int i = 0; i < 5; ++i) {
        QByteArray p;
        QVERIFY(unframe(m[i], &p));
        // The echoed address sits at offset 7, after the 6-byte header and the space byte.
        QCOMPARE(getLE(p, 7, 4), quint32(i));
    }

    // setSynchronous makes the device answer inside the send again, on the sender's thread.
    dev.setSynchronous();
    host.clear();
    host.send(hex("00 59 11 00 00 00 FF"));
    QCOMPARE(host.messages().size(), 1);
    QCOMPARE(host.threads().front(), std::this_thread::get_id());
}

void TestSimDevice::faultsShapeTheReply_data()
{
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<QList<QByteArray>>("expected"); // messages as they arrive

    // This is the normal reply to reading 00 03 from 4:0x10000000, and each row changes it one
    // way. shortRead drops the checksum byte, wrongCmd changes the command byte at index 2, badSum
    // bumps the checksum, and otherAddress differs only in its address.
    const QByteArray read = packet(CmdRead, memoryPayload(4, 0x10000000, 2, hex("00 03")));
    const QByteArray readFrame = frame(read);
    QByteArray shortRead = read;
    shortRead.chop(1);
    QByteArray wrongCmd = read;
    wrongCmd[2] = 0x24;
    QByteArray badSum = read;
    badSum[badSum.size() - 1] = char(badSum.back() + 1);
    const QByteArray otherAddress = packet(CmdRead, memoryPayload(4, 0x10001000, 2, hex("00 03")));
    const QByteArray stale = hex("00 59 00 01 00 00 00 FF");

    QTest::newRow("short") << SimFault::shortReply() << QList<QByteArray>{frame(shortRead)};
    QTest::newRow("long") << SimFault::longReply(2) << QList<QByteArray>{frame(read + hex("00 00"))};
    QTest::newRow("wrong command") << SimFault::wrongCommand() << QList<QByteArray>{frame(wrongCmd)};
    QTest::newRow("bad checksum") << SimFault::badChecksum() << QList<QByteArray>{frame(badSum)};
    QTest::newRow("wrong address") << SimFault::wrongAddress() << QList<QByteArray>{frame(otherAddress)};
    // junkBefore sends a clock byte, an active-sensing byte and a note-on as separate messages
    // ahead of the reply.
    QTest::newRow("junk") << SimFault::junkBefore()
                          << QList<QByteArray>{hex("F8"), hex("FE"), hex("90 40 7F"), readFrame};
    // The expected split is two messages cut at the frame's midpoint.
    QTest::newRow("split") << SimFault::splitReply(5)
                           << QList<QByteArray>{readFrame.left(readFrame.size() / 2), readFrame.mid(readFrame.size() / 2)};
    // The given packet, here the kAck0 content, is sent in its own frame before the real reply.
    QTest::newRow("stale") << SimFault::staleFirst(stale) << QList<QByteArray>{frame(stale), readFrame};
    QTest::newRow("nak") << SimFault::nak() << QList<QByteArray>{frame(kAck1)};
    QTest::newRow("late") << SimFault::late(30) << QList<QByteArray>{readFrame};
    QTest::newRow("silence") << SimFault::silence() << QList<QByteArray>{};
}

void TestSimDevice::faultsShapeTheReply()
{
    QFETCH(SimFault, fault);
    QFETCH(QList<QByteArray>, expected);
    VirtualMidiService midi;
    SimDevice dev(midi);
    dev.setMemory(4, 0x10000000, hex("00 03"));
    Host host(midi, dev);
    dev.addFault(fault);
    QElapsedTimer t;
    t.start();
    host.send(readPacket(4, 0x10000000, 2));
    // Waits for delayed replies, such as the late row's, before comparing.
    QVERIFY(dev.waitDelivered());
    if (fault.kind == SimFault::Late)
        QVERIFY(t.elapsed() >= 30);
    QCOMPARE(host.messages(), expected);
    // The request log records which fault shaped the reply.
    QCOMPARE(dev.lastRequest().fault, fault.kind);

    // One-shot: the next request is answered normally.
    host.clear();
    host.send(readPacket(4, 0x10000000, 2));
    QCOMPARE(host.messages(), QList<QByteArray>{frame(packet(CmdRead, memoryPayload(4, 0x10000000, 2, hex("00 03"))))});
}

void TestSimDevice::faultMatchingByCommandAndNth()
{
    VirtualMidiService midi;
    SimDevice dev(midi);
    Host host(midi, dev);
    // The second write from now, and the one after it, are refused; reads pass.
    dev.addFault(SimFault::nak(), SimMatch::command(CmdWrite), 2, 2);
    QList<QByteArray> replies;
    for (int i = 0; i < 4; ++i) {
        host.clear();
        host.send(readPacket(4, 0, 1));
        QCOMPARE(host.reply()[2], char(CmdRead));
        host.clear();
        host.send(writePacket(4, 0x10000000u + quint32(i), hex("01")));
        replies.append(host.reply());
    }
    QCOMPARE(replies, (QList<QByteArray>{kAck0, kAck1, kAck1, kAck0}));

    // Commits only.
    dev.addFault(SimFault::nak(), SimMatch::commits());
    host.clear();
    host.send(writePacket(4, 0, hex("01")));
    QCOMPARE(host.reply(), kAck0);
    host.clear();
    host.send(packet(CmdWrite, memoryPayload(4, 0xF0000000u, 0)));
    QCOMPARE(host.reply(), kAck1);

    // Every request until cleared.
    dev.addFault(SimFault::silence(), SimMatch::any(), 1, -1);
    for (int i = 0; i < 3; ++i)
        host.send(hex("00 59 11 00 00 00 FF"));
    host.clear();
    dev.clearFaults();
    host.send(hex("00 59 11 00 00 00 FF"));
    QCOMPARE(host.messages().size(), 1);
}

void TestSimDevice::silenceAndNakDoNotApply()
{
    VirtualMidiService midi;
    SimDevice dev(midi);
    Host host(midi, dev);
    const QByteArray before = dev.memory(4, 0x10000000, 1);
    // Silence and nak both drop the write without storing it, though each request is still
    // counted.
    dev.addFault(SimFault::silence());
    host.send(writePacket(4, 0x10000000, hex("7E")));
    dev.addFault(SimFault::nak());
    host.send(writePacket(4, 0x10000000, hex("7D")));
    QCOMPARE(dev.memory(4, 0x10000000, 1), before);
    // A corrupted reply still means the device did the work.
    dev.addFault(SimFault::badChecksum());
    host.send(writePacket(4, 0x10000000, hex("7C")));
    QCOMPARE(dev.memory(4, 0x10000000, 1), hex("7C"));
    // All three requests are counted, faulted or not.
    QCOMPARE(dev.requestCount(), 3);
}

void TestSimDevice::unplugFault()
{
    VirtualMidiService midi;
    SimDevice dev(midi);
    Host host(midi, dev);
    const QByteArray before = dev.memory(4, 0x10000001, 1);
    // The fault applies on the second write. The first write is answered; the second unplugs the
    // device mid-request and its data is not stored.
    dev.addFault(SimFault::unplug(), SimMatch::command(CmdWrite), 2);
    host.send(writePacket(4, 0x10000000, hex("01")));
    host.send(writePacket(4, 0x10000001, hex("02")));
    QCOMPARE(host.messages().size(), 1);
    QVERIFY(!dev.isPlugged());
    QVERIFY(midi.inputPortNames().empty());
    QCOMPARE(dev.memory(4, 0x10000001, 1), before); // lost with the device
    // The port is gone, so this third write never reaches the device and the count stays at 2.
    host.send(writePacket(4, 0x10000002, hex("03")));
    QCOMPARE(dev.requestCount(), 2);
}

void TestSimDevice::serviceThrows_data()
{
    QTest::addColumn<int>("op");
    QTest::newRow("create") << int(VirtualMidiService::Op::CreateClient);
    QTest::newRow("count") << int(VirtualMidiService::Op::PortCount);
    QTest::newRow("name") << int(VirtualMidiService::Op::PortName);
    QTest::newRow("open") << int(VirtualMidiService::Op::OpenPort);
    QTest::newRow("send") << int(VirtualMidiService::Op::Send);
}

void TestSimDevice::serviceThrows()
{
    QFETCH(int, op);
    const auto which = VirtualMidiService::Op(op);
    VirtualMidiService midi;
    SimDevice dev(midi);
    // failNext arms a single MidiError with the given text for the chosen operation.
    midi.failNext(which, "boom");
    // attempt runs every operation in order (create, count, name, open, send), so whichever one is
    // armed throws partway through.
    auto attempt = [&] {
        auto out = midi.createOut("c");
        out->getPortCount();
        out->getPortName(0);
        out->openPort(0, "p");
        const unsigned char q[] = {0xF0, 0x00, 0x32, 0x45, 0x00, 0x00, 0x00, 0x40, 0x7F, 0xF7};
        out->sendMessage(q, sizeof q);
    };
    try {
        attempt();
        QFAIL("no MidiError");
    } catch (const MidiError &e) {
        QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("boom"));
    }
    // The throw comes before the send completes, so nothing reaches the device. The second attempt
    // runs clean and delivers one identity query.
    QCOMPARE(dev.requestCount(), 0);
    attempt(); // once only
    QCOMPARE(dev.requestCount(), 1);
}

void TestSimDevice::logHelpers()
{
    VirtualMidiService midi;
    SimDevice dev(midi);
    Host host(midi, dev);
    host.send(hex("00 59 11 00 00 00 FF"));
    // The sequence mixes identity, a 448-byte write, a commit, a select, an erase and a read, so
    // each log filter has entries.
    host.send(writePacket(4, 0, QByteArray(448, 'x')));
    host.send(packet(CmdWrite, memoryPayload(4, 0xF0000000u, 0)));
    host.send(writePacket(4, 0xE0000005u, hex("00")));
    host.send(erasePacket(7, 0));
    host.send(readPacket(4, 0x20000000, 86));
    // The 448-byte write logs its length; the one-byte select logs its bytes in brackets.
    QCOMPARE(dev.operations(), (QStringList{"identity", "write 4:00000000 len 448", "commit 4:F0000000",
                                            "write 4:E0000005 [00]", "erase 7:00000000", "read 4:20000000 len 86"}));
    // writes() counts the data write and the select but not the zero-length commit; writes(5)
    // filters by space and finds none.
    QCOMPARE(dev.writes().size(), 2);
    QCOMPARE(dev.writes(5).size(), 0);
    QCOMPARE(dev.lastWrite().address, 0xE0000005u);
    QCOMPARE(dev.writesAt(4, 0).front().data, QByteArray(448, 'x'));
    QCOMPARE(dev.erases(7).size(), 1);
    QCOMPARE(dev.reads().front().length, 86u);
    QCOMPARE(dev.selects().size(), 1);
    QCOMPARE(dev.requests(CmdIdentity).size(), 1);
    const auto log = dev.requests();
    // timeNs never decreases along the log.
    for (int i = 1; i < log.size(); ++i)
        QVERIFY(log[i].timeNs >= log[i - 1].timeNs);
    dev.clearLog();
    QCOMPARE(dev.requestCount(), 0);
    // waitForRequests(n, ms) succeeds when n requests are logged and times out otherwise; after
    // clearLog, 0 holds and 1 does not.
    QVERIFY(dev.waitForRequests(0, 10));
    QVERIFY(!dev.waitForRequests(1, 10));
}

namespace {
// Counts callback calls and keeps the last message; calls is atomic so the test thread can read
// it.
struct Counter
{
    std::atomic<int> calls{0};
    std::vector<unsigned char> last;
    static void callback(double, std::vector<unsigned char> *message, void *user)
    {
        auto *self = static_cast<Counter *>(user);
        self->last = *message;
        ++self->calls;
    }
};
} // namespace

void TestSimDevice::clientsBehaveLikeRtMidi()
{
    VirtualMidiService midi;
    auto port = midi.addInputPort("Source");
    auto in = midi.createIn("c", 100);
    Counter first, second;
    in->openPort(0, "p");
    in->setCallback(&Counter::callback, &first);
    in->setCallback(&Counter::callback, &second); // ignored: one is already set
    const unsigned char clock[] = {0xF8};
    const unsigned char sysex[] = {0xF0, 0x01, 0xF7};
    // Sending on the service-side port delivers straight to the open client, before send returns.
    port->send(clock, 1);
    QCOMPARE(first.calls.load(), 1);
    QCOMPARE(second.calls.load(), 0);

    // Closing keeps the callback; a reopened port delivers to it again.
    in->closePort();
    QVERIFY(!in->isPortOpen());
    port->send(clock, 1);
    QCOMPARE(first.calls.load(), 1);
    in->openPort(0, "p");
    port->send(sysex, 3);
    QCOMPARE(first.calls.load(), 2);
    QCOMPARE(first.last, (std::vector<unsigned char>{0xF0, 0x01, 0xF7}));

    // The filters drop what they name.
    in->ignoreTypes(true, true, true);
    // ignoreTypes(true, true, true) filters SysEx, timing and active sensing, in RtMidi's
    // parameter order, so only the note gets through.
    const unsigned char sense[] = {0xFE};
    const unsigned char note[] = {0x90, 0x40, 0x7F};
    port->send(sysex, 3);
    port->send(clock, 1);
    port->send(sense, 1);
    port->send(note, 3);
    QCOMPARE(first.calls.load(), 3);
    QCOMPARE(first.last, (std::vector<unsigned char>{0x90, 0x40, 0x7F}));

    // cancelCallback frees the slot, so this new callback takes effect, unlike the ignored second
    // setCallback.
    in->cancelCallback();
    in->setCallback(&Counter::callback, &second);
    port->send(note, 3);
    QCOMPARE(second.calls.load(), 1);
    // openCount tracks clients holding the port open; destroying the client closes it, and
    // liveClients drops to zero.
    QCOMPARE(port->openCount(), 1);
    in.reset();
    QCOMPARE(port->openCount(), 0);
    QCOMPARE(midi.liveClients(), 0);
}

void TestSimDevice::clientOutlivesTheDevice()
{
    VirtualMidiService midi;
    // The device is heap-held so it can be destroyed while both Hosts still hold clients.
    auto dev = std::make_unique<SimDevice>(midi);
    Host host(midi, *dev);
    dev->addFault(SimFault::unplug());
    host.send(hex("00 59 11 00 00 00 FF")); // unplugs itself while handling this
    // Plugging in after the self-unplug lets a second Host open fresh ports before the device is
    // destroyed.
    dev->plug();
    Host second(midi, *dev);
    dev.reset();
    // Both pairs are dead: sending on them reaches nothing and breaks nothing.
    host.send(hex("00 59 11 00 00 00 FF"));
    second.send(hex("00 59 11 00 00 00 FF"));
    QVERIFY(host.messages().isEmpty());
    QVERIFY(second.messages().isEmpty());
    // Destroying the device leaves neither port list with any entry.
    QVERIFY(midi.inputPortNames().empty());
    QVERIFY(midi.outputPortNames().empty());
}

QTEST_GUILESS_MAIN(TestSimDevice)
#include "tst_simdevice.moc"
