// The family-3 window's preset management: save, swap, the four preset
// files, the factory restores and the IR names that follow the IR list.

#include "dravikfixture.h"

#include "library/irmodule.h"
#include "library/wavfixture.h"
#include "views/common/dialogs/savetodialog.h"
#include "views/common/dialogs/showsavetodevice.h"
#include "views/common/dialogs/swapdialog.h"
#include "views/common/window/maskwidget.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A failed open and an empty file both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when every byte was written; Truncate discards any longer earlier content.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A whole table file: the head, then 18 records seeded n + salt; with a 2-byte head this is 2 + 18
// * 28 = 506 bytes, the length of a full table read.
QByteArray tableOf(const QByteArray &head, int salt)
{
    QByteArray t = head;
    for (int n = 0; n < 18; ++n)
        t += DravikRecord::plausible(n + salt).bytes();
    return t;
}

// "write 4:E0000005 [00]"
QString selectOp(int n)
{
    // For n = 5 this gives 0xE0000005, printed in upper case as "write 4:E0000005 [00]".
    return QStringLiteral("write 4:%1 [00]").arg(QString::number(0xE0000000u + uint(n), 16).toUpper());
}

// The device refuses the first request of one step of a table write: the
// table read, the data write, the commit or the select after it.
void failAt(SimDevice &dev, const QString &step)
{
    // "read" matches the table read at space 4, offset 0; "write" and "commit" match the first
    // request of their kind; any other step targets the select, which comes after the data write
    // as the second write.
    if (step == QLatin1String("read"))
        dev.addFault(SimFault::nak(), SimMatch::at(4, 0));
    else if (step == QLatin1String("write"))
        dev.addFault(SimFault::nak(), SimMatch::writes());
    else if (step == QLatin1String("commit"))
        dev.addFault(SimFault::nak(), SimMatch::commits());
    else
        dev.addFault(SimFault::nak(), SimMatch::writes(), 2);
}

// The window on preset `current`, with a live edit of the volume that the
// stored preset does not have yet.
DravikImportDa2 *openEdited(DravikFixture &fx, int current)
{
    // The device is stepped to the preset before the window opens, so the window starts on it.
    SimPanel::dravikStepPreset(*fx.dev, current);
    DravikImportDa2 *w = fx.open();
    QSlider *volume = fx.child<QSlider>("master_vol");
    // One step up, wrapping at 100 (99 becomes 0), makes the edit differ from the stored record.
    volume->setValue((volume->value() + 1) % 100);
    // Cleared so later checks only see the traffic caused by the action under test.
    fx.dev->clearLog();
    return w;
}
} // namespace

class TstDravikPresets : public QObject
{
    Q_OBJECT
private slots:
    void panelsOpenAtCurrentPreset();
    void saveToSlot_data();
    void saveToSlot();
    void saveStopsAtFailure_data();
    void saveStopsAtFailure();
    void swap_data();
    void swap();
    void swapStopsAtFailure_data();
    void swapStopsAtFailure();
    void importCurrent();
    void importAll();
    void importWrongSize_data();
    void importWrongSize();
    void importStopsAtFailure_data();
    void importStopsAtFailure();
    void exportCurrent();
    void exportAllTakesDeviceTable();
    void exportAllFailedRead();
    void irStoredRenamesChooserEntry();
    void factoryPresetsEndOnFirst();
    void factoryIr();
};

void TstDravikPresets::panelsOpenAtCurrentPreset()
{
    DravikFixture fx;
    SimPanel::dravikStepPreset(*fx.dev, 12);
    DravikImportDa2 *w = fx.open();

    fx.child<QPushButton>("btn_savePresetTo")->click();
    QCOMPARE(w->m_mask->content(), static_cast<QWidget *>(w->m_saveToDialog));
    QVERIFY(w->m_mask->isVisible());
    // Index 12 is shown one-based, as P13.
    QCOMPARE(w->m_saveToDialog->m_current->text(), QStringLiteral("P13"));
    QCOMPARE(w->m_saveToDialog->m_targetBox->currentIndex(), 12);

    fx.child<QPushButton>("btn_swapPreset")->click();
    QCOMPARE(w->m_mask->content(), static_cast<QWidget *>(w->m_swapDialog));
    QCOMPARE(w->m_swapDialog->m_firstBox->currentIndex(), 12);
    QCOMPARE(w->m_swapDialog->m_secondBox->currentIndex(), 12);
    // Opening either panel sends nothing to the device.
    QCOMPARE(fx.dev->writes().size(), 0);
}

