// Preset management of the knob-panel windows against the simulated device:
// save to a slot, swap, one-preset and all-presets files, each checked on the
// request log and on what the device committed, failures included.

#include "knobpanelfixture.h"

#include "views/common/dialogs/savetodialog.h"
#include "views/common/dialogs/swapdialog.h"
#include "views/common/window/maskwidget.h"

#include <QLabel>

using namespace KnobPanelTest;

namespace {

// Returns the first descendant push button whose visible text is exactly "OK", or nullptr when no
// button carries that text.
QPushButton *okButton(QWidget *panel)
{
    for (QPushButton *b : panel->findChildren<QPushButton *>())
        if (b->text() == QLatin1String("OK"))
            return b;
    return nullptr;
}

// Matches a read of the preset table: a read in memory space 4 that starts at address 0, whatever
// its length. It is used to refuse the fresh read before a swap and the read before an export.
SimMatch tableRead()
{
    return {[](const SimRequest &r) { return r.isRead() && r.space == 4 && r.address == 0; }};
}

// Matches any write in memory space 4 that starts exactly at the given address. For example,
// writeAt(0xBF) hits the record of slot 9, because 2 + 21 * 9 = 191 = 0xBF.
SimMatch writeAt(quint32 address)
{
    return {[address](const SimRequest &r) { return r.isWrite() && r.space == 4 && r.address == address; }};
}

// Returns the table with the 21-byte records of slots a and b exchanged. Records start after the
// 2-byte head, so slot 3 spans bytes 65 to 85. When a equals b, the table comes back unchanged.
QByteArray swapped(QByteArray table, int a, int b)
{
    // Record a is kept aside before it is overwritten; otherwise both slots would end up holding
    // record b.
    const QByteArray ra = table.mid(2 + 21 * a, 21);
    table.replace(2 + 21 * a, 21, table.mid(2 + 21 * b, 21));
    table.replace(2 + 21 * b, 21, ra);
    return table;
}

QByteArray editCopy(const KnobPanelView &view)
{
    // Reads the window's edit record as raw bytes, so comparisons see exactly the 21 bytes the
    // window would send or save.
    return QByteArray(reinterpret_cast<const char *>(&view.m_editPreset), 21);
}

// A live knob edit the device has taken into its edit buffer only.
void turnKnob(KnobPanelFixture &f, int k, int value)
{
    // The knob is turned only once sending is enabled, because an edit made earlier is held back
    // and the count below would never grow. As usual for Qt Test, a failed check inside this
    // helper only returns from the helper.
    QVERIFY(f.waitSendEnabled());
    const int before = f.dev->writes().size();
    f.view->m_knobList[k]->setValue(value);
    // Waits up to 5000 ms for exactly one more write, so the edit has reached the device before
    // the caller takes its snapshots.
    QTRY_COMPARE_WITH_TIMEOUT(f.dev->writes().size(), before + 1, 5000);
}

} // namespace

// Qt Test runs each private slot as a test; a slot named X_data fills the rows that X fetches.
class TstKnobPanelPresets : public QObject
{
    Q_OBJECT
private slots:
    void saveToSlot_data();
    void saveToSlot();
    void saveStopsAtFailure_data();
    void saveStopsAtFailure();
    void jobsNotDroppedAfterRefresh_data();
    void jobsNotDroppedAfterRefresh();
    void swapWritesFreshTable_data();
    void swapWritesFreshTable();
    void swapFailureKeepsCommittedTable_data();
    void swapFailureKeepsCommittedTable();
    void panelsOpenAtCurrent();
    void importAll_data();
    void importAll();
    void importAllWriteFails();
    void importCurrentAtLastPreset_data();
    void importCurrentAtLastPreset();
    void importWrongSizeRefused_data();
    void importWrongSizeRefused();
    void exportAllReadsDeviceFirst_data();
    void exportAllReadsDeviceFirst();
    void exportAllReadFails();
};

void TstKnobPanelPresets::saveToSlot_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("name");
    QTest::newRow("ZO10 2 to 9") << 0 << 2 << 9 << "3B";
    QTest::newRow("VornB 7 to 7") << 1 << 7 << 7 << "2D";
    QTest::newRow("VornB 0 to 35") << 1 << 0 << 35 << "9D";
}

