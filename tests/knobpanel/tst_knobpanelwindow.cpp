// The two knob-panel windows as built: form, preset names, knob captions and
// ranges, the loopback switch by firmware, and the per-family files and
// question. Nothing is written to the device while a window opens. The
// exported preset file and the two factory restores as the device sees them;
// the factory images are the small ones of testbins.qrc.

#include "knobpanelfixture.h"

#include "support/simpanel.h"

#include <QFile>
#include <QTabWidget>

using namespace KnobPanelTest;

// Each X_data slot fills the rows that test X fetches.
class TstKnobPanelWindow : public QObject
{
    Q_OBJECT
private slots:
    void opensReadsAndWritesNothing_data();
    void opensReadsAndWritesNothing();
    void knobsInRecordOrder_data();
    void knobsInRecordOrder();
    void loopbackByFirmware_data();
    void loopbackByFirmware();
    void familyFiltersAndQuestion_data();
    void familyFiltersAndQuestion();
    void exportCurrentPreset_data();
    void exportCurrentPreset();
    void factoryPresetRestore_data();
    void factoryPresetRestore();
    void factoryAmpIrRestore_data();
    void factoryAmpIrRestore();
};

namespace {

QByteArray resourceImage(const QString &tag)
{
    // Loads :/Resources/bin/<tag>.bin and returns an empty array when the resource cannot be
    // opened; the size checks in the tests then fail.
    QFile f(QStringLiteral(":/Resources/bin/%1.bin").arg(tag));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString selectOp(int n)
{
    // Log text of a select write for slot n with data byte 00, with the address in upper-case hex.
    return QStringLiteral("write 4:%1 [00]").arg(QString::number(kSelect + quint32(n), 16).toUpper());
}

// What reached the device besides the poll's reads.
QStringList writeOps(const SimDevice &dev)
{
    // Only reads are skipped, so writes, commits and erases all appear in request order.
    QStringList out;
    for (const SimRequest &r : dev.requests())
        if (!r.isRead())
            out << r.toString();
    return out;
}

} // namespace

void TstKnobPanelWindow::opensReadsAndWritesNothing_data()
{
    addFamilyRows();
}

void TstKnobPanelWindow::opensReadsAndWritesNothing()
{
    QFETCH(int, family);
    KnobPanelFixture f(family);
    QVERIFY(f.opened);
    // The window size depends on the family: 1314×617 for family 0 and 1307×638 for family 1.
    QCOMPARE(f.view->size(), family == 0 ? QSize(1314, 617) : QSize(1307, 638));
    QCOMPARE(f.view->windowTitle(),
             QStringLiteral("%1 [Firmware Version:43]").arg(family == 0 ? "VORN-G" : "VORN-B"));

    auto *combo = f.find<QComboBox>(QStringLiteral("combox_preset"));
    QStringList expected;
    // 36 names, banks 1 to 9 times letters A to D, in index order; for example, index 5 is "2B".
    for (int bank = 1; bank <= 9; ++bank)
        for (const char *letter : {"A", "B", "C", "D"})
            expected << QString::number(bank) + QLatin1String(letter);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    QCOMPARE(shown, expected);
    QCOMPARE(f.find<QTabWidget>(QStringLiteral("tabWidget"))->currentIndex(), 0);

    // Status, table, edit buffer and loopback were read in one go.
    const QStringList ops = f.dev->operations();
    QCOMPARE(ops.mid(0, 4), (QStringList{"read 4:20000000 len 4", "read 4:00000000 len 758",
                                         "read 4:10000000 len 21", "read 4:D0000000 len 1"}));
    // The window's table member must equal the device's 758-byte table byte for byte.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&f.view->m_presetTable), 758), f.dev->presetTable());

    // Neither while opening nor in the first polls does anything go out.
    QVERIFY(f.waitPolls(2));
    QCOMPARE(f.dev->writes().size(), 0);
    QCOMPARE(f.dev->commits().size(), 0);
}

void TstKnobPanelWindow::knobsInRecordOrder_data()
{
    // `nineValued` lists the knobs whose range is 0 to 8. `shownAsIs` lists the knobs with display
    // offset 0; all other knobs get offset 1.
    QTest::addColumn<int>("family");
    QTest::addColumn<QStringList>("widgets");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("nineValued");
    QTest::addColumn<QList<int>>("shownAsIs");
    QTest::newRow("ZO10") << 0
                          << QStringList{"knob_noiseGate", "knob_ampType", "knob_gain", "knob_treble", "knob_middle",
                                         "knob_bass", "knob_volum", "knob_modLevel", "knob_modSpeed", "knob_dlyMix",
                                         "knob_dlyTime", "knob_rvbDecay", "knob_rvbMix", "knob_irCab"}
                          << QStringList{"NOISE\nGATE", "AMP\nTYPE", "GAIN", "TREBLE", "MIDDLE", "BASS", "VOLUME",
                                         "MOD\nFX", "MOD\nSPEED", "DLY\nMIX", "DLY\nTIME", "RVB\nDECAY", "RVB\nMIX",
                                         "IR\nCAB"}
                          << QList<int>{1, 13} << QList<int>{0, 6, 13};
    QTest::newRow("VornB") << 1
                           << QStringList{"knob_noiseGate", "knob_attack", "knob_sustain", "knob_ampType", "knob_gain",
                                          "knob_treble", "knob_middle", "knob_bass", "knob_volum", "knob_modFX2",
                                          "knob_modFX1", "knob_spaceMix", "knob_spaceTime", "knob_irCab"}
                           << QStringList{"NOISE\nGATE", "ATTACK", "SUSTAIN", "TYPE", "GAIN", "TREBLE", "MIDDLE",
                                          "BASS", "VOLUME", "MOD\nFX2", "MOD\nFX1", "SPACE\nMIX", "SPACE\nTIME",
                                          "IR\nCAB"}
                           << QList<int>{3, 13} << QList<int>{0, 8, 13};
}

void TstKnobPanelWindow::knobsInRecordOrder()
{
    QFETCH(int, family);
    QFETCH(QStringList, widgets);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, nineValued);
    QFETCH(QList<int>, shownAsIs);
    KnobPanelFixture f(family);
    const QByteArray edit = f.dev->editBuffer();
    // There are 14 knobs, one for each record byte from 4 to 17.
    QCOMPARE(f.view->m_knobList.size(), 14);
    for (int k = 0; k < 14; ++k) {
        BaseKnob *knob = f.view->m_knobList[k];
        QCOMPARE(knob->objectName(), widgets[k]);
        QCOMPARE(knob->m_caption, captions[k]);
        QCOMPARE(knob->minimum(), 0);
        QCOMPARE(knob->maximum(), nineValued.contains(k) ? 8 : 127);
        QCOMPARE(int(knob->m_offset), shownAsIs.contains(k) ? 0 : 1);
        // Knob k shows edit-buffer byte 4 + k, read as unsigned; for example, knob 13 shows byte
        // 17.
        QCOMPARE(knob->value(), int(quint8(edit[4 + k])));
    }
}

