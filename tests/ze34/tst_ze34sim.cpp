// The simulated model-data sender itself: which store commands it takes and
// what it keeps for a stored slot, so the window tests stand on a device that
// refuses what the real one would.

#include "core/cusbconnect.h"
#include "core/midiservice.h"
#include "support/simdevice.h"
#include "support/simfamilies.h"
#include "support/simfamily_ze34.h"
#include "support/virtualmidiservice.h"

#include <QtTest>

class TstZe34Sim : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void storeCommands_data();
    void storeCommands();
    void snapshotIsTheLastUpload();

private:
    VirtualMidiService m_midi;
    std::unique_ptr<SimDevice> m_dev;
    std::unique_ptr<CUSBConnect> m_link;
};

void TstZe34Sim::init()
{
    setMidiService(&m_midi);
    m_dev = std::make_unique<SimDevice>(m_midi, QStringLiteral("TU-01_10"), SimFamilies::ze34());
    m_link = std::make_unique<CUSBConnect>();
    QVERIFY(m_link->open(m_dev->portPair(), true));
}

void TstZe34Sim::cleanup()
{
    m_link.reset();
    m_dev.reset();
    setMidiService(nullptr);
}

void TstZe34Sim::storeCommands_data()
{
    QTest::addColumn<uint>("address");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("stored");
    QTest::newRow("DS slot 0") << 0xF0000000u << true << "ds 0";
    QTest::newRow("DS last slot") << 0xF000004Fu << true << "ds 79";
    QTest::newRow("DS past the end") << 0xF0000050u << false << "";
    QTest::newRow("AMP last slot") << 0xF0000277u << true << "amp 119";
    QTest::newRow("AMP past the end") << 0xF0000278u << false << "";
    QTest::newRow("CAB last slot") << 0xF0000463u << true << "cab 99";
    QTest::newRow("CAB past the end") << 0xF0000464u << false << "";
    QTest::newRow("IR store is not this family's") << 0xF0000100u << false << "";
}

void TstZe34Sim::storeCommands()
{
    QFETCH(uint, address);
    QFETCH(bool, taken);
    QFETCH(QString, stored);
    QCOMPARE(m_link->flash_save_0(FLASH_TYPE_MODEL, address), taken);
    QCOMPARE(SimZe34::stores(*m_dev), stored.isEmpty() ? QStringList() : QStringList{stored});
    // A store carries no data on this device.
    const uint8_t one = 0;
    QVERIFY(!m_link->flash_write(FLASH_TYPE_MODEL, address, &one, 1));
}

void TstZe34Sim::snapshotIsTheLastUpload()
{
    QByteArray big(3000, 'a');
    big[2999] = 'z';
    const QByteArray small("small record");
    QVERIFY(m_link->flash_write(FLASH_TYPE_MODEL, 0x20000000u, reinterpret_cast<const uint8_t *>(big.constData()),
                                uint32_t(big.size())));
    QVERIFY(m_link->flash_save_0(FLASH_TYPE_MODEL, 0xF0000205u));
    // A shorter upload replaces the record; the bytes behind it are not part of it.
    QVERIFY(m_link->flash_write(FLASH_TYPE_MODEL, 0x20000000u, reinterpret_cast<const uint8_t *>(small.constData()),
                                uint32_t(small.size())));
    QVERIFY(m_link->flash_save_0(FLASH_TYPE_MODEL, 0xF0000206u));
    // The drive buffer is its own.
    QVERIFY(m_link->flash_save_0(FLASH_TYPE_MODEL, 0xF0000001u));

    QCOMPARE(SimZe34::storedRecord(*m_dev, SimZe34::Group::Amp, 5), big);
    QCOMPARE(SimZe34::storedRecord(*m_dev, SimZe34::Group::Amp, 6), small);
    QCOMPARE(SimZe34::storedRecord(*m_dev, SimZe34::Group::Ds, 1), QByteArray());
    QCOMPARE(SimZe34::stores(*m_dev), (QStringList{"amp 5", "amp 6", "ds 1"}));
}

QTEST_MAIN(TstZe34Sim)
#include "tst_ze34sim.moc"
