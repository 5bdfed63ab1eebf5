// The effect-chain windows against their simulated devices: construction,
// every live edit, the poll and refresh, save, swap, files, and the device
// values the windows must survive. Every engine test runs once per family.

#include "chainfixture.h"

#include "views/common/chain/paramadjust.h"
#include "views/common/controls/knobcomp.h"
#include "views/common/controls/switchbutton.h"
#include "views/common/dialogs/savetodialog.h"
#include "views/common/dialogs/swapdialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Reads the record's volume from its first two bytes, little-endian and unsigned: bytes 4D 00 give
// 77, the value the volume edit in liveEdit writes.
int volumeOf(const QByteArray &record)
{
    return quint8(record.at(0)) | (quint8(record.at(1)) << 8);
}

// Knob parameters start at byte 20, with 12 bytes per block and 2 per knob. Each is stored
// little-endian as a signed 16-bit value. For example, block 3 knob 4 sits at 20 + 36 + 8 = 64,
// and block 5 knob 2 at 84 (0x54), which is the address knobEdit expects for the Hcut write.
int paramOf(const QByteArray &record, int block, int knob)
{
    const int at = 20 + 12 * block + 2 * knob;
    return qint16(quint8(record.at(at)) | (quint8(record.at(at + 1)) << 8));
}

// Formats bytes as upper-case hex pairs joined by spaces, for example "4D 00". This matches the
// bracketed payloads in the simulated device's traffic lines, so the two can be compared as
// strings.
QString bytes(const QByteArray &b)
{
    return QString::fromLatin1(b.toHex(' ').toUpper());
}

// Turns a knob as a user does and waits for its settled report.
void turn(KnobComp *knob, int position)
{
    knob->setValue(position);
}

// Reaches into the parameter panel's per-block knob lists. Block and knob are plain indices into
// those lists, with no range check here.
KnobComp *blockKnob(EffectChainView &view, int block, int knob)
{
    return view.m_paramAdjust->m_effList.at(block).knobList.at(knob);
}

// Looks a button up by its object name; the result is null if no child of that name exists.
QPushButton *button(EffectChainView &view, const char *name)
{
    return view.findChild<QPushButton *>(QLatin1String(name));
}

// A record of our own that the device did not have. Past the order the
// 16-bit values stay small, so every family's controls can show them.
QByteArray foreignRecord(int size, int seed)
{
    // Byte 1 stays zero, so the volume read by volumeOf is 40 + seed. The six order bytes 2..7 are
    // filled with 5, 4, 3, 2, 1, 0, a reversed but valid order.
    QByteArray r(size, '\0');
    r[0] = char(40 + seed);
    for (int p = 0; p < 6; ++p)
        r[2 + p] = char(5 - p);
    // From byte 24 on, every odd byte (the high byte of a little-endian pair) is zero. Each low
    // byte is (i * 5 + seed) % 90, so those values stay between 0 and 89.
    for (int i = 8; i < size; ++i)
        r[i] = i >= 24 && i % 2 ? char(0) : char((i * 5 + seed) % 90);
    return r;
}

// Selects which single live edit a liveEdit row performs; stored as an int in the test data and
// cast back with Edit(edit).
enum Edit { OnOff, Permute, Volume, Bypass, Loopback, Colour };

} // namespace

namespace {

// The four table-changing jobs that the commit- and select-failure tests run through runJob,
// stored as an int column and cast back with Job(job).
enum Job { SaveJob, SwapJob, ImportOneJob, ImportAllJob };

// Adds four rows per family, one per Job, so each job is checked against each family.
void jobRows()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("job");
    for (int i = 0; i < kAllFamilies; ++i) {
        QTest::addRow("%s save", kFamilies[i].tag) << i << int(SaveJob);
        QTest::addRow("%s swap", kFamilies[i].tag) << i << int(SwapJob);
        QTest::addRow("%s import one", kFamilies[i].tag) << i << int(ImportOneJob);
        QTest::addRow("%s import all", kFamilies[i].tag) << i << int(ImportAllJob);
    }
}

// Runs the job on slots 2 and 3 (the current preset moved to 2 first);
// returns what the device's table should hold once committed.
QByteArray runJob(ChainFixture &f, Job job)
{
    // r is the record size in bytes; slot n of the table occupies bytes n * r up to (n + 1) * r.
    const int r = f.fam.record;
    // Starts from the device's working table so that untouched slots and the trailer are expected
    // to stay as they are.
    QByteArray table = f.dev->presetTable();
    switch (job) {
    case SaveJob:
        // The current preset is slot 2, so saving to 3 stores the window's edit copy of slot 2,
        // including any unsaved edit.
        table.replace(3 * r, r, f.view->m_editPreset);
        emit f.view->m_saveToDialog->saveIndex(3);
        break;
    case SwapJob: {
        // The edit copy stands in for slot 2 because the unsaved edit of the current preset
        // travels with it. Slot 3 is taken from the stored table.
        const QByteArray two = f.view->m_editPreset, three = table.mid(3 * r, r);
        table.replace(2 * r, r, three);
        table.replace(3 * r, r, two);
        emit f.view->m_swapDialog->swapIndex(2, 3);
        break;
    }
    case ImportOneJob: {
        const QByteArray file = foreignRecord(r, 9);
        // Import-one overwrites the current slot, which runJob's callers have already moved to 2.
        table.replace(2 * r, r, file);
        f.openPath = f.writeFile(QStringLiteral("one.bin"), file);
        button(*f.view, "btn_importCurrentPreset")->click();
        break;
    }
    case ImportAllJob: {
        // Builds a full table from foreign records plus a ten-byte trailer. The expected table
        // becomes the whole file, trailer included, because import-all writes it unchanged.
        QByteArray file;
        for (int n = 0; n < f.fam.presets; ++n)
            file.append(foreignRecord(r, n));
        file.append(QByteArray("OTHEREND\x01\x02", 10));
        table = file;
        f.openPath = f.writeFile(QStringLiteral("all.bin"), file);
        button(*f.view, "btn_importAllPresets")->click();
        break;
    }
    }
    // Returns the table the device should hold once the commit lands; the failure tests compare
    // against it only when the commit itself succeeded.
    return table;
}