void TstKnobPanelPresets::saveToSlot()
{
    QFETCH(int, family);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, name);
    // The device starts with slot `from` selected, so the window opens there. 43 is the firmware
    // version the window shows in its title.
    KnobPanelFixture f(family, 43, [&](SimDevice &d) { SimKnobPanel::selectPreset(d, from); });
    // Knob 2 is changed so that the saved record differs from the record stored in slot `from`.
    turnKnob(f, 2, 99);
    const QByteArray edited = editCopy(*f.view);
    const QByteArray before = f.dev->committedPresetTable();
    // The log is cleared so that the operations checked below start with the save.
    f.dev->clearLog();

    f.find<QPushButton>(QStringLiteral("btn_savePresetTo"))->click();
    QVERIFY(f.view->m_saveToDialog->isVisible());
    f.view->m_saveToDialog->m_targetBox->setCurrentIndex(to);
    okButton(f.view->m_saveToDialog)->click();

    const QStringList ops = f.dev->operations();
    auto hex8 = [](quint32 v) { return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper(); };
    // Expects the 21-byte record written at 2 + 21 * to (0xBF for slot 9, 0x2E1 for slot 35), then
    // the commit, then the select write of the target carrying byte 18 of the edited record. Only
    // the first three operations are compared.
    QCOMPARE(ops.mid(0, 3), (QStringList{QStringLiteral("write 4:") + hex8(2 + 21 * to) + QStringLiteral(" len 21"),
                                         QStringLiteral("commit 4:F0000000"),
                                         QStringLiteral("write 4:") + hex8(kSelect + to) + QStringLiteral(" [")
                                             + QString::fromLatin1(edited.mid(18, 1).toHex().toUpper())
                                             + QStringLiteral("]")}));
    // In the committed table, only the target record changes; the head and the other 35 records
    // stay as they were.
    QByteArray expected = before;
    expected.replace(2 + 21 * to, 21, edited);
    QCOMPARE(f.dev->committedPresetTable(), expected);
    QCOMPARE(f.view->m_presetIndex, to);
    // Names follow the index: bank = index / 4 + 1 and letter A to D = index % 4. So 9 gives "3B",
    // 7 gives "2D" and 35 gives "9D".
    QCOMPARE(f.find<QComboBox>(QStringLiteral("combox_preset"))->currentText(), name);
    QCOMPARE(f.toastText(), QStringLiteral("Save presets successfully!"));
    // Selecting the target leaves the saved record in the device's edit buffer.
    QCOMPARE(f.dev->editBuffer(), edited);
}

void TstKnobPanelPresets::saveStopsAtFailure_data()
{
    // `failing` indexes the match array in the test; `sent` lists the prefixes of the operations
    // expected up to and including the refused one.
    QTest::addColumn<int>("failing");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("record write") << 0 << QStringList{"write 4:000000BF len 21"};
    QTest::newRow("commit") << 1 << QStringList{"write 4:000000BF len 21", "commit 4:F0000000"};
    QTest::newRow("select") << 2
                            << QStringList{"write 4:000000BF len 21", "commit 4:F0000000", "write 4:E0000009"};
}

void TstKnobPanelPresets::saveStopsAtFailure()
{
    QFETCH(int, failing);
    QFETCH(QStringList, sent);
    KnobPanelFixture f(0, 43, [](SimDevice &d) { SimKnobPanel::selectPreset(d, 2); });
    turnKnob(f, 4, 11);
    const QByteArray before = f.dev->committedPresetTable();
    // The matches are in the order of the save's three steps: record write to slot 9, commit, then
    // select of slot 9.
    const SimMatch matches[] = {writeAt(0xBF), SimMatch::commits(), writeAt(kSelect + 9)};
    // Only the chosen request is refused with a NAK; the save must stop right after it.
    f.dev->addFault(SimFault::nak(), matches[failing]);
    f.dev->clearLog();

    // Calls the slot directly, bypassing the dialog, to save into slot 9.
    f.view->onSaveIndex(9);
    QCOMPARE(f.toastText(), QStringLiteral("Save presets fail!"));
    const QStringList ops = f.dev->operations();
    QCOMPARE(ops.size(), sent.size());
    // Prefixes are compared because the select write's text also lists its data byte, which
    // depends on the edit.
    for (int i = 0; i < sent.size(); ++i)
        QVERIFY2(ops[i].startsWith(sent[i]), qPrintable(ops[i]));
    // Only a committed write changes the stored table.
    if (failing < 2)
        QCOMPARE(f.dev->committedPresetTable(), before);
    else
        QCOMPARE(f.dev->committedPresetTable().mid(0xBF, 21), editCopy(*f.view));
}

