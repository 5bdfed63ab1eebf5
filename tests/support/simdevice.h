#pragma once
// A simulated device behind a same-named MIDI input/output port pair of a
// VirtualMidiService. It decodes the host's SysEx with its own codec
// (simcodec.h), answers every packet command with the exact reply layout,
// keeps memory spaces 4 to 7, logs every request and can inject faults.
//
//   VirtualMidiService midi;  setMidiService(&midi);
//   SimDevice dev(midi, "DE300_55");            // generic profile, ports "DE300"
//   CUSBConnect link;  link.open(dev.portPair(), true);
//   ... program code ...
//   QCOMPARE(dev.operations(), QStringList{"write 4:00000000 len 448", "commit 4:F0000000",
//                                          "write 4:E0000005 [00]"});
//
// Device semantics:
// - identity (0x11): 34-byte reply carrying the 16 configurable identity bytes.
// - write (0x22): stores the data and acknowledges 0. Special addresses:
//   space 4: 0xE0000000 + (bypass << 24) + n selects preset n (record n of the
//   working table into the edit buffer, n into the global block's
//   current-preset byte; n beyond the table is refused with code 1);
//   0x70300000 restores the global block; a zero-length write at 0xF0000000
//   is the commit (working preset table -> committed copy).
//   space 5: a write at 0xA0000000 is the refresh command (not stored; reads
//   there return the DS name table); 0xF0000000 / 0xF0000100 / 0xF0000200 /
//   0xF0000400 + slot store the upload buffer: the 14-byte name field at +4 of
//   the image in buffer A (for a zero-length "commit" store of A, B or C: in
//   buffer A, B or C) goes into entry slot of the amp / IR / DS name table (C
//   has none); a slot beyond the table is refused with code 1.
// - erase (0x21): fills the 4,096 bytes from the address with 0xFF.
// - read (0x23): echoes space, address and length with the data; space 4 at
//   0x70200000 reads the preset-name table built from the records' names.
// - checksum (0x24): 16-bit sum of the range.
// - Unwritten memory reads 0x00 in space 4 and 0xFF in spaces 5 to 7.
// - In the profile's erase regions every byte starts programmed (factory
//   data); a write over bytes not erased since their last write is flagged in
//   the log (SimRequest::overwrite, overwrites()).
// - powerCycle() keeps only committed preset data: the working table returns
//   to the committed copy and the edit buffer to the current preset's record.
// - A malformed request (bad framing, head, length or checksum, unknown
//   command, space outside 4..7) is logged with its error, listed in
//   protocolErrors() and not answered (memory commands in another space get
//   code 1).
//
// Threads: requests are handled on the thread that sends them. Replies go to
// the program's input callback either inside that send (synchronous, the
// default: deterministic) or from the device's own delivery thread after a
// latency and wire time (setThreaded). Late and split replies always use the
// delivery thread. Messages leave in the order they were made: a late reply
// holds back every later one, as a device busy with a request does. All
// members are thread-safe.

#include "simprofile.h"
#include "virtualmidiservice.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A fault the device shows when answering one request.
struct SimFault
{
    enum Kind {
        None,
        Silence,      // the request is lost: not carried out, no reply
        Late,         // carried out; the reply comes value ms later
        Nak,          // not carried out; acknowledgement with result code 1
        ShortReply,   // carried out; the reply packet loses its last value bytes (default 1)
        LongReply,    // carried out; value extra bytes (default 1, zeros) after the checksum
        WrongCommand, // carried out; reply command byte = value (default: the right one + 1)
        BadChecksum,  // carried out; the reply's checksum byte is off by one
        WrongAddress, // carried out; read/checksum reply echoes address + value (default 0x1000), checksum kept valid
        JunkBefore,   // carried out; bytes arrive as separate messages first (default F8, FE, 90 40 7F)
        SplitReply,   // carried out; the reply arrives in two callbacks, value ms apart
        StaleFirst,   // carried out; a stale reply arrives just before the real one (default: the previous reply)
        Unplug,       // the device leaves the port lists before carrying the request out
    };
    Kind kind = None;
    int value = -1; // -1: the kind's default
    QByteArray bytes;

    static SimFault make(Kind kind, int value = -1, const QByteArray &bytes = QByteArray())
    {
        SimFault f;
        f.kind = kind;
        f.value = value;
        f.bytes = bytes;
        return f;
    }
    static SimFault silence() { return make(Silence); }
    static SimFault late(int ms) { return make(Late, ms); }
    static SimFault nak() { return make(Nak); }
    static SimFault shortReply(int bytes = 1) { return make(ShortReply, bytes); }
    static SimFault longReply(int bytes = 1) { return make(LongReply, bytes); }
    static SimFault wrongCommand(int command = -1) { return make(WrongCommand, command); }
    static SimFault badChecksum() { return make(BadChecksum); }
    static SimFault wrongAddress(int delta = 0x1000) { return make(WrongAddress, delta); }
    static SimFault junkBefore(const QByteArray &junk = {}) { return make(JunkBefore, -1, junk); }
    static SimFault splitReply(int gapMs = 0) { return make(SplitReply, gapMs); }
    static SimFault staleFirst(const QByteArray &stalePacket = {}) { return make(StaleFirst, -1, stalePacket); }
    static SimFault unplug() { return make(Unplug); }
    static QString kindName(Kind kind);
};

