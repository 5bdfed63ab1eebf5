// What only the RA40 and VornPro windows do, on their simulated devices: the
// RA40's numbered presets, its second restore group, help document and
// double refresh; the VornPro's seven-block chain with the EXT range, its
// device-wide settings in the status block and its refresh that holds off
// while sending is off. The behaviour all effect-chain windows share runs in
// the family-driven tests.

#include "controls/stripdrag.h"
#include "chainfixture.h"

#include "core/globpath.h"
#include "views/common/chain/paramadjust.h"
#include "views/common/controls/knobcomp.h"
#include "views/common/dialogs/savetodialog.h"
#include "views/common/dialogs/swapdialog.h"
#include "views/common/window/maskwidget.h"
#include "views/effectchain/tunerdialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QUrl>

namespace {

// The family table is indexed by position, so the RA40 tests rely on it sitting at index 2 and the
// VornPro at index 3, the same order the family-driven tests use.
const ChainFamily &ra40Family()
{
    return kFamilies[2];
}

const ChainFamily &vornProFamily()
{
    return kFamilies[3];
}

// Reads a bundled image from the Qt resources. A name that isn't there gives an empty array
// instead of an error, so a missing image fails as a size mismatch in the caller.
QByteArray image(const QString &tag)
{
    QFile f(QStringLiteral(":/Resources/bin/%1.bin").arg(tag));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Packs the low 16 bits little-endian, low byte first. For example, 300 = 0x012C gives [2C 01],
// and -5 gives [FB FF] because the masks work on the two's-complement int.
QByteArray le16(int v)
{
    QByteArray b(2, '\0');
    b[0] = char(v & 0xFF);
    b[1] = char((v >> 8) & 0xFF);
    return b;
}

// Builds the text a recorded space-4 write prints as: the address via hex8, then the bytes in
// upper-case hex separated by spaces. For example, 0x10000002 with bytes 01 02 gives "write
// 4:10000002 [01 02]".
QString writeOf(quint32 address, const QByteArray &bytes)
{
    return QStringLiteral("write 4:%1 [%2]").arg(hex8(address), QString::fromLatin1(bytes.toHex(' ').toUpper()));
}

// Finds a child by type and object name. It returns null when nothing matches, which
// vornProControlWrites uses to try knob, then combo, then spin box in turn.
template <class W>
W *widget(ChainFixture &f, const char *name)
{
    return f.view->findChild<W *>(QLatin1String(name));
}

} // namespace

// Each private slot is a QtTest function. Each *_data slot supplies the rows that its partner slot
// fetches with QFETCH.
class TstRa40VornPro : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs cleanup after every test function, so hooks installed by one test, such as the
    // open-URL hook in ra40Help, are gone before the next test starts.
    void cleanup() { UiSeams::clearHooks(); }

    // RA40
    void ra40CaptionsAndCatalogue();
    void ra40ChoosingP80();
    void ra40SecondGroup_data();
    void ra40SecondGroup();
    void ra40HiddenButtonsStillWork();
    void ra40Restores_data();
    void ra40Restores();
    void ra40MissingImage();
    void ra40Help_data();
    void ra40Help();
    void ra40DeviceStepRefreshesTwice();

    // VornPro
    void vornProCatalogue();
    void vornProShowsDeviceWideSettings();
    void vornProControlWrites_data();
    void vornProControlWrites();
    void vornProBlockClick();
    void vornProDeviceStepWritesNothing();
    void vornProChoiceInsideRefreshWindow();
    void vornProValuesOutsideControls();
    void vornProRestores_data();
    void vornProRestores();
};

// ---------------------------------------------------------------- RA40

