/*
 * Simulates a device on a virtual MIDI port pair. Each SysEx message arriving on the sink is
 * unframed and parsed into a SimRequest, checked against the fault rules, and applied to a sparse
 * paged memory model. The request is then logged, and the reply is reshaped by any fault and
 * delivered. Delivery happens either in place or through a time-ordered queue that the background
 * thread drains. m_mutex is recursive and guards memory, the log, the rules and the port pointers;
 * m_qMutex guards the queue and the timing model. The constructor fills and commits the initial
 * contents before starting the thread. The destructor unplugs, disconnects deferred sinks, then
 * stops and joins the thread.
 */
#include "simdevice.h"

#include "simcodec.h"

#include <algorithm>
#include <chrono>

using namespace SimCodec;

namespace {
// The device whose request this thread is handling, if any.
thread_local const SimDevice *t_handling = nullptr;

// Granularity of the sparse memory and the size of every erase, which always clears one full page
// from the requested address.
constexpr quint32 kPage = 4096;
constexpr quint32 kEditBase = 0x10000000u;
constexpr quint32 kGlobalBase = 0x20000000u;
constexpr quint32 kPresetNames = 0x70200000u;
constexpr quint32 kResetGlobal = 0x70300000u;
constexpr quint32 kCommit = 0xF0000000u;
constexpr quint32 kIrNames = 0x80000000u;
constexpr quint32 kAmpNames = 0x90000000u;
constexpr quint32 kDsNames = 0xA0000000u;
constexpr quint32 kRefresh = 0xA0000000u;
// Width of one slot-name entry; slotName() reads only the first kSlotName - 1 bytes of it.
constexpr int kSlotName = 14;
// Width of one preset-name entry; presetNameTableLocked() forces the last byte of each entry to
// NUL.
constexpr int kPresetName = 17;

// Eight upper-case hex digits, zero padded; for example 0x1234 becomes "00001234".
QString hex32(quint32 v)
{
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}

// Truncates the UTF-8 bytes to width - 1 so at least one NUL always follows; with width 17,
// "Preset 1" becomes 8 text bytes and 9 NULs. The cut is by bytes, so it can split a multi-byte
// character.
QByteArray fixedName(const QString &text, int width)
{
    QByteArray b = text.toUtf8().left(width - 1);
    b.append(QByteArray(width - b.size(), '\0'));
    return b;
}

// Takes text up to the first NUL, or the whole field when it has none.
QString fieldText(const QByteArray &field)
{
    const int nul = field.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? field : field.left(nul));
}
} // namespace

// ---------------------------------------------------------------- faults and log entries

QString SimFault::kindName(Kind kind)
{
    // Indexed directly by Kind, so the order of these 13 names must follow the order of the Kind
    // enumerators.
    static const char *names[] = {"none",         "silence",     "late",          "nak",
                                  "short reply",  "long reply",  "wrong command", "bad checksum",
                                  "wrong address", "junk before", "split reply",  "stale first",
                                  "unplug"};
    return QString::fromLatin1(names[kind]);
}

// One-line summary used by operations(). Command -1 marks a request that failed to decode. A
// zero-length write prints as a commit, and a write of up to 8 bytes shows its bytes in hex.
// Commands without a case here, such as CmdUpdate, print their number in hex.
QString SimRequest::toString() const
{
    const QString where = QStringLiteral("%1:%2").arg(space).arg(hex32(address));
    switch (command) {
    case -1:
        return QStringLiteral("invalid: ") + error;
    case CmdIdentity:
        return QStringLiteral("identity");
    case CmdWrite:
        if (length == 0)
            return QStringLiteral("commit ") + where;
        if (data.size() <= 8)
            return QStringLiteral("write %1 [%2]").arg(where, QString::fromLatin1(data.toHex(' ').toUpper()));
        return QStringLiteral("write %1 len %2").arg(where).arg(length);
    case CmdRead:
        return QStringLiteral("read %1 len %2").arg(where).arg(length);
    case CmdErase:
        return QStringLiteral("erase ") + where;
    case CmdChecksum:
        return QStringLiteral("checksum %1 len %2").arg(where).arg(length);
    default:
        return QStringLiteral("command %1").arg(command, 2, 16, QLatin1Char('0'));
    }
}

// Returns a default-constructed match with no predicate of its own.
SimMatch SimMatch::any()
{
    return {};
}

SimMatch SimMatch::command(int command)
{
    // Each predicate captures its arguments by value, so the match stays usable after the caller's
    // variables are gone.
    return {[command](const SimRequest &r) { return r.command == command; }};
}

SimMatch SimMatch::writes()
{
    return {[](const SimRequest &r) { return r.isWrite(); }};
}

SimMatch SimMatch::commits()
{
    return {[](const SimRequest &r) { return r.isCommit(); }};
}

SimMatch SimMatch::at(int space, quint32 address)
{
    // Compares only space and address, so it fits reads, writes, erases and checksums at that
    // location alike.
    return {[space, address](const SimRequest &r) { return r.space == space && r.address == address; }};
}

// ---------------------------------------------------------------- construction and ports