// Import jobs report with the import text and save and swap jobs with the save text, even when the
// failure is in the later select.
QString failText(Job job)
{
    return job == ImportOneJob || job == ImportAllJob ? QStringLiteral("Import failure!")
                                                      : QStringLiteral("Save presets fail!");
}

} // namespace

class TstEffectChain : public QObject
{
    Q_OBJECT
private slots:
    // Clears every hook the UI seams hold after each test function, so a dialog hook set by one
    // row, such as the colour dialog in liveEdit, cannot act in the next.
    void cleanup() { UiSeams::clearHooks(); }

    void construction_data() { addFamilyRows(); }
    void construction();
    void knobEdit_data();
    void knobEdit();
    void liveEdit_data();
    void liveEdit();
    void typeChangeRefreshes_data() { addFamilyRows(); }
    void typeChangeRefreshes();
    void deviceStepRefreshesWithoutEcho_data() { addFamilyRows(); }
    void deviceStepRefreshesWithoutEcho();
    void chooserSelects_data() { addFamilyRows(); }
    void chooserSelects();
    void bypassFollowsDevice_data() { addFamilyRows(); }
    void bypassFollowsDevice();
    void saveToSlot_data() { addFamilyRows(); }
    void saveToSlot();
    void saveWriteFails_data() { addFamilyRows(kAllFamilies); }
    void saveWriteFails();
    void jobCommitFails_data() { jobRows(); }
    void jobCommitFails();
    void jobSelectFails_data() { jobRows(); }
    void jobSelectFails();
    void jobsPassTheSendGate_data();
    void jobsPassTheSendGate();
    void swap_data();
    void swap();
    void swapAfterDeviceSave_data() { addFamilyRows(); }
    void swapAfterDeviceSave();
    void swapPacketFails_data();
    void swapPacketFails();
    void swapTableReadFails_data() { addFamilyRows(); }
    void swapTableReadFails();
    void importOne_data() { addFamilyRows(); }
    void importOne();
    void importAll_data() { addFamilyRows(kAllFamilies); }
    void importAll();
    void importWriteFails_data();
    void importWriteFails();
    void exportOneTakesClickSnapshot_data() { addFamilyRows(); }
    void exportOneTakesClickSnapshot();
    void exportAll_data() { addFamilyRows(); }
    void exportAll();
    void exportAllReadFails_data() { addFamilyRows(); }
    void exportAllReadFails();
    void exportAllWhilePutBackWaits_data() { addFamilyRows(kAllFamilies); }
    void exportAllWhilePutBackWaits();
    void currentPresetOutOfRange_data();
    void currentPresetOutOfRange();
    void refreshWithFailedEditRead_data() { addFamilyRows(); }
    void refreshWithFailedEditRead();
    void badSelectAndPermuteIgnored_data() { addFamilyRows(); }
    void badSelectAndPermuteIgnored();
    void restoresAsk_data() { addFamilyRows(); }
    void restoresAsk();
    void reconnectReloads_data() { addFamilyRows(); }
    void reconnectReloads();
};

void TstEffectChain::construction()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.opened);

    // The status block is read twice during construction, so the same line is built once and used
    // in both places.
    const QString status = QStringLiteral("read 4:20000000 len %1").arg(fam.status);
    // Construction must issue exactly these reads in this order: the two 280-byte areas, status,
    // the whole table, status again, the one loopback byte, then the edit record.
    const QStringList expected{
        QStringLiteral("read 5:80000000 len 280"),
        QStringLiteral("read 5:90000000 len 280"),
        status,
        QStringLiteral("read 4:00000000 len %1").arg(fam.table()),
        status,
        QStringLiteral("read 4:D0000000 len 1"),
        QStringLiteral("read 4:10000000 len %1").arg(fam.record),
    };
    QCOMPARE(f.constructionReads, expected);
    // No write may go out while the window is being built; any that did are listed in the failure
    // message.
    QVERIFY2(f.constructionTraffic.isEmpty(), qPrintable(f.constructionTraffic.join(QLatin1String(", "))));

    // The title splits the family identity at its first underscore. The part before it picks the
    // catalogue display name, and everything after it is shown as the firmware version.
    QCOMPARE(f.view->windowTitle(), QStringLiteral("%1 [Firmware Version:%2]")
                                        .arg(KLEM::deviceCatalogRow(KLEM::CompDeviceName(
                                                 QString::fromLatin1(fam.identity).section(QLatin1Char('_'), 0, 0)))
                                                 .displayName,
                                             QString::fromLatin1(fam.identity).section(QLatin1Char('_'), 1)));
    QCOMPARE(f.view->size(), fam.size);
    QCOMPARE(f.view->combox_preset->count(), fam.presets);
    QCOMPARE(f.view->combox_preset->itemText(0), QStringLiteral("1A"));
    QCOMPARE(f.view->combox_preset->itemText(1), QStringLiteral("1B"));
    QCOMPARE(f.view->combox_preset->itemText(fam.presets - 1), QString::fromLatin1(fam.lastCaption));
    QCOMPARE(f.view->m_presetNames.size(), fam.presets);

    // The controls show the edit buffer.
    const QByteArray edit = f.dev->editBuffer();
    QCOMPARE(f.view->knob_eff_lv->value(), volumeOf(edit));
    QCOMPARE(f.view->knob_eff_lv->m_caption, QStringLiteral("Vol"));
    QCOMPARE(blockKnob(*f.view, 3, 4)->value(), paramOf(edit, 3, 4));
    // The window keeps the table's trailer: the last ten bytes are the text PATCHEND followed by
    // two zero bytes.
    QCOMPARE(f.view->m_presetTable.right(10), QByteArray("PATCHEND\0\0", 10));
    // Only colour families have the colour button, and its background is built from edit bytes 92,
    // 93 and 94 as red, green and blue.
    QCOMPARE(bool(f.view->m_btnSetColor), fam.colour);
    if (fam.colour)
        QCOMPARE(f.view->m_btnSetColor->styleSheet(), QStringLiteral("background-color:rgb(%1,%2,%3);")
                                                          .arg(quint8(edit.at(92)))
                                                          .arg(quint8(edit.at(93)))
                                                          .arg(quint8(edit.at(94))));

    // The knob reports the volume the refresh gave it once more, after sending is back on.
    QVERIFY(QTest::qWaitFor([&] { return !f.traffic().isEmpty(); }, 5000));
    // The echo carries the edit buffer's first two bytes, the volume, as the only write once
    // construction is over.
    QCOMPARE(f.traffic().value(0), QStringLiteral("write 4:10000000 [%1]").arg(bytes(edit.left(2))));
}

