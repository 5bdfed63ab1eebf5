// The model-data sender's window: what it shows and holds when it opens, the
// box ranges, how each field edit lands in the header, how a record is shown
// back, the two switches and the reconnect rule.

#include "ze34fixture.h"

#include <QLabel>
#include <QListWidget>
#include <cmath>
#include <limits>

using namespace Ze34Test;

// Checks the window that ZE34 builds on a simulated device: what it holds when it opens, its box
// ranges, how edits and shown records reach its in-memory headers, and which bytes its buttons and
// switches send. Each slot builds its own Ze34Fixture, so no state carries from one test to the
// next. The slot finds widgets by object name and acts on them directly or clicks them. It then
// checks widget state, the window's records m_ampRecord, m_dsRecord and m_cabHead, or the device's
// operation log. Each slot whose name ends in _data builds a table of rows, and its test fetches
// those columns once per row.
class TstZe34Window : public QObject
{
    Q_OBJECT
private slots:
    void opensWithoutTouchingTheDevice();
    void blankRecordsAndControls();
    void boxRanges_data();
    void boxRanges();
    void fieldEditReachesHeader_data();
    void fieldEditReachesHeader();
    void knobSetsCabinetLevel();
    void shownValuesAreWrittenBack_data();
    void shownValuesAreWrittenBack();
    void switchesWriteOneByte_data();
    void switchesWriteOneByte();
    void reconnectOnlyEnablesSending();
    void irButtonIsInert();
};

void TstZe34Window::opensWithoutTouchingTheDevice()
{
    // Building the fixture is enough to construct and show the window, so the empty log checked
    // below covers construction and showing as well as the wait.
    Ze34Fixture f;
    QVERIFY(f.opened);
    // Longer than a poll interval of the other windows: nothing reads.
    QTest::qWait(700);
    QCOMPARE(f.dev->operations(), QStringList());
    QCOMPARE(f.view->windowTitle(), QString());
    QCOMPARE(f.view->size(), QSize(920, 752));
    QCOMPARE(f.view->objectName(), QStringLiteral("Ze34"));
}

void TstZe34Window::blankRecordsAndControls()
{
    Ze34Fixture f;
    // The four-byte literal keeps the terminating NUL of "DA2", so the tag fills four bytes and 56
    // zeros bring the blank header to 60, the length a header send writes.
    const QByteArray blankModel = QByteArray("DA2", 4) + QByteArray(56, '\0');
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(f.view->m_ampRecord.bytes()), 60), blankModel);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(f.view->m_dsRecord.bytes()), 60), blankModel);
    // A dataLen of 0 on both records means no data file has been loaded yet.
    QCOMPARE(int(f.view->m_ampRecord.dataLen), 0);
    QCOMPARE(int(f.view->m_dsRecord.dataLen), 0);
    // The cabinet header is 20 bytes: "CAB" with its NUL, a 14-byte zero name, then bytes 18 and
    // 19. knobSetsCabinetLevel shows byte 19 is the level, so it starts at 0.
    const QByteArray cab(reinterpret_cast<const char *>(&f.view->m_cabHead), 20);
    QCOMPARE(cab, QByteArray("CAB", 4) + QByteArray(14, '\0') + QByteArray("\x02\x00", 2));

    // These Hz boxes show 20, their range minimum, although the blank record holds 0.0 in those
    // fields.
    for (const char *name : {"dsb_hz", "dsb_hz_3", "dsb_hz_4", "dsb_hz_6"})
        QCOMPARE(f.child<QDoubleSpinBox>(QLatin1String(name))->value(), 20.0);
    for (const char *name : {"dsb_mindb_2", "dsb_maxdb_5"})
        QCOMPARE(f.child<QDoubleSpinBox>(QLatin1String(name))->value(), 0.0);
    for (const char *name : {"sb_mix", "sb_lvl_2", "sb_gainMax", "sb_gainMin_2"})
        QCOMPARE(f.child<QSpinBox>(QLatin1String(name))->value(), 0);

    // Slot lists are numbered from 1, so the last entry's text equals the count, for example "120"
    // at index 119.
    const struct
    {
        const char *list;
        int count;
    } lists[] = {{"cb_save_to", 120}, {"cb_save_to_2", 80}, {"cb_save_to_3", 100}};
    for (const auto &l : lists) {
        QComboBox *cb = f.child<QComboBox>(QLatin1String(l.list));
        QCOMPARE(cb->count(), l.count);
        QCOMPARE(cb->currentText(), QStringLiteral("1"));
        QCOMPARE(cb->itemText(l.count - 1), QString::number(l.count));
    }
    QVERIFY(!f.child<SwitchButton>(QStringLiteral("switch_outMode"))->isChecked());
    QVERIFY(!f.child<SwitchButton>(QStringLiteral("switch_effectOn"))->isChecked());
    QCOMPARE(f.button(QStringLiteral("btn_select_da2"))->text(), QStringLiteral("选择DA2数据"));
    QCOMPARE(f.view->m_cabNameInput->m_title->text(), QStringLiteral("Input CAB name"));
}

