// Factory restores against the simulated device: the exact request sequence,
// the progress steps, the texts, and what happens when the device refuses a
// step.

#include "viewfixture.h"

#include <QComboBox>
#include <QFile>
#include <QtTest>

namespace {
// Loads a test image from the resource path built from the tag; a tag with no such resource yields
// an empty array, so any expectation built from it expects no bytes.
QByteArray image(const QString &tag)
{
    QFile f(QStringLiteral(":/Resources/bin/%1.bin").arg(tag));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Expected log text of the one-byte zero write that selects preset n, at 0xE0000000 + n in space
// 4; sel(6) gives "write 4:E0000006 [00]". No padding is needed because the sum already has eight
// hex digits for small n.
QString sel(int n)
{
    return QStringLiteral("write 4:%1 [00]").arg(QString::number(0xE0000000u + quint32(n), 16).toUpper());
}

// Log text of the commit request in space 4; the restore and save expectations below place it
// after every table write and before any trailing selection.
const QString kCommit = QStringLiteral("commit 4:F0000000");
// Toast text expected when a needed image cannot be used, before anything is sent to the device.
const QString kLost = QStringLiteral("Recovery failure! Configuration file loss!");
// Closing alert text of a full reset or a written model image, asking the user to reopen the
// software.
const QString kReopen = QStringLiteral("Successfully! Please open the software again to read the data");

// A restore of more than one packet first reads the span it writes, to put
// it back should a later packet fail.
QStringList tableReads(int length)
{
    QStringList out;
    // Reads go in 1009-byte steps from offset 0, and only when length exceeds one 1024-byte
    // packet: 2000 gives "read 4:00000000 len 1009" and "read 4:000003F1 len 991", while 1000
    // gives none.
    for (int off = 0; length > 1024 && off < length; off += 1009)
        out << QStringLiteral("read 4:%1 len %2")
                   .arg(QString::number(off, 16).toUpper().rightJustified(8, QLatin1Char('0')))
                   .arg(qMin(1009, length - off));
    return out;
}

QStringList tableWrites(int length)
{
    QStringList out;
    // Writes go in 1024-byte packets from offset 0, the last one short: 2000 gives 1024 bytes at
    // 00000000 and 976 at 00000400, and 1500 gives 1024 and 476.
    for (int off = 0; off < length; off += 1024)
        out << QStringLiteral("write 4:%1 len %2")
                   .arg(QString::number(off, 16).toUpper().rightJustified(8, QLatin1Char('0')))
                   .arg(qMin(1024, length - off));
    return out;
}

// Expected erase-then-write log for an image at address in the given space: one erase per started
// 4096-byte block, then 1024-byte writes, with every erase before any write. For 5000 bytes that
// is erases at +0 and +0x1000, then writes of 1024, 1024, 1024, 1024 and 904.
QStringList eraseWrite(int space, quint32 address, int length)
{
    QStringList out;
    const auto hex = [](quint32 a) { return QString::number(a, 16).toUpper().rightJustified(8, QLatin1Char('0')); };
    for (int off = 0; off < length; off += 4096)
        out << QStringLiteral("erase %1:%2").arg(space).arg(hex(address + off));
    for (int off = 0; off < length; off += 1024)
        out << QStringLiteral("write %1:%2 len %3").arg(space).arg(hex(address + off)).arg(qMin(1024, length - off));
    return out;
}
} // namespace

// Each slot drives one of the view's restore functions through ViewFixture and checks the
// simulated device's logged requests, committed memory, progress values, toasts and alerts; each
// _data slot feeds rows to the slot of the same name.
class TstRestore : public QObject
{
    Q_OBJECT
private slots:
    void presetRestore_data();
    void presetRestore();
    void presetRestoreCancelled();
    void presetRestoreRefusesPresetBeyondList();
    void presetRestoreRefusesBadImage_data();
    void presetRestoreRefusesBadImage();
    void presetRestoreStopsOnRefusal_data();
    void presetRestoreStopsOnRefusal();

