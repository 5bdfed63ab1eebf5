// The simulated RA40 and VornPro devices: starting contents a window can show
// (orders that are permutations, types and knob values in range, the factory
// trailer), and a select through the real link that copies the record into the
// edit buffer and sets the current-preset byte where each device keeps it.

#include "core/cusbconnect.h"
#include "core/midiservice.h"
#include "support/simdevice.h"
#include "support/simfamilies.h"
#include "support/virtualmidiservice.h"

#include <QTest>

#include <algorithm>
#include <memory>

namespace {
// Reads a signed little-endian 16-bit value. For example, 64 00 gives 100, and FF FF gives -1,
// which the range checks reject.
int get16(const QByteArray &b, int at)
{
    return qint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}
} // namespace

class TstSimRa40VornPro : public QObject
{
    Q_OBJECT
private slots:
    void startingContents_data();
    void startingContents();
    void selectThroughTheLink_data();
    void selectThroughTheLink();
    void vornProStatusFields();

private:
    void rows();
};

// The same rows as the other simulator test. Here the three methods use every column between them.
void TstSimRa40VornPro::rows()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("presets");
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("currentAt");
    QTest::addColumn<int>("paramsAt");
    QTest::addColumn<QList<int>>("typeCounts");
    QTest::addColumn<int>("slotCount");
    QTest::newRow("RA40") << 4 << 80 << 92 << 4 << 0 << 20 << QList<int>{3, 20, 7, 5, 6, 20} << 20;
    QTest::newRow("VornPro") << 8 << 120 << 142 << 56 << 1 << 24 << QList<int>{6, 60, 9, 5, 6, 60, 5} << 60;
}

void TstSimRa40VornPro::startingContents_data()
{
    rows();
}

void TstSimRa40VornPro::startingContents()
{
    QFETCH(int, family);
    QFETCH(int, presets);
    QFETCH(int, record);
    QFETCH(int, status);
    QFETCH(int, paramsAt);
    QFETCH(QList<int>, typeCounts);
    QFETCH(int, slotCount);

    VirtualMidiService midi;
    SimDevice dev(midi, QStringLiteral("X_1"), SimFamilies::forFamily(family));
    const QByteArray table = dev.presetTable();
    // The table is one record per preset plus a 10-byte trailer: 80 × 92 + 10 = 7370 for RA40 and
    // 120 × 142 + 10 = 17050 for VornPro.
    QCOMPARE(table.size(), presets * record + 10);
    QCOMPARE(table.right(10), QByteArray("PATCHEND\0\0", 10));
    QCOMPARE(dev.globalBlock().size(), status);
    QCOMPARE(dev.editBuffer(), dev.presetRecord(0));

    // The record layout checked here is a volume word at 0, then `blocks` order bytes from offset
    // 2, then as many on/off bytes, then type bytes. For RA40 (6 blocks) these span 2–7, 8–13 and
    // 14–19, with knobs at 20. For VornPro (7 blocks) they span 2–8, 9–15 and 16–22, with knobs at
    // 24.
    const int blocks = int(typeCounts.size());
    QList<int> volumes;
    for (int n = 0; n < presets; ++n) {
        const QByteArray r = dev.presetRecord(n);
        const int volume = get16(r, 0);
        QVERIFY2(volume >= 0 && volume <= 100, qPrintable(QString::number(n)));
        volumes.append(volume);
        QList<int> order;
        for (int p = 0; p < blocks; ++p)
            order.append(quint8(r[2 + p]));
        // After sorting, the order must read 0 to blocks-1, so each position appears exactly once.
        std::sort(order.begin(), order.end());
        for (int p = 0; p < blocks; ++p)
            QCOMPARE(order[p], p);
        for (int b = 0; b < blocks; ++b) {
            QVERIFY(quint8(r[2 + blocks + b]) <= 1);
            // Each type must be below that block's own count, e.g. below 3 for RA40's first block.
            QVERIFY(quint8(r[2 + 2 * blocks + b]) < typeCounts[b]);
            for (int k = 0; k < 6; ++k) {
                // Knob k of block b sits 12 bytes per block and 2 per knob from paramsAt, so six
                // words per block.
                const int v = get16(r, paramsAt + 12 * b + 2 * k);
                QVERIFY(v >= 0 && v <= 100);
            }
        }
    }
    // Presets differ, so a refresh from the wrong record shows.
    QVERIFY(volumes[0] != volumes[1]);
    // The first and last records differ too, so a select of the last preset is visible in the edit
    // buffer.
    QVERIFY(dev.presetRecord(0) != dev.presetRecord(presets - 1));

    QCOMPARE(dev.slotName(SimDevice::NameTable::Amp, 0), QStringLiteral("Amp 1"));
    QCOMPARE(dev.slotName(SimDevice::NameTable::Ir, slotCount - 1), QStringLiteral("IR %1").arg(slotCount));
    // Entries sit 14 bytes apart from 0x90000000 on channel 5, so this address is the first byte
    // past the last slot. It must read FF.
    QCOMPARE(dev.memory(5, 0x90000000u + quint32(slotCount * 14), 1), QByteArray(1, char(0xFF))); // no entry past the table
}