void TstZe34Window::boxRanges_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");
    // Six Hz boxes, for three bands in each of two groups, take whole hertz from 20 to 20000.
    for (const char *b : {"dsb_hz", "dsb_hz_2", "dsb_hz_3", "dsb_hz_4", "dsb_hz_5", "dsb_hz_6"})
        QTest::newRow(b) << QString::fromLatin1(b) << 20.0 << 20000.0 << 1.0 << 0;
    for (const char *b : {"dsb_mindb", "dsb_mindb_2", "dsb_mindb_3", "dsb_mindb_4", "dsb_mindb_5", "dsb_mindb_6",
                          "dsb_maxdb", "dsb_maxdb_2", "dsb_maxdb_3", "dsb_maxdb_4", "dsb_maxdb_5", "dsb_maxdb_6"})
        QTest::newRow(b) << QString::fromLatin1(b) << -12.0 << 12.0 << 0.1 << 1;
    const struct
    {
        const char *box;
        int max;
    } ints[] = {{"sb_lvl", 255}, {"sb_lvl_2", 255}, {"sb_mix", 100}, {"sb_mix_2", 100},
                {"sb_gainMin", 127}, {"sb_gainMin_2", 127}, {"sb_gainMax", 127}, {"sb_gainMax_2", 127}};
    // A decimals value of -1 marks a row as an integer QSpinBox rather than a QDoubleSpinBox.
    for (const auto &i : ints)
        QTest::newRow(i.box) << QString::fromLatin1(i.box) << 0.0 << double(i.max) << 1.0 << -1;
}

void TstZe34Window::boxRanges()
{
    QFETCH(QString, box);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, step);
    QFETCH(int, decimals);
    Ze34Fixture f;
    if (decimals < 0) {
        QSpinBox *sb = f.child<QSpinBox>(box);
        QCOMPARE(sb->minimum(), int(min));
        QCOMPARE(sb->maximum(), int(max));
        QCOMPARE(sb->singleStep(), 1);
        // One past the maximum shows that the box clamps instead of rejecting the value. For
        // sb_lvl, 256 is held as 255.
        sb->setValue(int(max) + 1);
        QCOMPARE(sb->value(), int(max));
        return;
    }
    QDoubleSpinBox *dsb = f.child<QDoubleSpinBox>(box);
    QCOMPARE(dsb->minimum(), min);
    QCOMPARE(dsb->maximum(), max);
    QCOMPARE(dsb->singleStep(), step);
    QCOMPARE(dsb->decimals(), decimals);
    // Going 0.1 past either end must clamp to that end. For a dB box, -12.1 is held as -12.0.
    dsb->setValue(min - 0.1);
    QCOMPARE(dsb->value(), min);
    dsb->setValue(max + 0.1);
    QCOMPARE(dsb->value(), max);
}