    void resetAll_data();
    void resetAll();
    void resetAllMissingImage_data();
    void resetAllMissingImage();
    void resetAllStopsOnRefusal_data();
    void resetAllStopsOnRefusal();
    void resetAllGoesOnWhenGlobalResetFails();
    void resetAllCancelled();

    void resetGlobData_data();
    void resetGlobData();

    void binFileEraseWrite_data();
    void binFileEraseWrite();
};

void TstRestore::presetRestore_data()
{
    // current is the view's preset index before the restore, tag is passed to
    // ResetPresetToFactory, deviceTag becomes the device's presetBin, and ops is the exact
    // expected request log.
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("sendSelect");
    QTest::addColumn<bool>("sendEnable");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("deviceTag");
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("ops");

    const QString p = QStringLiteral("tst_presets");
    // The restore first selects a neighbour (current + 1 below 6, current - 1 otherwise), reads
    // and writes the table, commits, selects the neighbour again and then returns to the current
    // preset: for 5 that is sel(6) ... commit, sel(6), sel(5).
    QTest::newRow("preset 5 moves to 6") << 5 << true << true << p << p << 2000
                                         << (QStringList{sel(6)} + tableReads(2000) + tableWrites(2000) + QStringList{kCommit, sel(6), sel(5)});
    QTest::newRow("preset 6 moves to 5") << 6 << true << true << p << p << 2000
                                         << (QStringList{sel(5)} + tableReads(2000) + tableWrites(2000) + QStringList{kCommit, sel(5), sel(6)});
    // Without m_sendSelect no selection comes first, and only the neighbour's selection follows
    // the commit.
    QTest::newRow("no selection sent") << 5 << false << true << p << p << 2000
                                       << (tableReads(2000) + tableWrites(2000) + QStringList{kCommit, sel(6)});
    // 1000 bytes fit one packet, so no span is read first and a single write of 1000 goes out;
    // preset 0 has neighbour 1.
    QTest::newRow("first presets of a larger image") << 0 << true << true << p << p << 1000
                                                     << (QStringList{sel(1)} + tableReads(1000) + tableWrites(1000) + QStringList{kCommit, sel(1), sel(0)});
    // An empty tag falls back to the device's own presetBin image, here tst_presets_alt, which is
    // what the committed table is compared with.
    QTest::newRow("device's own image") << 2 << true << true << QString() << QStringLiteral("tst_presets_alt") << 1500
                                        << (QStringList{sel(3)} + tableReads(1500) + tableWrites(1500) + QStringList{kCommit, sel(3), sel(2)});
    // The window's refresh switches sending off; the job's writes go out anyway.
    QTest::newRow("sending switched off") << 5 << true << false << p << p << 2000
                                          << (QStringList{sel(6)} + tableReads(2000) + tableWrites(2000) + QStringList{kCommit, sel(6), sel(5)});
}

void TstRestore::presetRestore()
{
    QFETCH(int, current);
    QFETCH(bool, sendSelect);
    QFETCH(bool, sendEnable);
    QFETCH(QString, tag);
    QFETCH(QString, deviceTag);
    QFETCH(int, size);
    QFETCH(QStringList, ops);

    // The device info's presetBin is the image an empty tag resolves to.
    DeviceInfo info = ViewFixture::testDevice();
    info.presetBin = deviceTag;
    ViewFixture f(info);
    QVERIFY(f.opened);
    // Snapshot of the table, whose bytes beyond size must survive the restore untouched.
    const QByteArray before = f.dev->presetTable();
    f.view->m_presetIndex = current;
    f.view->m_sendSelect = sendSelect;
    f.view->m_sendEnable = sendEnable;

    f.view->ResetPresetToFactory(0, size, QStringLiteral("Restore?"), tag);

    QCOMPARE(f.questions, QStringList{QStringLiteral("Restore?")});
    QCOMPARE(f.questionTitles, QStringList{QString()});
    QCOMPARE(f.dev->operations(), ops);
    // Only the first size bytes of the image land; deviceTag names the image actually used, which
    // differs from tag only in the device's-own row.
    const QByteArray expected = image(deviceTag).left(size);
    QCOMPARE(f.dev->committedPresetTable().left(size), expected);
    QCOMPARE(f.dev->committedPresetTable().mid(size), before.mid(size));

    // Expected PROGRESS_RECOVER values: an opening 0, then 0 through 99, 101 values in all, with
    // 100 itself never reported.
    QList<int> steps{0};
    for (int i = 0; i < 100; ++i)
        steps << i;
    QCOMPARE(f.progress.values(PROGRESS_RECOVER), steps);

    // The window ends on the preset it started from and has refreshed its presets exactly once.
    QCOMPARE(f.view->m_presetIndex, current);
    QCOMPARE(f.view->presetChanges, 1);
    QCOMPARE(f.alerts.size(), 1);
    QCOMPARE(f.alerts.first().kind, int(ALERT_CORRECT));
    QCOMPARE(f.alerts.first().text, QStringLiteral("Restore Complete!"));
    QCOMPARE(f.alerts.first().title, QStringLiteral("Hint"));
    // The overlay showed the restore until the end, and went away afterwards.
    QVERIFY(f.alerts.first().overlayShown);
    QCOMPARE(f.alerts.first().overlayCaption, QStringLiteral("In recovery"));
    QVERIFY(!f.view->m_progress->isVisible());
    // With selection the device ends on the current preset; without it, it stays on the neighbour,
    // e.g. 6 when current is 5.
    QCOMPARE(f.dev->currentPreset(), sendSelect ? current : f.view->m_presetIndex + (current < 6 ? 1 : -1));
}

void TstRestore::presetRestoreRefusesPresetBeyondList()
{
    ViewFixture f;
    // Three entries cover indexes 0 to 2, so index 3 lies past the list and the restore must
    // refuse before sending anything.
    QComboBox chooser;
    chooser.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    f.view->m_presetCombo = &chooser;
    f.view->m_presetIndex = 3;
    f.view->ResetPresetToFactory(0, 2000, QStringLiteral("Restore?"), QStringLiteral("tst_presets"));
    QCOMPARE(f.dev->requestCount(), 0);
    QCOMPARE(f.view->m_toast->text(), QStringLiteral("Save presets fail!"));
    QCOMPARE(f.view->m_presetIndex, 3);
    // chooser is declared after f and so is destroyed before it; the view's pointer to it is
    // cleared first.
    f.view->m_presetCombo = nullptr;
}

void TstRestore::presetRestoreCancelled()
{
    ViewFixture f;
    // The fixture answers the confirmation question with no.
    f.answer = false;
    f.view->m_presetIndex = 5;
    f.view->ResetPresetToFactory(0, 2000, QStringLiteral("Restore?"), QStringLiteral("tst_presets"));
    QCOMPARE(f.questions.size(), 1);
    QCOMPARE(f.dev->requestCount(), 0);
    QCOMPARE(f.view->m_presetIndex, 5);
    QVERIFY(f.alerts.isEmpty());
    // Not even the opening 0 of the recover progress is reported.
    QVERIFY(f.progress.events.isEmpty());
}

void TstRestore::presetRestoreRefusesBadImage_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("size");
    // openMessage says whether an open-failure message box is expected; only an image that cannot
    // be opened raises one.
    QTest::addColumn<bool>("openMessage");
    QTest::newRow("missing image") << QStringLiteral("no_such_image") << 2000 << true;
    // Padding the missing tail with zeros would wipe the user's presets.
    QTest::newRow("image shorter than the table") << QStringLiteral("tst_presets") << 2001 << false;
}