void TstEffectChain::knobEdit_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("knob");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("expected");
    for (int i = 0; i < kCaptionFamilies; ++i) {
        // Block 0 knob 0 is parameter byte 20 = 0x14, and position 37 is written as 25 00.
        QTest::addRow("%s FX knob 0", kFamilies[i].tag) << i << 0 << 0 << 37 << QStringLiteral("write 4:10000014 [25 00]");
        // Block 3 knob 5 is byte 20 + 36 + 10 = 66 = 0x42, and position 100 is written as 64 00.
        QTest::addRow("%s DLY knob 5", kFamilies[i].tag) << i << 3 << 5 << 100 << QStringLiteral("write 4:10000042 [64 00]");
        // The Hcut knob is reversed: position 10 is the value 90.
        QTest::addRow("%s CAB Hcut", kFamilies[i].tag) << i << 5 << 2 << 10 << QStringLiteral("write 4:10000054 [5A 00]");
        // Block 5 knob 1 is byte 20 + 60 + 2 = 82 = 0x52, and the Lcut knob is not reversed, so
        // position 3 writes 03 00.
        QTest::addRow("%s CAB Lcut", kFamilies[i].tag) << i << 5 << 1 << 3 << QStringLiteral("write 4:10000052 [03 00]");
    }
}

void TstEffectChain::knobEdit()
{
    const ChainFamily &fam = fetchFamily();
    QFETCH(int, block);
    QFETCH(int, knob);
    QFETCH(int, position);
    QFETCH(QString, expected);
    ChainFixture f(fam);
    QVERIFY(f.settle());

    // Waits for the first write rather than a fixed delay, since the knob reports its value only
    // after it settles.
    turn(blockKnob(*f.view, block, knob), position);
    QVERIFY(QTest::qWaitFor([&] { return !f.traffic().isEmpty(); }, 5000));
    QCOMPARE(f.traffic(), QStringList{expected});
    // Mirrors the Hcut reversal: only block 5 knob 2 stores 100 - position. The window's copy and
    // the device's edit buffer must both hold the stored value, not the knob position.
    const int value = block == 5 && knob == 2 ? 100 - position : position;
    QCOMPARE(f.view->editParam(block, knob), value);
    QCOMPARE(paramOf(f.dev->editBuffer(), block, knob), value);
}

void TstEffectChain::liveEdit_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("expected");
    for (int i = 0; i < kCaptionFamilies; ++i) {
        // On/off bytes follow the six order bytes, so block 3's switch is byte 8 + 3 = 11 = 0x0B;
        // switching it off writes 00.
        QTest::addRow("%s on/off", kFamilies[i].tag) << i << int(OnOff) << QStringLiteral("write 4:1000000B [00]");
        // The new order is written as one six-byte run at byte 2, in the order the panel emitted.
        QTest::addRow("%s order", kFamilies[i].tag) << i << int(Permute)
                                      << QStringLiteral("write 4:10000002 [05 03 04 01 02 00]");
        QTest::addRow("%s volume", kFamilies[i].tag) << i << int(Volume) << QStringLiteral("write 4:10000000 [4D 00]");
        // Bypass is not part of the record: it goes to byte 2 of the status area at 0x20000000.
        QTest::addRow("%s bypass", kFamilies[i].tag) << i << int(Bypass) << QStringLiteral("write 4:20000002 [01]");
        // Loopback goes to the one-byte area at 0xD0000000 that construction reads.
        QTest::addRow("%s loopback", kFamilies[i].tag) << i << int(Loopback) << QStringLiteral("write 4:D0000000 [01]");
        if (kFamilies[i].colour)
            QTest::addRow("%s colour", kFamilies[i].tag) << i << int(Colour) << QStringLiteral("write 4:1000005C [01 02 03]");
    }
}

void TstEffectChain::liveEdit()
{
    const ChainFamily &fam = fetchFamily();
    QFETCH(int, edit);
    QFETCH(QString, expected);
    ChainFixture f(fam);
    QVERIFY(f.settle());
    EffectChainView &v = *f.view;

    switch (Edit(edit)) {
    case OnOff:
        emit v.m_paramAdjust->effOnOff(3, 0);
        break;
    case Permute:
        emit v.m_paramAdjust->effPermute({5, 3, 4, 1, 2, 0});
        break;
    case Volume:
        turn(v.knob_eff_lv, 77);
        break;
    case Bypass:
        // Bypass on must disable the parameter panel and the volume knob, and leave the switch
        // checked, before any traffic is checked.
        emit v.switch_bypass->toggled(true);
        QVERIFY(!v.m_paramAdjust->isEnabled());
        QVERIFY(!v.knob_eff_lv->isEnabled());
        QVERIFY(v.switch_bypass->isChecked());
        break;
    case Loopback:
        emit v.switch_loopback->toggled(true);
        break;
    case Colour:
        // The hook stands in for the colour dialog and runs synchronously inside the click, so the
        // two colour changes happen before the click returns.
        KLEM::setColorDialogHook([](ColorSelect &dialog) {
            // Every colour the pointer passes over is written.
            dialog.setCurrentColor(QColor(9, 9, 9));
            dialog.setCurrentColor(QColor(1, 2, 3));
        });
        v.m_btnSetColor->click();
        break;
    }
    // Every edit kind must end with its own write as the last line of traffic.
    QVERIFY(QTest::qWaitFor([&] { return !f.traffic().isEmpty(); }, 5000));
    QCOMPARE(f.traffic().last(), expected);
    if (Edit(edit) == Colour) {
        // Both colours the dialog passed through are written in order, but the button's background
        // shows only the final one.
        QCOMPARE(f.traffic(), (QStringList{QStringLiteral("write 4:1000005C [09 09 09]"), expected}));
        QCOMPARE(v.m_btnSetColor->styleSheet(), QStringLiteral("background-color:rgb(1,2,3)"));
    } else {
        // Apart from colour, each edit sends exactly one write: no echo from the refresh and no
        // extra volume report.
        QCOMPARE(f.traffic().size(), 1);
    }
}