// The header as "发送" sends it carries each edited field at its own offset.
void TstZe34Window::fieldEditReachesHeader_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("sendButton");
    QTest::addColumn<uint>("address");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    // These are the addresses at which the two header sends are expected. Their rows use
    // btn_send_head and btn_send_head_2.
    const uint ampHead = 0x30000000u, dsHead = 0x10000000u;
    // Following modelHeader's layout, the floats start at offset 24, and field j of band i sits at
    // 24 + 4 * (3 * i + j). Band 1 Hz is at 24, band 2 min at 24 + 4 * 4 = 40, and band 3 max at
    // 24 + 4 * 8 = 56.
    QTest::newRow("amp band 1 Hz") << "dsb_hz" << 440.0 << "btn_send_head" << ampHead << 24 << f32(440.0f);
    QTest::newRow("amp band 2 min") << "dsb_mindb_2" << -3.5 << "btn_send_head" << ampHead << 40 << f32(-3.5f);
    QTest::newRow("amp band 3 max") << "dsb_maxdb_3" << 11.9 << "btn_send_head" << ampHead << 56 << f32(11.9f);
    // The single-byte fields sit at 18 (mix), 19 (level), 20 (gain max) and 21 (gain min). The
    // expected byte is the box value, for example 100 as 0x64.
    QTest::newRow("amp mix") << "sb_mix" << 100.0 << "btn_send_head" << ampHead << 18 << QByteArray("\x64", 1);
    QTest::newRow("amp level") << "sb_lvl" << 255.0 << "btn_send_head" << ampHead << 19 << QByteArray("\xFF", 1);
    QTest::newRow("amp gain max") << "sb_gainMax" << 127.0 << "btn_send_head" << ampHead << 20 << QByteArray("\x7F", 1);
    QTest::newRow("amp gain min") << "sb_gainMin" << 5.0 << "btn_send_head" << ampHead << 21 << QByteArray("\x05", 1);
    // In the second group, band 1 min lands at 24 + 4 * 1 = 28, and band 3 Hz at 24 + 4 * 6 = 48.
    QTest::newRow("ds band 1 min") << "dsb_mindb_4" << -12.0 << "btn_send_head_2" << dsHead << 28 << f32(-12.0f);
    QTest::newRow("ds band 2 Hz") << "dsb_hz_5" << 20000.0 << "btn_send_head_2" << dsHead << 36 << f32(20000.0f);
    QTest::newRow("ds band 3 Hz") << "dsb_hz_6" << 8000.0 << "btn_send_head_2" << dsHead << 48 << f32(8000.0f);
    QTest::newRow("ds band 3 max") << "dsb_maxdb_6" << 0.1 << "btn_send_head_2" << dsHead << 56 << f32(0.1f);
    QTest::newRow("ds mix") << "sb_mix_2" << 42.0 << "btn_send_head_2" << dsHead << 18 << QByteArray("\x2A", 1);
    QTest::newRow("ds level") << "sb_lvl_2" << 200.0 << "btn_send_head_2" << dsHead << 19 << QByteArray("\xC8", 1);
    QTest::newRow("ds gain max") << "sb_gainMax_2" << 90.0 << "btn_send_head_2" << dsHead << 20 << QByteArray("\x5A", 1);
    QTest::newRow("ds gain min") << "sb_gainMin_2" << 1.0 << "btn_send_head_2" << dsHead << 21 << QByteArray("\x01", 1);
}

void TstZe34Window::fieldEditReachesHeader()
{
    QFETCH(QString, box);
    QFETCH(double, value);
    QFETCH(QString, sendButton);
    QFETCH(uint, address);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    Ze34Fixture f;
    // The "sb_" prefix picks the integer box type. Every other name in the table is a double box.
    if (box.startsWith(QLatin1String("sb_")))
        f.child<QSpinBox>(box)->setValue(int(value));
    else
        f.child<QDoubleSpinBox>(box)->setValue(value);
    QCOMPARE(f.dev->operations(), QStringList()); // an edit alone sends nothing

    f.click(sendButton);
    // The header click must leave exactly one logged write, so a header send is not followed by a
    // read or a record send.
    const QList<SimRequest> writes = f.dev->writes(5);
    QCOMPARE(writes.size(), 1); // no refresh after a header
    QCOMPARE(writes.at(0).address, quint32(address));
    QCOMPARE(writes.at(0).data.size(), 60);
    QCOMPARE(writes.at(0).data.mid(offset, bytes.size()), bytes);
    QCOMPARE(writes.at(0).data.left(4), QByteArray("DA2", 4));
    // Everything else stays blank.
    QByteArray rest = writes.at(0).data;
    // Zeroing the expected span lets a single comparison with the blank header show that no other
    // byte changed.
    rest.replace(offset, bytes.size(), QByteArray(bytes.size(), '\0'));
    QCOMPARE(rest, QByteArray("DA2", 4) + QByteArray(56, '\0'));
}

