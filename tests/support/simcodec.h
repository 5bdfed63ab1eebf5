#pragma once
// The simulator's own view of the wire: 8-bit-to-7-bit SysEx packing and the
// device packet layout. Written independently of the program's link code so
// that the simulator checks it rather than mirrors it.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace SimCodec {

// Packet commands.
enum : quint8 {
    CmdAck = 0x00,
    CmdIdentity = 0x11,
    CmdErase = 0x21,
    CmdWrite = 0x22,
    CmdRead = 0x23,
    CmdChecksum = 0x24,
    CmdUpdate = 0x30,
};

// F0, the packet as 7-bit groups (least significant bit first), F7.
QByteArray frame(const QByteArray &packet);

// Strict inverse of frame(): false (with a reason) unless the message is
// F0 ... F7 with only 7-bit bytes in between, exactly ceil(8n/7) groups for the
// n bytes they carry, and zero fill in the last group.
bool unframe(const QByteArray &sysex, QByteArray *packet, QString *error = nullptr);

// 0xFF minus the 8-bit sum of the bytes.
quint8 checksum(const QByteArray &payload);

// Head 00 59, command, 24-bit payload length, payload, checksum.
QByteArray packet(quint8 command, const QByteArray &payload);

// Splits a packet; false (with a reason) on a bad head, length or checksum.
struct Packet
{
    quint8 command = 0;
    QByteArray payload;
};
bool parse(const QByteArray &packet, Packet *out, QString *error = nullptr);

// Little-endian helpers.
void putLE(QByteArray &to, quint32 value, int bytes);
quint32 getLE(const QByteArray &from, int offset, int bytes);

} // namespace SimCodec