SimDevice::SimDevice(VirtualMidiService &service, const QString &identity, const SimProfile &profile,
                     const QString &portName, bool plugNow)
    : m_service(service), m_profile(profile)
{
    // Started first so every SimRequest::timeNs is measured from construction.
    m_clock.start();
    setIdentityText(identity);
    // Without an explicit name, the port is named after the identity text up to its first
    // underscore; for example, "ABC_2" gives "ABC".
    m_portName = portName.isEmpty() ? identity.section(QLatin1Char('_'), 0, 0) : portName;
    // A profile hook replaces the generic contents entirely rather than adding to them.
    if (m_profile.onInitialContents)
        m_profile.onInitialContents(*this);
    else
        fillPlausible();
    // Snapshots the initial preset table so committedPresetTable() and powerCycle() start from the
    // constructed contents.
    commit();
    // The thread starts before plug() so threaded deliveries always have a consumer; it blocks
    // while the queue is empty.
    m_thread = std::thread([this] { deliveryLoop(); });
    if (plugNow)
        plug();
}

SimDevice::~SimDevice()
{
    // Unplugging first stops new requests and clears the queue before the thread is stopped.
    unplug();
    // Sinks that unplug() could not disconnect while handling one of their own requests are
    // disconnected here.
    for (auto &sink : m_sinksToDisconnect)
        sink->disconnect();
    {
        // m_stop is set under m_qMutex so the loop cannot miss it between its check and its wait.
        std::lock_guard<std::mutex> lock(m_qMutex);
        m_stop = true;
    }
    m_qChanged.notify_all();
    m_thread.join();
}

// Identity text as exactly 16 bytes: UTF-8, truncated, then padded with NULs.
QByteArray SimDevice::identityBytes(const QString &text)
{
    QByteArray b = text.toUtf8().left(16);
    b.append(QByteArray(16 - b.size(), '\0'));
    return b;
}

void SimDevice::setIdentityText(const QString &text)
{
    setIdentity(identityBytes(text));
}

void SimDevice::setIdentity(const QByteArray &raw)
{
    // Raw identities are also forced to exactly 16 bytes, so the identity reply always has the
    // same length.
    QByteArray b = raw.left(16);
    b.append(QByteArray(16 - b.size(), '\0'));
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_identity = b;
}

QByteArray SimDevice::identity() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_identity;
}

QString SimDevice::portName() const
{
    return m_portName;
}

void SimDevice::plug(int inputPosition, int outputPosition)
{
    // Plugged state is judged by m_source alone, so a second plug() while plugged does nothing.
    if (isPlugged())
        return;
    const std::string name = m_portName.toStdString();
    // The sink receives what the host sends and passes each message to onMessage(); the source is
    // what replies are sent through.
    auto sink = std::make_shared<VirtualSink>(name, [this](const unsigned char *d, size_t n) { onMessage(d, n); });
    auto source = std::make_shared<VirtualSource>(name);
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_sink = sink;
        m_source = source;
    }
    // Ports are registered with the service outside m_mutex, after both pointers are stored.
    m_service.plugOutputPort(sink, outputPosition);
    m_service.plugInputPort(source, inputPosition);
}

void SimDevice::unplug()
{
    std::shared_ptr<VirtualSource> source;
    std::shared_ptr<VirtualSink> sink;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Swapping under the lock lets only one caller see the old ports, so concurrent unplugs
        // remove them once.
        source.swap(m_source);
        sink.swap(m_sink);
    }
    if (source)
        m_service.removeInputPort(source);
    if (sink) {
        m_service.removeOutputPort(sink);
        // Clients may still hold this pair; nothing they send may reach us now.
        // (Not while handling a request on this sink: its lock is held then.)
        if (t_handling == this) {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            m_sinksToDisconnect.push_back(sink);
        } else
            sink->disconnect();
    }
    // Replies still queued are dropped. The notify wakes waitDelivered(), which can then see an
    // empty queue.
    std::lock_guard<std::mutex> lock(m_qMutex);
    m_queue.clear();
    m_qChanged.notify_all();
}

bool SimDevice::isPlugged() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return bool(m_source);
}

// -1 while unplugged; the service is asked outside m_mutex using a copied pointer.
int SimDevice::inputIndex() const
{
    std::shared_ptr<VirtualSource> source;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        source = m_source;
    }
    return source ? m_service.inputIndexOf(source) : -1;
}

int SimDevice::outputIndex() const
{
    std::shared_ptr<VirtualSink> sink;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        sink = m_sink;
    }
    return sink ? m_service.outputIndexOf(sink) : -1;
}

quint32 SimDevice::portPair() const
{
    // Output index in the high 16 bits, input index in the low 16. While unplugged both are -1,
    // which gives 0xFFFFFFFF.
    return (quint32(outputIndex()) << 16) | (quint32(inputIndex()) & 0xFFFFu);
}

// ---------------------------------------------------------------- delivery

void SimDevice::setSynchronous()
{
    // Affects only later deliver() calls; messages already queued still go out through the thread.
    std::lock_guard<std::mutex> lock(m_qMutex);
    m_threaded = false;
}

// latencyUs is added before every reply. bytesPerSecond models wire time for the request and each
// reply; a value of 0 or less turns the byte-time model off.
void SimDevice::setThreaded(int latencyUs, double bytesPerSecond)
{
    std::lock_guard<std::mutex> lock(m_qMutex);
    m_threaded = true;
    m_latencyUs = latencyUs;
    m_bytesPerSecond = bytesPerSecond;
}

// True once the queue is empty and no send is in progress; false if timeoutMs passes first.
bool SimDevice::waitDelivered(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_qMutex);
    return m_qChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [this] { return m_queue.empty() && !m_delivering; });
}

void SimDevice::transmit(const QByteArray &message)
{
    // An unsolicited message with no request bytes, so in threaded mode only the latency is added.
    deliver({Delivery{0, message}}, 0);
}

void SimDevice::transmitPacket(const QByteArray &packet)
{
    transmit(frame(packet));
}