void TstKnobPanelWindow::loopbackByFirmware_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("firmware");
    QTest::newRow("ZO10 42") << 0 << 42;
    QTest::newRow("ZO10 43") << 0 << 43;
    QTest::newRow("VornB 42") << 1 << 42;
    QTest::newRow("VornB 43") << 1 << 43;
}

void TstKnobPanelWindow::loopbackByFirmware()
{
    QFETCH(int, family);
    QFETCH(int, firmware);
    // The device's loopback byte is set to 1 before the window opens.
    KnobPanelFixture f(family, firmware, [](SimDevice &d) { d.setMemory(4, kLoopback, QByteArray(1, '\x01')); });
    auto *sw = f.find<SwitchButton>(QStringLiteral("switch_loopback"));
    // The switch is shown and checked only from firmware 43. On 42 it stays unchecked even though
    // the device holds 1, since the byte is never read.
    QCOMPARE(sw->isVisible(), firmware >= 43);
    // The "lkbk" widget is visible on both firmwares.
    QVERIFY(f.find<QWidget>(QStringLiteral("lkbk"))->isVisible());
    QCOMPARE(sw->isChecked(), firmware >= 43);
    // The loopback address is read only on firmware 43 or later.
    QCOMPARE(f.readsAt(kLoopback).isEmpty(), firmware < 43);

    // A refresh on the old firmware still leaves the byte alone.
    f.view->PresetChange();
    QCOMPARE(f.readsAt(kLoopback).isEmpty(), firmware < 43);
}