// One request as the device received it.
struct SimRequest
{
    int index = 0;          // position in the log since the last clearLog()
    qint64 timeNs = 0;      // since the device was created
    int command = -1;       // packet command; -1 when the packet could not be decoded
    int space = -1;         // memory commands only
    quint32 address = 0;    // memory commands only
    quint32 length = 0;     // write: data length n (0 = commit); read: bytes wanted; checksum: range
    QByteArray data;        // write data
    QByteArray packet;      // the decoded packet
    QByteArray wire;        // the SysEx message as sent
    QString error;          // why the request was refused as malformed; empty when fine
    bool overwrite = false; // wrote over bytes not erased since their last write (erase-only region)
    SimFault::Kind fault = SimFault::None;

    bool valid() const { return error.isEmpty(); }
    bool isWrite() const { return command == 0x22 && length > 0; }
    bool isCommit() const { return command == 0x22 && length == 0; }
    bool isRead() const { return command == 0x23; }
    bool isErase() const { return command == 0x21; }
    bool isIdentity() const { return command == 0x11; }
    bool isSelect() const { return isWrite() && space == 4 && (address & 0xF0000000u) == 0xE0000000u; }
    // "identity", "write 4:E0000005 [00]" (data shown up to 8 bytes, else
    // "len n"), "commit 4:F0000000", "read 4:20000000 len 86",
    // "erase 5:70000000", "checksum 4:00000000 len 100", "invalid: <error>".
    QString toString() const;
};

// Which requests a fault applies to.
struct SimMatch
{
    std::function<bool(const SimRequest &)> test;

    static SimMatch any();
    static SimMatch command(int command);
    static SimMatch writes();               // data writes (not commits)
    static SimMatch commits();
    static SimMatch at(int space, quint32 address); // any command naming that location
    bool operator()(const SimRequest &r) const { return !test || test(r); }
};

class SimDevice
{
public:
    // identity: e.g. "DE300_55" (see setIdentityText). portName: the name of
    // both ports; empty takes the identity's text before "_".
    explicit SimDevice(VirtualMidiService &service, const QString &identity = QStringLiteral("DE300_55"),
                       const SimProfile &profile = SimProfile::generic(), const QString &portName = QString(),
                       bool plugNow = true);
    ~SimDevice();
    SimDevice(const SimDevice &) = delete;
    SimDevice &operator=(const SimDevice &) = delete;

    // ---- identity
    static QByteArray identityBytes(const QString &text); // UTF-8, NUL-padded or cut to 16 bytes
    void setIdentityText(const QString &text);
    void setIdentity(const QByteArray &raw); // padded with NULs or cut to 16 bytes
    QByteArray identity() const;

    // ---- ports
    QString portName() const;
    // Appears in the port lists: a new port pair (clients of an earlier pair
    // stay on the dead one), at the given positions or at the end.
    void plug(int inputPosition = -1, int outputPosition = -1);
    void unplug(); // pending replies are dropped
    bool isPlugged() const;
    int inputIndex() const;  // -1 while unplugged
    int outputIndex() const; // -1 while unplugged
    quint32 portPair() const; // (output index << 16) | input index, as the program opens it

    // ---- reply delivery
    void setSynchronous();
    // Replies come from the delivery thread: latency after the request, plus
    // (request + reply bytes) / bytesPerSecond on the wire, one message at a
    // time. bytesPerSecond <= 0: no wire time.
    void setThreaded(int latencyUs, double bytesPerSecond = 0);
    // Waits until every queued reply was delivered; false on time-out.
    bool waitDelivered(int timeoutMs = 5000);
    // Sends bytes to the host unasked, as one MIDI message (a stray reply, a
    // clock byte, a device request); goes the same way as replies.
    void transmit(const QByteArray &message);
    // Frames a packet (simcodec.h: SimCodec::packet) and transmits it.
    void transmitPacket(const QByteArray &packet);