void TstEffectChain::typeChangeRefreshes()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());

    // Changing block 2's type to 6 writes the type byte at 14 + 2 = 16 = 0x10.
    emit f.view->m_paramAdjust->effChildChange(2, 6);
    QCOMPARE(f.traffic(), QStringList{QStringLiteral("write 4:10000010 [06]")});
    const QString status = QStringLiteral("read 4:20000000 len %1").arg(fam.status);
    const QStringList reads = f.readRanges();
    // The type change then refreshes: the last three reads are status, loopback and the edit
    // record, in that order.
    QCOMPARE(reads.mid(reads.size() - 3), (QStringList{status, QStringLiteral("read 4:D0000000 len 1"),
                                                       QStringLiteral("read 4:10000000 len %1").arg(fam.record)}));
    // After the refresh, the panel shows block 2 with child index 6.
    QCOMPARE(f.view->m_paramAdjust->childIndexOf(2), 6);
}

void TstEffectChain::deviceStepRefreshesWithoutEcho()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());

    // A preset change on the device is found by the window's poll, not by anything the test sends.
    SimPanel::stepPreset(*f.dev, 5);
    const QByteArray record = f.dev->presetRecord(5);
    KnobComp *volume = f.view->knob_eff_lv;
    // Waits until the window is on preset 5, sending is re-enabled, and the volume knob's settle
    // timer has stopped, so any echo would already have been sent.
    QVERIFY(QTest::qWaitFor([&] {
        return f.view->m_presetIndex == 5 && f.view->m_sendEnable && !volume->m_settleTimer->isActive();
    }, 5000));
    // Nothing goes back but the volume knob's one settled report. It comes
    // 200 ms after the knob was set, sending is re-armed 100 ms after the last
    // refresh: on a slow machine ZU1's second refresh can outlast the gap and
    // the report is dropped.
    const QStringList echo{QStringLiteral("write 4:10000000 [%1]").arg(bytes(record.left(2)))};
    QVERIFY2(f.traffic() == echo || f.traffic().isEmpty(), qPrintable(f.traffic().join(QLatin1String(", "))));

    QCOMPARE(f.view->combox_preset->currentIndex(), 5);
    QCOMPARE(f.view->knob_eff_lv->value(), volumeOf(record));
    QCOMPARE(blockKnob(*f.view, 4, 3)->value(), paramOf(record, 4, 3));
    QCOMPARE(f.view->m_editPreset, record);
    // The refresh also copies the new edit record into the window's table at slot 5.
    QCOMPARE(f.view->m_presetTable.mid(5 * fam.record, fam.record), record);
    // ZU1's chooser runs a second refresh from inside the first; VornMini's stays silent.
    const int editReads = int(f.readRanges().count(QStringLiteral("read 4:10000000 len %1").arg(fam.record)));
    // The count of full edit-record reads tells the two chooser behaviours apart: 1 where the
    // chooser is blocked during the refresh, 2 where its change runs a second refresh.
    QCOMPARE(editReads, fam.chooserBlocked ? 1 : 2);
}

void TstEffectChain::chooserSelects()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());

    f.view->combox_preset->setCurrentIndex(7);
    // A chooser change writes a single 00 byte to 0xE0000000 plus the index, here 7.
    QCOMPARE(f.traffic().value(0), QStringLiteral("write 4:E0000007 [00]"));
    QCOMPARE(f.dev->currentPreset(), 7);
    QCOMPARE(f.view->m_presetIndex, 7);
    QCOMPARE(f.view->m_editPreset, f.dev->presetRecord(7));
}

void TstEffectChain::bypassFollowsDevice()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());

    // Bypass toggled on the device panel is reported by the poll; the window must follow it both
    // ways without writing anything back.
    SimPanel::toggleBypass(*f.dev);
    QVERIFY(QTest::qWaitFor([&] { return f.view->switch_bypass->isChecked(); }, 5000));
    QVERIFY(!f.view->m_paramAdjust->isEnabled());
    SimPanel::toggleBypass(*f.dev);
    QVERIFY(QTest::qWaitFor([&] { return !f.view->switch_bypass->isChecked(); }, 5000));
    QVERIFY(f.view->m_paramAdjust->isEnabled());
    QVERIFY(f.traffic().isEmpty());
}

void TstEffectChain::saveToSlot()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());
    // Makes an unsaved edit first, so the saved record must carry it.
    turn(blockKnob(*f.view, 1, 0), 66);
    QVERIFY(QTest::qWaitFor([&] { return !f.traffic().isEmpty(); }, 5000));
    // Drops the edit's write from the log so only the save's traffic is compared.
    f.dev->clearLog();
    const QByteArray edited = f.view->m_editPreset;

    button(*f.view, "btn_savePresetTo")->click();
    // The save dialog opens on target slot 0 and shows the current preset's caption.
    QCOMPARE(f.view->m_saveToDialog->m_targetBox->currentIndex(), 0);
    QCOMPARE(f.view->m_saveToDialog->m_current->text(), QStringLiteral("1A"));
    emit f.view->m_saveToDialog->saveIndex(3);

    // A save is three steps in this order: write the record at slot 3's byte offset, commit at
    // 0xF0000000, then select slot 3 at 0xE0000003.
    QCOMPARE(f.traffic(), (QStringList{QStringLiteral("write 4:%1 len %2").arg(hex8(quint32(3 * fam.record))).arg(fam.record),
                                       QStringLiteral("commit 4:F0000000"), QStringLiteral("write 4:E0000003 [00]")}));
    // The committed slot holds the edited record, not the one the device had stored.
    QCOMPARE(f.dev->committedPresetTable().mid(3 * fam.record, fam.record), edited);
    QCOMPARE(f.dev->currentPreset(), 3);
    QCOMPARE(f.view->m_presetIndex, 3);
    QCOMPARE(f.toastKind(), 1);
    QCOMPARE(f.toastText(), QStringLiteral("Save presets successfully!"));
}