void TstKnobPanelPresets::jobsNotDroppedAfterRefresh_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<int>("length");
    QTest::newRow("save") << 0 << 21;
    QTest::newRow("swap") << 1 << 756;
    QTest::newRow("import all") << 2 << 758;
}

void TstKnobPanelPresets::jobsNotDroppedAfterRefresh()
{
    QFETCH(int, job);
    QFETCH(int, length);
    // Slot 4 is selected at the start, so the swap job exchanges the current slot with slot 6.
    KnobPanelFixture f(1, 43, [](SimDevice &d) { SimKnobPanel::selectPreset(d, 4); });
    // A 758-byte file of 0x03 bytes is prepared for the import-all job, which reads the file at
    // openPath.
    f.openPath = f.writeFile(QStringLiteral("all.avnb"), QByteArray(758, '\x03'));
    // Right after a refresh live edits are held back; a job the user started is not.
    f.view->PresetChange();
    // PresetChange leaves sending disabled, the state in which live edits are dropped.
    QVERIFY(!f.view->m_sendEnable);
    f.dev->clearLog();
    if (job == 0)
        f.view->onSaveIndex(6);
    else if (job == 1)
        f.view->onSwapIndex(4, 6);
    else
        f.find<QPushButton>(QStringLiteral("btn_importAllPresets"))->click();
    // The record or table, then the select.
    QCOMPARE(f.dev->writes(4).size(), 2);
    // The first write's length identifies the job: 21 for one record, 756 for the table body a
    // swap writes, and 758 for an import that includes the 2-byte head.
    QCOMPARE(int(f.dev->writes(4)[0].length), length);
    QCOMPARE(f.dev->commits().size(), 1);
    QCOMPARE(f.dev->selects().size(), 1);
    // After the single commit, the device's table holds nothing uncommitted.
    QCOMPARE(f.dev->committedPresetTable(), f.dev->presetTable());
    QVERIFY(f.toastText().contains(QLatin1String("successfully")));
}

void TstKnobPanelPresets::swapWritesFreshTable_data()
{
    // `current` is the slot selected after the swap. It follows record 1 when record 1 moves:
    // swapping 1 and 10 ends at 10, swapping 20 and 1 ends at 20, and otherwise it stays at 1.
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("current");
    QTest::newRow("ZO10 neither current") << 0 << 4 << 6 << 1;
    QTest::newRow("VornB neither current") << 1 << 30 << 0 << 1;
    QTest::newRow("ZO10 current first") << 0 << 1 << 10 << 10;
    QTest::newRow("VornB current second") << 1 << 20 << 1 << 20;
    QTest::newRow("VornB with itself") << 1 << 5 << 5 << 1;
}