void TstDravikPresets::saveToSlot_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("write");
    // Slot addresses are 2 + 28 * slot, past the 2-byte head: slot 8 gives 226 (0xE2), slot 5
    // gives 142 (0x8E) and slot 16 gives 450 (0x1C2).
    QTest::newRow("P04 to P09") << 3 << 8 << "write 4:000000E2 len 28";
    QTest::newRow("P01 to P06") << 0 << 5 << "write 4:0000008E len 28";
    QTest::newRow("into its own slot") << 16 << 16 << "write 4:000001C2 len 28";
}

void TstDravikPresets::saveToSlot()
{
    QFETCH(int, current);
    QFETCH(int, target);
    QFETCH(QString, write);

    DravikFixture fx;
    DravikImportDa2 *w = openEdited(fx, current);
    const QByteArray edited = fx.dev->editBuffer();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&w->m_editPreset), 28), edited);
    const QByteArray head = fx.dev->presetTable().left(2);

    // Emitting the dialog's signal runs the save as if a target had been confirmed in it.
    emit w->m_saveToDialog->saveIndex(target);

    // The expected order is the data write, the commit at F0000000, then the select of the target.
    const QStringList want{write, QStringLiteral("commit 4:F0000000"), selectOp(target)};
    QCOMPARE(fx.traffic(), want);
    // What gets saved is the live edit, not the stored copy of the current preset.
    QCOMPARE(fx.dev->writes().first().data, edited);
    QCOMPARE(fx.dev->committedPresetTable().mid(2 + 28 * target, 28), edited);
    // The write starts past the head, so the head bytes stay as they were.
    QCOMPARE(fx.dev->presetTable().left(2), head);
    QCOMPARE(fx.presetBox()->currentIndex(), target);
    QCOMPARE(int(w->m_globData), target);
    QCOMPARE(fx.toastText(), QStringLiteral("Save presets successfully!"));
    // The refresh after the select read the edit record back.
    QCOMPARE(fx.dev->operations().last(), QStringLiteral("read 4:10000000 len 28"));
}

void TstDravikPresets::saveStopsAtFailure_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("trafficCount");
    // The failed request is still logged, so the count includes it: a failed write leaves 1 entry,
    // a failed commit 2 and a failed select 3.
    QTest::newRow("record write") << "write" << 1;
    QTest::newRow("commit") << "commit" << 2;
    QTest::newRow("select") << "select" << 3;
}

void TstDravikPresets::saveStopsAtFailure()
{
    QFETCH(QString, failing);
    QFETCH(int, trafficCount);

    DravikFixture fx;
    DravikImportDa2 *w = openEdited(fx, 2);
    failAt(*fx.dev, failing);

    emit w->m_saveToDialog->saveIndex(9);

    QCOMPARE(fx.traffic().size(), trafficCount);
    QCOMPARE(fx.toastText(), QStringLiteral("Save presets fail!"));
    // No refresh after a failure.
    QCOMPARE(fx.dev->reads().size(), 0);
    // After a failed data write no commit is sent.
    if (failing == QLatin1String("write"))
        QCOMPARE(fx.dev->commits().size(), 0);
}

void TstDravikPresets::swap_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("selected");
    // Where each slot's record comes from: -1 the edit, else the old slot.
    QTest::addColumn<QList<int>>("source");

    // In "P03 current with P07", slot 2 receives the old slot 6, slot 6 receives the edit and the
    // selection follows the edit to 6; when neither slot is current, no edit is written and the
    // selection stays put.
    QList<int> ident;
    for (int n = 0; n < 18; ++n)
        ident << n;
    QList<int> s = ident;
    s[2] = 6;
    s[6] = -1;
    QTest::newRow("P03 current with P07") << 2 << 2 << 6 << 6 << s;
    s = ident;
    s[2] = -1;
    s[6] = 2;
    QTest::newRow("P07 current with P03") << 6 << 2 << 6 << 2 << s;
    s = ident;
    s[0] = 1;
    s[1] = 0;
    QTest::newRow("P01 with P02, P05 current") << 4 << 0 << 1 << 4 << s;
    s = ident;
    s[3] = -1;
    // Swapping the current slot with itself still stores the edit in that slot.
    QTest::newRow("current slot with itself") << 3 << 3 << 3 << 3 << s;
    QTest::newRow("other slot with itself") << 3 << 9 << 9 << 3 << ident;
}