void TstEffectChain::saveWriteFails()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());
    const QByteArray table = f.view->m_presetTable;
    const QByteArray committed = f.dev->committedPresetTable();

    // Every write is refused, so the save stops after its first write, with no commit and no
    // select.
    f.dev->addFault(SimFault::nak(), SimMatch::writes());
    emit f.view->m_saveToDialog->saveIndex(4);

    QCOMPARE(f.traffic(), QStringList{QStringLiteral("write 4:%1 len %2").arg(hex8(quint32(4 * fam.record))).arg(fam.record)});
    QCOMPARE(f.toastKind(), 2);
    QCOMPARE(f.toastText(), QStringLiteral("Save presets fail!"));
    QCOMPARE(f.view->m_presetTable, table);
    // The window stays on preset 0 and its table is unchanged, as is the device's committed table.
    QCOMPARE(f.view->m_presetIndex, 0);
    QCOMPARE(f.dev->committedPresetTable(), committed);
}

// The records arrive but the commit does not: nothing stored, no select, the red toast.
void TstEffectChain::jobCommitFails()
{
    const ChainFamily &fam = fetchFamily();
    QFETCH(int, job);
    ChainFixture f(fam);
    QVERIFY(f.settle());
    // Moves to slot 2 first, so the jobs work away from slot 0; runJob relies on this.
    f.view->combox_preset->setCurrentIndex(2);
    QVERIFY(f.settle());
    const QByteArray committed = f.dev->committedPresetTable();

    // Only the commit is refused, so the records themselves are written to the working table.
    f.dev->addFault(SimFault::nak(), SimMatch::commits());
    runJob(f, Job(job));

    // Exactly one commit is tried and no select follows it; the device stays on slot 2.
    QCOMPARE(f.dev->commits().size(), 1);
    QVERIFY(f.dev->selects().isEmpty());
    QCOMPARE(f.dev->committedPresetTable(), committed);
    QCOMPARE(f.dev->currentPreset(), 2);
    QCOMPARE(f.toastKind(), 2);
    QCOMPARE(f.toastText(), failText(Job(job)));
}

// Stored, but the device did not take the select: the red toast, and the
// device stays on the preset it played.
void TstEffectChain::jobSelectFails()
{
    const ChainFamily &fam = fetchFamily();
    QFETCH(int, job);
    ChainFixture f(fam);
    QVERIFY(f.settle());
    f.view->combox_preset->setCurrentIndex(2);
    QVERIFY(f.settle());

    // Refuses only the select, matched by request kind, so the records and the commit succeed.
    f.dev->addFault(SimFault::nak(), SimMatch{[](const SimRequest &r) { return r.isSelect(); }});
    const QByteArray expected = runJob(f, Job(job));

    QCOMPARE(f.dev->commits().size(), 1);
    QCOMPARE(f.dev->selects().size(), 1);
    // The commit succeeded, so the committed table is exactly what runJob predicted, while the
    // device keeps playing slot 2.
    QCOMPARE(f.dev->committedPresetTable(), expected);
    QCOMPARE(f.dev->currentPreset(), 2);
    QCOMPARE(f.toastKind(), 2);
    QCOMPARE(f.toastText(), failText(Job(job)));
}

void TstEffectChain::jobsPassTheSendGate_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<bool>("swap");
    for (int i = 0; i < kAllFamilies; ++i) {
        QTest::addRow("%s save", kFamilies[i].tag) << i << false;
        QTest::addRow("%s swap", kFamilies[i].tag) << i << true;
    }
}

void TstEffectChain::jobsPassTheSendGate()
{
    const ChainFamily &fam = fetchFamily();
    QFETCH(bool, swap);
    ChainFixture f(fam);
    QVERIFY(f.settle());
    // OK pressed just after a poll's refresh, before sending is re-armed: the
    // records must not be dropped while the commit goes out.
    f.view->m_sendEnable = false;
    if (swap)
        emit f.view->m_swapDialog->swapIndex(1, 2);
    else
        emit f.view->m_saveToDialog->saveIndex(1);

    const QStringList traffic = f.traffic();
    QVERIFY2(traffic.size() >= 3, qPrintable(traffic.join(QLatin1String(", "))));
    // A swap writes the whole table from byte 0; a save to slot 1 writes one record at byte offset
    // fam.record.
    QVERIFY(traffic.first().startsWith(QStringLiteral("write 4:%1 len").arg(hex8(quint32(swap ? 0 : fam.record)))));
    QCOMPARE(f.dev->commits().size(), 1);
    // After the commit, the working and committed tables agree, so nothing is left half-stored.
    QCOMPARE(f.dev->committedPresetTable(), f.dev->presetTable());
    QCOMPARE(f.toastText(), QStringLiteral("Save presets successfully!"));
}

void TstEffectChain::swap_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("after");
    for (int i = 0; i < kAllFamilies; ++i) {
        // Swapping the current slot 0 with 4 moves the player to 4, where its record now is.
        QTest::addRow("%s current with another", kFamilies[i].tag) << i << 0 << 4 << 4;
        // The same holds with the current slot given second: the player ends on 6.
        QTest::addRow("%s another with current", kFamilies[i].tag) << i << 6 << 0 << 6;
        // A swap not involving slot 0 leaves the player on 0.
        QTest::addRow("%s two others", kFamilies[i].tag) << i << 2 << 5 << 0;
    }
}