void TstRa40VornPro::ra40CaptionsAndCatalogue()
{
    // This setup runs on the simulated device before the window reads it. Zeroing 14 bytes at
    // 0x90000000 + 3 * 14 blanks the fourth name slot, which is why childList[3] below carries an
    // empty name.
    ChainFixture f(ra40Family(), [](SimDevice &dev) {
        // An amp slot without a name.
        dev.setMemory(5, 0x90000000u + 3 * 14, QByteArray(14, '\0'));
    });
    QVERIFY(f.opened);
    QComboBox *presets = f.view->combox_preset;
    // Names are zero-padded to two digits: index 8 is "P09", index 9 is "P10", and the last index,
    // 79, is "P80".
    QCOMPARE(presets->count(), 80);
    QCOMPARE(presets->itemText(0), QStringLiteral("P01"));
    QCOMPARE(presets->itemText(8), QStringLiteral("P09"));
    QCOMPARE(presets->itemText(9), QStringLiteral("P10"));
    QCOMPARE(presets->itemText(79), QStringLiteral("P80"));

    const QList<ChainEffInfo> &blocks = f.view->m_paramAdjust->m_effList;
    // Blocks 1 and 5 are built from the device's 20 name slots each, unlike the fixed type lists
    // of blocks 2 to 4.
    QCOMPARE(blocks.size(), 6);
    // Slot types carry the bare slot names, empty ones included.
    QCOMPARE(blocks[1].childList.size(), 20);
    QCOMPARE(blocks[1].childList[0].name, QStringLiteral("Amp 1"));
    QCOMPARE(blocks[1].childList[3].name, QString());
    QCOMPARE(blocks[5].childList.size(), 20);
    QCOMPARE(blocks[5].childList[19].name, QStringLiteral("IR 20"));
    QCOMPARE(blocks[2].childList[1].name, QStringLiteral("Phaser"));
    QCOMPARE(blocks[2].childList[1].knobNames,
             (QStringList{QStringLiteral("Speed"), QStringLiteral("MidCut"), QStringLiteral("Reso"),
                          QStringLiteral("Fb")}));
    // Only the Phaser differs from the six-block catalogue.
    QCOMPARE(blocks[2].childList[6].knobNames.size(), 5);
    // The RA40 window builds neither the tuner button nor the bypass switch, so both lookups come
    // back null.
    QVERIFY(!f.view->findChild<ToneTurningButon *>());
    QVERIFY(!f.view->switch_bypass);
    QCOMPARE(f.view->knob_eff_lv->m_caption, QStringLiteral("Vol"));
}

void TstRa40VornPro::ra40ChoosingP80()
{
    // The last preset has to select as 0xE0000000 + 79 = 0xE000004F, with exactly one select
    // request; both dialogs then open on that preset.
    ChainFixture f(ra40Family());
    QVERIFY(f.settle());
    f.view->combox_preset->setCurrentIndex(79);
    QCOMPARE(f.dev->selects().size(), 1);
    QCOMPARE(f.dev->selects().first().toString(), QStringLiteral("write 4:E000004F [00]"));
    QCOMPARE(f.view->m_presetIndex, 79);

    QTest::mouseClick(widget<QPushButton>(f, "btn_savePresetTo"), Qt::LeftButton);
    QCOMPARE(f.view->m_saveToDialog->m_current->text(), QStringLiteral("P80"));
    QCOMPARE(f.view->m_saveToDialog->m_targetBox->currentIndex(), 79);
    f.view->m_mask->hide();
    QTest::mouseClick(widget<QPushButton>(f, "btn_swapPreset"), Qt::LeftButton);
    // The swap dialog starts with both of its boxes on the current preset, 79.
    QCOMPARE(f.view->m_swapDialog->m_firstBox->currentIndex(), 79);
    QCOMPARE(f.view->m_swapDialog->m_secondBox->currentIndex(), 79);
}

void TstRa40VornPro::ra40SecondGroup_data()
{
    QTest::addColumn<QString>("identity");
    QTest::addColumn<bool>("shown");
    // The name has to match in full, but case is ignored: "nOkBaR" shows the group, while
    // "NOKBAR2" and "KDV50" do not.
    QTest::newRow("NOKBAR") << QStringLiteral("NOKBAR") << true;
    QTest::newRow("mixed case") << QStringLiteral("nOkBaR") << true;
    QTest::newRow("other model") << QStringLiteral("KDV50") << false;
    QTest::newRow("longer name") << QStringLiteral("NOKBAR2") << false;
}

void TstRa40VornPro::ra40SecondGroup()
{
    QFETCH(QString, identity);
    QFETCH(bool, shown);
    // The third fixture argument edits the DeviceInfo before the window opens, so the check is
    // made against the model name the window starts with.
    ChainFixture f(ra40Family(), {}, [&](DeviceInfo &info) { info.deviceName = identity; });
    auto *group = widget<QGroupBox>(f, "group_resetTone");
    QVERIFY(group);
    QCOMPARE(group->isVisible(), shown);
    QVERIFY(widget<QGroupBox>(f, "group_resetFactory")->isVisible());
    // The width stays fixed. The height drops from 674 to 591 without the second group, so showing
    // it adds 83 pixels.
    QCOMPARE(f.view->width(), 986);
    QCOMPARE(f.view->height(), shown ? 674 : 591);
}