void TstSimRa40VornPro::selectThroughTheLink_data()
{
    rows();
}

void TstSimRa40VornPro::selectThroughTheLink()
{
    QFETCH(int, family);
    QFETCH(int, presets);
    QFETCH(int, record);
    QFETCH(int, currentAt);

    VirtualMidiService midi;
    // The link reaches the simulator only through the global service, so it is installed here and
    // cleared again before returning.
    setMidiService(&midi);
    SimDevice dev(midi, QStringLiteral("X_1"), SimFamilies::forFamily(family));
    CUSBConnect link;
    QVERIFY(link.open(dev.portPair(), true));

    const int last = presets - 1;
    const uint8_t zero = 0;
    QVERIFY(link.flash_write(FLASH_TYPE_PARAM, PARAM_CMD_SELECT_PRESET + quint32(last), &zero, 1));
    QCOMPARE(dev.currentPreset(), last);
    // RA40 keeps the current preset at byte 0 of the global block and VornPro at byte 1.
    QCOMPARE(quint8(dev.globalBlock()[currentAt]), quint8(last));
    QByteArray edit(record, '\0');
    QVERIFY(link.flash_read(FLASH_TYPE_PARAM, PARAM_ADDR_EDIT, reinterpret_cast<uint8_t *>(edit.data()), uint32_t(record)));
    QCOMPARE(edit, dev.presetRecord(last));

    // No preset past the table.
    QVERIFY(!link.flash_write(FLASH_TYPE_PARAM, PARAM_CMD_SELECT_PRESET + quint32(presets), &zero, 1));
    // `presets` is one past the last index (80 or 120), so that select is refused and the current
    // preset stays put.
    QCOMPARE(dev.currentPreset(), last);
    link.close();
    setMidiService(nullptr);
}

// The device-wide settings a VornPro window shows, where the device keeps them.
void TstSimRa40VornPro::vornProStatusFields()
{
    VirtualMidiService midi;
    SimDevice dev(midi, QStringLiteral("WSNPRO_1"), SimFamilies::vornPro());
    const QByteArray s = dev.globalBlock();
    // Byte 1 is where VornPro keeps the current preset, and preset 0 is current at start.
    QCOMPARE(int(quint8(s[1])), 0);
    QVERIFY(quint8(s[2]) <= 100);       // music volume
    QVERIFY(get16(s, 6) <= 100);        // looper playback volume
    QVERIFY(quint8(s[8]) <= 1);         // HEAD, TAIL
    QVERIFY(quint8(s[9]) <= 3);         // OFF..HIGH
    QVERIFY(get16(s, 10) <= 100);       // drum volume
    // A 16-bit value at bytes 12–13 that must lie between 40 and 240 inclusive.
    QVERIFY(get16(s, 12) >= 40 && get16(s, 12) <= 240);
    QVERIFY(quint8(s[17]) <= 2);        // OFF, ON1, ON2
    QVERIFY(quint8(s[20]) <= 100);      // home colour
    const QByteArray r = dev.presetRecord(5);
    // Offsets 112 and 114 lie past VornPro's knob area, which runs from 24 to 24 + 7 × 12 = 108.
    QVERIFY(get16(r, 112) <= 100);
    QVERIFY(get16(r, 114) <= 240);
}

QTEST_GUILESS_MAIN(TstSimRa40VornPro)
#include "tst_simra40vornpro.moc"
