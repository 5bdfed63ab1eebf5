#pragma once
// Shared by the link's unit tests: a scripted device behind FakeMidiService,
// and capture of the "Message" boxes and debug lines a check produces.

#include "core/cusbconnect.h"
#include "core/klemwait.h"
#include "fakemidi.h"

#include <QStringList>
#include <QtGlobal>

namespace LinkFixture {

inline QStringList &debugLines()
{
    static QStringList lines;
    return lines;
}

inline void captureDebug(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type == QtDebugMsg)
        debugLines() << msg;
}

// 34-byte identity reply around 16 raw identity bytes.
inline Bytes identityReply(const QByteArray &identity16, uint8_t cmd = 0x11)
{
    Bytes payload(27, 0);
    for (int i = 0; i < 16 && i < identity16.size(); ++i)
        payload[size_t(i)] = uint8_t(identity16[i]);
    return refPacket(cmd, payload);
}

inline Bytes ack(uint8_t code = 0)
{
    return refPacket(0x00, {code});
}

inline Bytes readReply(uint8_t space, uint32_t address, const Bytes &data, uint8_t cmd = 0x23)
{
    Bytes payload{space, uint8_t(address), uint8_t(address >> 8), uint8_t(address >> 16), uint8_t(address >> 24),
                  uint8_t(data.size()), uint8_t(data.size() >> 8), uint8_t(data.size() >> 16)};
    payload.insert(payload.end(), data.begin(), data.end());
    return refPacket(cmd, payload);
}

// Request as the fake device sees it: unframed packet.
struct Request
{
    uint8_t cmd = 0;
    uint8_t space = 0;
    uint32_t address = 0;
    uint32_t length = 0;
    Bytes data;
};

inline Request parseRequest(const Bytes &sysex)
{
    const Bytes p = refUnframe(sysex);
    Request r;
    if (p.size() < 7)
        return r;
    r.cmd = p[2];
    if (p.size() >= 15 && (r.cmd == 0x22 || r.cmd == 0x23 || r.cmd == 0x30)) {
        r.space = p[6];
        r.address = uint32_t(p[7]) | uint32_t(p[8]) << 8 | uint32_t(p[9]) << 16 | uint32_t(p[10]) << 24;
        r.length = uint32_t(p[11]) | uint32_t(p[12]) << 8 | uint32_t(p[13]) << 16;
        if (r.cmd != 0x23)
            r.data.assign(p.begin() + 14, p.end() - 1);
    } else if (p.size() >= 12 && r.cmd == 0x21) {
        r.space = p[6];
        r.address = uint32_t(p[7]) | uint32_t(p[8]) << 8 | uint32_t(p[9]) << 16 | uint32_t(p[10]) << 24;
    }
    return r;
}

} // namespace LinkFixture

namespace LinkFixture {
// Copy with one byte moved by delta. Out of line: GCC 12 reports false
// overflows on the inlined vector copy.
[[gnu::noinline]] inline Bytes changed(const Bytes &b, size_t index, int delta)
{
    Bytes out(b);
    out.at(index) = uint8_t(out.at(index) + delta);
    return out;
}
} // namespace LinkFixture