// Hidden or not, the second group's buttons do their work.
void TstRa40VornPro::ra40HiddenButtonsStillWork()
{
    // "KDV50" hides group_resetTone, yet clicking a button inside it still puts its question.
    ChainFixture f(ra40Family(), {}, [](DeviceInfo &info) { info.deviceName = QStringLiteral("KDV50"); });
    QVERIFY(!widget<QGroupBox>(f, "group_resetTone")->isVisible());
    widget<QPushButton>(f, "m_btnResetFactory40Fennick")->click();
    QCOMPARE(f.questions, QStringList{QStringLiteral("Restore 1-40 Fennicks Presets?")});
}

void TstRa40VornPro::ra40Restores_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("space");
    QTest::addColumn<int>("size");
    // The 1-40 rows restore only the first 3680 bytes of the same 7370-byte image that the "all"
    // rows use. The amp and IR rows write 245760-byte images to memory space 5.
    QTest::newRow("all") << "m_btnResetFactory" << "Restore all factory Presets?" << "ra40bp" << 4 << 7370;
    QTest::newRow("1-40") << "m_btnResetFactory40" << "Restore 1-40 factory Presets?" << "ra40bp" << 4 << 3680;
    QTest::newRow("Fennick all") << "m_btnResetFactoryFennick" << "Restore all Fennicks  Presets?" << "kxql40bp" << 4
                                 << 7370;
    QTest::newRow("Fennick 1-40") << "m_btnResetFactory40Fennick" << "Restore 1-40 Fennicks Presets?" << "kxql40bp"
                                  << 4 << 3680;
    QTest::newRow("amp and IR") << "m_btnResetIr" << "Are you sure you want to Restore all factory Amp and IR?"
                                << "ra40" << 5 << 245760;
    QTest::newRow("Fennick amp and IR") << "m_btnResetIrFennick"
                                        << "Are you sure you want to Restore all Fennicks Amp and IR?" << "kxql40"
                                        << 5 << 245760;
}

void TstRa40VornPro::ra40Restores()
{
    QFETCH(QString, button);
    QFETCH(QString, question);
    QFETCH(QString, image);
    QFETCH(int, space);
    QFETCH(int, size);
    const QByteArray bytes = ::image(image);
    // The 1-40 rows read the whole image, so the size expected for those rows is 7370, not 3680.
    QCOMPARE(bytes.size(), size == 3680 ? 7370 : size); // the stand-in images are whole

    ChainFixture f(ra40Family()); // NOKBAR: both groups
    QVERIFY(f.settle());
    // Taken after the window settles, this is the baseline that the bytes past the restored span
    // must still equal.
    const QByteArray before = f.dev->presetTable();
    f.answer = true;
    widget<QPushButton>(f, qPrintable(button))->click();
    QCOMPARE(f.questions, QStringList{question});
    if (space == 4) {
        const QByteArray after = f.dev->committedPresetTable();
        QCOMPARE(after.left(size), bytes.left(size));
        // The presets past the span and the trailer stay as the device had them.
        QCOMPARE(after.mid(size), before.mid(size));
        // Beyond the final memory check, some recorded write range has to start at address 0 and
        // hold exactly size bytes.
        const auto writes = f.writeRanges();
        bool whole = false;
        for (const auto &w : writes)
            whole = whole || (w.first == 0 && w.second.size() == size);
        QVERIFY(whole);
    } else {
        // Amp and IR restores are checked only by what memory space 5 holds from 0x70000000 on.
        QCOMPARE(f.dev->memory(5, 0x70000000u, size), bytes);
    }
}

