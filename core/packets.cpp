// Builders, senders and parsers of the packet protocol (members of CUSBConnect).
#include "core/cusbconnect.h"
#include "core/klemwait.h"
#include "core/le16.h"

#include <QtDebug>
#include <cstring>

using namespace Packets;

namespace {

// Writes the 6-byte head: the two sysex head bytes, the command, and the payload length as 3
// little-endian bytes, so only its low 24 bits survive. Returns the position just past the head.
uint8_t *putHead(uint8_t *p, uint8_t cmd, uint32_t payloadLength)
{
    *p++ = s_arrSysexHead[0];
    *p++ = s_arrSysexHead[1];
    *p++ = cmd;
    *p++ = uint8_t(payloadLength);
    *p++ = uint8_t(payloadLength >> 8);
    *p++ = uint8_t(payloadLength >> 16);
    return p;
}

// put32 and put24 write the low 4 or 3 bytes of v, lowest byte first, and return the position
// after them.
uint8_t *put32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        *p++ = uint8_t(v >> (8 * i));
    return p;
}

uint8_t *put24(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 3; ++i)
        *p++ = uint8_t(v >> (8 * i));
    return p;
}

// Memory packet: space, address, data length, data.
unsigned makeMemoryPacket(uint8_t *buf, uint8_t cmd, EFlashType type, uint32_t address, const uint8_t *data,
                          uint32_t n)
{
    // The payload is n + 8 bytes: 1 space byte, 4 address bytes and 3 length bytes, then the data.
    // A 100-byte write declares 108 and makes a packet of 6 + 108 + 1 = 115 bytes.
    uint8_t *p = putHead(buf, cmd, n + 8);
    uint8_t *payload = p;
    *p++ = uint8_t(type);
    p = put32(p, address);
    p = put24(p, n);
    if (n)
        std::memcpy(p, data, n);
    p += n;
    // The checksum covers the payload only, not the head.
    CUSBConnect::add_checksum(p, payload, uint32_t(p - payload));
    return unsigned(p - buf);
}

// A memory reply (read reply or device request) of exactly `expected` bytes,
// checked in this order: command, length, declared payload, checksum. Each
// caller names its own wrong-command line for the debug log. On success gives
// the space, address and length the reply carries.
bool parseMemoryReply(const uint8_t *rx, unsigned got, unsigned expected, uint8_t cmd, const char *wrongCommand,
                      uint8_t &space, uint32_t &address, uint32_t &length)
{
    // The command is checked only when at least 3 bytes arrived, so a shorter reply falls through
    // to the length message.
    if (got >= 3 && rx[2] != cmd) {
        qDebug("%s", wrongCommand);
        return false;
    }
    if (got != expected) {
        KLEM::AfxMessageBox("Data length error,need %d bytes,got %d bytes", int(expected), int(got));
        return false;
    }
    // Bytes 3..5 declare the payload length. The 64-bit check keeps the checksum byte at 6 +
    // declared inside what arrived.
    const uint32_t declared = le24(rx + 3);
    if (uint64_t(declared) + PACKET_OVERHEAD > got)
        return false;
    if (!CUSBConnect::verify_checksum(rx + 6, declared, rx[6 + declared])) {
        qDebug("get_upload_responds::Checksum error!\n");
        return false;
    }
    // The payload starts with the space at 6, the address at 7..10 and the length at 11..13; any
    // data follows at 14.
    space = rx[6];
    address = le32(rx + 7);
    length = le24(rx + 11);
    return true;
}

} // namespace

// ---- builders -------------------------------------------------------------

unsigned CUSBConnect::make_responds_packet(uint8_t *buf, bool ok)
{
    uint8_t *p = putHead(buf, CMD_RESPONDS, 1);
    uint8_t *payload = p;
    *p++ = ok ? 0 : 1;
    add_checksum(p, payload, 1);
    return unsigned(p - buf);
}

unsigned CUSBConnect::make_query_packet(uint8_t *buf, EQueryCmd cmd)
{
    // A query has an empty payload, so the packet is the head plus one checksum byte taken over no
    // bytes.
    uint8_t *p = putHead(buf, cmd, 0);
    add_checksum(p, p, 0);
    return unsigned(p - buf);
}