void TstRestore::presetRestoreRefusesBadImage()
{
    QFETCH(QString, tag);
    QFETCH(int, size);
    QFETCH(bool, openMessage);
    ViewFixture f;
    // The whole committed table, to prove that a refused image changes no byte of it.
    const QByteArray before = f.dev->committedPresetTable();
    f.view->m_presetIndex = 5;
    f.view->ResetPresetToFactory(0, size, QStringLiteral("Restore?"), tag);

    QCOMPARE(f.dev->requestCount(), 0);
    QCOMPARE(f.dev->committedPresetTable(), before);
    QCOMPARE(f.toastText(), kLost);
    // Kind 2 is the failure toast kind throughout these tests; successes report kind 1.
    QCOMPARE(f.toastKind(), 2);
    QCOMPARE(f.view->m_presetIndex, 5);
    QVERIFY(f.alerts.isEmpty());
    QCOMPARE(f.messageBoxes.size(), openMessage ? 1 : 0);
    if (openMessage)
        QCOMPARE(f.messageBoxes.first(),
                 QStringLiteral("Open file '%1.bin' failed, it may be occupied by other process").arg(tag));
    QVERIFY(!f.view->m_progress->isVisible());
}

void TstRestore::presetRestoreStopsOnRefusal_data()
{
    QTest::addColumn<int>("where"); // 0 table write, 1 commit, 2 neighbour selection after the commit
    QTest::addColumn<QStringList>("ops");
    // Nothing of the table arrived, yet the span read before goes back.
    QTest::newRow("table write refused") << 0 << (QStringList{sel(6)} + tableReads(2000)
                                                  + QStringList{QStringLiteral("write 4:00000000 len 1024")}
                                                  + tableWrites(2000));
    // A refused commit ends the log: neither selection follows it.
    QTest::newRow("commit refused") << 1 << (QStringList{sel(6)} + tableReads(2000) + tableWrites(2000) + QStringList{kCommit});
    // The first selection of preset 6 goes through; the one after the commit is refused and ends
    // the run.
    QTest::newRow("selection refused") << 2 << (QStringList{sel(6)} + tableReads(2000) + tableWrites(2000) + QStringList{kCommit, sel(6)});
}

