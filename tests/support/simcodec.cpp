/*
 * Encodes and decodes the simulated link's wire format. A packet is a two-byte head, a command
 * byte, a three-byte little-endian payload length, the payload and a checksum byte, and it travels
 * inside a SysEx message whose data bytes each carry seven packet bits. frame() and unframe() do
 * the bit packing, packet() and parse() handle the layout, and putLE() and getLE() handle the
 * length field.
 */
#include "simcodec.h"

namespace SimCodec {

QByteArray frame(const QByteArray &packet)
{
    QByteArray out;
    out.append(char(0xF0));
    // Bits are taken least significant first across the whole packet; 2 bytes give 16 bits, which
    // become groups of 7, 7 and 2 bits, with the last group zero-filled.
    const qsizetype bits = packet.size() * 8;
    for (qsizetype start = 0; start < bits; start += 7) {
        quint8 group = 0;
        for (int i = 0; i < 7 && start + i < bits; ++i) {
            const qsizetype bit = start + i;
            if (quint8(packet[bit / 8]) & (1u << (bit % 8)))
                group |= quint8(1u << i);
        }
        out.append(char(group));
    }
    out.append(char(0xF7));
    return out;
}

bool unframe(const QByteArray &sysex, QByteArray *packet, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (sysex.size() < 2 || quint8(sysex.front()) != 0xF0 || quint8(sysex.back()) != 0xF7)
        return fail(QStringLiteral("not a SysEx message"));
    const qsizetype groups = sysex.size() - 2;
    const qsizetype n = groups * 7 / 8;
    // Only group counts that frame() can produce are accepted: 3 groups give n = 2 and (16+6)/7 =
    // 3, which matches, while 1 group gives n = 0 and (0+6)/7 = 0, which is rejected.
    if ((n * 8 + 6) / 7 != groups)
        return fail(QStringLiteral("%1 groups cannot carry whole bytes").arg(groups));
    QByteArray out(n, '\0');
    for (qsizetype g = 0; g < groups; ++g) {
        const quint8 b = quint8(sysex[1 + g]);
        // A data byte with its top bit set would read as a MIDI status byte.
        if (b & 0x80)
            return fail(QStringLiteral("byte %1 is not 7-bit").arg(1 + g));
        for (int i = 0; i < 7; ++i) {
            const qsizetype bit = g * 7 + i;
            if (!(b & (1u << i)))
                continue;
            // Set bits past the last whole byte mean the fill was not zero, which frame() never
            // produces.
            if (bit / 8 >= n)
                return fail(QStringLiteral("non-zero fill in the last group"));
            out[bit / 8] = char(quint8(out[bit / 8]) | (1u << (bit % 8)));
        }
    }
    *packet = out;
    return true;
}

quint8 checksum(const QByteArray &payload)
{
    quint8 sum = 0;
    for (char c : payload)
        sum = quint8(sum + quint8(c));
    // The checksum is 0xFF minus the byte sum modulo 256, so the payload sum plus the checksum is
    // 0xFF; an empty payload gives 0xFF.
    return quint8(0xFF - sum);
}

QByteArray packet(quint8 command, const QByteArray &payload)
{
    QByteArray p;
    p.append(char(0x00));
    p.append(char(0x59));
    p.append(char(command));
    // The length field holds three bytes, so only payloads shorter than 2^24 bytes are
    // represented.
    putLE(p, quint32(payload.size()), 3);
    p.append(payload);
    p.append(char(checksum(payload)));
    return p;
}

bool parse(const QByteArray &packet, Packet *out, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Seven bytes is the head, command, length and checksum around an empty payload.
    if (packet.size() < 7)
        return fail(QStringLiteral("packet of %1 bytes is too short").arg(packet.size()));
    if (quint8(packet[0]) != 0x00 || quint8(packet[1]) != 0x59)
        return fail(QStringLiteral("bad head"));
    const quint32 n = getLE(packet, 3, 3);
    // The declared length must account for every byte, so both trailing and missing bytes fail.
    if (qsizetype(n) + 7 != packet.size())
        return fail(QStringLiteral("declared payload %1 in a packet of %2 bytes").arg(n).arg(packet.size()));
    const QByteArray payload = packet.mid(6, n);
    const quint8 got = quint8(packet.back());
    if (checksum(payload) != got)
        return fail(QStringLiteral("checksum %1, expected %2")
                        .arg(got, 2, 16, QLatin1Char('0'))
                        .arg(checksum(payload), 2, 16, QLatin1Char('0')));
    out->command = quint8(packet[2]);
    out->payload = payload;
    return true;
}

void putLE(QByteArray &to, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        to.append(char((value >> (8 * i)) & 0xFF));
}

quint32 getLE(const QByteArray &from, int offset, int bytes)
{
    // For example, the bytes 0x05 0x01 0x00 read as 0x000105, which is 261.
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= quint32(quint8(from[offset + i])) << (8 * i);
    return v;
}

} // namespace SimCodec