void TstEffectChain::swap()
{
    const ChainFamily &fam = fetchFamily();
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, after);
    ChainFixture f(fam);
    QVERIFY(f.settle());
    // An unsaved edit of the current preset travels with it, and only with it.
    turn(blockKnob(*f.view, 2, 1), 88);
    QVERIFY(QTest::qWaitFor([&] { return !f.traffic().isEmpty(); }, 5000));
    f.dev->clearLog();
    const QByteArray edited = f.view->m_editPreset;
    const QByteArray stored = f.dev->presetTable();
    const int r = fam.record;
    // Returns slot n of table t as one record.
    auto rec = [&](const QByteArray &t, int n) { return t.mid(n * r, r); };

    f.view->findChild<QPushButton *>(QStringLiteral("btn_swapPreset"))->click();
    // Both swap choosers open on slot 0.
    QCOMPARE(f.view->m_swapDialog->m_firstBox->currentIndex(), 0);
    QCOMPARE(f.view->m_swapDialog->m_secondBox->currentIndex(), 0);
    emit f.view->m_swapDialog->swapIndex(a, b);

    const auto writes = f.writeRanges();
    // A swap sends exactly two write ranges: one run of all records from byte 0, then the select
    // at 0xE0000000 plus the preset the player should end on.
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes.at(0).first, 0u);
    QCOMPARE(writes.at(0).second.size(), fam.presets * r); // never the trailer
    QCOMPARE(writes.at(1).first, 0xE0000000u + quint32(after));
    // The commit goes to area 4 exactly once.
    QCOMPARE(f.dev->commits(4).size(), 1);

    QByteArray expected = stored;
    QByteArray ra = rec(stored, a), rb = rec(stored, b);
    // Slot 0's side of the swap takes the window's edited copy instead of the stored record,
    // whichever argument names it.
    if (a == 0)
        ra = edited;
    if (b == 0)
        rb = edited;
    expected.replace(a * r, r, rb);
    expected.replace(b * r, r, ra);
    QCOMPARE(f.dev->committedPresetTable(), expected);
    QCOMPARE(f.dev->currentPreset(), after);
    QCOMPARE(f.view->m_presetIndex, after);
    QCOMPARE(f.toastKind(), 1);
    QCOMPARE(f.toastText(), QStringLiteral("Save presets successfully!"));
}

void TstEffectChain::swapAfterDeviceSave()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());
    // Saved on the device: the window's copy of the table does not know it.
    SimPanel::setEditBytes(*f.dev, 20, QByteArray(12, char(0x2A)));
    SimPanel::saveOnDevice(*f.dev);
    const QByteArray deviceSaved = f.dev->presetRecord(0);
    QVERIFY(f.view->m_presetTable.left(fam.record) != deviceSaved);

    emit f.view->m_swapDialog->swapIndex(2, 5);

    // The swap works from the table as the device holds it, so slot 0 keeps the device-side save
    // even though slots 2 and 5 were the ones swapped.
    const QByteArray table = f.dev->committedPresetTable();
    QCOMPARE(table.left(fam.record), deviceSaved);
    QCOMPARE(f.dev->currentPreset(), 0);
}

void TstEffectChain::swapPacketFails_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("packet");
    QTest::addColumn<bool>("putBackFails");
    for (int i = 0; i < kAllFamilies; ++i) {
        // Rounds the records' size up to whole 1024-byte packets, for example 10000 bytes gives
        // (10000 + 1023) / 1024 = 10 packets.
        const int packets = (kFamilies[i].presets * kFamilies[i].record + 1023) / 1024;
        QTest::addRow("%s first packet", kFamilies[i].tag) << i << 1 << false;
        QTest::addRow("%s last packet", kFamilies[i].tag) << i << packets << false;
        QTest::addRow("%s last packet, put-back fails", kFamilies[i].tag) << i << packets << true;
    }
}

void TstEffectChain::swapPacketFails()
{
    const ChainFamily &fam = fetchFamily();
    QFETCH(int, packet);
    QFETCH(bool, putBackFails);
    ChainFixture f(fam);
    QVERIFY(f.settle());
    const QByteArray committed = f.dev->committedPresetTable();
    const QByteArray table = f.dev->presetTable();
    const int r = fam.record;
    // Computed the same way as in the data rows, so the last-packet rows fail the swap's final
    // packet.
    const int packets = (fam.presets * r + 1023) / 1024;

    // The packets before the failing one reach the working table; the first
    // packet of the put-back fails too when asked.
    f.dev->addFault(SimFault::nak(), SimMatch::writes(), packet, putBackFails ? 2 : 1);
    emit f.view->m_swapDialog->swapIndex(0, 3);

    // A failed packet stops the job before the commit and the select.
    QVERIFY(f.dev->commits().isEmpty());
    QVERIFY(f.dev->selects().isEmpty());
    // The swap's packets, then the table as read before it, written back.
    QCOMPARE(f.dev->writes().size(), packet + (putBackFails ? 1 : packets));
    if (!putBackFails)
        QCOMPARE(f.dev->presetTable(), table);
    QCOMPARE(f.dev->committedPresetTable(), committed);
    QCOMPARE(f.view->m_presetTable, table);
    QCOMPARE(f.view->m_presetIndex, 0);
    QCOMPARE(f.toastKind(), 2);
    QCOMPARE(f.toastText(), QStringLiteral("Save presets fail!"));

    // The next save must not store a half-written table.
    f.dev->clearLog();
    // A later save still writes, commits and selects normally. The committed table is the pre-swap
    // table with slot 5 replaced, so none of the failed swap's packets reach it.
    emit f.view->m_saveToDialog->saveIndex(5);
    QCOMPARE(f.toastText(), QStringLiteral("Save presets successfully!"));
    QByteArray expected = table;
    expected.replace(5 * r, r, f.view->m_editPreset);
    QCOMPARE(f.dev->committedPresetTable(), expected);
    QCOMPARE(f.dev->commits().size(), 1);
    QCOMPARE(f.dev->currentPreset(), 5);
}

void TstEffectChain::swapTableReadFails()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());

    // Gives no answer to the read of area 4 at address 0, the table read that the swap starts
    // with.
    f.dev->addFault(SimFault::silence(), SimMatch::at(4, 0));
    emit f.view->m_swapDialog->swapIndex(1, 2);

    // Without the table the swap sends nothing at all and shows the save failure.
    QVERIFY(f.traffic().isEmpty());
    QCOMPARE(f.toastKind(), 2);
    QCOMPARE(f.toastText(), QStringLiteral("Save presets fail!"));
}