void TstKnobPanelPresets::swapWritesFreshTable()
{
    QFETCH(int, family);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, current);
    // The window opens at preset 1; the device then changes record a on its
    // own, so the window's copy is stale.
    KnobPanelFixture f(family, 43, [](SimDevice &d) { SimKnobPanel::selectPreset(d, 1); });
    turnKnob(f, 8, 66);
    const QByteArray edited = editCopy(*f.view);
    // Record a is changed on the device after the window has read its table, so the window's copy
    // no longer matches.
    f.dev->setPresetRecord(a, QByteArray(21, '\x05'));
    QByteArray expected = f.dev->committedPresetTable();
    // When slot 1, the current one, takes part in the swap, the live edit is stored into it first.
    // The swapped table therefore carries the edited record, not the stored one.
    const bool currentInvolved = a == 1 || b == 1;
    if (currentInvolved)
        expected.replace(2 + 21 * 1, 21, edited);
    // The expected table is built from the device's fresh table, so a table written from the
    // window's stale copy fails the data check on log[1].
    expected = swapped(expected, a, b);
    f.dev->clearLog();

    f.find<QPushButton>(QStringLiteral("btn_swapPreset"))->click();
    // The swap dialog opens with the current slot preselected in its first box.
    QCOMPARE(f.view->m_swapDialog->m_firstBox->currentIndex(), 1);
    f.view->m_swapDialog->m_firstBox->setCurrentIndex(a);
    f.view->m_swapDialog->m_secondBox->setCurrentIndex(b);
    okButton(f.view->m_swapDialog)->click();

    const QList<SimRequest> log = f.dev->requests();
    QVERIFY(log.size() >= 4);
    // The swap first re-reads the whole table, then writes the 756 bytes after the 2-byte head
    // starting at address 2.
    QCOMPARE(log[0].toString(), QStringLiteral("read 4:00000000 len 758"));
    QCOMPARE(log[1].toString(), QStringLiteral("write 4:00000002 len 756"));
    QCOMPARE(log[1].data, expected.mid(2));
    QCOMPARE(log[2].toString(), QStringLiteral("commit 4:F0000000"));
    // The fourth request selects the slot that the current record now occupies.
    QCOMPARE(log[3].address, kSelect + quint32(current));
    QCOMPARE(f.dev->committedPresetTable(), expected);
    QCOMPARE(f.view->m_presetIndex, current);
    QCOMPARE(f.toastText(), QStringLiteral("Save presets successfully!"));
    // The device plays the stored record of the current slot.
    QCOMPARE(f.dev->editBuffer(), expected.mid(2 + 21 * current, 21));
}

void TstKnobPanelPresets::swapFailureKeepsCommittedTable_data()
{
    // `failing` indexes the match array in the test; `requests` is how many requests go out, the
    // refused one being the last.
    QTest::addColumn<int>("failing");
    QTest::addColumn<int>("requests");
    QTest::newRow("fresh read") << 0 << 1;
    QTest::newRow("table write") << 1 << 2;
    QTest::newRow("commit") << 2 << 3;
}

void TstKnobPanelPresets::swapFailureKeepsCommittedTable()
{
    QFETCH(int, failing);
    QFETCH(int, requests);
    KnobPanelFixture f(1, 43, [](SimDevice &d) { SimKnobPanel::selectPreset(d, 3); });
    QVERIFY(f.waitSendEnabled());
    const QByteArray before = f.dev->committedPresetTable();
    // The matches are in the order the swap issues them: table read, table-body write at address
    // 2, commit.
    const SimMatch matches[] = {tableRead(), writeAt(2), SimMatch::commits()};
    f.dev->addFault(SimFault::nak(), matches[failing]);
    f.dev->clearLog();

    f.view->onSwapIndex(3, 12);
    QCOMPARE(f.toastText(), QStringLiteral("Save presets fail!"));
    // The request count shows that nothing is sent after the refused request.
    QCOMPARE(f.dev->requestCount(), requests);
    // The committed table is unchanged even when the write went through and only the commit
    // failed.
    QCOMPARE(f.dev->committedPresetTable(), before);
    // Without a successful commit, no select is sent.
    QCOMPARE(f.dev->selects().size(), 0);
}

void TstKnobPanelPresets::panelsOpenAtCurrent()
{
    // Slot 13 is current; its name is "4B", because 13 / 4 + 1 = 4 and 13 % 4 = 1 gives B.
    KnobPanelFixture f(0, 43, [](SimDevice &d) { SimKnobPanel::selectPreset(d, 13); });
    f.find<QPushButton>(QStringLiteral("btn_savePresetTo"))->click();
    QCOMPARE(f.view->m_saveToDialog->m_targetBox->currentIndex(), 13);
    QCOMPARE(f.view->m_saveToDialog->m_current->text(), QStringLiteral("4B"));
    // The save dialog is left open; only its mask is hidden before the swap button is clicked.
    f.view->m_mask->hide();
    f.find<QPushButton>(QStringLiteral("btn_swapPreset"))->click();
    QCOMPARE(f.view->m_swapDialog->m_firstBox->currentIndex(), 13);
    QCOMPARE(f.view->m_swapDialog->m_secondBox->currentIndex(), 13);
    // Opening either dialog sends no write.
    QCOMPARE(f.dev->writes().size(), 0);
}