void TstZe34Window::knobSetsCabinetLevel()
{
    Ze34Fixture f;
    KnobComp *knob = f.child<KnobComp>(QStringLiteral("knob_ir_lv"));
    QCOMPARE(knob->m_caption, QStringLiteral("IR Lv"));
    QCOMPARE(knob->minimum(), 0);
    QCOMPARE(knob->maximum(), 127);
    // The spy waits for the knob's change signal before the level is read, and fails the test if
    // it does not come within 5 s.
    QSignalSpy settled(knob, &BaseKnob::change);
    knob->setValue(77);
    QVERIFY(settled.wait(5000));
    // Setting the knob changes only the in-memory cabinet header. The empty log checked next shows
    // that nothing was sent.
    QCOMPARE(int(f.view->m_cabHead.level), 77);
    QCOMPARE(f.dev->operations(), QStringList());

    // Slot 0 of cb_save_to_3 is picked, and the entered name "Cab" replaces the proposal before OK
    // is clicked.
    f.save(QStringLiteral("btn_save_to_3"), f.view->m_cabNameInput, 0, QStringLiteral("Cab"));
    const QList<SimRequest> writes = f.dev->writesAt(5, 0x40000000u);
    QCOMPARE(writes.size(), 1);
    // Expected bytes: "CAB" with its NUL, "Cab" padded with zeros to 14 name bytes, the unchanged
    // 0x02, then 77 as 0x4D at byte 19.
    QCOMPARE(writes.at(0).data, QByteArray("CAB\0Cab", 7) + QByteArray(11, '\0') + QByteArray("\x02\x4D", 2));
}

// Showing a record stores back only what a box changed: the value the box
// holds, rounded and clamped. A field no box can mean (NaN, infinities, huge
// values) is shown and stored clamped even when the box already showed that
// value; a merely out-of-range one keeps its bytes then.
void TstZe34Window::shownValuesAreWrittenBack_data()
{
    QTest::addColumn<int>("field");        // 0..8: Hz, min, max of bands 1..3
    QTest::addColumn<float>("before");     // the box shows this first
    QTest::addColumn<float>("raw");        // then the record holds this
    QTest::addColumn<double>("shown");
    QTest::addColumn<float>("stored");
    // The NaN and infinity rows cover values that no box can hold, which are stored clamped even
    // when the box does not move.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // These two rows differ only in the starting box value. From 500 the box moves to 123, so
    // 123.0 is stored; already at 123 it does not move, so the raw 123.4 stays.
    QTest::newRow("123.4 Hz, box moves") << 0 << 500.0f << 123.4f << 123.0 << 123.0f;
    QTest::newRow("123.4 Hz, box at 123") << 0 << 123.0f << 123.4f << 123.0 << 123.4f;
    QTest::newRow("dB rounds to 0.1") << 1 << 0.0f << -3.14f << -3.1 << float(-3.1);
    QTest::newRow("Hz below range") << 3 << 500.0f << 5.0f << 20.0 << 20.0f;
    QTest::newRow("Hz above range") << 6 << 500.0f << 30000.0f << 20000.0 << 20000.0f;
    // 30000 clamps to 20000 on screen, but the box already showed 20000, so the record keeps
    // 30000.
    QTest::newRow("Hz above range, box at max") << 6 << 20000.0f << 30000.0f << 20000.0 << 30000.0f;
    QTest::newRow("0 Hz, box at min") << 0 << 20.0f << 0.0f << 20.0 << 0.0f;
    QTest::newRow("NaN Hz, box at min") << 0 << 20.0f << nan << 20.0 << 20.0f;
    QTest::newRow("NaN dB") << 2 << 5.0f << nan << -12.0 << -12.0f;
    QTest::newRow("+inf dB") << 4 << 0.0f << inf << 12.0 << 12.0f;
    QTest::newRow("-inf dB, box at min") << 7 << -12.0f << -inf << -12.0 << -12.0f;
    QTest::newRow("huge Hz") << 3 << 20000.0f << 3.0e38f << 20000.0 << 20000.0f;
    QTest::newRow("huge negative dB") << 8 << 0.0f << -3.0e38f << -12.0 << -12.0f;
}

