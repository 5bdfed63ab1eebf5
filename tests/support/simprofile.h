#pragma once
// What makes one simulated device family differ from another: region sizes,
// where the current preset number lives, how select and restore-global act,
// name tables and plausible starting contents. Later work adds one factory
// function per family next to generic(); SimDevice needs nothing else.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

class SimDevice;

// An address range [begin, end) of one memory space; end may be 2^32.
struct SimRegion
{
    int space = 0;
    quint64 begin = 0;
    quint64 end = 0;
    bool contains(int s, quint32 address) const { return s == space && address >= begin && address < end; }
};

struct SimProfile
{
    QString family = QStringLiteral("generic");

    // Space 4. The stored preset table lies at address 0: an optional head,
    // presetCount records of presetRecordSize bytes, then the trailer.
    int presetCount = 0;
    int presetRecordSize = 0;
    int presetTableHead = 0;    // 2 on the knob-panel families
    int presetTableTrailer = 0; // bytes after the last record
    int editSize = 0;           // edit buffer at 0x10000000
    int globalSize = 0;         // global block at 0x20000000
    int currentPresetOffset = -1; // byte of the global block holding the current preset; -1: none

    // Preset names: entry n of the table read at 0x70200000 is taken from the
    // record's name field. presetNameCount 0: the family has no such table.
    int presetNameCount = 0;
    int presetNameOffset = 0; // within a record

    // Space 5 slot-name tables (entries of 14 bytes).
    int irSlots = 0;
    int ampSlots = 0;
    int dsSlots = 0;

    // Global block after the restore-global command; zeros when empty.
    QByteArray factoryGlobal;

    // Regions written only by erase-and-write: a write over bytes not erased
    // since their last write is flagged.
    QList<SimRegion> eraseRegions;

    // Optional per-family hooks; empty ones use the generic behaviour
    // (SimDevice::selectPresetGeneric, restoreGlobalGeneric).
    std::function<void(SimDevice &, int preset, quint8 dataByte, bool bypass)> onSelect;
    std::function<void(SimDevice &)> onRestoreGlobal;
    // Fills the starting memory; empty: SimDevice::fillPlausible.
    std::function<void(SimDevice &)> onInitialContents;
    // Family behaviour for writes and reads, tried before the generic
    // handling (zero-length commits and stores included). onWrite returns the
    // acknowledgement code to send, or -1 to leave the write to the generic
    // code. onRead fills data and returns true when it answers the read.
    std::function<int(SimDevice &, int space, quint32 address, const QByteArray &data)> onWrite;
    std::function<bool(SimDevice &, int space, quint32 address, quint32 length, QByteArray &data)> onRead;

    int presetTableSize() const { return presetTableHead + presetCount * presetRecordSize + presetTableTrailer; }
    quint32 presetAddress(int n) const { return quint32(presetTableHead + n * presetRecordSize); }

    // The regions every family writes by erase-and-write: the factory amp/IR
    // image, the drum-sound bank and the game ROM.
    static QList<SimRegion> standardEraseRegions();

    // A space-5 slot-name table: "<stem> 1", "<stem> 2", ... in 14-byte
    // entries, each name cut to 13 bytes so it stays zero-terminated.
    static QByteArray slotNameTable(const QString &stem, int count);

    // A large generic device: 160 presets of 448 bytes plus an 8-byte trailer
    // (a 71,688-byte table), 448-byte edit buffer, 86-byte global block with
    // the current preset at byte 0, 160 preset names, 100 IR, 120 amp and 40 DS
    // slots.
    static SimProfile generic();
};