// Computes a due time for each message in the list. Threaded example with latency 1000 µs, 3125
// bytes/s and a 10-byte request: the base time is now + 1 ms + 3.2 ms. A 20-byte reply then adds
// 6.4 ms from the later of that time and m_wireFree, making it due at about now + 10.6 ms.
void SimDevice::deliver(const QList<Delivery> &list, int requestBytes)
{
    std::shared_ptr<VirtualSource> source;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        source = m_source;
    }
    // Nothing is sent while unplugged, or when there is nothing to send.
    if (!source || list.isEmpty())
        return;
    using clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(m_qMutex);
    const bool threaded = m_threaded;
    // at accumulates across the list, so each delayMs counts from the previous message; the second
    // half of a split reply is timed from the first half.
    clock::time_point at = clock::now();
    if (threaded) {
        at += std::chrono::microseconds(m_latencyUs);
        if (m_bytesPerSecond > 0)
            at += std::chrono::nanoseconds(qint64(requestBytes * 1e9 / m_bytesPerSecond));
    }
    for (const Delivery &d : list) {
        at += std::chrono::milliseconds(d.delayMs);
        if (threaded && m_bytesPerSecond > 0) {
            // m_wireFree serialises replies on the modelled wire, so two replies cannot occupy it
            // at the same time.
            at = std::max(at, m_wireFree) + std::chrono::nanoseconds(qint64(d.message.size() * 1e9 / m_bytesPerSecond));
            m_wireFree = at;
        }
        // The device answers one request at a time: nothing overtakes a
        // message queued before it, a late reply holds back what follows.
        if (!m_queue.empty())
            at = std::max(at, std::prev(m_queue.end())->first);
        // Synchronous mode delivers in place, unless a delay or an earlier
        // queued message makes this one wait for the thread.
        if (!threaded && at <= clock::now() && m_queue.empty() && !m_delivering) {
            // send runs without m_qMutex, so a receiver that calls back into deliver on this
            // thread does not deadlock on the non-recursive lock.
            lock.unlock();
            source->send(reinterpret_cast<const unsigned char *>(d.message.constData()), size_t(d.message.size()));
            lock.lock();
            continue;
        }
        // Keyed by due time, and at is never earlier than the last key, so queue order equals
        // arrival order. The weak pointer does not keep the source alive after it is unplugged.
        m_queue.emplace(at, std::make_pair(std::weak_ptr<VirtualSource>(source), d.message));
    }
    m_qChanged.notify_all();
}

void SimDevice::deliveryLoop()
{
    // Runs on m_thread and holds m_qMutex except while waiting or sending. It always takes the
    // earliest due entry.
    std::unique_lock<std::mutex> lock(m_qMutex);
    for (;;) {
        if (m_stop)
            return;
        if (m_queue.empty()) {
            m_qChanged.wait(lock);
            continue;
        }
        auto it = m_queue.begin();
        const auto due = it->first; // a copy: the entry may go while we wait
        if (std::chrono::steady_clock::now() < due) {
            // A notify wakes this early, for a new entry, an unplug or a stop; the loop then
            // re-evaluates from the top.
            m_qChanged.wait_until(lock, due);
            continue;
        }
        // If the source is gone, the message is taken off the queue and dropped.
        auto target = it->second.first.lock();
        QByteArray message = it->second.second;
        m_queue.erase(it);
        // Marks a send in flight. waitDelivered() keeps waiting, and synchronous deliver() queues
        // behind it instead of overtaking it.
        m_delivering = true;
        lock.unlock();
        if (target)
            target->send(reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()));
        lock.lock();
        m_delivering = false;
        m_qChanged.notify_all();
    }
}

// ---------------------------------------------------------------- request handling

