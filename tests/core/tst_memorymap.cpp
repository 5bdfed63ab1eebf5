// Name tables as they lie in device memory, and the command addresses built
// from the map's constants.
#include "core/memorymap.h"

#include <QtTest>
#include <cstring>

class TestMemoryMap : public QObject
{
    Q_OBJECT

private slots:
    void slotNames_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("name");
        QTest::newRow("short") << QByteArray("Clean\0\0\0\0\0\0\0\0\0", 14) << "Clean";
        QTest::newRow("fourteen non-NUL bytes") << QByteArray("ABCDEFGHIJKLMN", 14) << "ABCDEFGHIJKLM";
        QTest::newRow("empty") << QByteArray(14, '\0') << "";
        QTest::newRow("utf-8") << QByteArray("Gr\xC3\xBCn\0\0\0\0\0\0\0\0\0", 14) << QString::fromUtf8("Grün");
    }
    void slotNames()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, name);
        SlotNameTable<3> table;
        // The table is filled with 'A' so a name that runs past its field would show it.
        std::memset(&table, 0x41, sizeof table);
        std::memcpy(table.entries[1], field.constData(), 14);
        // A name stops at the first NUL and never exceeds 13 bytes of its 14-byte field; an index
        // past the table gives an empty string.
        QCOMPARE(table.name(1), name);
        QCOMPARE(table.name(0), QString("AAAAAAAAAAAAA")); // neighbours do not run together
        QCOMPARE(table.name(3), QString());
    }

    void presetNames()
    {
        PresetNameTable<160> table;
        // 160 entries of 17 bytes make 2720, yet a name reads at most 16 bytes; 100 slot entries
        // of 14 bytes make 1400 with no padding.
        QCOMPARE(int(sizeof table), 2720);
        std::memset(&table, 0, sizeof table);
        std::memcpy(table.data() + 159 * PRESET_NAME_LEN, "0123456789ABCDEFG", 17);
        QCOMPARE(table.name(159), QString("0123456789ABCDEF")); // at most 16 bytes
        QCOMPARE(int(sizeof(SlotNameTable<100>)), 1400);
    }

    void commandAddresses()
    {
        // The select command, the bypass flag and a preset index combine by plain addition.
        QCOMPARE(PARAM_CMD_SELECT_PRESET + PARAM_SELECT_BYPASS_FLAG + 3u, 0xE1000003u);
        QCOMPARE(MODEL_CMD_STORE_IR + 5u, 0xF0000105u);
        QCOMPARE(int(FLASH_TYPE_PARAM), 4);
        QCOMPARE(int(FLASH_TYPE_GAME), 7);
    }
};

QTEST_APPLESS_MAIN(TestMemoryMap)
#include "tst_memorymap.moc"
