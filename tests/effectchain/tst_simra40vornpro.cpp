// The simulated RA40 and VornPro devices: a select through the real link
// copies the record into the edit buffer and sets the current-preset byte
// where each device keeps it.

#include "core/cusbconnect.h"
#include "core/midiservice.h"
#include "support/simdevice.h"
#include "support/simfamilies.h"
#include "support/virtualmidiservice.h"

#include <QTest>

#include <algorithm>
#include <memory>

class TstSimRa40VornPro : public QObject
{
    Q_OBJECT
private slots:
    void selectThroughTheLink_data();
    void selectThroughTheLink();

private:
    void rows();
};

// Sets up the columns both test methods share. Each row gives the family index passed to
// SimFamilies::forFamily, the preset count, the record size in bytes, the global block size, the
// offset of the current-preset byte in that block, the first knob offset, the per-block type
// counts and the slot count. selectThroughTheLink fetches only four of these columns.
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
    setMidiService(&midi);
    SimDevice dev(midi, QStringLiteral("X_1"), SimFamilies::forFamily(family));
    CUSBConnect link;
    QVERIFY(link.open(dev.portPair(), true));

    // The last valid preset is 79 for RA40 and 119 for VornPro, so a select there exercises the
    // top of the table.
    const int last = presets - 1;
    const uint8_t zero = 0;
    // The preset number rides in the address, as an offset from the select command; the one data
    // byte sent is zero.
    QVERIFY(link.flash_write(FLASH_TYPE_PARAM, PARAM_CMD_SELECT_PRESET + quint32(last), &zero, 1));
    QCOMPARE(dev.currentPreset(), last);
    QCOMPARE(quint8(dev.globalBlock()[currentAt]), quint8(last));
    QByteArray edit(record, '\0');
    // Reads exactly `record` bytes from the edit buffer, which must then equal the stored record
    // of the preset just selected.
    QVERIFY(link.flash_read(FLASH_TYPE_PARAM, PARAM_ADDR_EDIT, reinterpret_cast<uint8_t *>(edit.data()), uint32_t(record)));
    QCOMPARE(edit, dev.presetRecord(last));

    // No preset past the table.
    QVERIFY(!link.flash_write(FLASH_TYPE_PARAM, PARAM_CMD_SELECT_PRESET + quint32(presets), &zero, 1));
    // A refused select leaves the current preset where the last good one put it.
    QCOMPARE(dev.currentPreset(), last);
    link.close();
    // Clears the global service before the local `midi` is destroyed.
    setMidiService(nullptr);
}

QTEST_GUILESS_MAIN(TstSimRa40VornPro)
#include "tst_simra40vornpro.moc"
