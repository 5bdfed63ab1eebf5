// The two multi-module families as the devices describe themselves: a preset
// record with chain order, on/off, type and twelve signed knob values per
// module, a global block with the current preset at byte 1, the drum and
// looper settings and a 22-byte EQ block. A type written into the edit buffer
// makes the device load that type's default knob values.

#include "simfamilies.h"
#include "simdevice.h"

#include <QtEndian>

namespace {

enum Kind { Wah, Fx, Gate, Ds, Amp, Cab, Eq, Mod, Dly, Rev, Vol };

struct Family
{
    const char *name;
    int presets;
    int record;
    int global;
    int bpm;   // preset BPM in the record
    int order; // chain order; on/off, types and knob values follow
    int onOff;
    int types;
    int values;
    int eq;      // EQ block in the global block
    int drumBpm; // in the global block
    int bpmSync;
    int drumVolume; // then looper playback and record volumes at loopVolumes and + 2
    int loopVolumes;
    QList<Kind> modules;
};

int typeCount(Kind k)
{
    switch (k) {
    case Wah: return 6;
    case Fx: return 14;
    case Gate: return 7;
    case Ds: return 40;
    case Amp: return 120;
    case Cab: return 100;
    case Eq: return 3;
    case Mod: return 14;
    case Dly: return 13;
    case Rev: return 18;
    case Vol: return 1;
    }
    return 1;
}

struct Range
{
    int lo;
    int hi;
};

// The Sync switch of a tempo-synchronisable type; -1 for the others.
int syncKnob(Kind k, int type)
{
    if ((k == Wah && type == 4) || (k == Fx && type == 0))
        return 6;
    if (k == Mod)
        return type == 13 ? 6 : (type == 2 || type == 3 || type == 7) ? 4 : 3;
    if (k == Dly)
        return (type == 0 || type == 2 || type == 3) ? 3 : 6;
    return -1;
}

// What knob k of a type accepts, from the device's parameter list.
Range rangeOf(Kind k, int type, int knob)
{
    const int sync = syncKnob(k, type);
    if (sync >= 0) {
        if (knob == sync)
            return {0, 1};
        if (knob == sync + 1)
            return {40, 240}; // the tempo the synced speed follows
        if (knob == 0)
            return k == Dly ? Range{100, 2000} : Range{1, 100};
        if ((k == Wah || k == Fx) && knob == 5)
            return {0, 0};
        if (k == Mod && ((type >= 8 && type <= 10 && knob == 2) || (type == 13 && knob == 5)))
            return {0, 0};
        if (k == Dly && knob == 5 && (type == 1 || type == 11 || type == 12))
            return {0, type == 1 ? 1 : 0};
        if (k == Dly && knob == 3 && type == 10)
            return {0, 15};
        if (k == Dly && knob == 3 && type == 11)
            return {0, 12};
        return {0, 100};
    }
    if (k == Fx && type == 1 && knob == 0)
        return {2, 24};
    if (k == Fx && type == 11 && knob <= 1)
        return knob == 0 ? Range{1, 24} : Range{-24, -1};
    if (k == Gate && (((type == 1 || type == 2) && knob == 0) || (type == 3 && knob == 2)))
        return {-80, -30};
    if (k == Cab && knob == 1)
        return {20, 300};
    if (k == Cab && knob == 2)
        return {50, 180};
    if (k == Eq)
        return {-24, 24};
    return {0, 100};
}

// The device's own starting value for a knob of a type.
int defaultOf(Kind k, int type, int knob)
{
    const Range r = rangeOf(k, type, knob);
    if (knob == syncKnob(k, type))
        return 0;
    if (knob == syncKnob(k, type) + 1 && syncKnob(k, type) >= 0)
        return 120;
    return r.lo + (r.hi - r.lo) / 2;
}

void putWord(QByteArray &b, int offset, int v)
{
    qToLittleEndian<qint16>(qint16(v), b.data() + offset);
}

QByteArray nameField(const QString &text)
{
    QByteArray b = text.toUtf8().left(16);
    b.append(QByteArray(18 - b.size(), '\0'));
    return b;
}

QByteArray record(const Family &f, int n)
{
    QByteArray r(f.record, '\0');
    r.replace(0, 18, nameField(QStringLiteral("Preset %1").arg(n + 1)));
    putWord(r, f.bpm, 100 + (n * 7) % 141); // 100..240; never the drum BPM's 120 for preset 0
    const int m = int(f.modules.size());
    for (int j = 0; j < m; ++j)
        r[f.order + j] = char((j + n) % m);
    for (int i = 0; i < m; ++i) {
        const Kind kind = f.modules.at(i);
        const int type = (n + 3 * i) % typeCount(kind);
        r[f.onOff + i] = char((n + i) % 2);
        r[f.types + i] = char(type);
        for (int knob = 0; knob < 12; ++knob) {
            const Range range = rangeOf(kind, type, knob);
            int v = range.lo + (n * 5 + knob * 11) % (range.hi - range.lo + 1);
            if (knob == syncKnob(kind, type))
                v = 0;
            putWord(r, f.values + (i * 12 + knob) * 2, v);
        }
    }
    return r;
}

QByteArray globalBlock(const Family &f)
{
    QByteArray g(f.global, '\0');
    putWord(g, f.drumBpm, 120);
    putWord(g, f.drumVolume, 50);
    putWord(g, f.loopVolumes, 70);
    putWord(g, f.loopVolumes + 2, 60);
    g[f.bpmSync] = 0;
    for (int i = 0; i < 4; ++i) {
        g[f.eq + i] = char(50);
        g[f.eq + 4 + i] = 0;
    }
    putWord(g, f.eq + 8, 100);
    putWord(g, f.eq + 10, 400);
    putWord(g, f.eq + 12, 1000);
    putWord(g, f.eq + 14, 2000);
    putWord(g, f.eq + 16, 19);
    putWord(g, f.eq + 18, 20001);
    putWord(g, f.eq + 20, 1);
    return g;
}

SimProfile profileOf(const Family &f)
{
    SimProfile p;
    p.family = QString::fromLatin1(f.name);
    p.presetCount = f.presets;
    p.presetRecordSize = f.record;
    p.presetTableTrailer = 8;
    p.editSize = f.record;
    p.globalSize = f.global;
    p.currentPresetOffset = 1;
    p.presetNameCount = f.presets;
    p.presetNameOffset = 0;
    p.irSlots = 100;
    p.ampSlots = 120;
    p.dsSlots = 40;
    p.factoryGlobal = globalBlock(f);
    p.eraseRegions = SimProfile::standardEraseRegions();
    p.onInitialContents = [f](SimDevice &dev) {
        QByteArray table;
        for (int n = 0; n < f.presets; ++n)
            table.append(record(f, n));
        table.append(QByteArray(8, '\0'));
        dev.setMemory(4, 0x00000000, table);
        dev.setMemory(4, 0x10000000, record(f, 0));
        dev.setMemory(4, 0x20000000, globalBlock(f));
        dev.setMemory(5, 0x80000000, SimProfile::slotNameTable(QStringLiteral("IR"), 100));
        dev.setMemory(5, 0x90000000, SimProfile::slotNameTable(QStringLiteral("Amp"), 120));
        dev.setMemory(5, 0xA0000000, SimProfile::slotNameTable(QStringLiteral("DS"), 40));
    };
    // A new type comes with its own knob values.
    p.onWrite = [f](SimDevice &dev, int space, quint32 address, const QByteArray &data) -> int {
        const quint32 first = 0x10000000u + quint32(f.types);
        const int m = int(f.modules.size());
        if (space != 4 || data.size() != 1 || address < first || address >= first + quint32(m))
            return -1;
        const int module = int(address - first);
        const Kind kind = f.modules.at(module);
        const int type = quint8(data.at(0));
        dev.setMemory(4, address, data);
        QByteArray knobs(24, '\0');
        for (int knob = 0; knob < 12; ++knob)
            putWord(knobs, knob * 2, type < typeCount(kind) ? defaultOf(kind, type, knob) : 0);
        dev.setMemory(4, 0x10000000u + quint32(f.values + module * 24), knobs);
        return 0;
    };
    return p;
}

const Family kQl39{"ql39", 150, 412, 156, 26, 30, 40, 50, 60, 32, 26, 31, 24, 16,
                   {Fx, Gate, Ds, Amp, Cab, Eq, Mod, Dly, Rev, Vol}};
const Family kXrv{"xrv", 160, 448, 86, 26, 32, 43, 54, 66, 34, 16, 21, 14, 6,
                  {Wah, Fx, Gate, Ds, Amp, Cab, Eq, Mod, Dly, Rev, Vol}};

} // namespace

namespace SimFamilies {

SimProfile xrv()
{
    return profileOf(kXrv);
}

SimProfile ql39()
{
    return profileOf(kQl39);
}

} // namespace SimFamilies