void TstRestore::presetRestoreStopsOnRefusal()
{
    QFETCH(int, where);
    QFETCH(QStringList, ops);
    ViewFixture f;
    // Row 0 refuses writes at address 0, the first table packet; row 1 refuses any commit; row 2
    // passes a count of 2 for the selection of preset 6, and the expected log shows the first such
    // selection through and the second, after the commit, refused.
    if (where == 0)
        f.dev->addFault(SimFault::nak(), SimMatch{[](const SimRequest &r) { return r.isWrite() && r.address == 0; }});
    else if (where == 1)
        f.dev->addFault(SimFault::nak(), SimMatch::commits());
    else
        f.dev->addFault(SimFault::nak(), SimMatch::at(4, 0xE0000006), 2);
    f.view->m_presetIndex = 5;

    f.view->ResetPresetToFactory(0, 2000, QStringLiteral("Restore?"), QStringLiteral("tst_presets"));

    QCOMPARE(f.dev->operations(), ops);
    QCOMPARE(f.toastText(), QStringLiteral("Save presets fail!"));
    QCOMPARE(f.toastKind(), 2);
    QVERIFY(f.alerts.isEmpty());
    // A failed restore triggers no preset refresh.
    QCOMPARE(f.view->presetChanges, 0);
    // Only the opening 0 of the recover progress is reported before the refusal ends the run.
    QCOMPARE(f.progress.values(PROGRESS_RECOVER), QList<int>{0});
    QVERIFY(!f.view->m_progress->isVisible());
}

void TstRestore::resetAll_data()
{
    // drumTag and midiDrumTag become the device's drumBin and midiDrumBin; an empty tag means the
    // device has no such image.
    QTest::addColumn<QString>("drumTag");
    QTest::addColumn<QString>("midiDrumTag");
    QTest::addColumn<bool>("sendEnable");
    const QString drum = QStringLiteral("tst_drum");
    const QString midi = QStringLiteral("tst_mididrum");
    QTest::newRow("with drum images") << drum << midi << true;
    QTest::newRow("without drum images") << QString() << QString() << true;
    // A drum image that cannot be opened is only reported; the reset goes on.
    QTest::newRow("drum image missing") << QStringLiteral("no_such_drum") << midi << true;
    QTest::newRow("MIDI-drum image missing") << drum << QStringLiteral("no_such_mididrum") << true;
    // With m_sendEnable off the expected log is the same as with it on.
    QTest::newRow("sending switched off") << drum << midi << false;
}

