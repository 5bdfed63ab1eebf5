/*
 * Builds and parses the 28-byte family-3 preset record and drives the device's status byte and
 * edit buffer in space 4. The record holds five model bytes, one reserved byte, five 16-bit levels
 * from byte 6, five signed 16-bit gains from byte 16 and the volume at byte 26, all little-endian.
 * bytes() and fromBytes() mirror each other, so a record survives a round trip.
 */
#include "simpanel_dravik.h"

#include "simdevice.h"

namespace SimPanel {

namespace {
constexpr quint32 kEdit = 0x10000000u;
constexpr quint32 kStatus = 0x20000000u;
constexpr int kPresets = 18;

void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

quint16 get16(const QByteArray &b, int at)
{
    return quint16(quint8(b.at(at)) | (quint8(b.at(at + 1)) << 8));
}
} // namespace

QByteArray DravikRecord::bytes() const
{
    QByteArray b;
    for (quint8 m : models)
        b.append(char(m));
    b.append(char(reserved));
    for (quint16 l : levels)
        put16(b, l);
    for (qint16 g : gains)
        put16(b, quint16(g));
    put16(b, volume);
    return b;
}

DravikRecord DravikRecord::fromBytes(const QByteArray &raw)
{
    // Short input is padded with zeros and long input cut to 28 bytes, so a truncated read still
    // parses without indexing out of range.
    const QByteArray b = raw.leftJustified(28, '\0', true);
    DravikRecord r;
    for (int i = 0; i < 5; ++i) {
        r.models[i] = quint8(b.at(i));
        r.levels[i] = get16(b, 6 + 2 * i);
        r.gains[i] = qint16(get16(b, 16 + 2 * i));
    }
    r.reserved = quint8(b.at(5));
    r.volume = get16(b, 26);
    return r;
}

DravikRecord DravikRecord::plausible(int n)
{
    DravikRecord r;
    r.models[0] = quint8(n % 4);
    r.models[1] = quint8((n + 1) % 6);
    r.models[2] = quint8((n + 2) % 6);
    r.models[3] = quint8((n + 3) % 6);
    r.models[4] = quint8(n % 21);
    for (int i = 0; i < 5; ++i) {
        r.levels[i] = quint16((n * 5 + i * 17) % 101);
        r.gains[i] = qint16(((n * 13 + i * 29) % 241) - 120);
    }
    r.volume = quint16((n * 11 + 40) % 100);
    return r;
}

void dravikStepPreset(SimDevice &dev, int delta)
{
    const int current = quint8(dev.memory(4, kStatus, 1).at(0)) % kPresets;
    // The double modulo keeps negative deltas in range: current 0 with delta -1 gives 17.
    const int next = ((current + delta) % kPresets + kPresets) % kPresets;
    dev.setMemory(4, kStatus, QByteArray(1, char(next)));
    dev.setMemory(4, kEdit, dev.presetRecord(next));
}

void dravikSetStatus(SimDevice &dev, quint8 raw)
{
    dev.setMemory(4, kStatus, QByteArray(1, char(raw)));
}

void dravikSetEdit(SimDevice &dev, const DravikRecord &record)
{
    dev.setMemory(4, kEdit, record.bytes());
}

} // namespace SimPanel