void TstZe34Window::shownValuesAreWrittenBack()
{
    QFETCH(int, field);
    QFETCH(float, before);
    QFETCH(float, raw);
    QFETCH(double, shown);
    QFETCH(float, stored);
    Ze34Fixture f;
    // The names follow the record's float order, so field = 3 * band + (0 Hz, 1 min, 2 max). Field
    // 4, for example, is dsb_mindb_2.
    const char *boxes[9] = {"dsb_hz", "dsb_mindb", "dsb_maxdb", "dsb_hz_2", "dsb_mindb_2",
                            "dsb_maxdb_2", "dsb_hz_3", "dsb_mindb_3", "dsb_maxdb_3"};
    QDoubleSpinBox *box = f.child<QDoubleSpinBox>(QLatin1String(boxes[field]));
    box->setValue(before);
    QCOMPARE(box->value(), double(before));

    // The nine eq floats are reached as one run starting at band 1's freq, with each field 4 bytes
    // on from the previous one.
    float *eq = &f.view->m_ampRecord.head.eq[0].freq;
    // Copying the raw bits places NaN, the infinities and huge values in the record exactly as
    // given, with no conversion.
    std::memcpy(reinterpret_cast<char *>(eq) + 4 * field, &raw, 4);
    f.view->setViewData();
    QCOMPARE(box->value(), shown);
    float now = 0;
    std::memcpy(&now, reinterpret_cast<const char *>(eq) + 4 * field, 4);
    // Comparing bytes makes the check exact, for example 123.4f against a rounded 123.0f, where
    // QCOMPARE on floats would compare fuzzily.
    QCOMPARE(f32(now), f32(stored));
}

void TstZe34Window::switchesWriteOneByte_data()
{
    QTest::addColumn<QString>("sw");
    QTest::addColumn<QString>("address");
    QTest::newRow("Out Mode") << "switch_outMode" << "C0000000";
    QTest::newRow("Effect On") << "switch_effectOn" << "C0000001";
}

void TstZe34Window::switchesWriteOneByte()
{
    QFETCH(QString, sw);
    QFETCH(QString, address);
    Ze34Fixture f;
    SwitchButton *button = f.child<SwitchButton>(sw);
    QTest::mouseClick(button, Qt::LeftButton);
    // The checked state is polled for up to 5 s rather than read straight after the click.
    QTRY_VERIFY_WITH_TIMEOUT(button->isChecked(), 5000);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!button->isChecked(), 5000);
    // The log must hold exactly these two entries: a one-byte 01 when the switch turns on and 00
    // when it turns off, both at the row's address.
    QCOMPARE(f.dev->operations(), (QStringList{QStringLiteral("write 5:%1 [01]").arg(address),
                                               QStringLiteral("write 5:%1 [00]").arg(address)}));
}

void TstZe34Window::reconnectOnlyEnablesSending()
{
    Ze34Fixture f;
    // Both flags are forced off so that the next call starts from a disconnected state with
    // sending disabled.
    f.view->m_sendEnable = false;
    f.view->m_connected = false;
    f.view->ConnectStateChange();
    QVERIFY(!f.view->m_sendEnable);
    // While sending is off a header goes nowhere, a record still does.
    f.click(QStringLiteral("btn_send_head"));
    QCOMPARE(f.dev->operations(), QStringList());
    // A record send still writes, despite sending being off: 60 bytes at 20000000, followed by a
    // single 02 at A0000000.
    f.click(QStringLiteral("btn_send_data"));
    QCOMPARE(f.dev->operations(),
             (QStringList{QStringLiteral("write 5:20000000 len 60"), QStringLiteral("write 5:A0000000 [02]")}));

    f.view->m_connected = true;
    // With m_connected true, the same call switches sending back on.
    f.view->ConnectStateChange();
    QVERIFY(f.view->m_sendEnable);
    // The log is cleared so that only the header write made after reconnecting is compared.
    f.dev->clearLog();
    f.click(QStringLiteral("btn_send_head"));
    QCOMPARE(f.dev->operations(), QStringList{QStringLiteral("write 5:30000000 len 60")});
}

void TstZe34Window::irButtonIsInert()
{
    Ze34Fixture f;
    f.click(QStringLiteral("m_btnImportIr"));
    // Processing events gives any queued reaction to the click a chance to run before the checks.
    QCoreApplication::processEvents();
    QCOMPARE(f.dev->operations(), QStringList());
    QCOMPARE(f.dialogs.size(), 0);
    QCOMPARE(f.child<QListWidget>(QStringLiteral("m_lstIRPath"))->count(), 0);
}

QTEST_MAIN(TstZe34Window)
#include "tst_ze34window.moc"