void TstRestore::resetAll()
{
    QFETCH(QString, drumTag);
    QFETCH(QString, midiDrumTag);
    QFETCH(bool, sendEnable);
    DeviceInfo info = ViewFixture::testDevice();
    info.drumBin = drumTag;
    info.midiDrumBin = midiDrumTag;
    ViewFixture f(info);
    f.view->m_presetIndex = 3;
    f.view->m_sendSelect = false; // the reset selects whatever the flag says
    f.view->m_sendEnable = sendEnable;
    // Snapshots of the drum areas, 600 bytes at 6:20000000 and 300 at 6:00000000, to check they
    // stay as they were when no image is written there.
    const QByteArray drumsBefore = f.dev->memory(6, 0x20000000, 600);
    const QByteArray midiBefore = f.dev->memory(6, 0x00000000, 300);

    f.view->ResetAll();

    QCOMPARE(f.questions, QStringList{QStringLiteral("Are you sure to restore the device to factory Settings")});
    // Only the real test images count as written; empty tags and missing images both leave their
    // area alone.
    const bool drums = drumTag == QStringLiteral("tst_drum");
    const bool midiDrums = midiDrumTag == QStringLiteral("tst_mididrum");
    // The reset begins with the global-data reset, a one-byte zero write at 4:70300000.
    QStringList ops{QStringLiteral("write 4:70300000 [00]")};
    if (drums)
        ops << eraseWrite(6, 0x20000000, 600);
    if (midiDrums)
        ops << eraseWrite(6, 0x00000000, 300);
    // Then the amp/IR image (two erases and five writes for 5000 bytes), the preset table as in a
    // restore, the commit and a selection of preset 3; + binds tighter than <<, so the reads and
    // writes are joined before being appended.
    ops << eraseWrite(5, 0x70000000, 5000) << tableReads(2000) + tableWrites(2000) << kCommit << sel(3);
    QCOMPARE(f.dev->operations(), ops);

    QCOMPARE(f.dev->memory(5, 0x70000000, 5000), image(QStringLiteral("tst_ampir")));
    QCOMPARE(f.dev->committedPresetTable().left(2000), image(QStringLiteral("tst_presets")));
    QCOMPARE(f.dev->memory(6, 0x20000000, 600), drums ? image(drumTag) : drumsBefore);
    QCOMPARE(f.dev->memory(6, 0x00000000, 300), midiDrums ? image(midiDrumTag) : midiBefore);

    // One message box per tag that names a missing image, drum first, then MIDI drum; empty tags
    // raise none.
    QStringList openMessages;
    for (const QString &tag : {drumTag, midiDrumTag})
        if (tag.startsWith(QLatin1String("no_such")))
            openMessages << QStringLiteral("Open file '%1.bin' failed, it may be occupied by other process").arg(tag);
    QCOMPARE(f.messageBoxes, openMessages);

    // A single closing alert with the reopen hint, whatever drum images were missing.
    QCOMPARE(f.alertTexts(), QStringList{kReopen});
    QCOMPARE(f.alerts.first().kind, int(ALERT_CORRECT));
    QCOMPARE(f.alerts.first().title, QStringLiteral("Hint"));
    QVERIFY(f.alerts.first().overlayShown);
    QVERIFY(!f.view->m_progress->isVisible());
}

void TstRestore::resetAllMissingImage_data()
{
    QTest::addColumn<bool>("ampIrMissing");
    QTest::newRow("amp/IR image missing") << true;
    QTest::newRow("preset image missing") << false;
}