void TstDravikPresets::swap()
{
    QFETCH(int, current);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, selected);
    QFETCH(QList<int>, source);

    DravikFixture fx;
    // A head the window must leave alone.
    fx.dev->setMemory(4, 0, QByteArray("\x12\x34", 2));
    fx.dev->commit();
    DravikImportDa2 *w = openEdited(fx, current);
    const QByteArray edited = fx.dev->editBuffer();
    const QByteArray before = fx.dev->presetTable();
    // Reserved bytes travel with whole records.
    QByteArray withReserved = before;
    // Byte 5 of each record is set to 0x40 + n, so each record can be told apart by its reserved
    // byte.
    for (int n = 0; n < 18; ++n)
        withReserved[2 + 28 * n + 5] = char(0x40 + n);
    fx.dev->setMemory(4, 0, withReserved);

    emit w->m_swapDialog->swapIndex(a, b);

    // The full 506-byte table is read, and the 18 records (504 bytes) are written back from offset
    // 2, skipping the head.
    QCOMPARE(fx.dev->operations().mid(0, 4),
             (QStringList{"read 4:00000000 len 506", "write 4:00000002 len 504", "commit 4:F0000000",
                          selectOp(selected)}));
    // The table read is not a 0x22 request, so the traffic is the write, the commit and the
    // select.
    QCOMPARE(fx.traffic().size(), 3);
    const QByteArray table = fx.dev->committedPresetTable();
    QCOMPARE(table.left(2), QByteArray("\x12\x34", 2));
    for (int n = 0; n < 18; ++n) {
        // A source of -1 means the slot must hold the edit; otherwise it must hold that old slot's
        // record, reserved byte included.
        const QByteArray want = source[n] < 0 ? edited : withReserved.mid(2 + 28 * source[n], 28);
        QVERIFY2(table.mid(2 + 28 * n, 28) == want, qPrintable(QStringLiteral("slot %1").arg(n)));
    }
    QCOMPARE(fx.dev->currentPreset(), selected);
    QCOMPARE(fx.presetBox()->currentIndex(), selected);
    QCOMPARE(fx.toastText(), QStringLiteral("Save presets successfully!"));
    // The edited preset is the current one again, wherever it went.
    if (a == current || b == current)
        QCOMPARE(fx.shown().bytes(), edited);
}

void TstDravikPresets::swapStopsAtFailure_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QStringList>("traffic");
    QTest::newRow("table read") << "read" << QStringList();
    QTest::newRow("table write") << "write" << QStringList{"write 4:00000002 len 504"};
    QTest::newRow("commit") << "commit" << QStringList{"write 4:00000002 len 504", "commit 4:F0000000"};
}

void TstDravikPresets::swapStopsAtFailure()
{
    QFETCH(QString, failing);
    QFETCH(QStringList, traffic);

    DravikFixture fx;
    DravikImportDa2 *w = openEdited(fx, 1);
    // Snapshot of the committed table, taken before any fault is added.
    const QByteArray committed = fx.dev->committedPresetTable();
    failAt(*fx.dev, failing);

    emit w->m_swapDialog->swapIndex(1, 5);

    QCOMPARE(fx.traffic(), traffic);
    QCOMPARE(fx.toastText(), QStringLiteral("Save presets fail!"));
    // Even when the write went through and only the commit failed, the committed table is
    // unchanged.
    QCOMPARE(fx.dev->committedPresetTable(), committed);
    // After a failure no select is sent.
    QCOMPARE(fx.dev->selects().size(), 0);
}