void TstKnobPanelPresets::importAll_data()
{
    // Rows come from addFamilyRows, which must supply the int column `family` fetched below.
    addFamilyRows();
}

void TstKnobPanelPresets::importAll()
{
    QFETCH(int, family);
    KnobPanelFixture f(family, 43, [](SimDevice &d) { SimKnobPanel::selectPreset(d, 3); });
    QVERIFY(f.waitSendEnabled());
    // The file has its own 2-byte head followed by 36 records of 21 bytes, 758 bytes in all.
    QByteArray file("\x12\x34", 2);
    // Masking with 0x7F keeps each byte between 0 and 127. For example, i = 0 gives 1 and i = 10
    // gives 131 & 0x7F = 3.
    for (int i = 0; i < 756; ++i)
        file.append(char((i * 13 + 1) & 0x7F));
    f.openPath = f.writeFile(QStringLiteral("all.avng"), file);
    f.dev->clearLog();
    f.find<QPushButton>(QStringLiteral("btn_importAllPresets"))->click();

    const QList<SimRequest> log = f.dev->requests();
    QVERIFY(log.size() >= 3);
    QCOMPARE(log[0].toString(), QStringLiteral("write 4:00000000 len 758"));
    // The file goes out whole, head included, in one write at address 0.
    QCOMPARE(log[0].data, file);
    QCOMPARE(log[1].toString(), QStringLiteral("commit 4:F0000000"));
    QCOMPARE(log[2].address, kSelect + 3);
    // The select of slot 3 carries byte 18 of record 3, found at file offset 2 + 63 + 18 = 83.
    QCOMPARE(log[2].data, file.mid(2 + 21 * 3 + 18, 1));
    QCOMPARE(f.dev->committedPresetTable(), file);
    QCOMPARE(f.toastText(), QStringLiteral("Import successfully!"));
    // Knob 0 shows byte 4 of the current record, found at file offset 69.
    QCOMPARE(f.view->m_knobList[0]->value(), int(file[2 + 21 * 3 + 4]));
}

void TstKnobPanelPresets::importAllWriteFails()
{
    KnobPanelFixture f(0);
    QVERIFY(f.waitSendEnabled());
    const QByteArray before = f.dev->committedPresetTable();
    f.openPath = f.writeFile(QStringLiteral("all.acpreset"), QByteArray(758, '\x01'));
    // Every write is refused, so the import fails at its first request.
    f.dev->addFault(SimFault::nak(), SimMatch::writes());
    f.dev->clearLog();
    f.find<QPushButton>(QStringLiteral("btn_importAllPresets"))->click();
    QCOMPARE(f.toastText(), QStringLiteral("Import failure!"));
    // Only the refused write is logged; no commit or select follows it.
    QCOMPARE(f.dev->operations(), QStringList{"write 4:00000000 len 758"});
    QCOMPARE(f.dev->committedPresetTable(), before);
}

void TstKnobPanelPresets::importCurrentAtLastPreset_data()
{
    addFamilyRows();
}

void TstKnobPanelPresets::importCurrentAtLastPreset()
{
    QFETCH(int, family);
    // Slot 35 is the last slot. Its record starts at 2 + 21 * 35 = 737 = 0x2E1, and its select
    // goes to kSelect + 35, shown as E0000023.
    KnobPanelFixture f(family, 43, [](SimDevice &d) { SimKnobPanel::selectPreset(d, 35); });
    QVERIFY(f.waitSendEnabled());
    // This 21-byte record has byte 18 equal to 0x40, which is sent with the select, and byte 17
    // equal to 3, which is shown on knob 13.
    const QByteArray file = QByteArray::fromHex("0100010007080500030204402A551C1E0103406080");
    f.openPath = f.writeFile(QStringLiteral("one.cpreset"), file);
    f.dev->clearLog();
    f.find<QPushButton>(QStringLiteral("btn_importCurrentPreset"))->click();
    QCOMPARE(f.dev->operations().mid(0, 3),
             (QStringList{"write 4:000002E1 len 21", "commit 4:F0000000", "write 4:E0000023 [40]"}));
    // The last record ends the table, so mid from its start returns exactly those 21 bytes.
    QCOMPARE(f.dev->committedPresetTable().mid(2 + 21 * 35), file);
    QCOMPARE(f.toastText(), QStringLiteral("Import successfully!"));
    QCOMPARE(f.view->m_knobList[13]->value(), 3);
    QCOMPARE(f.find<QComboBox>(QStringLiteral("combox_preset"))->currentText(), QStringLiteral("9D"));
}