void TstRestore::resetAllMissingImage()
{
    QFETCH(bool, ampIrMissing);
    DeviceInfo info = ViewFixture::testDevice();
    (ampIrMissing ? info.ampIrBin : info.presetBin) = QStringLiteral("no_such_image");
    ViewFixture f(info);
    const QByteArray committed = f.dev->committedPresetTable();

    // Snapshot of the global block, to show that not even the global-data reset went out.
    const QByteArray global = f.dev->globalBlock();
    f.view->ResetAll();

    // Every image it needs is opened first: nothing at all reaches the device.
    QCOMPARE(f.dev->operations(), QStringList());
    QCOMPARE(f.dev->committedPresetTable(), committed);
    QCOMPARE(f.dev->globalBlock(), global);
    QCOMPARE(f.messageBoxes,
             QStringList{QStringLiteral("Open file 'no_such_image.bin' failed, it may be occupied by other process")});
    QCOMPARE(f.toastText(), kLost);
    QCOMPARE(f.toastKind(), 2);
    QVERIFY(f.alerts.isEmpty());
    QVERIFY(!f.view->m_progress->isVisible());
}

void TstRestore::resetAllStopsOnRefusal_data()
{
    // space and address pick the refused request unless commitFault refuses the commit instead;
    // lastOp is the last logged request and toast the expected failure text.
    QTest::addColumn<int>("space");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<bool>("commitFault");
    QTest::addColumn<QString>("lastOp");
    QTest::addColumn<QString>("toast");
    const QString write = QStringLiteral("Failed to write data!");
    // The first drum erase is refused, so the log ends with it.
    QTest::newRow("drum erase refused") << 6 << quint32(0x20000000) << false << QStringLiteral("erase 6:20000000") << write;
    QTest::newRow("model erase refused") << 5 << quint32(0x70000000) << false << QStringLiteral("erase 5:70000000") << write;
    // The span read before the refused write goes back, uncommitted.
    QTest::newRow("table write refused") << 4 << quint32(0) << false << QStringLiteral("write 4:00000400 len 976") << write;
    // space and address go unused when the commit is the refused request.
    QTest::newRow("commit refused") << 0 << quint32(0) << true << kCommit << QStringLiteral("Save presets fail!");
}

void TstRestore::resetAllStopsOnRefusal()
{
    QFETCH(int, space);
    QFETCH(quint32, address);
    QFETCH(bool, commitFault);
    QFETCH(QString, lastOp);
    QFETCH(QString, toast);
    ViewFixture f;
    if (commitFault)
        f.dev->addFault(SimFault::nak(), SimMatch::commits());
    else
        f.dev->addFault(SimFault::nak(), SimMatch{[=](const SimRequest &r) {
                            // The match skips reads, so an erase or a write at the address is
                            // refused; the global-data reset at 4:70300000 never matches address
                            // 0.
                            return !r.isRead() && r.space == space && r.address == address;
                        }});

    f.view->ResetAll();

    const QStringList ops = f.dev->operations();
    QVERIFY(!ops.isEmpty());
    QCOMPARE(ops.last(), lastOp);
    // No selection goes out after any of these failures.
    QCOMPARE(f.dev->selects().size(), 0);
    // When the commit is refused, that refused commit is the only one counted.
    QCOMPARE(f.dev->commits().size(), commitFault ? 1 : 0);
    QCOMPARE(f.toastText(), toast);
    QCOMPARE(f.toastKind(), 2);
    QVERIFY(f.alerts.isEmpty());
    QVERIFY(!f.view->m_progress->isVisible());
}

void TstRestore::resetAllGoesOnWhenGlobalResetFails()
{
    ViewFixture f;
    // Refusing the global-data reset does not stop the rest: one commit goes out and the log still
    // ends with the selection of preset 0.
    f.dev->addFault(SimFault::nak(), SimMatch::at(4, 0x70300000));
    f.view->ResetAll();
    QCOMPARE(f.dev->commits().size(), 1);
    QCOMPARE(f.dev->operations().last(), sel(0));
    // That failure is only toasted, while the closing reopen alert still appears.
    QCOMPARE(f.toastText(), QStringLiteral("Reset Glob Data fail!"));
    QCOMPARE(f.alertTexts(), QStringList{kReopen});
}

