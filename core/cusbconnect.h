#pragma once
// The device link: the one object that speaks the packet protocol. Opens a
// device's MIDI port pair, asks for its identity, and reads, writes, erases
// and commits device memory in blocks, waiting for each reply a fixed number
// of 1 ms polls. Synchronous, GUI thread only, boolean results, no retries.
//
// Malformed replies are shown through KLEM::AfxMessageBox (core/klemwait.h),
// titled "Message":
//   acknowledgement of the wrong length  "读取回复码长度错误,需要%d字节,收到%d字节" (8, got)
//   identity reply with a wrong command  "Cmd type error"
//   read reply / device request length   "Data length error,need %d bytes,got %d bytes"
//   checksum mismatch                    "Checksum error,calc=%.2X, got=%.2X"
// and these lines go to the debug log (qDebug, the text includes the "\n"):
//   "get_upload_responds::Data type not 0x23!\n"   (read reply, wrong command)
//   "get_upload_responds::Data type not 0x30!\n"   (device request, wrong command)
//   "get_upload_responds::Checksum error!\n"       (read reply / device request)
// A missing reply is silent. A reply too short to hold its declared payload
// is refused silently.

#include "core/cusbport.h"
#include "core/memorymap.h"
#include "core/packets.h"
#include "core/progressnotify.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class QObject;

class CUSBConnect
{
public:
    static constexpr uint32_t RX_BUFFER_SIZE = 65536;
    static constexpr uint32_t TX_BUFFER_SIZE = 65536;
    static constexpr uint32_t MONITOR_BUFFER_SIZE = 520;

    static constexpr uint32_t FLASH_READ_BLOCK = 1024 - FLASH_PACKET_OVERHEAD; // 1,009 data bytes per read
    static constexpr uint32_t FLASH_ERASE_SECTOR = 4096;
    static constexpr uint32_t MAX_SAVE_MIDI_DATA = 985;
    static constexpr uint32_t WRITE_PACKET_DATA = 1024; // data bytes in one write packet
    // Time-outs, in 1 ms polls of the receive ring.
    static constexpr unsigned OPEN_QUERY_TIMEOUT = 1000;
    static constexpr unsigned CHECK_CONNECT_TIMEOUT = 50;
    static constexpr unsigned READ_BLOCK_TIMEOUT = 2000;
    static constexpr unsigned WRITE_BLOCK_TIMEOUT = 10000;
    static constexpr unsigned ERASE_SECTOR_TIMEOUT = 30000;
    static constexpr unsigned LREQUEST_TIMEOUT = 3000;
    // After a reply did not come in time it may still come, however late,
    // and would then be read as the reply to the next request. So the next
    // request first asks for the identity, whose reply nothing else can pass
    // for, and drops everything that arrives before that reply; a device
    // that does not answer it within this many polls fails the request.
    static constexpr unsigned RESYNC_TIMEOUT = OPEN_QUERY_TIMEOUT;
    // After the identity reply, what still arrives is dropped until the input
    // stayed quiet this long...
    static constexpr unsigned LATE_REPLY_QUIET_MS = 40;
    // ...but never longer than this for a device that keeps talking.
    static constexpr unsigned LATE_REPLY_MAX_WAIT_MS = 400;

    CUSBConnect();
    ~CUSBConnect();
    CUSBConnect(const CUSBConnect &) = delete;
    CUSBConnect &operator=(const CUSBConnect &) = delete;

    // ---- operations the program uses -------------------------------------
    // portPair = (output index << 16) | input index. Opens the pair in packed
    // mode and asks for the identity (OPEN_QUERY_TIMEOUT); on success sets
    // m_deviceName / m_version and stays open, otherwise closes and fails.
    bool open(uint32_t portPair, bool unused = false);
    // Closes the ports; name and version stay.
    void close();
    // False once the ports of the open link are gone: the device was
    // unplugged, and maybe plugged back in already (new ports of the same
    // names, which only reconnect or a fresh open reach). A request on such
    // ports fails within about a second (CMIDITranfer::PORT_CHECK_MS), not
    // after its whole time-out.
    bool devicePresent();
    // After an unplug: reopens the link on the ports of the names it had,
    // wherever they are listed now, when the device there answers with the
    // same identity name. False leaves the link closed.
    bool reconnect();
    bool isOpen() const { return m_port.mode() != USB_MODE_CLOSED; }
    // True while an exchange with the device is under way, including the
    // events a long transfer pumps between its blocks and any message box a
    // malformed reply opens: the link must not be closed or reopened then.
    bool isBusy() const { return m_busy > 0; }

    // Reads length bytes in blocks of FLASH_READ_BLOCK. The buffer receives a
    // block only after its reply echoed the requested space, address and length.
    // progress (may be null) receives PROGRESS_READ events, and the event loop
    // is pumped after each block.
    bool flash_read(EFlashType type, uint32_t address, uint8_t *buffer, uint32_t length,
                    QObject *progress = nullptr);
    // Writes in packets of m_packetSize data bytes, each acknowledged with
    // RESPONDS_OK within WRITE_BLOCK_TIMEOUT. PROGRESS_WRITE events.
    bool flash_write(EFlashType type, uint32_t address, const uint8_t *data, uint32_t length,
                     QObject *progress = nullptr);
    // Erases every 4,096-byte sector the range covers (PROGRESS_ERASE), then
    // flash_write of the range.
    bool flash_erase_and_write(EFlashType type, uint32_t address, const uint8_t *data,
                               uint32_t length, QObject *progress = nullptr);
    // Commit packet (a write without data) and its acknowledgement.
    bool flash_save_0(EFlashType type, uint32_t address);
    // One identity query; identity receives the 16 raw identity bytes.
    bool get_device_name_and_version(QByteArray &identity, unsigned polls);