void SimDevice::onMessage(const unsigned char *data, size_t size)
{
    // RAII marker that points t_handling at this device for the whole call and restores the
    // previous value on exit. unplug() reached from here, through an Unplug fault or a profile
    // hook, therefore defers disconnecting the sink whose lock is held.
    struct Handling
    {
        const SimDevice *previous;
        explicit Handling(const SimDevice *d) : previous(t_handling) { t_handling = d; }
        ~Handling() { t_handling = previous; }
    } handling(this);

    // Every message is logged, decodable or not; wire keeps the raw bytes as received.
    SimRequest r;
    r.wire = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    r.timeNs = m_clock.nsecsElapsed();

    QByteArray packetBytes;
    Packet p;
    QString error;
    // Decoding runs in two stages; packet keeps the unframed bytes even when parse() then rejects
    // them.
    bool decoded = unframe(r.wire, &packetBytes, &error);
    r.packet = packetBytes;
    if (decoded)
        decoded = parse(packetBytes, &p, &error);
    if (decoded) {
        r.command = p.command;
        const QByteArray &pl = p.payload;
        // Records a reason in error when the payload is shorter than n bytes; the request's fields
        // then keep their defaults.
        auto need = [&](int n) {
            if (pl.size() >= n)
                return true;
            error = QStringLiteral("payload of %1 bytes is too short for command %2").arg(pl.size()).arg(p.command);
            return false;
        };
        switch (p.command) {
        case CmdIdentity:
            break;
        case CmdErase:
            if (need(5)) {
                r.space = quint8(pl[0]);
                r.address = getLE(pl, 1, 4);
            }
            break;
        case CmdWrite:
        case CmdUpdate:
            // Layout: space byte, 4-byte little-endian address, 3-byte little-endian length, then
            // data. For example, 01 00 10 00 00 02 00 00 AA BB gives space 1, address 0x1000,
            // length 2 and data AA BB.
            if (need(8)) {
                r.space = quint8(pl[0]);
                r.address = getLE(pl, 1, 4);
                r.length = getLE(pl, 5, 3);
                r.data = pl.mid(8);
                // A length that disagrees with the data records an error, but the decoded fields
                // are kept for the log.
                if (qsizetype(r.length) != r.data.size())
                    error = QStringLiteral("data length %1 but %2 data bytes").arg(r.length).arg(r.data.size());
            }
            break;
        case CmdRead:
            if (need(8)) {
                r.space = quint8(pl[0]);
                r.address = getLE(pl, 1, 4);
                r.length = getLE(pl, 5, 3);
            }
            break;
        case CmdChecksum:
            if (need(9)) {
                r.space = quint8(pl[0]);
                r.address = getLE(pl, 1, 4);
                // Unlike a read, a checksum request carries a 4-byte length.
                r.length = getLE(pl, 5, 4);
            }
            break;
        case CmdAck:
            break;
        default:
            error = QStringLiteral("unknown command %1").arg(p.command, 2, 16, QLatin1Char('0'));
        }
    }
    // Guarantees that every failed decode has a reason in the log.
    if (!decoded && error.isEmpty())
        error = QStringLiteral("undecodable");
    r.error = error;

    QByteArray reply;
    SimFault fault;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Index is the position in the log, assigned under the same lock as the append. It
        // restarts at 0 after clearLog().
        r.index = int(m_log.size());
        // Fault rules are consulted only for requests where r.valid() holds, so invalid ones never
        // use up a rule.
        if (r.valid())
            fault = takeFault(r);
        r.fault = fault.kind;
        if (!r.valid()) {
            m_protocolErrors.append(QStringLiteral("#%1 %2").arg(r.index).arg(r.error));
        } else if (fault.kind == SimFault::Silence || fault.kind == SimFault::Unplug) {
            // lost before the device acted on it
        } else if (fault.kind == SimFault::Nak) {
            // Nak answers with code 1 without acting; with Silence or Unplug, handle() is not
            // called, so memory stays unchanged and nothing is sent.
            reply = ack(1);
        } else {
            reply = handle(r);
        }
        m_log.append(r);
    }
    // Wakes waitForRequests() after m_mutex is released.
    m_logChanged.notify_all();

    if (fault.kind == SimFault::Unplug) {
        // Runs with t_handling set, so disconnecting this sink is deferred to the destructor.
        unplug();
        return;
    }
    // Empty for Ack and Update requests, and for requests lost to Silence.
    if (reply.isEmpty())
        return;
    QList<Delivery> list = shape(fault, reply);
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Stored after shape() so a StaleFirst fault on this request repeats the previous reply,
        // not this one.
        m_lastReply = reply;
    }
    // The request's size feeds the wire-time model in threaded mode.
    deliver(list, int(size));
}

SimFault SimDevice::takeFault(const SimRequest &r)
{
    // The first matching rule in insertion order wins. A matching rule that still has skips left
    // consumes one skip and lets later rules try. Example: nth 3 and times 2 give skip 2, so the
    // 3rd and 4th matches get the fault and the rule is then removed. A negative times is never
    // decremented, so it never expires.
    for (int i = 0; i < m_rules.size(); ++i) {
        Rule &rule = m_rules[i];
        if (!rule.match(r))
            continue;
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        SimFault f = rule.fault;
        if (rule.times > 0 && --rule.times == 0)
            m_rules.removeAt(i);
        return f;
    }
    return {};
}

QByteArray SimDevice::ack(quint8 code) const
{
    // One-byte payload; this file uses 0 to accept and 1 to refuse.
    return packet(CmdAck, QByteArray(1, char(code)));
}