void TstRestore::resetAllCancelled()
{
    ViewFixture f;
    f.answer = false;
    f.view->ResetAll();
    QCOMPARE(f.questions.size(), 1);
    QCOMPARE(f.dev->requestCount(), 0);
    QVERIFY(f.alerts.isEmpty());
}

void TstRestore::resetGlobData_data()
{
    // answer is the fixture's reply to the confirmation, refuse makes the device reject the reset,
    // and the cancelled row expects no toast at all: empty text and kind -1.
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<bool>("sendEnable");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("kind");
    const QStringList reset{QStringLiteral("write 4:70300000 [00]")};
    QTest::newRow("done") << true << false << true << reset << QStringLiteral("Reset Glob Data Succeed!") << 1;
    QTest::newRow("refused") << true << true << true << reset << QStringLiteral("Reset Glob Data fail!") << 2;
    // Switching m_sendEnable off still sends the reset write.
    QTest::newRow("sending switched off") << true << false << false << reset << QStringLiteral("Reset Glob Data Succeed!") << 1;
    QTest::newRow("cancelled") << false << false << true << QStringList() << QString() << -1;
}

void TstRestore::resetGlobData()
{
    QFETCH(bool, answer);
    QFETCH(bool, refuse);
    QFETCH(bool, sendEnable);
    QFETCH(QStringList, ops);
    QFETCH(QString, toast);
    QFETCH(int, kind);
    ViewFixture f;
    f.answer = answer;
    f.view->m_sendEnable = sendEnable;
    if (refuse)
        f.dev->addFault(SimFault::nak(), SimMatch::at(4, 0x70300000));

    f.view->ResetGlobData();

    QCOMPARE(f.questions, QStringList{QStringLiteral("Are you sure you want to restore global data")});
    QCOMPARE(f.dev->operations(), ops);
    QCOMPARE(f.toastText(), toast);
    QCOMPARE(f.toastKind(), kind);
}

void TstRestore::binFileEraseWrite_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QStringList>("alerts");
    // 5000 bytes give two erases then five writes, followed by the reopen alert.
    QTest::newRow("written") << QStringLiteral("tst_ampir") << false << eraseWrite(5, 0x70000000, 5000) << QString()
                             << QStringList{kReopen};
    // A missing image sends nothing and only toasts the loss text, with no alert.
    QTest::newRow("missing image") << QStringLiteral("no_such_image") << false << QStringList() << kLost << QStringList();
    // A refused first erase ends the run after that one request.
    QTest::newRow("erase refused") << QStringLiteral("tst_ampir") << true << QStringList{QStringLiteral("erase 5:70000000")}
                                   << QStringLiteral("Failed to write data!") << QStringList();
}

void TstRestore::binFileEraseWrite()
{
    QFETCH(QString, tag);
    QFETCH(bool, refuse);
    QFETCH(QStringList, ops);
    QFETCH(QString, toast);
    QFETCH(QStringList, alerts);
    ViewFixture f;
    if (refuse)
        f.dev->addFault(SimFault::nak(), SimMatch::at(5, 0x70000000));

    f.view->BinFileEraseWrite(tag, 0x70000000, QStringLiteral("Restore models?"));

    QCOMPARE(f.questions, QStringList{QStringLiteral("Restore models?")});
    QCOMPARE(f.dev->operations(), ops);
    QCOMPARE(f.toastText(), toast);
    QCOMPARE(f.alertTexts(), alerts);
    if (!alerts.isEmpty()) {
        QCOMPARE(f.dev->memory(5, 0x70000000, 5000), image(tag));
        // The erase and the write both reported progress to the overlay.
        QCOMPARE(f.progress.values(PROGRESS_ERASE), (QList<int>{50, 100}));
        QCOMPARE(f.progress.values(PROGRESS_WRITE), (QList<int>{20, 40, 60, 80, 100}));
    }
    QVERIFY(!f.view->m_progress->isVisible());
}

QTEST_MAIN(TstRestore)
#include "tst_restore.moc"