// A model whose preset image does not ship: the restore says so and writes nothing.
void TstRa40VornPro::ra40MissingImage()
{
    // presetBin names a resource that doesn't exist, so the image lookup comes back empty.
    ChainFixture f(ra40Family(), {}, [](DeviceInfo &info) { info.presetBin = QStringLiteral("no-such-image"); });
    QVERIFY(f.settle());
    f.answer = true;
    widget<QPushButton>(f, "m_btnResetFactory40")->click();
    QCOMPARE(f.questions, QStringList{QStringLiteral("Restore 1-40 factory Presets?")});
    QCOMPARE(f.toastText(), QStringLiteral("Recovery failure! Configuration file loss!"));
    // An empty traffic log shows that no write reached the device after the failed lookup.
    QCOMPARE(f.traffic(), QStringList());
}

void TstRa40VornPro::ra40Help_data()
{
    QTest::addColumn<bool>("opens");
    QTest::newRow("viewer opens it") << true;
    QTest::newRow("no file, no viewer") << false;
}

void TstRa40VornPro::ra40Help()
{
    QFETCH(bool, opens);
    ChainFixture f(ra40Family());
    QVERIFY(f.settle());
    // Pointing the app directory at the fixture's directory makes the help path
    // <dir>/config/pdf/Fennicks.pdf. It is reset at the end so later tests don't resolve paths
    // against it.
    GLOB_PATH::setFromAppDir(f.dir.path());
    QList<QUrl> asked;
    // The hook records each URL and returns opens, standing in for a viewer that succeeds or
    // fails. Both rows expect no alert, message box or toast either way.
    UiSeams::setOpenUrlHook([&](const QUrl &url) {
        asked << url;
        return opens;
    });
    widget<QPushButton>(f, "fennickHelp")->click();
    QCOMPARE(asked, QList<QUrl>{QUrl::fromLocalFile(f.dir.path() + QStringLiteral("/config/pdf/Fennicks.pdf"))});
    QCOMPARE(f.alertTexts(), QStringList());
    QCOMPARE(f.messageBoxes, QStringList());
    QCOMPARE(f.toastText(), QString());
    QCOMPARE(f.traffic(), QStringList());
    GLOB_PATH::setFromAppDir(QString());
}