unsigned CUSBConnect::make_falsh_save_0(uint8_t *buf, uint32_t address, EFlashType type)
{
    // The packet is a flash write carrying no data, whose length field is 0. Note that the address
    // comes before the type here, unlike the other builders.
    return makeMemoryPacket(buf, CMD_FLASH_WRITE, type, address, nullptr, 0);
}

unsigned CUSBConnect::make_flash_write_packet(uint8_t *buf, EFlashType type, uint32_t address, const uint8_t *data,
                                              uint32_t n)
{
    return makeMemoryPacket(buf, CMD_FLASH_WRITE, type, address, data, n);
}

unsigned CUSBConnect::make_flash_update_packet(uint8_t *buf, EFlashType type, uint32_t address,
                                               const uint8_t *data, uint32_t n)
{
    return makeMemoryPacket(buf, CMD_FLASH_UPDATE, type, address, data, n);
}

unsigned CUSBConnect::make_flash_read_packet(uint8_t *buf, EFlashType type, uint32_t address, uint32_t n)
{
    // Same layout as a write without data, but the length is what is wanted.
    uint8_t *p = putHead(buf, CMD_FLASH_READ, 8);
    uint8_t *payload = p;
    *p++ = uint8_t(type);
    p = put32(p, address);
    p = put24(p, n);
    add_checksum(p, payload, 8);
    return unsigned(p - buf);
}

unsigned CUSBConnect::make_flash_erase_packet(uint8_t *buf, EFlashType type, uint32_t address)
{
    // The erase payload is 5 bytes: the space and the address, with no length field.
    uint8_t *p = putHead(buf, CMD_FLASH_ERASE, 5);
    uint8_t *payload = p;
    *p++ = uint8_t(type);
    p = put32(p, address);
    add_checksum(p, payload, 5);
    return unsigned(p - buf);
}

unsigned CUSBConnect::make_flash_checksum_packet(uint8_t *buf, EFlashType type, uint32_t address, uint32_t length)
{
    // The checksum request carries a full 32-bit length, unlike the 24-bit length of the other
    // memory packets, so its payload is 9 bytes.
    uint8_t *p = putHead(buf, CMD_FLASH_CHECKSUM, 9);
    uint8_t *payload = p;
    *p++ = uint8_t(type);
    p = put32(p, address);
    p = put32(p, length);
    add_checksum(p, payload, 9);
    return unsigned(p - buf);
}

// Appends 0xFF minus the payload's sum8 value and advances pos through the reference. If sum8
// gives 0x34, the byte is 0xCB, and 0x34 + 0xCB wraps to the 0xFF that verify_checksum tests.
void CUSBConnect::add_checksum(uint8_t *&pos, const uint8_t *bytes, uint32_t count)
{
    *pos++ = uint8_t(0xFF - sum8(bytes, count));
}

bool CUSBConnect::verify_checksum(const uint8_t *payload, uint32_t n, uint8_t received)
{
    // An empty payload passes without looking at the received byte.
    if (n == 0)
        return true;
    const uint8_t sum = sum8(payload, n);
    if (uint8_t(sum + received) == 0xFF)
        return true;
    KLEM::AfxMessageBox("Checksum error,calc=%.2X, got=%.2X", unsigned(uint8_t(0xFF - sum)), unsigned(received));
    return false;
}

// ---- senders --------------------------------------------------------------

bool CUSBConnect::sendPacket(unsigned length)
{
    // Once the open ports have gone away, nothing is written and the send fails.
    if (isOpen() && m_port.transfer().portsGone())
        return false;
    // An earlier read that got no reply may leave a late reply waiting. A resynchronisation round
    // clears it before this request goes out. The flag is cleared here even when the port is
    // closed.
    if (m_replyMissed && isOpen()) {
        if (!resynchronise())
            return false;
    }
    m_replyMissed = false;
    unsigned written = 0;
    return m_port.Write(m_tx.get(), length, written, true);
}

