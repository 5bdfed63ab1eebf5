#include "simfamilies.h"

#include "simdevice.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The 80-preset six-block device (code 4) and the 120-preset seven-block
// device with looper and drum settings (code 8), from their descriptions.
namespace {

constexpr quint32 kEdit = 0x10000000u;
constexpr quint32 kStatus = 0x20000000u;
constexpr quint32 kIrNames = 0x80000000u;
constexpr quint32 kAmpNames = 0x90000000u;
constexpr int kNameWidth = 14;

// What the starting contents need to know about a record.
struct ChainLayout
{
    QList<int> typeCounts; // per block: how many effect types
    int orderAt = 2;       // the permutation; on/off and types follow, one byte per block each
    int paramsAt = 0;      // six 16-bit knob values per block
};

void put16(QByteArray &b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

// A factory-like record that differs from preset to preset: volume, a rotated
// order, every other block on, types and knob values within their ranges.
QByteArray chainRecord(const ChainLayout &l, int size, int n)
{
    QByteArray r(size, '\0');
    const int blocks = int(l.typeCounts.size());
    put16(r, 0, (40 + 7 * n) % 101);
    for (int p = 0; p < blocks; ++p)
        r[l.orderAt + p] = char((p + n) % blocks);
    for (int b = 0; b < blocks; ++b) {
        r[l.orderAt + blocks + b] = char((b + n) % 2);
        r[l.orderAt + 2 * blocks + b] = char((n + b) % l.typeCounts[b]);
        for (int k = 0; k < 6; ++k)
            put16(r, l.paramsAt + 12 * b + 2 * k, (n * 3 + b * 11 + k * 17) % 101);
    }
    return r;
}

QByteArray trailer()
{
    QByteArray t("PATCHEND");
    t.append(2, '\0');
    return t;
}

QByteArray nameTable(int count, const QString &stem)
{
    QByteArray t;
    for (int i = 0; i < count; ++i) {
        QByteArray name = QStringLiteral("%1 %2").arg(stem).arg(i + 1, 2, 10, QLatin1Char('0')).toUtf8();
        name.append(QByteArray(kNameWidth - name.size(), '\0'));
        t.append(name);
    }
    return t;
}

SimProfile chainProfile(const QString &family, int presets, int record, int status, int currentAt, int slotCount)
{
    SimProfile p;
    p.family = family;
    p.presetCount = presets;
    p.presetRecordSize = record;
    p.presetTableTrailer = 10;
    p.editSize = record;
    p.globalSize = status;
    p.currentPresetOffset = currentAt;
    p.irSlots = slotCount;
    p.ampSlots = slotCount;
    p.eraseRegions = SimProfile::standardEraseRegions();
    return p;
}

// Table, edit buffer (preset 0), status and both name tables.
void fillChain(SimDevice &dev, const ChainLayout &layout, const QByteArray &status,
               const std::function<void(QByteArray &, int)> &extra = {})
{
    const SimProfile &p = dev.profile();
    QByteArray table;
    for (int n = 0; n < p.presetCount; ++n) {
        QByteArray r = chainRecord(layout, p.presetRecordSize, n);
        if (extra)
            extra(r, n);
        table.append(r);
    }
    table.append(trailer());
    dev.setMemory(4, 0, table);
    dev.setMemory(4, kEdit, table.left(p.presetRecordSize));
    dev.setMemory(4, kStatus, status);
    dev.setMemory(5, kIrNames, nameTable(p.irSlots, QStringLiteral("Cab")));
    dev.setMemory(5, kAmpNames, nameTable(p.ampSlots, QStringLiteral("Amp")));
}

} // namespace

namespace SimFamilies {

// 80 presets of 92 bytes (volume, order, on/off and type of six blocks,
// 36 knob values), a 4-byte status block with the current preset in byte 0,
// 20 amp and 20 IR slots.
SimProfile ra40()
{
    SimProfile p = chainProfile(QStringLiteral("ra40"), 80, 92, 4, 0, 20);
    p.onInitialContents = [](SimDevice &dev) {
        const ChainLayout layout{{3, 20, 7, 5, 6, 20}, 2, 20};
        // Bytes 1..3 mean nothing to the editor; non-zero so that losing them shows.
        fillChain(dev, layout, QByteArray::fromHex("00A5015A"));
    };
    return p;
}

// 120 presets of 142 bytes (seven blocks, knob values from 24, the EXT range
// at 112 and 114, reserved bytes between), a 56-byte status block with the
// current preset in byte 1 and the device-wide looper, drum and volume
// settings, 60 amp and 60 IR slots.
SimProfile vornPro()
{
    SimProfile p = chainProfile(QStringLiteral("vornPro"), 120, 142, 56, 1, 60);
    p.onInitialContents = [](SimDevice &dev) {
        const ChainLayout layout{{6, 60, 9, 5, 6, 60, 5}, 2, 24};
        QByteArray status(56, '\0');
        for (int i = 0; i < 56; ++i)
            status[i] = char(0xC0 | (i & 0x3F)); // the bytes nobody interprets
        status[1] = 0;      // current preset
        status[2] = 70;     // music volume
        put16(status, 6, 55); // looper playback volume
        status[8] = 1;      // looper position: tail
        status[9] = 2;      // auto record: mid
        put16(status, 10, 64); // drum volume
        put16(status, 12, 120); // tempo
        status[17] = 1;     // drum sync: on1
        status[20] = 33;    // home colour
        fillChain(dev, layout, status, [](QByteArray &r, int n) {
            r[23] = char(0x17);
            for (int i = 108; i < 112; ++i)
                r[i] = char(0x60 + i - 108);
            put16(r, 112, n % 30);       // EXT minimum
            put16(r, 114, 100 + n % 100); // EXT maximum
            for (int i = 116; i < 142; ++i)
                r[i] = char(0x80 + i - 116);
        });
    };
    return p;
}

} // namespace SimFamilies