void TstKnobPanelWindow::familyFiltersAndQuestion_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("resetButton");
    QTest::addColumn<QString>("question");
    // The filters are listed in click order: export current, import current, export all, import
    // all. The imports also offer the cpreset, acpreset or apreset variant.
    QTest::newRow("ZO10") << 0
                          << QStringList{"vng(*.vng)", "vng(*.vng);;cpreset(*.cpreset)", "avng(*.avng)",
                                         "avng(*.avng);;acpreset(*.acpreset)"}
                          << "m_btnResetIr" << "Are you sure you want to Restore all factory IR And Amp?";
    QTest::newRow("VornB") << 1
                           << QStringList{"vnb(*.vnb)", "vnb(*.vnb);;cpreset(*.cpreset)", "avnb(*.avnb)",
                                          "avnb(*.avnb);;apreset(*.apreset)"}
                           << "m_btnResetIrAndAmp" << "Are you sure you want to Restore all factory Amp and IR?";
}

void TstKnobPanelWindow::familyFiltersAndQuestion()
{
    QFETCH(int, family);
    QFETCH(QStringList, filters);
    QFETCH(QString, resetButton);
    QFETCH(QString, question);
    KnobPanelFixture f(family);
    for (const char *name : {"btn_exportCurrentPreset", "btn_importCurrentPreset", "btn_exportAllPresets",
                             "btn_importAllPresets"})
        f.find<QPushButton>(QLatin1String(name))->click();
    QCOMPARE(f.filters, filters);

    // Every question is answered No.
    f.answer = false;
    f.find<QPushButton>(resetButton)->click();
    f.find<QPushButton>(QStringLiteral("m_btnResetFactory"))->click();
    // Both questions are asked, in the order their buttons were clicked.
    QCOMPARE(f.questions, (QStringList{question, QStringLiteral("Restore all factory Presets?")}));
    // Declining sends neither writes nor erases.
    QCOMPARE(f.dev->writes().size(), 0);
    QCOMPARE(f.dev->erases().size(), 0);
}

void TstKnobPanelWindow::exportCurrentPreset_data()
{
    addFamilyRows();
}

// The file is the 21-byte record as the device's edit buffer holds it.
void TstKnobPanelWindow::exportCurrentPreset()
{
    QFETCH(int, family);
    KnobPanelFixture f(family, 43, [](SimDevice &d) {
        // A colour the window shows as it is (black would become red).
        SimPanel::setEditBytes(d, 18, QByteArray::fromHex("10203f"));
    });
    QVERIFY(f.waitSendEnabled());
    f.savePath = f.dir.filePath(QStringLiteral("one.preset"));
    f.dev->clearLog();

    f.find<QPushButton>(QStringLiteral("btn_exportCurrentPreset"))->click();

    QFile file(f.savePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The export is exactly 21 bytes and matches the first 21 bytes of the device's edit buffer.
    QCOMPARE(bytes.size(), 21);
    QCOMPARE(bytes, f.dev->editBuffer().left(21));
    QCOMPARE(bytes.mid(18), QByteArray::fromHex("10203f"));
    QCOMPARE(f.toastText(), QStringLiteral("Export successfully!"));
    // Exporting sends nothing but reads.
    QCOMPARE(writeOps(*f.dev), QStringList());
}

void TstKnobPanelWindow::factoryPresetRestore_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("current");
    // Slots 2 and 9 lie on either side of 6, so both neighbour choices are covered.
    QTest::newRow("ZO10 preset 2") << 0 << 2;
    QTest::newRow("ZO10 preset 9") << 0 << 9;
    QTest::newRow("VornB preset 2") << 1 << 2;
    QTest::newRow("VornB preset 9") << 1 << 9;
}

