// A field row between a control and a record copy: how the bytes read as a
// value, how a value lands in the bytes, and what the control shows.

#include "views/common/controls/knobcomp.h"
#include "views/common/window/fieldrow.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTest>

class TestFieldRow : public QObject
{
    Q_OBJECT
private slots:
    void value_data();
    void value();
    void storeIsLittleEndian_data();
    void storeIsLittleEndian();
    void storeRefusesBytesBeyondTheCopy();
    void comboShowsNoItemBeyondItsItems();
    void spinReportsOnlyWhenSignalsOpen();
};

void TestFieldRow::value_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<int>("expected");
    // The row reads from index 1, so the leading zero byte is skipped and 0xF0 is read unsigned.
    QTest::newRow("unsigned byte") << QByteArray("\x00\xF0", 2) << 1 << false << 0xF0;
    // Read as signed, 0xF0 becomes -16.
    QTest::newRow("signed byte") << QByteArray("\x00\xF0", 2) << 1 << true << -16;
    // The bytes 0x34 then 0xF2 read low byte first, giving 0xF234.
    QTest::newRow("unsigned word") << QByteArray("\x00\x34\xF2", 3) << 2 << false << 0xF234;
    // Signed, 0xF234 is -3532.
    QTest::newRow("signed word") << QByteArray("\x00\x34\xF2", 3) << 2 << true << int(int16_t(0xF234));
}

void TestFieldRow::value()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(bool, isSigned);
    QFETCH(int, expected);
    const FieldRow row(nullptr, &bytes, FLASH_TYPE_PARAM, 0, 1, width, isSigned, FieldRow::Show::SignalsOpen);
    QCOMPARE(row.value(), expected);
}

void TestFieldRow::storeIsLittleEndian_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("expected");
    // A width of 1 writes only 0xA5 from 0x1A5, and the 0xEE bytes around it stay untouched.
    QTest::newRow("byte keeps the low 8 bits") << 1 << 0x1A5 << QByteArray("\xEE\xA5\xEE\xEE", 4);
    QTest::newRow("word low byte first") << 2 << 0x1234 << QByteArray("\xEE\x34\x12\xEE", 4);
    // -2 as 16 bits is 0xFFFE, stored as FE then FF.
    QTest::newRow("negative word") << 2 << -2 << QByteArray("\xEE\xFE\xFF\xEE", 4);
}

void TestFieldRow::storeIsLittleEndian()
{
    QFETCH(int, width);
    QFETCH(int, value);
    QFETCH(QByteArray, expected);
    QByteArray bytes(4, char(0xEE));
    const FieldRow row(nullptr, &bytes, FLASH_TYPE_PARAM, 0, 1, width, true, FieldRow::Show::SignalsOpen);
    QVERIFY(row.store(value));
    QCOMPARE(bytes, expected);
    // The row is signed, so a stored 0xA5 reads back as -91.
    QCOMPARE(row.value(), width == 1 ? int(int8_t(value & 0xFF)) : value);
}

void TestFieldRow::storeRefusesBytesBeyondTheCopy()
{
    QByteArray bytes(3, '\0');
    // Position 2 with width 2 needs bytes 2 and 3, but the copy holds only 3 bytes. The store
    // therefore fails and writes nothing, not even byte 2.
    const FieldRow row(nullptr, &bytes, FLASH_TYPE_PARAM, 0, 2, 2, false, FieldRow::Show::SignalsOpen);
    QVERIFY(!row.store(0x7777));
    QCOMPARE(bytes, QByteArray(3, '\0'));
    QCOMPARE(row.value(), 0);
}

void TestFieldRow::comboShowsNoItemBeyondItsItems()
{
    QComboBox combo;
    combo.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QByteArray bytes(1, char(2));
    const FieldRow row(&combo, &bytes, FLASH_TYPE_PARAM, 0, 0, 1, false, FieldRow::Show::SignalsBlocked);
    // The byte value 2 selects the third item.
    row.show();
    QCOMPARE(combo.currentIndex(), 2);
    bytes[0] = char(3);
    row.show();
    // Byte 3 has no matching item, so the combo is left with no selection rather than clamped to
    // the last item.
    QCOMPARE(combo.currentIndex(), -1);
}

void TestFieldRow::spinReportsOnlyWhenSignalsOpen()
{
    for (const auto mode : {FieldRow::Show::SignalsOpen, FieldRow::Show::SignalsBlocked}) {
        // Declared before the spin box, this list is destroyed after it.
        QList<int> edits; // outlives the spin box that reports into it
        QSpinBox spin;
        spin.setRange(0, 100);
        QByteArray bytes(1, char(42));
        const FieldRow row(&spin, &bytes, FLASH_TYPE_PARAM, 0, 0, 1, false, mode);
        // The receiver `this` is the context object for the edit connection.
        row.connectEdits(this, [&edits](int v) { edits.append(v); });
        row.show();
        QCOMPARE(spin.value(), 42);
        // In blocked mode `show` sets 42 without emitting, so nothing is reported. In open mode
        // the change arrives exactly once.
        QCOMPARE(edits, mode == FieldRow::Show::SignalsOpen ? QList<int>{42} : QList<int>{});
    }
}

QTEST_MAIN(TestFieldRow)
#include "tst_fieldrow.moc"