    // ---- operations nothing else calls ------------------------------------
    bool check_connect();
    bool flash_erase(EFlashType type, uint32_t address);
    bool flash_checksum(EFlashType type, uint32_t address, uint32_t length, uint16_t &sum);
    bool readNotWait(EFlashType type, uint32_t address, uint8_t *buffer, uint32_t length);
    bool send_free_sysex(const uint8_t *bytes, unsigned length);
    // Frames a write packet of at most MAX_SAVE_MIDI_DATA bytes into out
    // without sending it; the framed length, 0 when refused.
    unsigned save_midi_data(EFlashType type, uint32_t address, const uint8_t *data, uint32_t length,
                            uint8_t *out, unsigned outSize);
    // Monitor path: bytes waiting in the receive ring (at most
    // MONITOR_BUFFER_SIZE; buffer must hold that many).
    bool getMidiData(uint8_t *buffer, unsigned &length);

    // ---- packet builders: write into buf, return the packet length --------
    static unsigned make_responds_packet(uint8_t *buf, bool ok);
    static unsigned make_query_packet(uint8_t *buf, EQueryCmd cmd);
    static unsigned make_falsh_save_0(uint8_t *buf, uint32_t address, EFlashType type);
    static unsigned make_flash_write_packet(uint8_t *buf, EFlashType type, uint32_t address,
                                            const uint8_t *data, uint32_t n);
    static unsigned make_flash_update_packet(uint8_t *buf, EFlashType type, uint32_t address,
                                             const uint8_t *data, uint32_t n);
    static unsigned make_flash_read_packet(uint8_t *buf, EFlashType type, uint32_t address, uint32_t n);
    static unsigned make_flash_erase_packet(uint8_t *buf, EFlashType type, uint32_t address);
    static unsigned make_flash_checksum_packet(uint8_t *buf, EFlashType type, uint32_t address,
                                               uint32_t length);

    // ---- senders: build in the transmit buffer, clear the ring, send -------
    bool send_query_request(EQueryCmd cmd);
    bool send_download_data(EFlashType type, uint32_t address, const uint8_t *data, uint32_t n);
    bool send_save_0(EFlashType type, uint32_t address);
    bool send_upload_request(EFlashType type, uint32_t address, uint32_t n);
    bool send_flash_erase_request(EFlashType type, uint32_t address);
    bool send_flash_checksum_request(EFlashType type, uint32_t address, uint32_t length);
    bool send_responds_request(bool ok);
    bool sendDataToLDevice(EFlashType type, const uint8_t *data, uint32_t address, uint32_t n);

    // ---- parsers: wait for one reply (polls x 1 ms) and check it -----------
    bool get_responds_responds(uint8_t &code, unsigned polls);
    // buf must hold size bytes; size is the exact reply length (34).
    bool get_query_responds(EQueryCmd cmd, uint8_t *buf, unsigned size, unsigned &got, unsigned polls);
    // Copies at most n data bytes (as many as echoed) into data.
    bool get_upload_responds(uint8_t *data, uint32_t n, uint8_t &space, uint32_t &address,
                             uint32_t &length, unsigned polls);
    bool get_flash_checksum_responds(uint8_t &space, uint32_t &address, uint32_t &length,
                                     uint16_t &sum, unsigned polls);
    bool getLRequest(uint8_t &space, uint32_t &address, uint32_t &length);

    // True when the payload's 8-bit sum plus received is 0xFF; an empty
    // payload is always valid. Shows the checksum message otherwise.
    static bool verify_checksum(const uint8_t *payload, uint32_t n, uint8_t received);
    // Appends the complement of the bytes' 8-bit sum at pos and advances it.
    static void add_checksum(uint8_t *&pos, const uint8_t *bytes, uint32_t count);

    // Splits a 16-byte identity at its first "_": the name before it (up to a
    // NUL), the decimal number after it. Both are cleared first, so a
    // malformed identity never keeps an earlier device's values: no "_" gives
    // the text up to the first NUL and version 0; no number gives version 0.
    static void parseIdentity(const QByteArray &identity, QString &name, int &version);

    CUSBPort &port() { return m_port; }

    // From the last successful open; kept across close.
    QString m_deviceName;
    int m_version = 0;
    const uint32_t m_packetSize = WRITE_PACKET_DATA;

private:
    class BusyScope;

    // Waits for one reply; a reply that never came marks the next request
    // to drain the input first.
    bool readReply(uint8_t *buffer, unsigned size, unsigned &got, unsigned polls);
    // Checks that the declared payload of a decoded reply lies within got
    // bytes and verifies its checksum.
    static bool checkPayload(const uint8_t *reply, unsigned got);
    bool sendPacket(unsigned length);
    // The identity exchange that puts requests and replies back in step
    // after a missed reply; false when the device did not answer it.
    bool resynchronise();
    static bool isIdentityReply(const uint8_t *reply, unsigned got);

    CUSBPort m_port;
    std::unique_ptr<uint8_t[]> m_rx;      // replies are decoded here
    std::unique_ptr<uint8_t[]> m_tx;      // requests are built here
    std::unique_ptr<uint8_t[]> m_monitor; // MONITOR_BUFFER_SIZE
    std::unique_ptr<uint8_t[]> m_block;   // one read block, before its echo is checked
    int m_busy = 0;                       // nesting depth of running operations
    bool m_replyMissed = false;           // the last reply wait ran out
};

// Frames bytes as F0, packed 7-bit groups, F7 into out; the framed length, or
// 0 when it does not fit in outSize.
unsigned u8ToMidi(const uint8_t *bytes, unsigned count, uint8_t *out, unsigned outSize);