void TstDravikPresets::importCurrent()
{
    DravikFixture fx;
    DravikImportDa2 *w = openEdited(fx, 7);
    DravikRecord r = DravikRecord::plausible(40);
    // A nonzero reserved byte checks that the import carries every byte of the record.
    r.reserved = 0x5A;
    fx.openPath = fx.dir.filePath(QStringLiteral("one.drv"));
    QVERIFY(writeFile(fx.openPath, r.bytes()));
    const QByteArray before = fx.dev->presetTable();

    fx.child<QPushButton>("btn_importCurrentPreset")->click();

    QCOMPARE(fx.filters, QStringList{"drv(*.drv);;cpreset(*.cpreset)"});
    // Slot 7 is at 2 + 28 * 7 = 198 (0xC6); the select stays on the current preset.
    QCOMPARE(fx.traffic(), (QStringList{"write 4:000000C6 len 28", "commit 4:F0000000", "write 4:E0000007 [00]"}));
    QByteArray want = before;
    // Only slot 7 changes; the head and the other 17 records stay as they were.
    want.replace(2 + 28 * 7, 28, r.bytes());
    QCOMPARE(fx.dev->committedPresetTable(), want);
    QCOMPARE(fx.shown().bytes(), r.bytes());
    QCOMPARE(fx.toastText(), QStringLiteral("Import successfully!"));
    QCOMPARE(int(w->m_globData), 7);
}

void TstDravikPresets::importAll()
{
    DravikFixture fx;
    DravikImportDa2 *w = openEdited(fx, 5);
    // A 506-byte file whose own head, 77 66, must reach the device too.
    const QByteArray file = tableOf(QByteArray("\x77\x66", 2), 30);
    fx.openPath = fx.dir.filePath(QStringLiteral("all.adrv"));
    QVERIFY(writeFile(fx.openPath, file));

    fx.child<QPushButton>("btn_importAllPresets")->click();

    QCOMPARE(fx.filters, QStringList{"adrv(*.adrv);;apreset(*.apreset)"});
    // Unlike the swap, the whole file, head included, is written from offset 0.
    QCOMPARE(fx.traffic(), (QStringList{"write 4:00000000 len 506", "commit 4:F0000000", "write 4:E0000005 [00]"}));
    QCOMPARE(fx.dev->committedPresetTable(), file);
    // After the import, the window shows the file's record for the current slot, 5.
    QCOMPARE(fx.shown().bytes(), file.mid(2 + 28 * 5, 28));
    QCOMPARE(fx.toastText(), QStringLiteral("Import successfully!"));
    QCOMPARE(int(w->m_globData), 5);
}

void TstDravikPresets::importWrongSize_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("size");
    // One preset must be exactly 28 bytes and all presets exactly 506; 504 (the records without
    // the head) is rejected too.
    QTest::newRow("one preset, 27") << "btn_importCurrentPreset" << 27;
    QTest::newRow("one preset, 29") << "btn_importCurrentPreset" << 29;
    QTest::newRow("all presets, 504") << "btn_importAllPresets" << 504;
    QTest::newRow("all presets, 28") << "btn_importAllPresets" << 28;
}

void TstDravikPresets::importWrongSize()
{
    QFETCH(QString, button);
    QFETCH(int, size);
    DravikFixture fx;
    DravikImportDa2 *w = openEdited(fx, 2);
    const QByteArray edit(reinterpret_cast<const char *>(&w->m_editPreset), 28);
    fx.openPath = fx.dir.filePath(QStringLiteral("bad.cpreset"));
    QVERIFY(writeFile(fx.openPath, QByteArray(size, '\x11')));

    fx.child<QPushButton>(button.toLatin1().constData())->click();

    QCOMPARE(fx.toastText(), QStringLiteral("File format error!"));
    // A file of the wrong size is rejected before any request goes out.
    QCOMPARE(fx.dev->requestCount(), 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&w->m_editPreset), 28), edit);
}

void TstDravikPresets::importStopsAtFailure_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("trafficCount");
    QTest::newRow("one preset, write") << "btn_importCurrentPreset" << "write" << 1;
    QTest::newRow("one preset, commit") << "btn_importCurrentPreset" << "commit" << 2;
    QTest::newRow("all presets, write") << "btn_importAllPresets" << "write" << 1;
    QTest::newRow("all presets, select") << "btn_importAllPresets" << "select" << 3;
}