    // ---- memory (nothing here is logged)
    QByteArray memory(int space, quint32 address, int length) const;
    void setMemory(int space, quint32 address, const QByteArray &bytes); // marks the bytes programmed
    const SimProfile &profile() const { return m_profile; }
    QByteArray presetTable() const;          // working copy
    QByteArray committedPresetTable() const; // what survives a power cycle
    QByteArray presetRecord(int n) const;    // from the working table
    void setPresetRecord(int n, const QByteArray &record, bool commitToo = true);
    QByteArray editBuffer() const;
    QByteArray globalBlock() const;
    int currentPreset() const; // from the global block; -1 without a current-preset byte
    QString presetName(int n) const; // entry n of the preset-name table
    enum class NameTable { Ir, Amp, Ds };
    QString slotName(NameTable table, int slot) const;
    void commit();
    void powerCycle();
    quint8 lastRefreshKind() const; // data byte of the last refresh command; 0xFF: none yet

    // Behaviour the profile hooks may reuse.
    void selectPresetGeneric(int preset, quint8 dataByte, bool bypass);
    void restoreGlobalGeneric();
    void fillPlausible(); // names "Preset N", "IR N", "Amp N", "DS N" and a byte pattern
    bool lastSelectBypass() const;
    quint8 lastSelectData() const;

    // ---- request log
    QList<SimRequest> requests() const; // the raw log
    int requestCount() const;
    void clearLog(); // also forgets the protocol errors and the overwrite flags
    QList<SimRequest> requests(int command) const;
    QList<SimRequest> writes(int space = -1) const; // data writes, commits excluded
    QList<SimRequest> commits(int space = -1) const;
    QList<SimRequest> reads(int space = -1) const;
    QList<SimRequest> erases(int space = -1) const;
    QList<SimRequest> selects() const;
    QList<SimRequest> writesAt(int space, quint32 address) const;
    SimRequest lastRequest() const; // command -1 when the log is empty
    SimRequest lastWrite() const;   // command -1 when there is none
    QStringList operations() const; // toString() of every request
    QStringList protocolErrors() const;
    QList<SimRequest> overwrites() const;
    // Waits (processing no events) until the log holds at least n requests.
    bool waitForRequests(int n, int timeoutMs = 5000) const;

    // ---- faults
    // From now, the nth request matching `match` and the ones matching after
    // it, `times` in all (times < 0: every one), get the fault.
    void addFault(const SimFault &fault, const SimMatch &match = SimMatch::any(), int nth = 1, int times = 1);
    void clearFaults();

private:
    struct Delivery
    {
        int delayMs;
        QByteArray message;
    };
    struct Rule
    {
        SimFault fault;
        SimMatch match;
        int skip;
        int times;
    };
    struct Page
    {
        QByteArray data;
        QByteArray programmed; // 1 per byte written since its last erase
    };

    void onMessage(const unsigned char *data, size_t size);
    SimFault takeFault(const SimRequest &r);
    QByteArray handle(SimRequest &r); // the reply packet; empty: none
    QByteArray ack(quint8 code) const;
    QList<Delivery> shape(const SimFault &fault, QByteArray reply);
    void deliver(const QList<Delivery> &list, int requestBytes);
    void deliveryLoop();

    // memory helpers, called with m_mutex held
    Page &page(int space, quint32 pageIndex);
    QByteArray readMem(int space, quint32 address, qint64 length) const;
    bool writeMem(int space, quint32 address, const QByteArray &bytes); // true: overwrote un-erased bytes
    void eraseMem(int space, quint32 address, quint32 length);
    bool inEraseRegion(int space, quint32 address) const;
    void storeSlot(quint32 address, bool viaCommit);
    QByteArray presetNameTableLocked() const;

    VirtualMidiService &m_service;
    SimProfile m_profile;
    QString m_portName;
    mutable std::recursive_mutex m_mutex; // recursive: profile hooks run inside request handling
    mutable std::condition_variable_any m_logChanged;
    QByteArray m_identity;
    std::map<quint64, Page> m_pages;
    QByteArray m_committed;
    QList<SimRequest> m_log;
    QStringList m_protocolErrors;
    QList<Rule> m_rules;
    QByteArray m_lastReply;
    quint8 m_lastRefresh = 0xFF;
    bool m_lastSelectBypass = false;
    quint8 m_lastSelectData = 0;
    QElapsedTimer m_clock;

    std::shared_ptr<VirtualSource> m_source;
    std::shared_ptr<VirtualSink> m_sink;
    std::vector<std::shared_ptr<VirtualSink>> m_sinksToDisconnect; // unplugged while handling a request

    // delivery thread
    bool m_threaded = false;
    int m_latencyUs = 0;
    double m_bytesPerSecond = 0;
    std::mutex m_qMutex;
    std::condition_variable m_qChanged;
    std::multimap<std::chrono::steady_clock::time_point, std::pair<std::weak_ptr<VirtualSource>, QByteArray>> m_queue;
    std::chrono::steady_clock::time_point m_wireFree{};
    bool m_delivering = false;
    bool m_stop = false;
    std::thread m_thread;
};