void TstEffectChain::importOne()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());
    f.view->combox_preset->setCurrentIndex(2);
    QVERIFY(f.settle());
    const QByteArray file = foreignRecord(fam.record, 3);
    f.openPath = f.writeFile(QStringLiteral("one.bin"), file);

    button(*f.view, "btn_importCurrentPreset")->click();

    // The open dialog is offered only this family's one-preset import filter.
    QCOMPARE(f.filters, QStringList{QString::fromLatin1(fam.oneImport)});
    // Import-one follows the save pattern: write the file at the current slot's offset, commit,
    // then select that slot, here 2.
    QCOMPARE(f.traffic(), (QStringList{QStringLiteral("write 4:%1 len %2").arg(hex8(quint32(2 * fam.record))).arg(fam.record),
                                       QStringLiteral("commit 4:F0000000"), QStringLiteral("write 4:E0000002 [00]")}));
    QCOMPARE(f.dev->committedPresetTable().mid(2 * fam.record, fam.record), file);
    // The select makes the device load the imported record as its edit buffer, and the window's
    // edit copy matches it.
    QCOMPARE(f.dev->editBuffer(), file);
    QCOMPARE(f.view->m_editPreset, file);
    QCOMPARE(f.toastText(), QStringLiteral("Import successfully!"));
}

void TstEffectChain::importAll()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());
    QByteArray file;
    for (int n = 0; n < fam.presets; ++n)
        file.append(foreignRecord(fam.record, n));
    file.append(QByteArray("OTHEREND\x01\x02", 10));
    f.openPath = f.writeFile(QStringLiteral("all.bin"), file);

    button(*f.view, "btn_importAllPresets")->click();

    // The open dialog is offered only this family's all-presets import filter.
    QCOMPARE(f.filters, QStringList{QString::fromLatin1(fam.allImport)});
    const auto writes = f.writeRanges();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes.at(0).first, 0u);
    // The file is written unchanged as one range from byte 0, including its ten-byte trailer in
    // place of the device's own.
    QCOMPARE(writes.at(0).second, file); // the trailer too
    QCOMPARE(writes.at(1).first, 0xE0000000u);
    QCOMPARE(f.dev->commits(4).size(), 1);
    QCOMPARE(f.dev->committedPresetTable(), file);
    // The player ends on slot 0, whose edit copy is the file's first record.
    QCOMPARE(f.view->m_editPreset, file.left(fam.record));
    QCOMPARE(f.toastText(), QStringLiteral("Import successfully!"));
}

void TstEffectChain::importWriteFails_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<bool>("all");
    for (int i = 0; i < kAllFamilies; ++i) {
        QTest::addRow("%s one", kFamilies[i].tag) << i << false;
        QTest::addRow("%s all", kFamilies[i].tag) << i << true;
    }
}

void TstEffectChain::importWriteFails()
{
    const ChainFamily &fam = fetchFamily();
    QFETCH(bool, all);
    ChainFixture f(fam);
    QVERIFY(f.settle());
    const QByteArray table = f.view->m_presetTable;
    const QByteArray edit = f.view->m_editPreset;
    const QByteArray committed = f.dev->committedPresetTable();
    // Import-all is given a full-table-sized file of 7 bytes and import-one a single foreign
    // record; every write is refused in both cases.
    f.openPath = f.writeFile(QStringLiteral("file.bin"), all ? QByteArray(fam.table(), char(7)) : foreignRecord(fam.record, 1));

    f.dev->addFault(SimFault::nak(), SimMatch::writes());
    button(*f.view, all ? "btn_importAllPresets" : "btn_importCurrentPreset")->click();

    // A refused write stops the import before the commit and the select, and leaves the window's
    // table and edit copy as they were.
    QVERIFY(f.dev->commits().isEmpty());
    QVERIFY(f.dev->selects().isEmpty());
    QCOMPARE(f.dev->committedPresetTable(), committed);
    QCOMPARE(f.view->m_presetTable, table);
    QCOMPARE(f.view->m_editPreset, edit);
    QCOMPARE(f.toastKind(), 2);
    QCOMPARE(f.toastText(), QStringLiteral("Import failure!"));
}

void TstEffectChain::exportOneTakesClickSnapshot()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());
    // Records the edit copy at the moment of the click, before the dialog callback changes the
    // preset.
    const QByteArray atClick = f.view->m_editPreset;
    f.savePath = f.dir.filePath(QStringLiteral("one.out"));
    // While the file dialog is open the player steps presets and the poll refreshes.
    f.onSaveDialog = [&] {
        SimPanel::stepPreset(*f.dev, 4);
        QVERIFY(QTest::qWaitFor([&] { return f.view->m_presetIndex == 4; }, 5000));
    };

    button(*f.view, "btn_exportCurrentPreset")->click();

    QCOMPARE(f.view->m_presetIndex, 4);
    QCOMPARE(f.filters, QStringList{QString::fromLatin1(fam.oneExport)});
    // The file holds the preset as it was at the click, even though the window has since moved to
    // preset 4.
    QCOMPARE(f.readFile(f.savePath), atClick);
}

void TstEffectChain::exportAll()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());
    // A save made on the device after the window read its table.
    SimPanel::stepPreset(*f.dev, 1);
    QVERIFY(QTest::qWaitFor([&] { return f.view->m_presetIndex == 1; }, 5000));
    QByteArray reversed;
    // Builds an order of fam.blocks indices in reverse, which the device saves into slot 1's order
    // bytes at byte 2.
    for (int b = fam.blocks - 1; b >= 0; --b)
        reversed.append(char(b));
    SimPanel::setEditBytes(*f.dev, 2, reversed);
    SimPanel::saveOnDevice(*f.dev);
    // Unsaved, on the device: the first knobs, after the order, on/off and type bytes.
    SimPanel::setEditBytes(*f.dev, (2 + 3 * fam.blocks + 1) & ~1, QByteArray(4, char(0x11)));
    f.savePath = f.dir.filePath(QStringLiteral("all.out"));

    button(*f.view, "btn_exportAllPresets")->click();

    // The export must take the device's current table, not the window's earlier copy, with the
    // current slot 1 replaced by the live edit buffer.
    QByteArray expected = f.dev->presetTable();
    expected.replace(fam.record, fam.record, f.dev->editBuffer());
    QCOMPARE(f.filters, QStringList{QString::fromLatin1(fam.allExport)});
    QCOMPARE(f.readFile(f.savePath), expected);
    QCOMPARE(f.toastText(), QStringLiteral("Export successfully!"));
}

