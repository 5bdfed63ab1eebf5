#include "simfamilies.h"

#include "simdevice.h"
#include "simpanel_effectchain.h"

#include <QList>

namespace SimFamilies {

namespace {

// The effect chain as these devices describe it: a preset holds its volume,
// the chain order, on/off and type per block, six 16-bit knob values per block
// and, per device, more fields (ZU1 a colour and a spare byte; VornPro the EXT
// range between reserved bytes). The preset table ends with the ten bytes
// "PATCHEND", 0, 0.
constexpr int kKnobs = 6;

struct ChainDevice
{
    QString family;
    int presets;
    int record;
    int status;
    int currentAt;         // byte of the status block holding the current preset
    QList<int> typeCounts; // per block
    int paramsAt;
    int slotCount;         // names in each slot-name table
    // Fields beyond the chain: the record of preset n, and the status block.
    std::function<void(QByteArray &, int)> finishRecord;
    std::function<QByteArray(int)> statusBlock;
};

void put16(QByteArray &b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

QByteArray chainRecord(const ChainDevice &d, int n)
{
    const int blocks = int(d.typeCounts.size());
    QByteArray r(d.record, '\0');
    put16(r, 0, 1 + (20 + n * 7) % 100); // never 0: a step always changes the volume
    for (int p = 0; p < blocks; ++p)
        r[2 + p] = char((p + n) % blocks); // a rotation: always a permutation
    for (int b = 0; b < blocks; ++b) {
        r[2 + blocks + b] = char(((n >> (b % 3)) + b) & 1);
        r[2 + 2 * blocks + b] = char((n + b) % d.typeCounts[b]);
        for (int k = 0; k < kKnobs; ++k)
            put16(r, d.paramsAt + 12 * b + 2 * k, (n * 3 + b * 11 + k * 5) % 101);
    }
    if (d.finishRecord)
        d.finishRecord(r, n);
    return r;
}

SimProfile effectChain(const ChainDevice &d)
{
    SimProfile p;
    p.family = d.family;
    p.presetCount = d.presets;
    p.presetRecordSize = d.record;
    p.presetTableTrailer = 10;
    p.editSize = d.record;
    p.globalSize = d.status;
    p.currentPresetOffset = d.currentAt;
    p.irSlots = d.slotCount;
    p.ampSlots = d.slotCount;
    p.eraseRegions = SimProfile::standardEraseRegions();
    p.onInitialContents = [d](SimDevice &dev) {
        QByteArray table;
        for (int n = 0; n < d.presets; ++n)
            table.append(chainRecord(d, n));
        table.append(QByteArray("PATCHEND\0\0", 10));
        dev.setMemory(4, 0, table);
        dev.setMemory(4, SimPanel::kEdit, table.left(d.record));
        dev.setMemory(4, SimPanel::kStatus, d.statusBlock ? d.statusBlock(d.status) : QByteArray(d.status, '\0'));
        dev.setMemory(4, SimPanel::kLoopback, QByteArray(1, '\0'));
        dev.setMemory(5, 0x80000000u, SimProfile::slotNameTable(QStringLiteral("IR"), d.slotCount));
        dev.setMemory(5, 0x90000000u, SimProfile::slotNameTable(QStringLiteral("Amp"), d.slotCount));
        SimPanel::setTunerSettings(dev, 0, 30);
        SimPanel::setTunerEntry(dev, SimPanel::TunerEntry::Immediately);
    };
    p.onWrite = &SimPanel::tunerWriteHook;
    p.onRead = &SimPanel::tunerReadHook;
    return p;
}

const QList<int> kSixBlockTypes{3, 20, 7, 5, 6, 20}; // FX AMP MOD DLY REV CAB

} // namespace

// 80 presets of 92 bytes, a 4-byte status block with the current preset in
// byte 0, 20 amp and 20 IR slots.
SimProfile ra40()
{
    ChainDevice d{QStringLiteral("ra40"), 80, 92, 4, 0, kSixBlockTypes, 20, 20, {}, {}};
    // Bytes 1..3 mean nothing to the editor; non-zero so that losing them shows.
    d.statusBlock = [](int) { return QByteArray::fromHex("00A5015A"); };
    return effectChain(d);
}

SimProfile vornMini()
{
    return effectChain({QStringLiteral("vornMini"), 21, 92, 4, 0, kSixBlockTypes, 20, 20, {}, {}});
}

SimProfile zu1()
{
    ChainDevice d{QStringLiteral("zu1"), 36, 96, 17, 0, kSixBlockTypes, 20, 20, {}, {}};
    d.finishRecord = [](QByteArray &r, int n) {
        r[92] = char((n * 40) & 0xFF);
        r[93] = char((255 - n * 5) & 0xFF);
        r[94] = char((n * 13 + 7) & 0xFF);
        r[95] = 0;
    };
    return effectChain(d);
}

// 120 presets of 142 bytes (seven blocks, knob values from 24, the EXT range
// at 112 and 114, reserved bytes between), a 56-byte status block with the
// current preset in byte 1 and the device-wide looper, drum and volume
// settings, 60 amp and 60 IR slots.
SimProfile vornPro()
{
    ChainDevice d{QStringLiteral("vornPro"), 120, 142, 56, 1, {6, 60, 9, 5, 6, 60, 5}, 24, 60, {}, {}};
    d.finishRecord = [](QByteArray &r, int n) {
        r[23] = char(0x17); // reserved bytes the editor must carry along
        for (int i = 108; i < 112; ++i)
            r[i] = char(0x60 + i - 108);
        put16(r, 112, n % 30);        // EXT minimum
        put16(r, 114, 100 + n % 100); // EXT maximum
        for (int i = 116; i < 142; ++i)
            r[i] = char(0x80 + i - 116);
    };
    d.statusBlock = [](int size) {
        QByteArray s(size, '\0');
        for (int i = 0; i < size; ++i)
            s[i] = char(0xC0 | (i & 0x3F)); // the bytes nobody interprets
        s[1] = 0;            // current preset
        s[2] = 70;           // music volume
        put16(s, 6, 55);     // looper playback volume
        s[8] = 1;            // looper position: tail
        s[9] = 2;            // auto record: mid
        put16(s, 10, 64);    // drum volume
        put16(s, 12, 120);   // tempo
        s[17] = 1;           // drum sync: on1
        s[20] = 33;          // home colour
        return s;
    };
    return effectChain(d);
}

} // namespace SimFamilies