QByteArray SimDevice::handle(SimRequest &r)
{
    // Runs with m_mutex held. Only spaces 4 to 7 are served; any other space drops to the end,
    // logs a protocol error and answers code 1.
    const bool spaceOk = r.space >= 4 && r.space <= 7;
    switch (r.command) {
    case CmdIdentity: {
        QByteArray pl = m_identity;
        pl.append(QByteArray(11, '\0')); // bytes 22..32, not interpreted by the host
        return packet(CmdIdentity, pl);
    }
    case CmdAck:
    case CmdUpdate:
        return {}; // nothing to answer
    case CmdErase:
        if (!spaceOk)
            break;
        // The address is not aligned down: erasing at 0x1800 clears 0x1800 to 0x27FF.
        eraseMem(r.space, r.address, kPage);
        return ack(0);
    case CmdWrite: {
        if (!spaceOk)
            break;
        // A non-negative hook result is sent as the ack code and skips all generic handling; a
        // negative result falls through to it.
        if (m_profile.onWrite) {
            const int code = m_profile.onWrite(*this, r.space, r.address, r.data);
            if (code >= 0)
                return ack(quint8(code));
        }
        // Zero-length writes act as commits. kCommit snapshots the preset table; any other
        // zero-length address is simply accepted.
        if (r.length == 0) {
            if (r.space == 4 && r.address == kCommit) {
                m_committed = readMem(4, 0, m_profile.presetTableSize());
                return ack(0);
            }
            // Address form 0xF0000kss: k (bits 8-11) selects the kind and ss the slot. For
            // example, 0xF0000203 is kind 2, slot 3, checked against dsSlots. Kind 4 allows 256
            // slots, but storeSlot() writes nothing for it.
            if (r.space == 5 && (r.address & 0xFFFFF000u) == 0xF0000000u) {
                const quint32 kind = (r.address >> 8) & 0xF;
                if (kind != 0 && kind != 2 && kind != 4)
                    return ack(1);
                const int slot = int(r.address & 0xFF);
                const int count = kind == 0 ? m_profile.ampSlots : kind == 2 ? m_profile.dsSlots : 0x100;
                if (slot >= count)
                    return ack(1);
                storeSlot(r.address, true);
                return ack(0);
            }
            return ack(0);
        }
        // Preset select: the low 24 bits give the preset, and any non-zero value in bits 24-27
        // means bypass. For example, 0xE1000005 selects preset 5 with bypass. The first data byte
        // is passed on.
        if (r.space == 4 && (r.address & 0xF0000000u) == 0xE0000000u) {
            const int preset = int(r.address & 0x00FFFFFFu);
            const bool bypass = ((r.address >> 24) & 0xF) != 0;
            if (preset >= m_profile.presetCount)
                return ack(1);
            m_lastSelectBypass = bypass;
            m_lastSelectData = quint8(r.data[0]);
            if (m_profile.onSelect)
                m_profile.onSelect(*this, preset, quint8(r.data[0]), bypass);
            else
                selectPresetGeneric(preset, quint8(r.data[0]), bypass);
            return ack(0);
        }
        if (r.space == 4 && r.address == kResetGlobal) {
            if (m_profile.onRestoreGlobal)
                m_profile.onRestoreGlobal(*this);
            else
                restoreGlobalGeneric();
            return ack(0);
        }
        if (r.space == 5 && r.address == kRefresh) {
            m_lastRefresh = quint8(r.data[0]);
            return ack(0);
        }
        // A non-empty store to a slot also accepts kind 1 (IR), which the commit path refuses.
        if (r.space == 5 && (r.address & 0xFFFFF000u) == 0xF0000000u) {
            const quint32 kind = (r.address >> 8) & 0xF;
            const int slot = int(r.address & 0xFF);
            int count = -1;
            if (kind == 0)
                count = m_profile.ampSlots;
            else if (kind == 1)
                count = m_profile.irSlots;
            else if (kind == 2)
                count = m_profile.dsSlots;
            if (count < 0 || slot >= count)
                return ack(1);
            storeSlot(r.address, false);
            return ack(0);
        }
        // Everything else is a plain memory write; overwrite records whether it hit
        // already-programmed bytes in an erase region.
        r.overwrite = writeMem(r.space, r.address, r.data);
        return ack(0);
    }
    case CmdRead: {
        if (!spaceOk)
            break;
        // Reads over 0x100000 bytes are refused with code 1.
        if (r.length > 0x100000)
            return ack(1);
        QByteArray data;
        if (m_profile.onRead && m_profile.onRead(*this, r.space, r.address, r.length, data)) {
            // Hook data is padded with NULs or truncated to exactly the requested length.
            data = data.leftJustified(qsizetype(r.length), '\0', true);
        } else if (r.space == 4 && r.address >= kPresetNames && m_profile.presetNameCount > 0) {
            // Reads at or above kPresetNames come from the name table built from the preset
            // records, and memory supplies anything past its end. With 2 names the table is 34
            // bytes; reading 10 bytes at kPresetNames + 30 takes 4 table bytes, then 6 from memory
            // at kPresetNames + 34.
            const QByteArray table = presetNameTableLocked();
            const quint64 off = r.address - kPresetNames;
            data = table.mid(qsizetype(std::min<quint64>(off, quint64(table.size()))), r.length);
            if (data.size() < qsizetype(r.length))
                data.append(readMem(4, quint32(r.address + data.size()), r.length - data.size()));
        } else {
            data = readMem(r.space, r.address, r.length);
        }
        // The reply echoes space, address and a 3-byte length ahead of the data.
        QByteArray pl;
        pl.append(char(r.space));
        putLE(pl, r.address, 4);
        putLE(pl, r.length, 3);
        pl.append(data);
        return packet(CmdRead, pl);
    }
    case CmdChecksum: {
        if (!spaceOk)
            break;
        // Checksum lengths above 0x1000000 are refused.
        if (r.length > 0x1000000)
            return ack(1);
        const QByteArray data = readMem(r.space, r.address, r.length);
        // A 16-bit wrapping sum of the bytes; for example, FF FF 02 sums to 0x0200.
        quint16 sum = 0;
        for (char c : data)
            sum = quint16(sum + quint8(c));
        // Echoes the length in 3 bytes even though the request carried 4, then a zero byte and the
        // sum as 2 little-endian bytes.
        QByteArray pl;
        pl.append(char(r.space));
        putLE(pl, r.address, 4);
        putLE(pl, r.length, 3);
        pl.append(char(0));
        putLE(pl, sum, 2);
        return packet(CmdChecksum, pl);
    }
    }
    m_protocolErrors.append(QStringLiteral("#%1 memory space %2").arg(r.index).arg(r.space));
    return ack(1);
}