void TstDravikPresets::importStopsAtFailure()
{
    QFETCH(QString, button);
    QFETCH(QString, failing);
    QFETCH(int, trafficCount);

    DravikFixture fx;
    openEdited(fx, 4);
    const bool one = button == QLatin1String("btn_importCurrentPreset");
    fx.openPath = fx.dir.filePath(one ? QStringLiteral("x.drv") : QStringLiteral("x.adrv"));
    // Each file has the right size, so only the device fault can stop the import.
    QVERIFY(writeFile(fx.openPath, one ? DravikRecord::plausible(50).bytes() : tableOf("\xA5\x5A", 9)));
    failAt(*fx.dev, failing);

    fx.child<QPushButton>(button.toLatin1().constData())->click();

    QCOMPARE(fx.traffic().size(), trafficCount);
    QCOMPARE(fx.toastText(), QStringLiteral("Import failure!"));
    // With no reads, there is no refresh after the failure.
    QCOMPARE(fx.dev->reads().size(), 0);
}

void TstDravikPresets::exportCurrent()
{
    DravikFixture fx;
    DravikImportDa2 *w = openEdited(fx, 3);
    // Changed only in the window's memory, not on the device.
    w->m_editPreset.reserved = 0x33;   // carried along like every other byte
    fx.savePath = fx.dir.filePath(QStringLiteral("out.drv"));

    fx.child<QPushButton>("btn_exportCurrentPreset")->click();

    QCOMPARE(fx.filters, QStringList{"drv(*.drv)"});
    QCOMPARE(readFile(fx.savePath), QByteArray(reinterpret_cast<const char *>(&w->m_editPreset), 28));
    // Index 5 is the reserved byte, the same offset the swap test marks.
    QCOMPARE(readFile(fx.savePath).at(5), char(0x33));
    // The record is exported from the window's memory without asking the device.
    QCOMPARE(fx.dev->requestCount(), 0);
    QCOMPARE(fx.toastText(), QStringLiteral("Export successfully!"));
}

void TstDravikPresets::exportAllTakesDeviceTable()
{
    DravikFixture fx;
    fx.open();
    // The device changes a stored preset and its head after the window opened.
    fx.dev->setMemory(4, 0, QByteArray("\x01\x02", 2));
    fx.dev->setPresetRecord(11, DravikRecord::plausible(77).bytes());
    fx.savePath = fx.dir.filePath(QStringLiteral("all.adrv"));
    fx.dev->clearLog();

    fx.child<QPushButton>("btn_exportAllPresets")->click();

    QCOMPARE(fx.filters, QStringList{"adrv(*.adrv)"});
    // A single full-table read: the file reflects the device as it is now, not as it was when the
    // window opened.
    QCOMPARE(fx.dev->operations(), QStringList{"read 4:00000000 len 506"});
    QCOMPARE(readFile(fx.savePath), fx.dev->presetTable());
    QCOMPARE(readFile(fx.savePath).left(2), QByteArray("\x01\x02", 2));
}

void TstDravikPresets::exportAllFailedRead()
{
    DravikFixture fx;
    fx.open();
    fx.savePath = fx.dir.filePath(QStringLiteral("all.adrv"));
    failAt(*fx.dev, QStringLiteral("read"));

    fx.child<QPushButton>("btn_exportAllPresets")->click();

    // The read fails before the save dialog is shown, so no path is asked for and no file is
    // written.
    QVERIFY(!QFile::exists(fx.savePath));
    QVERIFY(fx.filters.isEmpty());
    // A failed read shows the toast with the style that contains 160,10,10.
    QCOMPARE(fx.view->m_toast->styleSheet().contains(QLatin1String("160,10,10")), true);
    QVERIFY(!fx.toastText().isEmpty());
}