// Yes to the question: the first 758 bytes of the image (table head
// included) go to address 0, then the commit and the selections.
void TstKnobPanelWindow::factoryPresetRestore()
{
    QFETCH(int, family);
    QFETCH(int, current);
    KnobPanelFixture f(family, 43, [&](SimDevice &d) { SimKnobPanel::selectPreset(d, current); });
    QVERIFY(f.waitSendEnabled());
    QCOMPARE(f.view->m_presetIndex, current);
    // The test image is longer than the table: only the table's share is written.
    CURRENT_DEVICE_INFO.presetBin = QStringLiteral("tst_presets");
    const QByteArray image = resourceImage(QStringLiteral("tst_presets"));
    QVERIFY(image.size() > 758);
    f.dev->clearLog();
    f.answer = true;

    f.find<QPushButton>(QStringLiteral("m_btnResetFactory"))->click();

    QCOMPARE(f.questions, QStringList{QStringLiteral("Restore all factory Presets?")});
    // The neighbour is the adjacent slot: current 2 gives 3, and current 9 gives 8.
    const int neighbour = current < 6 ? current + 1 : current - 1;
    // Expects select of the neighbour, table write, commit, select of the neighbour again, then
    // select of the current slot; each select carries 00.
    QCOMPARE(writeOps(*f.dev), (QStringList{selectOp(neighbour), QStringLiteral("write 4:00000000 len 758"),
                                            QStringLiteral("commit 4:F0000000"), selectOp(neighbour),
                                            selectOp(current)}));
    // Only the first 758 bytes of the longer image are sent.
    QCOMPARE(f.dev->writesAt(4, 0).first().data, image.left(758));
    QCOMPARE(f.dev->committedPresetTable().left(758), image.left(758));
    QCOMPARE(f.alertTexts(), QStringList{QStringLiteral("Restore Complete!")});
    // The window ends on the slot it started with.
    QCOMPARE(f.view->m_presetIndex, current);
}

void TstKnobPanelWindow::factoryAmpIrRestore_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("button");
    QTest::newRow("ZO10") << 0 << "m_btnResetIr";
    QTest::newRow("VornB") << 1 << "m_btnResetIrAndAmp";
}

// Yes to the question: the whole image is erased and written at 0x70000000 in
// memory space 5; no preset is touched.
void TstKnobPanelWindow::factoryAmpIrRestore()
{
    QFETCH(int, family);
    QFETCH(QString, button);
    KnobPanelFixture f(family);
    QVERIFY(f.waitSendEnabled());
    CURRENT_DEVICE_INFO.ampIrBin = QStringLiteral("tst_ampir");
    const QByteArray image = resourceImage(QStringLiteral("tst_ampir"));
    // The test image is 5000 bytes long.
    QCOMPARE(image.size(), 5000);
    const QByteArray table = f.dev->committedPresetTable();
    f.dev->clearLog();
    f.answer = true;

    f.find<QPushButton>(button)->click();

    QCOMPARE(f.questions.size(), 1);
    // Two erases 0x1000 apart, at 0x70000000 and 0x70001000, are expected for the 5000-byte image.
    QStringList ops{QStringLiteral("erase 5:70000000"), QStringLiteral("erase 5:70001000")};
    // Chunks are at most 1024 bytes, at offsets 0, 1024, 2048, 3072 and 4096; the last is 5000 −
    // 4096 = 904 bytes long, making five writes in all.
    for (int off = 0; off < 5000; off += 1024)
        ops << QStringLiteral("write 5:%1 len %2").arg(QString::number(0x70000000 + off, 16).toUpper()).arg(qMin(1024, 5000 - off));
    QCOMPARE(writeOps(*f.dev), ops);
    QCOMPARE(f.dev->memory(5, 0x70000000, 5000), image);
    // The preset table is untouched.
    QCOMPARE(f.dev->committedPresetTable(), table);
    QCOMPARE(f.alertTexts(), QStringList{QStringLiteral("Successfully! Please open the software again to read the data")});
}

// QTEST_MAIN runs every test slot; the moc include is needed because the Q_OBJECT class is
// declared in this file.
QTEST_MAIN(TstKnobPanelWindow)
#include "tst_knobpanelwindow.moc"