void TstEffectChain::exportAllReadFails()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());
    f.savePath = f.dir.filePath(QStringLiteral("all.out"));

    // Gives no answer to the table read, so the export must fail before any save dialog is shown.
    f.dev->addFault(SimFault::silence(), SimMatch::at(4, 0));
    button(*f.view, "btn_exportAllPresets")->click();

    QVERIFY(f.filters.isEmpty());
    // No file is created and the red toast is shown.
    QVERIFY(!QFile::exists(f.savePath));
    QCOMPARE(f.toastKind(), 2);
}

// A swap failed half-way and its put-back too: the device holds a half-written
// table, and the file must hold the one it will hold once put back.
void TstEffectChain::exportAllWhilePutBackWaits()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());
    const QByteArray table = f.dev->presetTable();
    // Refuses the swap's second packet and the put-back's first, so the device is left holding a
    // mix of old and swapped records.
    f.dev->addFault(SimFault::nak(), SimMatch::writes(), 2, 2);
    emit f.view->m_swapDialog->swapIndex(0, 3);
    QCOMPARE(f.toastText(), QStringLiteral("Save presets fail!"));
    QVERIFY(f.dev->presetTable() != table);

    f.savePath = f.dir.filePath(QStringLiteral("all.out"));
    button(*f.view, "btn_exportAllPresets")->click();

    // The file holds the table as it was read before the swap, not the half-written one now on the
    // device.
    QCOMPARE(f.readFile(f.savePath), table);
    QCOMPARE(f.toastText(), QStringLiteral("Export successfully!"));
}

void TstEffectChain::currentPresetOutOfRange_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("reported");
    for (int i = 0; i < kAllFamilies; ++i) {
        // Reports one past the last preset, then 255, as the device's current preset; the window
        // must ignore both.
        QTest::addRow("%s count", kFamilies[i].tag) << i << kFamilies[i].presets;
        QTest::addRow("%s 255", kFamilies[i].tag) << i << 255;
    }
}

void TstEffectChain::currentPresetOutOfRange()
{
    const ChainFamily &fam = fetchFamily();
    QFETCH(int, reported);
    ChainFixture f(fam);
    QVERIFY(f.settle());
    const QByteArray table = f.view->m_presetTable;

    // Writes the reported value straight into the device's global status bytes at the family's
    // current-preset offset.
    SimPanel::setGlobalBytes(*f.dev, fam.currentAt, QByteArray(1, char(reported)));
    // Two polls see it.
    QVERIFY(QTest::qWaitFor([&] { return f.dev->reads(4).size() >= 2; }, 5000));
    QCOMPARE(f.view->m_presetIndex, 0);
    QCOMPARE(f.view->combox_preset->currentIndex(), 0);

    // A refresh that reads it (here after a type change) keeps the preset and the table.
    emit f.view->m_paramAdjust->effChildChange(0, 1);
    QCOMPARE(f.view->m_presetIndex, 0);
    QCOMPARE(f.view->combox_preset->currentIndex(), 0);
    QCOMPARE(f.view->m_presetTable, table);
    // The type of block 0 follows the order and on/off bytes.
    QCOMPARE(f.traffic(), QStringList{QStringLiteral("write 4:%1 [01]").arg(hex8(0x10000002u + 2 * fam.blocks))});
}

void TstEffectChain::refreshWithFailedEditRead()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());
    const QByteArray stored3 = f.view->m_presetTable.mid(3 * fam.record, fam.record);

    // Silences every read of the edit record from the first match on, so the refresh after the
    // preset step gets no edit data.
    f.dev->addFault(SimFault::silence(), SimMatch::at(4, 0x10000000), 1, -1);
    SimPanel::stepPreset(*f.dev, 3);
    // Allows up to a minute, since each unanswered edit read must time out before the window
    // finishes moving to preset 3 and re-enables sending.
    QVERIFY(QTest::qWaitFor([&] { return f.view->m_presetIndex == 3 && f.view->m_sendEnable; }, 60000));

    // The edit copy of preset 0 must not land in slot 3.
    QCOMPARE(f.view->m_presetTable.mid(3 * fam.record, fam.record), stored3);
    // Lifts the faults so that nothing later in this test function meets the silenced reads.
    f.dev->clearFaults();
}

void TstEffectChain::badSelectAndPermuteIgnored()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());
    const QByteArray edit = f.view->m_editPreset;

    // Both indices lie outside 0 to presets - 1, so neither may select anything.
    f.view->onPresetSelect(-1);
    f.view->onPresetSelect(fam.presets);
    // Orders of five and seven entries differ from the six the window accepts in liveEdit, so
    // neither may be written.
    emit f.view->m_paramAdjust->effPermute({0, 1, 2, 3, 4});
    emit f.view->m_paramAdjust->effPermute({0, 1, 2, 3, 4, 5, 6});

    QVERIFY(f.traffic().isEmpty());
    QCOMPARE(f.view->m_presetIndex, 0);
    QCOMPARE(f.view->m_editPreset, edit);
}

void TstEffectChain::restoresAsk()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());
    // Makes the fixture decline every question, so neither restore may send anything.
    f.answer = false;

    button(*f.view, "m_btnResetIr")->click();
    // Families with code 6 offer the preset reset button; the others offer the factory reset. Both
    // must ask the same factory question.
    button(*f.view, fam.code == 6 ? "m_btnResetPreset" : "m_btnResetFactory")->click();

    // The first question is this family's own wording for the amp/IR restore; the second is the
    // shared factory-presets question.
    QCOMPARE(f.questions, (QStringList{QString::fromLatin1(fam.ampIrQuestion),
                                       QStringLiteral("Restore all factory Presets?")}));
    QVERIFY(f.traffic().isEmpty());
}

void TstEffectChain::reconnectReloads()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());
    // Saves a change on the device first, so a reload that skipped the device would leave the
    // window's copies stale.
    SimPanel::setEditBytes(*f.dev, 20, QByteArray(2, char(0x33)));
    SimPanel::saveOnDevice(*f.dev);

    // Marks the window as connected and calls the state handler directly, as a reconnect would,
    // then expects both the table and the edit record to be read back.
    f.view->m_connected = true;
    f.view->ConnectStateChange();

    QCOMPARE(f.view->m_presetTable, f.dev->presetTable());
    QCOMPARE(f.view->m_editPreset, f.dev->editBuffer());
}

QTEST_MAIN(TstEffectChain)
#include "tst_effectchain.moc"