// Edits the unframed reply packet for the fault, then frames it. Any extra messages to send first
// are put ahead of the reply.
QList<SimDevice::Delivery> SimDevice::shape(const SimFault &fault, QByteArray reply)
{
    QList<Delivery> out;
    // Packet head is 2 bytes plus the command, and the 3-byte length sits at offset 3, so the
    // payload starts at 6 and the checksum follows it at 6 + n.
    auto recheck = [&reply] {
        const int n = int(getLE(reply, 3, 3));
        reply[6 + n] = char(checksum(reply.mid(6, n)));
    };
    switch (fault.kind) {
    case SimFault::ShortReply:
        // Removes bytes from the end, the checksum first; the default is 1.
        reply.chop(fault.value < 0 ? 1 : fault.value);
        break;
    case SimFault::LongReply:
        // Appends zero bytes after the checksum; the default is 1.
        reply.append(QByteArray(fault.value < 0 ? 1 : fault.value, '\0'));
        break;
    case SimFault::WrongCommand:
        // Byte 2 is the command; by default it is increased by 1.
        reply[2] = char(fault.value < 0 ? quint8(reply[2]) + 1 : fault.value);
        break;
    case SimFault::BadChecksum:
        // The last byte is the checksum; adding 1 guarantees a mismatch.
        reply[reply.size() - 1] = char(quint8(reply.back()) + 1);
        break;
    case SimFault::WrongAddress:
        // Only read and checksum replies carry an address, at payload offset 1 (packet offset 7).
        // It is moved by 0x1000 by default, and the checksum is recomputed so the address is the
        // only thing wrong.
        if (quint8(reply[2]) == CmdRead || quint8(reply[2]) == CmdChecksum) {
            const quint32 a = getLE(reply, 7, 4) + quint32(fault.value < 0 ? 0x1000 : fault.value);
            for (int i = 0; i < 4; ++i)
                reply[7 + i] = char((a >> (8 * i)) & 0xFF);
            recheck();
        }
        break;
    case SimFault::JunkBefore:
        // By default, three separate short messages that are not SysEx are sent ahead of the
        // reply.
        if (fault.bytes.isEmpty()) {
            out.append({0, QByteArray(1, char(0xF8))});
            out.append({0, QByteArray(1, char(0xFE))});
            out.append({0, QByteArray("\x90\x40\x7F", 3)});
        } else {
            out.append({0, fault.bytes});
        }
        break;
    case SimFault::StaleFirst: {
        // An earlier reply framed and sent before this one, or ack(0) if none has been sent yet.
        QByteArray stale = fault.bytes;
        if (stale.isEmpty()) {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            stale = m_lastReply.isEmpty() ? ack(0) : m_lastReply;
        }
        out.append({0, frame(stale)});
        break;
    }
    default:
        break;
    }
    const QByteArray framed = frame(reply);
    // Two halves of the framed bytes; the second is delayed by fault.value ms. A 21-byte frame
    // splits into 10 and 11 bytes.
    if (fault.kind == SimFault::SplitReply) {
        const int half = int(framed.size() / 2);
        out.append({0, framed.left(half)});
        out.append({fault.value < 0 ? 0 : fault.value, framed.mid(half)});
    } else {
        // Late delays the reply by fault.value ms, clamped to at least 0.
        out.append({fault.kind == SimFault::Late ? std::max(0, fault.value) : 0, framed});
    }
    return out;
}

// ---------------------------------------------------------------- memory

SimDevice::Page &SimDevice::page(int space, quint32 pageIndex)
{
    // Space in the upper 32 bits and page index in the lower 32, so each space has its own pages.
    const quint64 key = (quint64(space) << 32) | pageIndex;
    auto it = m_pages.find(key);
    if (it != m_pages.end())
        return it->second;
    Page p;
    // New pages start with space 4 as zeros and every other space as 0xFF, matching readMem()'s
    // fill for missing pages.
    p.data = QByteArray(kPage, space == 4 ? '\0' : char(0xFF));
    p.programmed = QByteArray(kPage, '\1'); // factory content until erased
    return m_pages.emplace(key, p).first->second;
}

// Uses find() and never creates pages, so reads allocate nothing. Returns exactly length bytes:
// the part past the 4 GiB limit is filled. For example, address 0xFFFFFFFE with length 4 gives 2
// stored bytes and 2 fill bytes.
QByteArray SimDevice::readMem(int space, quint32 address, qint64 length) const
{
    QByteArray out;
    out.reserve(qsizetype(length));
    const char fill = space == 4 ? '\0' : char(0xFF);
    quint64 a = address;
    const quint64 end = std::min<quint64>(quint64(address) + quint64(length), 0x100000000ull);
    while (a < end) {
        const quint32 pi = quint32(a / kPage);
        const quint32 off = quint32(a % kPage);
        const quint32 n = quint32(std::min<quint64>(kPage - off, end - a));
        auto it = m_pages.find((quint64(space) << 32) | pi);
        if (it == m_pages.end())
            out.append(QByteArray(n, fill));
        else
            out.append(it->second.data.constData() + off, n);
        a += n;
    }
    if (out.size() < length)
        out.append(QByteArray(qsizetype(length) - out.size(), fill));
    return out;
}

bool SimDevice::inEraseRegion(int space, quint32 address) const
{
    for (const SimRegion &r : m_profile.eraseRegions)
        if (r.contains(space, address))
            return true;
    return false;
}

// Returns true if any byte lands on a programmed byte inside a profile erase region. Bytes past
// the top of the 32-bit address space are dropped.
bool SimDevice::writeMem(int space, quint32 address, const QByteArray &bytes)
{
    bool overwrite = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const quint64 a = quint64(address) + quint64(i);
        if (a > 0xFFFFFFFFull)
            break;
        Page &p = page(space, quint32(a / kPage));
        const quint32 off = quint32(a % kPage);
        if (p.programmed[off] && inEraseRegion(space, quint32(a)))
            overwrite = true;
        p.data[off] = bytes[i];
        p.programmed[off] = 1;
    }
    return overwrite;
}