void TstDravikPresets::irStoredRenamesChooserEntry()
{
    DravikFixture fx;
    DravikImportDa2 *w = fx.open();
    auto *ir = fx.child<QComboBox>("ir_model");
    // Index 3 is chosen before the store and must still be selected after it.
    ir->setCurrentIndex(3);
    auto *panel = w->findChild<IrModule *>();
    QVERIFY(panel);

    // The IR directory under the global paths may not exist yet in the session's directory.
    QDir().mkpath(GLOB_PATH::irFilePath);
    const QString wav = GLOB_PATH::irFilePath + QStringLiteral("hall.wav");
    WavFixture::Format format;
    // A 16-bit PCM impulse file, loaded so that the panel has something to store.
    QVERIFY(writeFile(wav, WavFixture::wav(format, WavFixture::pcm(WavFixture::impulse(800, 16, 3), 16))));
    panel->auditionFile(true, wav);
    QVERIFY(panel->isLoaded());
    fx.dev->clearLog();

    panel->saveButton()->click();
    panel->savePanel()->m_nameEdit->setText(QStringLiteral("Big Hall"));
    panel->savePanel()->m_targetBox->setCurrentIndex(0);
    panel->savePanel()->m_btnConfirm->click();

    // The chooser's entries are one off from the device slots: item 0 is "OFF", so slot 0's new
    // name appears as item 1.
    QCOMPARE(fx.dev->slotName(SimDevice::NameTable::Ir, 0), QStringLiteral("Big Hall"));
    QCOMPARE(ir->itemText(0), QStringLiteral("OFF"));
    QCOMPARE(ir->itemText(1), QStringLiteral("Big Hall"));
    QCOMPARE(ir->itemText(2), QStringLiteral("Cab 2"));
    QCOMPARE(ir->currentIndex(), 3);
    // Only the IR list's own store went out; the window wrote nothing.
    for (const SimRequest &r : fx.dev->writes())
        QCOMPARE(r.space, 5);
}

void TstDravikPresets::factoryPresetsEndOnFirst()
{
    DravikFixture fx;
    const QByteArray image = tableOf(QByteArray("\xA5\x5A", 2), 60);
    // The name qldbp matches device().presetBin, so the window finds this image.
    QVERIFY(fx.registerImages({{QStringLiteral("qldbp"), image}}));
    // The device starts on preset 6, so that the move to P01 shows.
    SimPanel::dravikStepPreset(*fx.dev, 6);
    DravikImportDa2 *w = fx.open();
    fx.dev->clearLog();

    fx.child<QPushButton>("m_btnResetFactory")->click();
    // Unregistered right after the click; the check below confirms the image reached the device
    // before that.
    fx.unregisterImages();

    QCOMPARE(fx.questions, QStringList{"Restore all factory Presets?"});
    QCOMPARE(fx.alertTexts(), QStringList{"Restore Complete!"});
    QCOMPARE(fx.dev->committedPresetTable(), image);
    // value(1) gives a default-constructed entry when there is no second write in space 4, and the
    // comparison then fails.
    QCOMPARE(fx.dev->writes(4).value(1).address, 0x00000000u);
    // The last select is the one for slot 0, which ends the restore on P01.
    QCOMPARE(fx.dev->selects().last().address, 0xE0000000u);
    QCOMPARE(fx.dev->currentPreset(), 0);
    // The next poll brings the chooser to P01.
    QTRY_COMPARE_WITH_TIMEOUT(fx.presetBox()->currentText(), QStringLiteral("P01"), 5000);
    QCOMPARE(fx.shown().bytes(), image.mid(2, 28));
    QCOMPARE(int(w->m_globData), 0);
}

void TstDravikPresets::factoryIr()
{
    DravikFixture fx;
    // A byte pattern rather than zeros, so a misplaced or missing byte shows in the comparison.
    QByteArray image(172032, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 31 + 7) & 0xFF);
    QVERIFY(fx.registerImages({{QStringLiteral("qld"), image}}));
    fx.open();
    fx.dev->clearLog();

    fx.child<QPushButton>("m_btnResetIr")->click();
    fx.unregisterImages();

    QCOMPARE(fx.questions, QStringList{"Are you sure you want to Restore all factory IR?"});
    QCOMPARE(fx.alertTexts(), QStringList{"Successfully! Please open the software again to read the data"});
    QVERIFY(!fx.dev->erases(5).isEmpty());
    // The restore erases space 5 at 0x70000000 first, then writes the image there.
    QCOMPARE(fx.dev->erases(5).first().address, 0x70000000u);
    QCOMPARE(fx.dev->memory(5, 0x70000000u, image.size()), image);
    // The image goes into erased memory; nothing is overwritten in place.
    QVERIFY(fx.dev->overwrites().isEmpty());
    // The names are not read again.
    QCOMPARE(fx.dev->reads(5).size(), 0);
}

QTEST_MAIN(TstDravikPresets)
#include "tst_dravikpresets.moc"
