/*
 * Drives a device over one MIDI port pair held in m_port: each operation sends a request and waits
 * a bounded number of polls for the matching reply, with replies landing in buffers this link
 * owns. open reads the device's identity before reporting success, and reconnect reopens ports of
 * the remembered names and accepts only a device with the same name. Flash operations are split
 * into blocks or sectors and checked one reply at a time; between blocks they post progress events
 * and pump the event loop, so handlers may re-enter the link, which BusyScope counts in m_busy.
 */
#include "core/cusbconnect.h"
#include "core/klemwait.h"

#include <QCoreApplication>
#include <QObject>
#include <cstring>

namespace {
// Truncates toward zero, so block 3 of 7 gives 42. Callers pass a total of at least 1, since they
// only get here from inside a loop over that total.
int percent(uint64_t done, uint64_t total)
{
    return int(double(done) / double(total) * 100.0);
}

// The event is posted rather than sent, so the receiver handles it during the pump that follows.
// That pump is what lets the GUI repaint while a long transfer blocks.
void postProgress(QObject *receiver, EProgressType type, int value)
{
    QCoreApplication::postEvent(receiver, new ProgressNotify(type, value));
    KLEM::PeekAndPump();
}
} // namespace

// Counts nesting: a handler run by a transfer's event pumping may itself talk
// to the device through the same link.
class CUSBConnect::BusyScope
{
public:
    // Increments on entry and decrements on every exit, early returns included, so m_busy is the
    // current nesting depth.
    explicit BusyScope(CUSBConnect &link) : m_link(link) { ++m_link.m_busy; }
    ~BusyScope() { --m_link.m_busy; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    CUSBConnect &m_link;
};

CUSBConnect::CUSBConnect()
    : m_rx(new uint8_t[RX_BUFFER_SIZE]()),
      m_tx(new uint8_t[TX_BUFFER_SIZE]()),
      m_monitor(new uint8_t[MONITOR_BUFFER_SIZE]()),
      m_block(new uint8_t[FLASH_READ_BLOCK]())
{
}

CUSBConnect::~CUSBConnect() = default;

// portPair holds the output port in the high 16 bits and the input port in the low 16, as
// reconnect builds it. Success requires an identity reply, not only open ports.
bool CUSBConnect::open(uint32_t portPair, bool unused)
{
    const BusyScope busy(*this);
    if (!m_port.open(portPair, USB_MODE_SYSEX_8BIT, unused)) {
        m_port.close();
        return false;
    }
    // The identity query that follows cannot take a late reply for its own,
    // so a freshly opened pair needs no identity exchange before it; late
    // bytes are only let go by.
    if (m_replyMissed)
        m_port.transfer().drainUntilQuiet(LATE_REPLY_QUIET_MS, LATE_REPLY_MAX_WAIT_MS);
    m_replyMissed = false;
    QByteArray identity;
    if (!get_device_name_and_version(identity, OPEN_QUERY_TIMEOUT)) {
        m_port.close();
        return false;
    }
    parseIdentity(identity, m_deviceName, m_version);
    return true;
}

void CUSBConnect::close()
{
    m_port.close();
}

bool CUSBConnect::devicePresent()
{
    // The cached portsGone flag is tested first; portsPresent, which reads the system port lists,
    // runs only when that flag is clear.
    return isOpen() && !m_port.transfer().portsGone() && m_port.transfer().portsPresent();
}

bool CUSBConnect::reconnect()
{
    const BusyScope busy(*this);
    CMIDITranfer &transfer = m_port.transfer();
    // Copies: a failed open below may name other ports.
    const std::string inName = transfer.inPortName();
    const std::string outName = transfer.outPortName();
    const QString name = m_deviceName;
    const int version = m_version;
    unsigned in = 0;
    unsigned out = 0;
    // Without a name from an earlier open there is nothing to compare the reopened device against,
    // so the link is left untouched.
    if (name.isEmpty() || !transfer.findPorts(inName, outName, in, out))
        return false;
    m_port.close();
    // A device that answers under another name counts as failure, so a different unit on ports of
    // the same names is not taken for this one.
    if (open((out << 16) | in, true) && m_deviceName == name)
        return true;
    // Another device, or none that answers: the link stays as it was left.
    m_port.close();
    // A successful open of another device has overwritten both fields through parseIdentity; they
    // are put back so the link still describes the device it had.
    m_deviceName = name;
    m_version = version;
    return false;
}

// "DE300_55" gives name "DE300" and version 55. A NUL before the underscore cuts the name there,
// and without an underscore the version stays 0.
void CUSBConnect::parseIdentity(const QByteArray &identity, QString &name, int &version)
{
    name.clear();
    version = 0;
    const int underscore = identity.indexOf('_');
    const QByteArray head = underscore < 0 ? identity : identity.left(underscore);
    const int nul = head.indexOf('\0');
    name = QString::fromUtf8(nul < 0 ? head : head.left(nul));
    if (underscore < 0)
        return;

    // Decimal number: optional white space and sign, then digits up to the
    // first other character; nothing, or too large for an int, gives 0.
    const QByteArray tail = identity.mid(underscore + 1);
    int i = 0;
    while (i < tail.size() && (tail[i] == ' ' || (tail[i] >= '\t' && tail[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < tail.size() && (tail[i] == '+' || tail[i] == '-'))
        negative = tail[i++] == '-';
    int64_t value = 0;
    int digits = 0;
    for (; i < tail.size() && tail[i] >= '0' && tail[i] <= '9'; ++i, ++digits) {
        value = value * 10 + (tail[i] - '0');
        // Stopping above INT32_MAX + 1 rather than INT32_MAX lets "-2147483648" through, while the
        // int64 cannot overflow.
        if (value > int64_t(INT32_MAX) + 1)
            return;
    }
    if (digits == 0)
        return;
    value = negative ? -value : value;
    // "+2147483648" reaches 2147483648 here and leaves version at 0.
    if (value > INT32_MAX || value < INT32_MIN)
        return;
    version = int(value);
}

bool CUSBConnect::get_device_name_and_version(QByteArray &identity, unsigned polls)
{
    const BusyScope busy(*this);
    if (!send_query_request(QUERY_NAME_VERSION))
        return false;
    unsigned got = 0;
    if (!get_query_responds(QUERY_NAME_VERSION, m_rx.get(), QUERY_REPLY_SIZE, got, polls))
        return false;
    // The identity is the 16 bytes that start at offset 6 of the reply buffer.
    identity = QByteArray(reinterpret_cast<const char *>(m_rx.get()) + 6, 16);
    return true;
}

bool CUSBConnect::check_connect()
{
    const BusyScope busy(*this);
    if (!isOpen())
        return false;
    QByteArray identity;
    return get_device_name_and_version(identity, CHECK_CONNECT_TIMEOUT);
}

bool CUSBConnect::flash_write(EFlashType type, uint32_t address, const uint8_t *data, uint32_t length,
                              QObject *progress)
{
    const BusyScope busy(*this);
    if (length == 0)
        return true;
    // Ceiling division in 64 bits: length 1000 with a packet size of 256 gives 4 blocks, the last
    // carrying 232 bytes.
    const uint32_t blocks = uint32_t((uint64_t(length) + m_packetSize - 1) / m_packetSize);
    uint32_t offset = 0;
    for (uint32_t block = 0; block < blocks; ++block) {
        const uint32_t n = std::min(length - offset, m_packetSize);
        if (!send_download_data(type, address + offset, data + offset, n))
            return false;
        uint8_t code = 0xFF;
        // Each block must be acknowledged before the next is sent, so at most one block is ever in
        // flight.
        if (!get_responds_responds(code, WRITE_BLOCK_TIMEOUT) || code != RESPONDS_OK)
            return false;
        offset += n;
        if (progress)
            postProgress(progress, PROGRESS_WRITE, percent(block + 1, blocks));
    }
    return true;
}

bool CUSBConnect::flash_read(EFlashType type, uint32_t address, uint8_t *buffer, uint32_t length,
                             QObject *progress)
{
    const BusyScope busy(*this);
    if (length == 0)
        return true;
    // Blocks of FLASH_READ_BLOCK bytes, the size of m_block, so any one reply fits the buffer it
    // is decoded into.
    const uint32_t blocks = uint32_t((uint64_t(length) + FLASH_READ_BLOCK - 1) / FLASH_READ_BLOCK);
    uint32_t offset = 0;
    for (uint32_t block = 0; block < blocks; ++block) {
        const uint32_t n = std::min(length - offset, FLASH_READ_BLOCK);
        if (!send_upload_request(type, address + offset, n))
            return false;
        uint8_t space = 0;
        uint32_t echoedAddress = 0;
        uint32_t echoedLength = 0;
        // Into our own block buffer: the caller's bytes change only once the
        // reply is known to answer this request.
        if (!get_upload_responds(m_block.get(), n, space, echoedAddress, echoedLength, READ_BLOCK_TIMEOUT))
            return false;
        // A reply for another space, address or length, such as a late answer to an earlier
        // request, fails the read, and the caller's buffer keeps none of its bytes.
        if (space != uint8_t(type) || echoedAddress != address + offset || echoedLength != n)
            return false;
        std::memcpy(buffer + offset, m_block.get(), n);
        offset += n;
        if (progress)
            postProgress(progress, PROGRESS_READ, percent(block + 1, blocks));
    }
    return true;
}

bool CUSBConnect::flash_erase_and_write(EFlashType type, uint32_t address, const uint8_t *data, uint32_t length,
                                        QObject *progress)
{
    const BusyScope busy(*this);
    // Counted in 32 bits: a 16-bit count would wrap on large images.
    const uint32_t sectors = uint32_t((uint64_t(length) + FLASH_ERASE_SECTOR - 1) / FLASH_ERASE_SECTOR);
    for (uint32_t i = 0; i < sectors; ++i) {
        if (!flash_erase(type, address + i * FLASH_ERASE_SECTOR))
            return false;
        if (progress)
            postProgress(progress, PROGRESS_ERASE, percent(i + 1, sectors));
    }
    // Progress runs from 0 to 100 under PROGRESS_ERASE, then again under PROGRESS_WRITE.
    return flash_write(type, address, data, length, progress);
}

bool CUSBConnect::flash_save_0(EFlashType type, uint32_t address)
{
    const BusyScope busy(*this);
    if (!send_save_0(type, address))
        return false;
    uint8_t code = 0xFF;
    return get_responds_responds(code, WRITE_BLOCK_TIMEOUT) && code == RESPONDS_OK;
}

bool CUSBConnect::flash_erase(EFlashType type, uint32_t address)
{
    const BusyScope busy(*this);
    if (!send_flash_erase_request(type, address))
        return false;
    uint8_t code = 0xFF;
    return get_responds_responds(code, ERASE_SECTOR_TIMEOUT) && code == RESPONDS_OK;
}

bool CUSBConnect::flash_checksum(EFlashType type, uint32_t address, uint32_t length, uint16_t &sum)
{
    const BusyScope busy(*this);
    if (!send_flash_checksum_request(type, address, length))
        return false;
    uint8_t space = 0;
    uint32_t echoedAddress = 0;
    uint32_t echoedLength = 0;
    return get_flash_checksum_responds(space, echoedAddress, echoedLength, sum, ERASE_SECTOR_TIMEOUT);
}

bool CUSBConnect::readNotWait(EFlashType type, uint32_t address, uint8_t *buffer, uint32_t length)
{
    const BusyScope busy(*this);
    if (length == 0)
        return true;
    // Reads one block at most; any bytes of length past FLASH_READ_BLOCK are left unread.
    const uint32_t n = std::min(length, FLASH_READ_BLOCK);
    if (!send_upload_request(type, address, n))
        return false;
    uint8_t space = 0;
    uint32_t echoedAddress = 0;
    uint32_t echoedLength = 0;
    // Looks once, without waiting: a reply is never there yet.
    if (!get_upload_responds(m_block.get(), n, space, echoedAddress, echoedLength, 0))
        return false;
    if (space != uint8_t(type) || echoedAddress != address || echoedLength != n)
        return false;
    std::memcpy(buffer, m_block.get(), n);
    return true;
}

bool CUSBConnect::send_free_sysex(const uint8_t *bytes, unsigned length)
{
    return m_port.write_sysex(bytes, length, true);
}

unsigned CUSBConnect::save_midi_data(EFlashType type, uint32_t address, const uint8_t *data, uint32_t length,
                                     uint8_t *out, unsigned outSize)
{
    // Bounds length so the packet built on the stack below always fits.
    if (length > MAX_SAVE_MIDI_DATA)
        return 0;
    uint8_t packet[MAX_SAVE_MIDI_DATA + FLASH_PACKET_OVERHEAD];
    const unsigned n = make_flash_write_packet(packet, type, address, data, length);
    // Returns the framed length, or 0 when the packed SysEx does not fit in outSize.
    return u8ToMidi(packet, n, out, outSize);
}

bool CUSBConnect::getMidiData(uint8_t *buffer, unsigned &length)
{
    length = 0;
    unsigned n = 0;
    if (!m_port.readMidiData(m_monitor.get(), n, MONITOR_BUFFER_SIZE))
        return false;
    // The copy is n bytes, which can be up to MONITOR_BUFFER_SIZE, so buffer must hold that many.
    std::memcpy(buffer, m_monitor.get(), n);
    length = n;
    return true;
}

// Packed SysEx framing, the same as the transfer's own: F0, the 7-bit groups, then F7, or 0 when
// it does not fit.
unsigned u8ToMidi(const uint8_t *bytes, unsigned count, uint8_t *out, unsigned outSize)
{
    return CMIDITranfer::framePacked(bytes, count, out, outSize);
}