// Sets bytes to 0xFF and marks them unprogrammed, so a later write there is not an overwrite.
void SimDevice::eraseMem(int space, quint32 address, quint32 length)
{
    for (quint32 i = 0; i < length; ++i) {
        const quint64 a = quint64(address) + i;
        if (a > 0xFFFFFFFFull)
            break;
        Page &p = page(space, quint32(a / kPage));
        const quint32 off = quint32(a % kPage);
        p.data[off] = char(0xFF);
        p.programmed[off] = 0;
    }
}

// Copies kSlotName bytes from 4 bytes into a space-5 buffer into entry slot of the kind's name
// table. For example, kind 0 slot 3 writes at kAmpNames + 42. A commit picks the buffer by kind; a
// store always uses buffer A.
void SimDevice::storeSlot(quint32 address, bool viaCommit)
{
    const quint32 kind = (address >> 8) & 0xF;
    const int slot = int(address & 0xFF);
    quint32 buffer = 0x00000000u; // buffer A: what a 1-byte store takes
    if (viaCommit)
        buffer = kind == 2 ? 0x20000000u : kind == 4 ? 0x40000000u : 0x00000000u;
    quint32 table = 0;
    if (kind == 0)
        table = kAmpNames;
    else if (kind == 1)
        table = kIrNames;
    else if (kind == 2)
        table = kDsNames;
    else
        return; // the cabinet record has no name table
    const QByteArray name = readMem(5, buffer + 4, kSlotName);
    writeMem(5, table + quint32(slot * kSlotName), name);
}

// The caller must already hold m_mutex. Each entry is 17 bytes read from a preset record with the
// last byte forced to NUL, so the table is presetNameCount * 17 bytes.
QByteArray SimDevice::presetNameTableLocked() const
{
    QByteArray table;
    for (int n = 0; n < m_profile.presetNameCount; ++n) {
        QByteArray e = readMem(4, m_profile.presetAddress(n) + quint32(m_profile.presetNameOffset), kPresetName);
        e[kPresetName - 1] = '\0';
        table.append(e);
    }
    return table;
}

// ---------------------------------------------------------------- state access

QByteArray SimDevice::memory(int space, quint32 address, int length) const
{
    // Locked wrappers for tests; they share the same memory model as handle().
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return readMem(space, address, length);
}

void SimDevice::setMemory(int space, quint32 address, const QByteArray &bytes)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Marks bytes programmed like any device write, so later device writes there can count as
    // overwrites.
    writeMem(space, address, bytes);
}

QByteArray SimDevice::presetTable() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return readMem(4, 0, m_profile.presetTableSize());
}

QByteArray SimDevice::committedPresetTable() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_committed;
}

QByteArray SimDevice::presetRecord(int n) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return readMem(4, m_profile.presetAddress(n), m_profile.presetRecordSize);
}

void SimDevice::setPresetRecord(int n, const QByteArray &record, bool commitToo)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    writeMem(4, m_profile.presetAddress(n), record.left(m_profile.presetRecordSize));
    if (commitToo)
        m_committed = readMem(4, 0, m_profile.presetTableSize());
}

QByteArray SimDevice::editBuffer() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return readMem(4, kEditBase, m_profile.editSize);
}

QByteArray SimDevice::globalBlock() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return readMem(4, kGlobalBase, m_profile.globalSize);
}

int SimDevice::currentPreset() const
{
    // -1 when the profile has no current-preset byte.
    if (m_profile.currentPresetOffset < 0)
        return -1;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return quint8(readMem(4, kGlobalBase + quint32(m_profile.currentPresetOffset), 1)[0]);
}

QString SimDevice::presetName(int n) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // An index past the table yields an empty field and so an empty name.
    return fieldText(presetNameTableLocked().mid(n * kPresetName, kPresetName));
}

QString SimDevice::slotName(NameTable table, int slot) const
{
    const quint32 base = table == NameTable::Ir ? kIrNames : table == NameTable::Amp ? kAmpNames : kDsNames;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return fieldText(readMem(5, base + quint32(slot * kSlotName), kSlotName).left(kSlotName - 1));
}

void SimDevice::commit()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_committed = readMem(4, 0, m_profile.presetTableSize());
}

// Restores the preset table from the last commit, discarding uncommitted writes. It then reloads
// the edit buffer from the committed record of the current preset, clamped to the last preset. The
// global block and name tables are left as they are.
void SimDevice::powerCycle()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    writeMem(4, 0, m_committed);
    if (m_profile.currentPresetOffset >= 0 && m_profile.presetCount > 0) {
        int cur = quint8(readMem(4, kGlobalBase + quint32(m_profile.currentPresetOffset), 1)[0]);
        cur = std::min(cur, m_profile.presetCount - 1);
        const int n = std::min(m_profile.editSize, m_profile.presetRecordSize);
        writeMem(4, kEditBase, m_committed.mid(m_profile.presetAddress(cur), n));
    }
}

quint8 SimDevice::lastRefreshKind() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_lastRefresh;
}

bool SimDevice::lastSelectBypass() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_lastSelectBypass;
}

quint8 SimDevice::lastSelectData() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_lastSelectData;
}

// Called from handle() with m_mutex held, or from a profile hook there.
void SimDevice::selectPresetGeneric(int preset, quint8, bool)
{
    // Copies the smaller of the edit size and the record size from the preset into the edit
    // buffer, then records the preset as the one-byte current index.
    const int n = std::min(m_profile.editSize, m_profile.presetRecordSize);
    writeMem(4, kEditBase, readMem(4, m_profile.presetAddress(preset), n));
    if (m_profile.currentPresetOffset >= 0)
        writeMem(4, kGlobalBase + quint32(m_profile.currentPresetOffset), QByteArray(1, char(preset)));
}