bool CUSBConnect::resynchronise()
{
    // Its own buffers: the request waiting in m_tx goes out afterwards.
    uint8_t query[PACKET_OVERHEAD];
    // The query has an empty payload, so a buffer of the bare overhead holds it.
    const unsigned queryLength = make_query_packet(query, QUERY_NAME_VERSION);
    unsigned written = 0;
    if (!m_port.Write(query, queryLength, written, true))
        return false;
    CMIDITranfer &transfer = m_port.transfer();
    // A longer message than an identity reply only needs telling apart.
    uint8_t reply[QUERY_REPLY_SIZE + 1];
    unsigned polls = RESYNC_TIMEOUT;
    for (;;) {
        const unsigned got = transfer.readMessage(reply, sizeof reply, polls);
        if (got == 0)
            return false; // not answered in time, or the ports went
        // Any other message is dropped and the loop reads the next one, until an identity reply
        // comes or a read returns nothing.
        if (isIdentityReply(reply, got))
            break;
    }
    // A query of an earlier resynchronisation that went unanswered may be
    // answered right behind this one; its reply is dropped too.
    transfer.drainUntilQuiet(LATE_REPLY_QUIET_MS, LATE_REPLY_MAX_WAIT_MS);
    // Succeeds only if the ports are still there after the drain.
    return !transfer.portsGone();
}

bool CUSBConnect::isIdentityReply(const uint8_t *reply, unsigned got)
{
    // An identity reply must have exactly the expected size, the sysex head bytes and the
    // name/version query command.
    if (got != QUERY_REPLY_SIZE || reply[0] != s_arrSysexHead[0] || reply[1] != s_arrSysexHead[1]
        || reply[2] != QUERY_NAME_VERSION)
        return false;
    const uint32_t n = le24(reply + 3);
    // Its declared payload must fill the reply exactly, and its checksum must make the sum wrap to
    // 0xFF. A failed check here shows no box, unlike verify_checksum.
    return n + PACKET_OVERHEAD == got && uint8_t(sum8(reply + 6, n) + reply[6 + n]) == 0xFF;
}

bool CUSBConnect::send_query_request(EQueryCmd cmd)
{
    return sendPacket(make_query_packet(m_tx.get(), cmd));
}

bool CUSBConnect::send_download_data(EFlashType type, uint32_t address, const uint8_t *data, uint32_t n)
{
    // Data too long to fit the transmit buffer with the memory-packet overhead is refused before
    // anything is built or sent.
    if (n > TX_BUFFER_SIZE - FLASH_PACKET_OVERHEAD)
        return false;
    return sendPacket(make_flash_write_packet(m_tx.get(), type, address, data, n));
}

bool CUSBConnect::send_save_0(EFlashType type, uint32_t address)
{
    return sendPacket(make_falsh_save_0(m_tx.get(), address, type));
}

bool CUSBConnect::send_upload_request(EFlashType type, uint32_t address, uint32_t n)
{
    return sendPacket(make_flash_read_packet(m_tx.get(), type, address, n));
}

bool CUSBConnect::send_flash_erase_request(EFlashType type, uint32_t address)
{
    return sendPacket(make_flash_erase_packet(m_tx.get(), type, address));
}

bool CUSBConnect::send_flash_checksum_request(EFlashType type, uint32_t address, uint32_t length)
{
    return sendPacket(make_flash_checksum_packet(m_tx.get(), type, address, length));
}

bool CUSBConnect::send_responds_request(bool ok)
{
    return sendPacket(make_responds_packet(m_tx.get(), ok));
}

bool CUSBConnect::sendDataToLDevice(EFlashType type, const uint8_t *data, uint32_t address, uint32_t n)
{
    if (n > TX_BUFFER_SIZE - FLASH_PACKET_OVERHEAD)
        return false;
    return sendPacket(make_flash_update_packet(m_tx.get(), type, address, data, n));
}

// ---- parsers --------------------------------------------------------------

bool CUSBConnect::readReply(uint8_t *buffer, unsigned size, unsigned &got, unsigned polls)
{
    // A failed read on an open port marks the reply as missed, so the next sendPacket
    // resynchronises first.
    if (m_port.Read(buffer, size, got, polls))
        return true;
    if (isOpen())
        m_replyMissed = true;
    return false;
}