// The chooser's own refresh runs inside the poll's, so the inner refresh reads
// the loopback byte before the outer one.
void TstRa40VornPro::ra40DeviceStepRefreshesTwice()
{
    ChainFixture f(ra40Family());
    QVERIFY(f.settle());
    // The step happens on the device's panel. The window must follow it through its poll and show
    // index 42 as "P43".
    SimPanel::stepPreset(*f.dev, 42);
    QTRY_COMPARE_WITH_TIMEOUT(f.view->m_presetIndex, 42, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(f.view->m_sendEnable, 5000);
    QStringList reads;
    for (const SimRequest &r : f.dev->reads())
        reads << r.toString();
    // The expected run is one poll read of 4:20000000, then two refreshes that each read
    // 4:20000000 and the 92-byte edit buffer at 4:10000000, then the two 1-byte reads at
    // 4:D0000000.
    const QStringList refresh{
        QStringLiteral("read 4:20000000 len 4"), // the poll
        QStringLiteral("read 4:20000000 len 4"), QStringLiteral("read 4:10000000 len 92"),
        QStringLiteral("read 4:20000000 len 4"), QStringLiteral("read 4:10000000 len 92"),
        QStringLiteral("read 4:D0000000 len 1"), QStringLiteral("read 4:D0000000 len 1"),
    };
    // Joining with newlines and using contains requires the run to appear consecutively in the
    // read log. On failure, the whole log is printed.
    QVERIFY2(reads.join(QLatin1Char('\n')).contains(refresh.join(QLatin1Char('\n'))), qPrintable(reads.join(", ")));
    QCOMPARE(f.view->combox_preset->currentText(), QStringLiteral("P43"));
    QCOMPARE(f.view->m_editPreset, f.dev->presetRecord(42));
    // Nothing but the volume's one settled echo goes back; on a slow machine
    // the double refresh can outlast the gap and the echo is dropped.
    QVERIFY(QTest::qWaitFor([&] { return !f.view->knob_eff_lv->m_settleTimer->isActive(); }, 5000));
    QTRY_VERIFY_WITH_TIMEOUT(f.view->m_sendEnable, 5000);
    const QStringList echo{writeOf(0x10000000, f.dev->presetRecord(42).left(2))};
    // Two outcomes pass: exactly one write of the record's first two bytes at 0x10000000, or no
    // write at all.
    QVERIFY2(f.traffic() == echo || f.traffic().isEmpty(), qPrintable(f.traffic().join(QLatin1String(", "))));
}

// ---------------------------------------------------------------- VornPro

void TstRa40VornPro::vornProCatalogue()
{
    // Blanks the sixtieth 14-byte name slot at 0x80000000. The checks below show it lands in block
    // 5, CAB, while AMP keeps "Amp 60".
    ChainFixture f(vornProFamily(), [](SimDevice &dev) { dev.setMemory(5, 0x80000000u + 59 * 14, QByteArray(14, '\0')); });
    QVERIFY(f.opened);
    const QList<ChainEffInfo> &blocks = f.view->m_paramAdjust->m_effList;
    const QStringList names{"FX", "AMP", "MOD", "DLY", "REV", "CAB", "EXT"};
    // Counts follow the names in order, so FX has 6 types, AMP and CAB 60 each, and EXT 5.
    const QList<int> counts{6, 60, 9, 5, 6, 60, 5};
    QCOMPARE(blocks.size(), 7);
    for (int b = 0; b < 7; ++b) {
        QCOMPARE(blocks[b].name, names[b]);
        QCOMPARE(blocks[b].childList.size(), counts[b]);
    }
    QCOMPARE(blocks[6].color, QColor(0xC5, 0x11, 0x62));
    QCOMPARE(blocks[0].childList[0].name, QStringLiteral("AI Gate"));
    QCOMPARE(blocks[0].childList[0].knobNames.size(), 1);
    // Types 2, 3 and 4 of FX carry six knobs each, while "AI Gate" has one.
    for (int t : {2, 3, 4})
        QCOMPARE(blocks[0].childList[t].knobNames.size(), 6);
    QCOMPARE(blocks[2].childList[7].name, QStringLiteral("Wah-Wah"));
    QCOMPARE(blocks[2].childList[8].knobNames,
             (QStringList{"Sense", "Attack", "Q", "fPeak", "Mix", "Width"}));
    QCOMPARE(blocks[6].childList[0].knobNames, QStringList{QStringLiteral("VOL")});
    for (int t = 1; t < 5; ++t)
        QCOMPARE(blocks[6].childList[t].knobNames, QStringList{QStringLiteral("POS")});
    QCOMPARE(blocks[1].childList[59].name, QStringLiteral("Amp 60"));
    QCOMPARE(blocks[5].childList[59].name, QString());
    // The third CAB knob is built with m_inverted set.
    QVERIFY(blocks[5].knobList[2]->m_inverted);

    // The presets come in threes: index 119 gives 39 remainder 2, which is "40C", and index 100
    // gives 33 remainder 1, which is "34B", as vornProDeviceStepWritesNothing expects.
    QCOMPARE(f.view->combox_preset->count(), 120);
    QCOMPARE(f.view->combox_preset->itemText(119), QStringLiteral("40C"));
    // The tuner button is built but never shown.
    auto *tuner = f.view->findChild<ToneTurningButon *>();
    QVERIFY(tuner);
    QVERIFY(!tuner->isVisible());
    QVERIFY(!widget<QGroupBox>(f, "ext_scope")->isVisible());
    QCOMPARE(f.view->knob_eff_lv->m_caption, QStringLiteral("Lv"));
    QCOMPARE(widget<KnobComp>(f, "knob_glob_musicol")->m_caption, QStringLiteral("Music Vol"));
}

void TstRa40VornPro::vornProShowsDeviceWideSettings()
{
    ChainFixture f(vornProFamily(), [](SimDevice &dev) { SimPanel::stepPreset(dev, 7); });
    QVERIFY(f.opened);
    // The status block s holds the device-wide settings. The per-preset EXT range comes instead
    // from the edit record r, at offsets 112 and 114.
    const QByteArray s = f.dev->globalBlock();
    const QByteArray r = f.dev->presetRecord(7);
    // Reads a signed little-endian 16-bit value, so the bytes FB FF at an offset give -5.
    auto v16 = [](const QByteArray &b, int at) { return int(qint16(quint8(b[at]) | (quint8(b[at + 1]) << 8))); };
    QCOMPARE(f.view->m_presetIndex, 7);
    QCOMPARE(widget<QComboBox>(f, "cb_auto_rec")->currentIndex(), int(quint8(s[9])));
    QCOMPARE(widget<QComboBox>(f, "drum_sync")->currentIndex(), int(quint8(s[17])));
    QCOMPARE(widget<QComboBox>(f, "cb_pos")->currentIndex(), int(quint8(s[8])));
    QCOMPARE(widget<QSpinBox>(f, "sp_homecolor")->value(), int(quint8(s[20])));
    QCOMPARE(widget<QSpinBox>(f, "sp_bpm")->value(), v16(s, 12));
    QCOMPARE(widget<KnobComp>(f, "knob_drum_vol")->value(), v16(s, 10));
    QCOMPARE(widget<KnobComp>(f, "knob_looper_play_vol")->value(), v16(s, 6));
    QCOMPARE(widget<KnobComp>(f, "knob_glob_musicol")->value(), int(quint8(s[2])));
    QCOMPARE(widget<QSpinBox>(f, "m_ext_min")->value(), v16(r, 112));
    QCOMPARE(widget<QSpinBox>(f, "m_ext_max")->value(), v16(r, 114));
    QCOMPARE(f.view->m_globData, s);
    QCOMPARE(f.view->m_editPreset, r);
}

void TstRa40VornPro::vornProControlWrites_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QByteArray>("bytes");
    // Device-wide settings write to 0x20000000 plus their status-block offset, the same offsets
    // vornProShowsDeviceWideSettings reads: 2, 6, 8, 9, 10, 12, 17 and 20. One-byte fields send
    // one byte and 16-bit fields send le16.
    QTest::newRow("music volume") << "knob_glob_musicol" << 55 << 0x20000002u << QByteArray(1, char(55));
    QTest::newRow("looper volume") << "knob_looper_play_vol" << 80 << 0x20000006u << le16(80);
    QTest::newRow("position") << "cb_pos" << 0 << 0x20000008u << QByteArray(1, char(0));
    QTest::newRow("auto record") << "cb_auto_rec" << 3 << 0x20000009u << QByteArray(1, char(3));
    QTest::newRow("drum volume") << "knob_drum_vol" << 90 << 0x2000000Au << le16(90);
    QTest::newRow("tempo") << "sp_bpm" << 200 << 0x2000000Cu << le16(200);
    QTest::newRow("sync") << "drum_sync" << 2 << 0x20000011u << QByteArray(1, char(2));
    QTest::newRow("home colour") << "sp_homecolor" << 77 << 0x20000014u << QByteArray(1, char(77));
    // The EXT range writes to the edit buffer at 0x10000000 + 112 = 0x10000070 and + 114 =
    // 0x10000072.
    QTest::newRow("EXT minimum") << "m_ext_min" << 12 << 0x10000070u << le16(12);
    QTest::newRow("EXT maximum") << "m_ext_max" << 240 << 0x10000072u << le16(240);
    // Knob values sit at 0x10000018 + 12 × block + 2 × knob. Block 6, knob 0 is + 72, and block 3,
    // knob 5 is + 36 + 10.
    QTest::newRow("knob of block 0") << "knob 0 0" << 33 << 0x10000018u << le16(33);
    QTest::newRow("knob of EXT") << "knob 6 0" << 44 << 0x10000018u + 72 << le16(44);
    QTest::newRow("knob 5 of DLY") << "knob 3 5" << 66 << 0x10000018u + 36 + 10 << le16(66);
}