void TstKnobPanelPresets::importWrongSizeRefused_data()
{
    // The sizes are one byte below and one byte above the accepted lengths, 21 and 758.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("size");
    QTest::newRow("one preset 20") << "btn_importCurrentPreset" << 20;
    QTest::newRow("one preset 22") << "btn_importCurrentPreset" << 22;
    QTest::newRow("all presets 757") << "btn_importAllPresets" << 757;
    QTest::newRow("all presets 759") << "btn_importAllPresets" << 759;
}

void TstKnobPanelPresets::importWrongSizeRefused()
{
    QFETCH(QString, button);
    QFETCH(int, size);
    KnobPanelFixture f(1);
    QVERIFY(f.waitSendEnabled());
    const QByteArray edit = editCopy(*f.view);
    f.openPath = f.writeFile(QStringLiteral("wrong.bin"), QByteArray(size, '\x09'));
    f.dev->clearLog();
    f.find<QPushButton>(button)->click();
    QCOMPARE(f.toastText(), QStringLiteral("File format error!"));
    // The wrong-sized file is refused before any request is sent.
    QCOMPARE(f.dev->requestCount(), 0);
    // The window's edit record stays untouched.
    QCOMPARE(editCopy(*f.view), edit);
}

void TstKnobPanelPresets::exportAllReadsDeviceFirst_data()
{
    addFamilyRows();
}

void TstKnobPanelPresets::exportAllReadsDeviceFirst()
{
    QFETCH(int, family);
    // A head other than A5 5A goes out as the device holds it.
    KnobPanelFixture f(family, 43, [](SimDevice &d) { d.setMemory(4, 0, QByteArray("\x00\x11", 2)); });
    // Record 8 is changed after the window has read the table, so matching file bytes show that
    // the export reads the device again instead of saving the window's copy.
    f.dev->setPresetRecord(8, QByteArray(21, '\x2A'));
    f.savePath = f.dir.filePath(QStringLiteral("all.out"));
    f.dev->clearLog();
    f.find<QPushButton>(QStringLiteral("btn_exportAllPresets"))->click();
    // Exactly one request is sent: the read of the whole table.
    QCOMPARE(f.dev->operations(), QStringList{"read 4:00000000 len 758"});
    QFile file(f.savePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes, f.dev->presetTable());
    QCOMPARE(bytes.left(2), QByteArray("\x00\x11", 2));
    QCOMPARE(bytes.mid(2 + 21 * 8, 21), QByteArray(21, '\x2A'));
    QCOMPARE(f.toastText(), QStringLiteral("Export successfully!"));
}

void TstKnobPanelPresets::exportAllReadFails()
{
    KnobPanelFixture f(0);
    f.savePath = f.dir.filePath(QStringLiteral("all.avng"));
    // The table read is refused.
    f.dev->addFault(SimFault::nak(), tableRead());
    f.find<QPushButton>(QStringLiteral("btn_exportAllPresets"))->click();
    // A failed read creates no file.
    QVERIFY(!QFile::exists(f.savePath));
    QCOMPARE(f.toastText(), QStringLiteral("Export failure!"));
    // `filters` records each file dialog's filter string. Empty means no save dialog was shown,
    // because the read fails before a path is asked for.
    QVERIFY(f.filters.isEmpty());
}

// QTEST_MAIN creates the application and runs every test slot. The moc include is needed because
// the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TstKnobPanelPresets)
#include "tst_knobpanelpresets.moc"
