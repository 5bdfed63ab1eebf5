#include "simfamilies.h"

#include "simdevice.h"
#include "simpanel_effectchain.h"

namespace SimFamilies {

namespace {

// The six-block chain as the ZU1 and VornMini devices describe it: a preset
// holds its volume, the chain order, on/off and type per block, six 16-bit
// knob values per block and (ZU1) a colour and a spare byte. The preset table
// ends with the ten bytes "PATCHEND", 0, 0.
constexpr int kBlocks = 6;
constexpr int kKnobs = 6;
const int kTypeCounts[kBlocks] = {3, 20, 7, 5, 6, 20}; // FX AMP MOD DLY REV CAB
constexpr int kSlots = 20;

void put16(QByteArray &b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

QByteArray chainRecord(int n, int size, bool colour)
{
    QByteArray r(size, '\0');
    put16(r, 0, 1 + (20 + n * 7) % 100); // never 0: a step always changes the volume
    for (int p = 0; p < kBlocks; ++p)
        r[2 + p] = char((p + n) % kBlocks); // a rotation: always a permutation
    for (int b = 0; b < kBlocks; ++b) {
        r[8 + b] = char(((n >> (b % 3)) + b) & 1);
        r[14 + b] = char((n + b) % kTypeCounts[b]);
        for (int k = 0; k < kKnobs; ++k)
            put16(r, 20 + 12 * b + 2 * k, (n * 3 + b * 11 + k * 5) % 101);
    }
    if (colour) {
        r[92] = char((n * 40) & 0xFF);
        r[93] = char((255 - n * 5) & 0xFF);
        r[94] = char((n * 13 + 7) & 0xFF);
        r[95] = 0;
    }
    return r;
}

QByteArray slotNames(const QString &stem)
{
    QByteArray t;
    for (int i = 0; i < kSlots; ++i) {
        QByteArray name = QStringLiteral("%1 %2").arg(stem).arg(i + 1).toUtf8().left(13);
        name.append(QByteArray(14 - name.size(), '\0'));
        t.append(name);
    }
    return t;
}

SimProfile effectChain(const QString &family, int presets, int record, int status, bool colour)
{
    SimProfile p;
    p.family = family;
    p.presetCount = presets;
    p.presetRecordSize = record;
    p.presetTableTrailer = 10;
    p.editSize = record;
    p.globalSize = status;
    p.currentPresetOffset = 0;
    p.irSlots = kSlots;
    p.ampSlots = kSlots;
    p.eraseRegions = SimProfile::standardEraseRegions();
    p.onInitialContents = [presets, record, colour](SimDevice &dev) {
        QByteArray table;
        for (int n = 0; n < presets; ++n)
            table.append(chainRecord(n, record, colour));
        table.append(QByteArray("PATCHEND\0\0", 10));
        dev.setMemory(4, 0, table);
        dev.setMemory(4, SimPanel::kEdit, table.left(record));
        dev.setMemory(4, SimPanel::kStatus, QByteArray(dev.profile().globalSize, '\0'));
        dev.setMemory(4, SimPanel::kLoopback, QByteArray(1, '\0'));
        dev.setMemory(5, 0x80000000u, slotNames(QStringLiteral("IR")));
        dev.setMemory(5, 0x90000000u, slotNames(QStringLiteral("Amp")));
        SimPanel::setTunerSettings(dev, 0, 30);
        SimPanel::setTunerEntry(dev, SimPanel::TunerEntry::Immediately);
    };
    p.onWrite = &SimPanel::tunerWriteHook;
    p.onRead = &SimPanel::tunerReadHook;
    return p;
}

} // namespace

// Not modelled yet: the generic device stands in.
SimProfile ra40()
{
    SimProfile p = SimProfile::generic();
    p.family = QStringLiteral("ra40");
    return p;
}

SimProfile vornMini()
{
    return effectChain(QStringLiteral("vornMini"), 21, 92, 4, false);
}

SimProfile zu1()
{
    return effectChain(QStringLiteral("zu1"), 36, 96, 17, true);
}

SimProfile vornPro()
{
    SimProfile p = SimProfile::generic();
    p.family = QStringLiteral("vornPro");
    return p;
}

} // namespace SimFamilies