void TstRa40VornPro::vornProControlWrites()
{
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(quint32, address);
    QFETCH(QByteArray, bytes);
    ChainFixture f(vornProFamily());
    QVERIFY(f.settle());
    // For "knob b k" rows, the block is clicked first so its knobs are live. The log is then
    // cleared so the order write that the click sends is not counted.
    if (control.startsWith(QLatin1String("knob "))) {
        const int b = control.section(QLatin1Char(' '), 1, 1).toInt();
        const int k = control.section(QLatin1Char(' '), 2, 2).toInt();
        StripDrag::clickBlock(f.view->m_paramAdjust->m_items.at(b));
        f.dev->clearLog();
        f.view->m_paramAdjust->m_effList[b].knobList[k]->setValue(value);
    } else if (auto *knob = widget<KnobComp>(f, qPrintable(control))) {
        knob->setValue(value); // a user turn: reported once it settles
    } else if (auto *combo = widget<QComboBox>(f, qPrintable(control))) {
        combo->setCurrentIndex(value);
    } else {
        widget<QSpinBox>(f, qPrintable(control))->setValue(value);
    }
    // Knobs report only once they settle, hence the retrying wait of up to 3 seconds. Exactly one
    // write has to arrive.
    QTRY_COMPARE_WITH_TIMEOUT(f.traffic(), QStringList{writeOf(address, bytes)}, 3000);
    // Beyond the request, the simulated device's memory must now hold the new bytes at that
    // address.
    QCOMPARE(f.dev->memory(4, address, int(bytes.size())), bytes);
}