void SimDevice::restoreGlobalGeneric()
{
    // Factory global block, truncated or zero-padded to globalSize.
    QByteArray g = m_profile.factoryGlobal.left(m_profile.globalSize);
    g.append(QByteArray(m_profile.globalSize - g.size(), '\0'));
    const int cur = m_profile.currentPresetOffset;
    // The current preset stays what it is: restoring settings does not step presets.
    if (cur >= 0 && cur < g.size())
        g[cur] = readMem(4, kGlobalBase + quint32(cur), 1)[0];
    writeMem(4, kGlobalBase, g);
}

// Called from the constructor (or a profile's initial-contents hook); no lock needed then.
void SimDevice::fillPlausible()
{
    // Fills each record with the pattern (n*7 + i*3) & 0x7F; preset 1, byte 2 gets 13. A name
    // "Preset N" is placed where one fits.
    const SimProfile &p = m_profile;
    QByteArray table(p.presetTableSize(), '\0');
    for (int n = 0; n < p.presetCount; ++n) {
        const int base = p.presetTableHead + n * p.presetRecordSize;
        for (int i = 0; i < p.presetRecordSize; ++i)
            table[base + i] = char((n * 7 + i * 3) & 0x7F);
        if (p.presetNameCount > 0 && p.presetNameOffset + kPresetName <= p.presetRecordSize)
            table.replace(base + p.presetNameOffset, kPresetName,
                          fixedName(QStringLiteral("Preset %1").arg(n + 1), kPresetName));
    }
    writeMem(4, 0, table);
    if (p.presetCount > 0)
        writeMem(4, kEditBase, table.mid(p.presetTableHead, std::min(p.editSize, p.presetRecordSize)));
    QByteArray global = p.factoryGlobal.left(p.globalSize);
    global.append(QByteArray(p.globalSize - global.size(), '\0'));
    writeMem(4, kGlobalBase, global);
    auto names = [this](quint32 base, int count, const QString &stem) {
        writeMem(5, base, SimProfile::slotNameTable(stem, count));
    };
    names(kIrNames, p.irSlots, QStringLiteral("IR"));
    names(kAmpNames, p.ampSlots, QStringLiteral("Amp"));
    names(kDsNames, p.dsSlots, QStringLiteral("DS"));
}

// ---------------------------------------------------------------- log

QList<SimRequest> SimDevice::requests() const
{
    // Returns a copy, so the filters below work without holding m_mutex.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_log;
}

int SimDevice::requestCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return int(m_log.size());
}

void SimDevice::clearLog()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The next request's index restarts at 0, since it is taken from the log size.
    m_log.clear();
    m_protocolErrors.clear();
}

static QList<SimRequest> filtered(const QList<SimRequest> &log, const std::function<bool(const SimRequest &)> &f)
{
    QList<SimRequest> out;
    for (const SimRequest &r : log)
        if (f(r))
            out.append(r);
    return out;
}

QList<SimRequest> SimDevice::requests(int command) const
{
    return filtered(requests(), [command](const SimRequest &r) { return r.command == command; });
}

QList<SimRequest> SimDevice::writes(int space) const
{
    return filtered(requests(), [space](const SimRequest &r) { return r.isWrite() && (space < 0 || r.space == space); });
}

QList<SimRequest> SimDevice::commits(int space) const
{
    return filtered(requests(), [space](const SimRequest &r) { return r.isCommit() && (space < 0 || r.space == space); });
}

QList<SimRequest> SimDevice::reads(int space) const
{
    return filtered(requests(), [space](const SimRequest &r) { return r.isRead() && (space < 0 || r.space == space); });
}

QList<SimRequest> SimDevice::erases(int space) const
{
    return filtered(requests(), [space](const SimRequest &r) { return r.isErase() && (space < 0 || r.space == space); });
}

QList<SimRequest> SimDevice::selects() const
{
    return filtered(requests(), [](const SimRequest &r) { return r.isSelect(); });
}

QList<SimRequest> SimDevice::writesAt(int space, quint32 address) const
{
    return filtered(requests(),
                    [space, address](const SimRequest &r) { return r.isWrite() && r.space == space && r.address == address; });
}

SimRequest SimDevice::lastRequest() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_log.isEmpty() ? SimRequest() : m_log.back();
}

SimRequest SimDevice::lastWrite() const
{
    const QList<SimRequest> w = writes();
    return w.isEmpty() ? SimRequest() : w.back();
}

QStringList SimDevice::operations() const
{
    QStringList out;
    for (const SimRequest &r : requests())
        out.append(r.toString());
    return out;
}

QStringList SimDevice::protocolErrors() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_protocolErrors;
}

QList<SimRequest> SimDevice::overwrites() const
{
    return filtered(requests(), [](const SimRequest &r) { return r.overwrite; });
}

bool SimDevice::waitForRequests(int n, int timeoutMs) const
{
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    // Waits on m_mutex itself. The count includes invalid requests, and it is true once at least n
    // are logged.
    return m_logChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_log.size() >= n; });
}

void SimDevice::addFault(const SimFault &fault, const SimMatch &match, int nth, int times)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // nth is 1-based, and values of 1 or less fire on the first match. times 0 becomes 1, and a
    // negative times never expires.
    m_rules.append({fault, match, std::max(0, nth - 1), times == 0 ? 1 : times});
}

void SimDevice::clearFaults()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_rules.clear();
}