bool CUSBConnect::checkPayload(const uint8_t *reply, unsigned got)
{
    // Too short to hold a head and a checksum byte.
    if (got < PACKET_OVERHEAD)
        return false;
    const uint32_t n = le24(reply + 3);
    // The declared payload must lie within what arrived.
    if (uint64_t(n) + PACKET_OVERHEAD > got)
        return false;
    // The checksum byte sits right after the declared payload.
    return verify_checksum(reply + 6, n, reply[6 + n]);
}

bool CUSBConnect::get_responds_responds(uint8_t &code, unsigned polls)
{
    unsigned got = 0;
    uint8_t *rx = m_rx.get();
    // An acknowledgement is read as exactly RESPONDS_REPLY_SIZE bytes. A different count shows a
    // box; a wrong command fails without one.
    if (!readReply(rx, RESPONDS_REPLY_SIZE, got, polls))
        return false;
    if (got != RESPONDS_REPLY_SIZE) {
        KLEM::AfxMessageBox("读取回复码长度错误,需要%d字节,收到%d字节", int(RESPONDS_REPLY_SIZE), int(got));
        return false;
    }
    if (rx[2] != CMD_RESPONDS)
        return false;
    // The acknowledgement's own checksum is not checked.
    code = rx[6];
    return true;
}

bool CUSBConnect::get_query_responds(EQueryCmd cmd, uint8_t *buf, unsigned size, unsigned &got, unsigned polls)
{
    got = 0;
    // The buffer must hold at least a head and a checksum byte.
    if (!buf || size < PACKET_OVERHEAD)
        return false;
    // size is the exact reply length the caller expects; a shorter or longer reply fails.
    if (!readReply(buf, size, got, polls) || got != size)
        return false;
    if (buf[2] != cmd) {
        KLEM::AfxMessageBox("Cmd type error");
        return false;
    }
    return checkPayload(buf, got);
}

bool CUSBConnect::get_upload_responds(uint8_t *data, uint32_t n, uint8_t &space, uint32_t &address,
                                      uint32_t &length, unsigned polls)
{
    // Checked in 64 bits, so an n near 2^32 cannot wrap past the receive buffer size.
    if (uint64_t(n) + FLASH_PACKET_OVERHEAD > RX_BUFFER_SIZE)
        return false;
    const unsigned expected = n + FLASH_PACKET_OVERHEAD;
    unsigned got = 0;
    uint8_t *rx = m_rx.get();
    if (!readReply(rx, expected, got, polls)
        || !parseMemoryReply(rx, got, expected, CMD_FLASH_READ, "get_upload_responds::Data type not 0x23!\n", space,
                             address, length))
        return false;
    // Copies the smaller of the declared length and n. The caller's buffer never gets more than n
    // bytes, and a shorter reply fills only its front.
    const uint32_t copy = length < n ? length : n;
    if (copy)
        std::memcpy(data, rx + 14, copy);
    return true;
}

bool CUSBConnect::get_flash_checksum_responds(uint8_t &space, uint32_t &address, uint32_t &length, uint16_t &sum,
                                              unsigned polls)
{
    unsigned got = 0;
    uint8_t *rx = m_rx.get();
    if (!readReply(rx, CHECKSUM_REPLY_SIZE, got, polls) || got < CHECKSUM_REPLY_SIZE
        || rx[2] != CMD_FLASH_CHECKSUM)
        return false;
    // The reply is read as CHECKSUM_REPLY_SIZE bytes. checkPayload then holds the declared payload
    // within them and verifies its checksum.
    if (!checkPayload(rx, got))
        return false;
    space = rx[6];
    address = le32(rx + 7);
    length = le24(rx + 11);
    // The 16-bit little-endian sum follows the space, address and length at bytes 15 and 16.
    sum = LE::word(rx + 15);
    return true;
}

bool CUSBConnect::getLRequest(uint8_t &space, uint32_t &address, uint32_t &length)
{
    unsigned got = 0;
    uint8_t *rx = m_rx.get();
    // A request the device sends by itself is a memory packet with the update command, read with
    // the fixed LREQUEST_TIMEOUT wait and exactly LREQUEST_SIZE bytes long.
    return readReply(rx, LREQUEST_SIZE, got, LREQUEST_TIMEOUT)
           && parseMemoryReply(rx, got, LREQUEST_SIZE, CMD_FLASH_UPDATE, "get_upload_responds::Data type not 0x30!\n",
                               space, address, length);
}