// A click on a block writes the order as it stands; the EXT range shows only
// with the EXT block.
void TstRa40VornPro::vornProBlockClick()
{
    ChainFixture f(vornProFamily());
    QVERIFY(f.settle());
    auto *scope = widget<QGroupBox>(f, "ext_scope");
    // The order is the seven bytes at offset 2 of the edit record. Every click, including the
    // repeated click on block 6, must resend those same unchanged bytes to 0x10000002.
    const QByteArray order = f.view->m_editPreset.mid(2, 7);
    for (int b : {6, 2, 6, 0}) {
        f.dev->clearLog();
        StripDrag::clickBlock(f.view->m_paramAdjust->m_items.at(b));
        QCOMPARE(f.traffic(), QStringList{writeOf(0x10000002, order)});
        // The EXT range box is visible only while block 6, EXT, is the chosen block.
        QCOMPARE(scope->isVisible(), b == 6);
    }
}

// A step on the device refreshes once and writes nothing back: the volume
// knob settles while sending is still off.
void TstRa40VornPro::vornProDeviceStepWritesNothing()
{
    ChainFixture f(vornProFamily());
    QVERIFY(f.settle());
    SimPanel::stepPreset(*f.dev, 100);
    QTRY_COMPARE_WITH_TIMEOUT(f.view->m_presetIndex, 100, 5000);
    // Right after the index follows the device, sending is still off. It comes back on by itself
    // once the refresh window ends.
    QVERIFY(!f.view->m_sendEnable);
    QTRY_VERIFY_WITH_TIMEOUT(f.view->m_sendEnable, 5000);
    QCOMPARE(f.traffic(), QStringList());
    QCOMPARE(f.dev->reads(4).size() > 0, true);
    // Exactly one read of the edit buffer at 0x10000000 shows a single refresh, where the RA40
    // does two.
    int editReads = 0;
    for (const SimRequest &r : f.dev->reads(4))
        editReads += r.address == 0x10000000u;
    QCOMPARE(editReads, 1);
    QCOMPARE(f.view->combox_preset->currentText(), QStringLiteral("34B"));
    QCOMPARE(f.view->m_editPreset, f.dev->presetRecord(100));
    // The volume knob shows byte 0 of the new record, yet since it settled while sending was off,
    // nothing was written back.
    QCOMPARE(f.view->knob_eff_lv->value(), int(quint8(f.dev->presetRecord(100)[0])));
}

// Within the refresh's window a choice selects nothing at once; the chooser
// keeps it and the end of the window selects it, once.
void TstRa40VornPro::vornProChoiceInsideRefreshWindow()
{
    ChainFixture f(vornProFamily());
    QVERIFY(f.settle());
    SimPanel::stepPreset(*f.dev, 4);
    QTRY_COMPARE_WITH_TIMEOUT(f.view->m_presetIndex, 4, 5000);
    // Sending is still off here, which opens the window in which choices are held back.
    QVERIFY(!f.view->m_sendEnable);
    f.dev->clearLog();
    f.view->combox_preset->setCurrentIndex(9);
    QCOMPARE(f.view->combox_preset->currentIndex(), 9);
    // No request at all may go out at the moment of the choice, while the combo already shows 9.
    QCOMPARE(f.dev->requestCount(), 0);
    // After the window ends, exactly one select must arrive, for 0xE0000000 + 9, and the edit
    // buffer that is read back must be record 9.
    QTRY_COMPARE_WITH_TIMEOUT(f.dev->selects().size(), 1, 5000);
    QCOMPARE(f.dev->selects().at(0).address, 0xE0000000u + 9);
    QTRY_COMPARE_WITH_TIMEOUT(f.view->m_editPreset, f.dev->presetRecord(9), 5000);
    QCOMPARE(f.view->m_presetIndex, 9);
    QCOMPARE(f.view->combox_preset->currentIndex(), 9);
}

// The device may report what the controls cannot show: combos show no item
// and keep 255, spin boxes keep their bound; neither is written back.
void TstRa40VornPro::vornProValuesOutsideControls()
{
    ChainFixture f(vornProFamily());
    QVERIFY(f.settle());
    QTRY_VERIFY_WITH_TIMEOUT(f.view->m_sendEnable, 5000);
    // Each value is outside its control: 7 and 200 match no combo item, 300 exceeds the tempo
    // box's maximum of 240, and 150 exceeds the home colour box's maximum of 100.
    SimPanel::setGlobalBytes(*f.dev, 9, QByteArray(1, char(7)));   // auto record
    SimPanel::setGlobalBytes(*f.dev, 17, QByteArray(1, char(200))); // sync
    SimPanel::setGlobalBytes(*f.dev, 12, le16(300));                // tempo
    SimPanel::setGlobalBytes(*f.dev, 20, QByteArray(1, char(150))); // home colour
    SimPanel::stepPreset(*f.dev, 3);
    // le16(-5) stores FB FF, which v16 reads as -5, below the EXT maximum's bound of 0.
    SimPanel::setEditBytes(*f.dev, 114, le16(-5));                   // EXT maximum
    QTRY_COMPARE_WITH_TIMEOUT(f.view->m_presetIndex, 3, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(f.view->m_sendEnable, 5000);

    QCOMPARE(widget<QComboBox>(f, "cb_auto_rec")->currentIndex(), -1);
    QCOMPARE(widget<QComboBox>(f, "drum_sync")->currentIndex(), -1);
    // Unmatched combo values are kept as 255 in the window's copy of the status block, not as the
    // device's 7 or 200.
    QCOMPARE(quint8(f.view->m_globData[9]), quint8(255));
    QCOMPARE(quint8(f.view->m_globData[17]), quint8(255));
    QCOMPARE(widget<QSpinBox>(f, "sp_bpm")->value(), 240);
    // Spin boxes clamp to their bound, and the window's copy takes the clamped value: 240 for
    // tempo, 100 for home colour, and 0 for the EXT maximum.
    QCOMPARE(f.view->m_globData.mid(12, 2), le16(240));
    QCOMPARE(widget<QSpinBox>(f, "sp_homecolor")->value(), 100);
    QCOMPARE(quint8(f.view->m_globData[20]), quint8(100));
    QCOMPARE(widget<QSpinBox>(f, "m_ext_max")->value(), 0);
    QCOMPARE(f.view->m_editPreset.mid(114, 2), le16(0));
    // Every write was dropped: the device keeps its own values.
    QCOMPARE(f.traffic(), QStringList());
    // The device still holds 300 for tempo, so the clamped 240 never went out.
    QCOMPARE(f.dev->globalBlock().mid(12, 2), le16(300));
}

void TstRa40VornPro::vornProRestores_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("size");
    // Both rows use the one 17050-byte image. The 1~18 row restores only its first 7668 bytes.
    QTest::newRow("banks 1~40") << "m_btnResetFactory" << "Reset 1~40 Bank To Factory Presets?" << 17050;
    QTest::newRow("banks 1~18") << "m_btnResetFactory40" << "Reset 1~18 Bank To Factory Presets?" << 7668;
}

void TstRa40VornPro::vornProRestores()
{
    QFETCH(QString, button);
    QFETCH(QString, question);
    QFETCH(int, size);
    const QByteArray bytes = image(QStringLiteral("qlwsbp"));
    QCOMPARE(bytes.size(), 17050);
    ChainFixture f(vornProFamily());
    QVERIFY(f.settle());
    // The restore is started only after sending is back on following the initial refresh.
    QTRY_VERIFY_WITH_TIMEOUT(f.view->m_sendEnable, 5000);
    const QByteArray before = f.dev->committedPresetTable();
    f.answer = true;
    widget<QPushButton>(f, qPrintable(button))->click();
    QCOMPARE(f.questions, QStringList{question});
    const QByteArray after = f.dev->committedPresetTable();
    QCOMPARE(after.left(size), bytes.left(size));
    // Everything past the restored span must stay as the device had it before.
    QCOMPARE(after.mid(size), before.mid(size));
}

QTEST_MAIN(TstRa40VornPro)
#include "tst_ra40vornpro.moc"
