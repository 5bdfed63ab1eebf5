// The model-data sender's actions against the simulated device: EQ defaults,
// header and record sends, raw data loads, da2Data import and export, saving
// into a slot, and every failure they report.

#include "library/badfiles.h"
#include "ze34fixture.h"

using namespace Ze34Test;

namespace {
// The three EQ bands of "Init EQ" with mix 100, level 100, gain max 60 and
// gain min 0, written out by hand from the floats' bit patterns.
QByteArray initEqHeader()
{
    // Builds the 60-byte header that the AMP and DS header sends put on the wire after "Init EQ".
    // initEqThenSendHeader compares it byte for byte, and rawDataLoad, save and
    // importRefusesShortFile build expected records on it, so it must match the window's own
    // encoding exactly.
    return QByteArray::fromHex("44413200"                       // "DA2", 0
                               "0000000000000000000000000000"   // name
                               "64" "64" "3C" "00" "0000"       // mix, level, gain max, gain min, spare
                               "0000C842" "0000C0C0" "0000C040" // 100 Hz, -6 dB, 6 dB
                               "00007A44" "0000C0C0" "0000C040" // 1000 Hz
                               "0080BB45" "0000C0C0" "0000C040"); // 6000 Hz
}

// Widget object names and log fragments that differ between the AMP and DS groups, so one
// data-driven test body serves both groups.
struct GroupNames
{
    // Object names of the group's buttons; the DS group's carry a "_2" suffix.
    QString send, select, import, exportButton, save, initEq;
    // The data address is an eight-digit hex string. It is fed to packets() and toUInt(…, 16), so
    // it must stay upper-case hex with no "0x" prefix.
    QString data, refresh;   // data address and refresh byte as the log shows them
};

// Maps the amp flag to a group. AMP writes its record at 0x20000000 with refresh byte 02, and DS
// at 0x00000000 with refresh byte 00.
GroupNames names(bool amp)
{
    // AMP row.
    if (amp)
        return {"btn_send_data", "btn_select_da2", "btn_import", "btn_export", "btn_save_to", "btn_init_eq",
                "20000000", "02"};
    // DS row. Every name is the AMP name plus "_2".
    return {"btn_send_data_2", "btn_select_da2_2", "btn_import_2", "btn_export_2", "btn_save_to_2", "btn_init_eq_2",
            "00000000", "00"};
}

// The log lines of writing n bytes at a data address of model memory in
// 1,024-byte packets.
QStringList packets(const QString &base, int n)
{
    // Packet lines in send order, lowest address first.
    QStringList out;
    // The base is parsed as hex, so "20000000" becomes 0x20000000 and the offsets below add to it.
    const quint32 start = base.toUInt(nullptr, 16);
    // With n = 3060 the offsets are 0, 1024 and 2048, giving three lines. With n = 0 the loop
    // never runs and the list is empty.
    for (int off = 0; off < n; off += 1024) {
        // The last packet carries the remainder: 3060 − 2048 gives len 1012.
        const int len = qMin(1024, n - off);
        // The address is padded to eight hex digits and upper-cased to match the device log, so
        // 0x20000000 + 1024 prints as "20000400".
        const QString addr = QStringLiteral("%1").arg(start + quint32(off), 8, 16, QLatin1Char('0')).toUpper();
        out << QStringLiteral("write 5:%1 len %2").arg(addr).arg(len); // the cases here keep every packet over 8 bytes
    }
    // Only whole lines are returned; the refresh or commit that follows the packets is appended by
    // each test.
    return out;
}
} // namespace

// Data-driven tests of the window's model-data actions against the simulated device. Each test
// builds its own Ze34Fixture, so no device log, record or config value carries over between rows.
class TstZe34Actions : public QObject
{
    Q_OBJECT
private slots:
    void initEqThenSendHeader_data();
    void initEqThenSendHeader();
    void sendRecord_data();
    void sendRecord();
    void sendRecordFailures_data();
    void sendRecordFailures();
    void rawDataLoad_data();
    void rawDataLoad();
    void exportRightAfterOpening_data();
    void exportRightAfterOpening();
    void importRecord_data();
    void importRecord();
    void importRefusesShortFile_data();
    void importRefusesShortFile();
    void importFailures_data();
    void importFailures();
    void fileDialogs_data();
    void fileDialogs();
    void unopenableFile();
    void notRegularFiles_data();
    void notRegularFiles();
    void save_data();
    void save();
    void saveNames_data();
    void saveNames();
    void saveFailures_data();
    void saveFailures();
    void nestedClickWaits_data();
    void nestedClickWaits();
};

// The header send goes to a header address of its own, separate from the data address in names():
// AMP uses 0x30000000 and DS 0x10000000.
void TstZe34Actions::initEqThenSendHeader_data()
{
    QTest::addColumn<bool>("amp");
    QTest::addColumn<QString>("address");
    QTest::newRow("AMP") << true << "30000000";
    QTest::newRow("DS") << false << "10000000";
}

// Init EQ only fills the widgets. The following header send then writes exactly 60 bytes to the
// group's header address and leaves the other group's header as it was.
void TstZe34Actions::initEqThenSendHeader()
{
    QFETCH(bool, amp);
    QFETCH(QString, address);
    Ze34Fixture f;
    // Init EQ is local, so the device log must still be empty right after it.
    f.click(names(amp).initEq);
    QCOMPARE(f.dev->operations(), QStringList());
    const QString suffix = amp ? QString() : QStringLiteral("_2");
    // The third band's frequency box has a different name in each group: dsb_hz_3 for AMP and
    // dsb_hz_6 for DS.
    QCOMPARE(f.child<QDoubleSpinBox>(QLatin1String(amp ? "dsb_hz_3" : "dsb_hz_6"))->value(), 6000.0);
    QCOMPARE(f.child<QSpinBox>(QStringLiteral("sb_gainMax") + suffix)->value(), 60);

    f.click(amp ? QStringLiteral("btn_send_head") : QStringLiteral("btn_send_head_2"));
    QCOMPARE(f.dev->operations(), QStringList{QStringLiteral("write 5:%1 len 60").arg(address)});
    QCOMPARE(f.dev->lastWrite().data, initEqHeader());
    // Checks the simulated memory as well as the request, so the bytes really landed at the header
    // address.
    QCOMPARE(f.dev->memory(5, address.toUInt(nullptr, 16), 60), initEqHeader());
    // The other group's header is untouched.
    const QByteArray other(reinterpret_cast<const char *>(amp ? f.view->m_dsRecord.bytes() : f.view->m_ampRecord.bytes()), 60);
    QCOMPARE(other, QByteArray("DA2", 4) + QByteArray(56, '\0'));
}

// Data sizes are chosen to hit packet boundaries. 0 gives a header-only 60-byte send in one
// packet. 1988 + 60 = 2048 fills exactly two packets. 14080 is the largest data part a record
// keeps, giving 14140 bytes in 14 packets.
void TstZe34Actions::sendRecord_data()
{
    QTest::addColumn<bool>("amp");
    QTest::addColumn<int>("dataBytes");
    QTest::newRow("AMP, header alone") << true << 0;
    QTest::newRow("AMP, three packets") << true << 3000;
    QTest::newRow("DS, exactly two packets") << false << 1988;
    QTest::newRow("DS, full data") << false << 14080;
}

// A send writes the 60-byte header and the loaded data as one stream of 1,024-byte packets at the
// data address. It then writes the group's refresh byte to 0xA0000000 and never stores into a
// slot.
void TstZe34Actions::sendRecord()
{
    QFETCH(bool, amp);
    QFETCH(int, dataBytes);
    Ze34Fixture f;
    const GroupNames n = names(amp);
    const QByteArray data = pattern(dataBytes);
    // With no data the load is skipped, so the record still holds the default header alone.
    if (dataBytes > 0)
        f.load(n.select, QStringLiteral("model.DA2"), data);
    QCOMPARE(f.dev->operations(), QStringList());

    // Sends the current record of the group.
    f.click(n.send);
    QCOMPARE(f.dev->operations(),
             packets(n.data, 60 + dataBytes) + QStringList{QStringLiteral("write 5:A0000000 [%1]").arg(n.refresh)});
    // The memory image is the default header (tag plus 56 zero bytes) directly followed by the
    // loaded data, with no gap.
    QCOMPARE(f.dev->memory(5, n.data.toUInt(nullptr, 16), 60 + dataBytes),
             QByteArray("DA2", 4) + QByteArray(56, '\0') + data);
    QCOMPARE(f.toastText(), QStringLiteral("send successfully!"));
    QCOMPARE(f.toastKind(), 1);
    // No commit was issued: a send stores nothing into a slot.
    QVERIFY(f.dev->commits().isEmpty());
}

// The record is 60 + 4000 = 4060 bytes, which is four packets (1024, 1024, 1024, 988), so packets
// 1 and 3 are both valid fault targets.
void TstZe34Actions::sendRecordFailures_data()
{
    // Column of the refused record packet, counted from 1.
    QTest::addColumn<int>("failingPacket");   // 0: the refresh fails instead
    QTest::addColumn<QString>("toast");
    QTest::newRow("first packet") << 1 << "Data write failure!";
    QTest::newRow("third packet") << 3 << "Data write failure!";
    QTest::newRow("refresh") << 0 << "The device did not take up the data!";
}

// A refused packet ends the transfer at once. A refused refresh comes only after every packet was
// written. Both cases show a red toast and leave the window idle with the send button enabled.
void TstZe34Actions::sendRecordFailures()
{
    QFETCH(int, failingPacket);
    QFETCH(QString, toast);
    Ze34Fixture f;
    // 4000 data bytes on the AMP group.
    f.load(QStringLiteral("btn_select_da2"), QStringLiteral("m.DA2"), pattern(4000));
    // The fault is tied to the failingPacket-th AMP record packet alone; the refresh case instead
    // matches the write at 0xA0000000.
    if (failingPacket > 0)
        f.dev->addFault(SimFault::nak(), SimZe34::recordPackets(SimZe34::Group::Amp), failingPacket);
    else
        f.dev->addFault(SimFault::nak(), SimMatch::at(5, 0xA0000000u));
    f.click(QStringLiteral("btn_send_data"));

    // The full packet list for 4060 bytes from 0x20000000, trimmed or extended below.
    QStringList expected = packets(QStringLiteral("20000000"), 4060);
    if (failingPacket > 0)
        expected = expected.mid(0, failingPacket); // nothing after the refused packet, no refresh
    else
        expected << QStringLiteral("write 5:A0000000 [02]");
    // The refused packet is itself logged, so failingPacket = 3 expects three lines.
    QCOMPARE(f.dev->operations(), expected);
    QCOMPARE(f.toastText(), toast);
    QCOMPARE(f.toastKind(), 2);
    // The busy state is cleared on the failure path too; otherwise later clicks would stay
    // blocked.
    QVERIFY(!f.view->isBusy());
    QVERIFY(f.button(QStringLiteral("btn_send_data"))->isEnabled());
}

// Raw data beyond 14080 bytes is dropped. Rows cover an empty file, exactly 14080, one byte over
// and far over.
void TstZe34Actions::rawDataLoad_data()
{
    QTest::addColumn<bool>("amp");
    QTest::addColumn<int>("fileBytes");
    QTest::addColumn<int>("kept");
    QTest::newRow("AMP, empty file") << true << 0 << 0;
    QTest::newRow("AMP, some data") << true << 777 << 777;
    QTest::newRow("DS, exactly full") << false << 14080 << 14080;
    QTest::newRow("DS, one byte over") << false << 14081 << 14080;
    QTest::newRow("AMP, far over") << true << 20000 << 14080;
}

// Loading a raw .DA2 file fills only the data part of the group's record. It keeps the header that
// Init EQ set, names the select button after the file, and writes nothing to the device.
void TstZe34Actions::rawDataLoad()
{
    QFETCH(bool, amp);
    QFETCH(int, fileBytes);
    QFETCH(int, kept);
    Ze34Fixture f;
    const GroupNames n = names(amp);
    f.click(n.initEq);
    const QByteArray header = initEqHeader();
    // The two extra arguments make this file's bytes differ from the second load's, so a
    // replacement can be told apart from an append.
    const QByteArray file = pattern(fileBytes, 13, 5);
    // A path whose directory and base name both contain dots. Only the last suffix and the
    // directory are stripped, giving "Clean Amp.v2".
    f.load(n.select, QStringLiteral("dir.with.dots/Clean Amp.v2.DA2"), file);
    QCOMPARE(f.button(n.select)->text(), QStringLiteral("Clean Amp.v2"));
    QCOMPARE(f.dev->operations(), QStringList()); // a load sends nothing

    // Loading again replaces the data, the header stays.
    QCOMPARE(f.exported(n.exportButton), header + file.left(kept));
    // A 10-byte second load. The export must hold header + these 10 bytes only, so nothing of the
    // first, longer load may survive.
    const QByteArray second = pattern(10, 3, 1);
    f.load(n.select, QStringLiteral("second.DA2"), second);
    QCOMPARE(f.exported(n.exportButton), header + second);
}

// Both groups, AMP and DS.
void TstZe34Actions::exportRightAfterOpening_data()
{
    QTest::addColumn<bool>("amp");
    QTest::newRow("AMP") << true;
    QTest::newRow("DS") << false;
}

// Exporting before anything was loaded writes the 60-byte default header alone. The save dialog
// opens in the folder stored under /Config/EXPORT_CFG.
void TstZe34Actions::exportRightAfterOpening()
{
    QFETCH(bool, amp);
    Ze34Fixture f;
    // Sets the start folder the export dialog must be given.
    KLEM::writeConfig(QStringLiteral("/Config/EXPORT_CFG"), QStringLiteral("/somewhere/"));
    const QByteArray file = f.exported(names(amp).exportButton);
    QCOMPARE(file, QByteArray("DA2", 4) + QByteArray(56, '\0'));
    // The dialog call records title, start folder and filter; all three are checked.
    QCOMPARE(f.dialogs.last(), (UiDialogCall{QStringLiteral("Exporting configuration"), QStringLiteral("/somewhere/"),
                                             QStringLiteral("da2Data(*.da2Data)")}));
    QCOMPARE(f.toastText(), QStringLiteral("Export successfully!"));
    QCOMPARE(f.dev->operations(), QStringList());
}

// An imported file keeps its first 60 + 14080 bytes. A DS file of 14200 bytes keeps 14140, and a
// 60-byte file is a header with empty data.
void TstZe34Actions::importRecord_data()
{
    QTest::addColumn<bool>("amp");
    QTest::addColumn<int>("fileBytes");
    QTest::addColumn<int>("dataLen");
    QTest::newRow("AMP, header and data") << true << 2060 << 2000;
    QTest::newRow("AMP, header alone") << true << 60 << 0;
    QTest::newRow("DS, header and data") << false << 3000 << 2940;
    QTest::newRow("DS, longer than a record") << false << 14200 << 14080;
}

// Importing a .da2Data record takes its header as is. The import writes that header alone to the
// data address, then the whole kept record in packets, then the refresh. It also updates the
// widgets and the select caption, and raises no toast when every step works.
void TstZe34Actions::importRecord()
{
    QFETCH(bool, amp);
    QFETCH(int, fileBytes);
    QFETCH(int, dataLen);
    Ze34Fixture f;
    const GroupNames n = names(amp);
    // Any tag and name come in as they are; the fields are all in range.
    const QByteArray header = modelHeader("XYZ!", "Imported", 55, 200, 99, 7,
                                          {150, -1.5f, 2.5f, 900, -12, 12, 4000, 0, 3.3f});
    // The data part is fileBytes − 60 bytes, so the 60-byte row gets an empty pattern.
    const QByteArray file = header + pattern(fileBytes - 60, 11, 9);
    f.load(n.import, QStringLiteral("presets/Lead.da2Data"), file);

    // The record as the device and the export must see it, with anything past the 14080-byte data
    // limit cut off.
    const QByteArray record = file.left(60 + dataLen);
    QCOMPARE(f.dev->operations(), QStringList{QStringLiteral("write 5:%1 len 60").arg(n.data)}
                                      + packets(n.data, record.size())
                                      + QStringList{QStringLiteral("write 5:A0000000 [%1]").arg(n.refresh)});
    const QList<SimRequest> writes = f.dev->writes(5);
    // The first write to memory 5 is the bare 60-byte header; the record packets follow it.
    QCOMPARE(writes.at(0).data, header);
    QCOMPARE(f.dev->memory(5, n.data.toUInt(nullptr, 16), record.size()), record);
    // The caption is the file's base name; the "presets/" folder and the ".da2Data" suffix are
    // dropped.
    QCOMPARE(f.button(n.select)->text(), QStringLiteral("Lead"));
    QCOMPARE(f.toastKind(), -1); // an import says nothing when it worked
    const QString suffix = amp ? QString() : QStringLiteral("_2");
    // The level value given to modelHeader appears in the level box of the importing group.
    QCOMPARE(f.child<QSpinBox>(QStringLiteral("sb_lvl") + suffix)->value(), 200);
    // The minimum-dB box names differ per group: "_2" for AMP and "_5" for DS.
    QCOMPARE(f.child<QDoubleSpinBox>(QStringLiteral("dsb_mindb") + (amp ? QStringLiteral("_2") : QStringLiteral("_5")))->value(), -12.0);
    // Export writes back exactly the kept record, including a tag that is not "DA2".
    QCOMPARE(f.exported(n.exportButton), record);
}

// Sizes from empty up to one byte short of the 60-byte header.
void TstZe34Actions::importRefusesShortFile_data()
{
    QTest::addColumn<int>("fileBytes");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("one short of a header") << 59;
}

// A record file shorter than a header is refused with a red toast before anything changes. Nothing
// is sent, the earlier load's caption "model" and Init EQ's gain max of 60 stay, and the export
// bytes are identical to before.
void TstZe34Actions::importRefusesShortFile()
{
    QFETCH(int, fileBytes);
    Ze34Fixture f;
    f.click(QStringLiteral("btn_init_eq"));
    f.load(QStringLiteral("btn_select_da2"), QStringLiteral("model.DA2"), pattern(500));
    // Snapshot of the AMP record after Init EQ and a 500-byte raw load.
    const QByteArray before = f.exported(QStringLiteral("btn_export"));

    f.load(QStringLiteral("btn_import"), QStringLiteral("short.da2Data"), pattern(fileBytes, 5, 200));
    QCOMPARE(f.toastText(), QStringLiteral("File format error!"));
    QCOMPARE(f.toastKind(), 2);
    QCOMPARE(f.dev->operations(), QStringList());
    QCOMPARE(f.button(QStringLiteral("btn_select_da2"))->text(), QStringLiteral("model"));
    QCOMPARE(f.child<QSpinBox>(QStringLiteral("sb_gainMax"))->value(), 60);
    QCOMPARE(f.exported(QStringLiteral("btn_export")), before);
}

// The fault targets the n-th write of any kind, in log order: header, record packet, refresh.
void TstZe34Actions::importFailures_data()
{
    QTest::addColumn<int>("failingWrite");   // 1: the header alone, 2: first record packet, 3: the refresh
    QTest::addColumn<QString>("toast");
    QTest::newRow("header write") << 1 << "Failed to send data!";
    QTest::newRow("record write") << 2 << "Data write failure!";
    QTest::newRow("refresh") << 3 << "The device did not take up the data!";
}

// A 160-byte import file sends three writes in order: the 60-byte header, one 160-byte record
// packet and the refresh. The test shows which step's failure the toast reports and that the
// window keeps the imported bytes.
void TstZe34Actions::importFailures()
{
    QFETCH(int, failingWrite);
    QFETCH(QString, toast);
    Ze34Fixture f;
    const QByteArray file = modelHeader("DA2", "X", 1, 2, 3, 4, {100, 1, 2, 200, 3, 4, 300, 5, 6}) + pattern(100);
    // A single NAK on the failingWrite-th write; the writes around it succeed.
    f.dev->addFault(SimFault::nak(), SimMatch::writes(), failingWrite);
    f.load(QStringLiteral("btn_import"), QStringLiteral("x.da2Data"), file);

    // A failed header write does not stop the record packet from being sent.
    QStringList expected{QStringLiteral("write 5:20000000 len 60"), QStringLiteral("write 5:20000000 len 160")};
    // A refused record packet ends the import before the refresh. A refused header or refresh
    // leaves all three writes in the log.
    if (failingWrite != 2)
        expected << QStringLiteral("write 5:A0000000 [02]");
    QCOMPARE(f.dev->operations(), expected);
    QCOMPARE(f.toastText(), toast);
    QCOMPARE(f.toastKind(), 2);
    // The imported bytes stay in the record whatever the device said.
    QCOMPARE(f.exported(QStringLiteral("btn_export")), file);
}

// Both raw data buttons and both record import buttons, each with the file kind shown in its
// dialog title and filter.
void TstZe34Actions::fileDialogs_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("kind");
    QTest::newRow("AMP raw data") << "btn_select_da2" << "DA2";
    QTest::newRow("DS raw data") << "btn_select_da2_2" << "DA2";
    QTest::newRow("AMP record") << "btn_import" << "da2Data";
    QTest::newRow("DS record") << "btn_import_2" << "da2Data";
}

// Each open dialog starts in the folder stored under /Config/IMPORT_CFG. A cancelled dialog
// changes neither group's record, caption or device log. A completed pick stores the picked
// folder, with a trailing slash, as the next start folder.
void TstZe34Actions::fileDialogs()
{
    QFETCH(QString, buttonName);
    QFETCH(QString, kind);
    Ze34Fixture f;
    KLEM::writeConfig(QStringLiteral("/Config/IMPORT_CFG"), QStringLiteral("/last/folder/"));
    const QByteArray before = f.exported(QStringLiteral("btn_export")) + f.exported(QStringLiteral("btn_export_2"));

    // An empty open path is what the fixture hands back for a cancelled dialog.
    f.openPath.clear(); // cancelled
    f.click(buttonName);
    QCOMPARE(f.dialogs.last(), (UiDialogCall{QStringLiteral("Open %1 File").arg(kind), QStringLiteral("/last/folder/"),
                                             QStringLiteral("*.%1").arg(kind)}));
    QCOMPARE(f.exported(QStringLiteral("btn_export")) + f.exported(QStringLiteral("btn_export_2")), before);
    // Maps an import button to its group's select button. The select buttons pass through
    // unchanged because they do not contain "import".
    const QString selectButton = QString(buttonName).replace(QLatin1String("import"), QLatin1String("select_da2"));
    // The select caption is still the default, untouched one.
    QCOMPARE(f.button(selectButton)->text(), QStringLiteral("选择DA2数据"));
    QCOMPARE(f.dev->operations(), QStringList());

    // The picked file sits in a subfolder, so the stored folder differs from the one the dialog
    // was given.
    QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("picked")));
    // A 60-byte header-only file with nonzero band frequencies, accepted both as raw data and as a
    // record.
    f.load(buttonName, QStringLiteral("picked/file.%1").arg(kind), modelHeader("DA2", "", 0, 0, 0, 0, {20, 0, 0, 20, 0, 0, 20, 0, 0}));
    QCOMPARE(KLEM::readConfig(QStringLiteral("/Config/IMPORT_CFG")), f.dir.filePath(QStringLiteral("picked")) + QLatin1Char('/'));
}

// A path that cannot be opened shows a message box naming only the file, followed by a red toast.
// The device and the select caption stay untouched.
void TstZe34Actions::unopenableFile()
{
    Ze34Fixture f;
    f.openPath = f.dir.filePath(QStringLiteral("missing.da2Data"));
    f.click(QStringLiteral("btn_import"));
    QCOMPARE(f.messageBoxes, QStringList{QStringLiteral("Open file 'missing.da2Data' failed, it may be occupied by other process")});
    QCOMPARE(f.toastText(), QStringLiteral("The file does not exist or is already occupied!"));
    QCOMPARE(f.toastKind(), 2);
    QCOMPARE(f.dev->operations(), QStringList());
    QCOMPARE(f.button(QStringLiteral("btn_select_da2"))->text(), QStringLiteral("选择DA2数据"));
}

// One row per kind from BadFiles for each of two paths: record import on AMP and raw data load on
// DS.
void TstZe34Actions::notRegularFiles_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    for (const auto &k : BadFiles::kinds()) {
        QTest::addRow("record, %s", qPrintable(k.first)) << "btn_import" << "odd.da2Data" << k.second;
        QTest::addRow("raw data, %s", qPrintable(k.first)) << "btn_select_da2_2" << "odd.DA2" << k.second;
    }
}

// Each non-regular file kind is refused as a format error without a message box. Both groups'
// captions and records stay as they were, and nothing reaches the device.
void TstZe34Actions::notRegularFiles()
{
    QFETCH(QString, buttonName);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    Ze34Fixture f;
    const QByteArray before = f.exported(QStringLiteral("btn_export")) + f.exported(QStringLiteral("btn_export_2"));
    f.openPath = BadFiles::make(f.dir.path(), name, kind);
    QVERIFY(!f.openPath.isEmpty());

    // The guard is armed around the click. A true result from stop() fails the test with the
    // message that the import waited on the FIFO.
    BadFiles::OpenGuard guard(f.openPath);
    f.click(buttonName);
    QVERIFY2(!guard.stop(), "the import waited on the FIFO");

    QCOMPARE(f.toastText(), QStringLiteral("File format error!"));
    QCOMPARE(f.toastKind(), 2);
    QVERIFY(f.messageBoxes.isEmpty());
    QCOMPARE(f.dev->operations(), QStringList());
    QCOMPARE(f.button(QStringLiteral("btn_select_da2"))->text(), QStringLiteral("选择DA2数据"));
    QCOMPARE(f.button(QStringLiteral("btn_select_da2_2"))->text(), QStringLiteral("选择DA2数据"));
    QCOMPARE(f.exported(QStringLiteral("btn_export")) + f.exported(QStringLiteral("btn_export_2")), before);
}

// The store address is 0xF0000000 plus the group's block (0x000 for DS, 0x200 for AMP, 0x400 for
// CAB) plus the slot index. Slot 119 therefore commits at F0000277, and row labels count slots
// from 1. Only CAB writes refresh byte 04 before its commit.
void TstZe34Actions::save_data()
{
    QTest::addColumn<int>("group");   // int(SimZe34::Group)
    QTest::addColumn<int>("slot");
    QTest::addColumn<QStringList>("tail");   // after the record's packets
    QTest::newRow("DS first slot") << int(SimZe34::Group::Ds) << 0 << QStringList{"commit 5:F0000000"};
    QTest::newRow("DS last slot") << int(SimZe34::Group::Ds) << 79 << QStringList{"commit 5:F000004F"};
    QTest::newRow("AMP slot 6") << int(SimZe34::Group::Amp) << 5 << QStringList{"commit 5:F0000205"};
    QTest::newRow("AMP last slot") << int(SimZe34::Group::Amp) << 119 << QStringList{"commit 5:F0000277"};
    QTest::newRow("CAB slot 3") << int(SimZe34::Group::Cab) << 2
                                << QStringList{"write 5:A0000000 [04]", "commit 5:F0000402"};
    QTest::newRow("CAB last slot") << int(SimZe34::Group::Cab) << 99
                                   << QStringList{"write 5:A0000000 [04]", "commit 5:F0000463"};
}

// Saving writes the whole record in packets to the group's base address and commits it to the
// chosen slot. The name entered in the panel is placed in bytes 4 to 17 of the record. The mask
// closes afterwards and exactly one store is recorded.
void TstZe34Actions::save()
{
    QFETCH(int, group);
    QFETCH(int, slot);
    QFETCH(QStringList, tail);
    Ze34Fixture f;
    const auto g = SimZe34::Group(group);
    QByteArray record;
    QString saveButton;
    NameInputWidget *panel = nullptr;
    QString base;
    if (g == SimZe34::Group::Cab) {
        saveButton = QStringLiteral("btn_save_to_3");
        panel = f.view->m_cabNameInput;
        base = QStringLiteral("40000000");
        // A CAB record is 20 bytes: the 4-byte tag, the 14-byte name field and two trailing bytes.
        // It fits in one packet at 0x40000000.
        record = QByteArray("CAB", 4) + QByteArray("Stack 4x12").leftJustified(14, '\0') + QByteArray("\x02\x00", 2);
    } else {
        const bool amp = g == SimZe34::Group::Amp;
        const GroupNames n = names(amp);
        saveButton = n.save;
        panel = amp ? f.view->m_ampNameInput : f.view->m_dsNameInput;
        base = n.data;
        f.click(n.initEq);
        const QByteArray data = pattern(1500, 3, 7);
        f.load(n.select, QStringLiteral("any.DA2"), data);
        // The AMP and DS record is the Init EQ header with its 14 name bytes replaced, followed by
        // the 1500 loaded bytes: 1560 bytes in two packets.
        record = initEqHeader().replace(4, 14, QByteArray("Stack 4x12").leftJustified(14, '\0')) + data;
    }
    // Opens the group's name panel, picks the slot, enters the name and confirms.
    f.save(saveButton, panel, slot, QStringLiteral("Stack 4x12"));
    QVERIFY(!f.view->m_mask->isVisible());

    QCOMPARE(f.dev->operations(), packets(base, record.size()) + tail);
    // The simulated slot keeps exactly the uploaded record, so the name must be inside the bytes
    // sent, not added afterwards.
    QCOMPARE(SimZe34::storedRecord(*f.dev, g, slot), record);
    QCOMPARE(SimZe34::stores(*f.dev).size(), 1);
    QCOMPARE(f.toastText(), QStringLiteral("save successfully!"));
    QCOMPARE(f.toastKind(), 1);
}

// Each row gives what the name panel proposes and the 14-byte name field that results. Proposals
// are cut to 13 characters, so the field always ends in at least one zero byte.
void TstZe34Actions::saveNames_data()
{
    QTest::addColumn<QString>("loadedFile");   // empty: nothing loaded
    QTest::addColumn<QString>("entered");      // null: the proposal as it stands
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("untouched caption") << QString() << QString() << QStringLiteral("选择DA2数据")
                                       << QByteArray("??DA2??").leftJustified(14, '\0');
    // The proposal is the loaded file's base name without its suffix.
    QTest::newRow("file name proposed") << "Plexi.DA2" << QString() << "Plexi" << QByteArray("Plexi").leftJustified(14, '\0');
    QTest::newRow("long file name cut to 13") << "A very long model name.DA2" << QString() << "A very long m"
                                              << QByteArray("A very long m").leftJustified(14, '\0');
    // A shorter entered name replaces the longer proposal.
    QTest::newRow("short over long") << "Longer name.DA2" << "Abcd" << "Longer name"
                                     << QByteArray("Abcd").leftJustified(14, '\0');
}

// The name the panel proposes, or the one typed over it, is written into the AMP record's 14-byte
// name field. The field is padded with zeros. Both the stored slot 0 and the window's own record
// are checked.
void TstZe34Actions::saveNames()
{
    QFETCH(QString, loadedFile);
    QFETCH(QString, entered);
    QFETCH(QString, proposal);
    QFETCH(QByteArray, field);
    Ze34Fixture f;
    if (!loadedFile.isEmpty())
        f.load(QStringLiteral("btn_select_da2"), loadedFile, pattern(20));
    // A longer name first, so a shorter one must clear its tail.
    std::memcpy(f.view->m_ampRecord.head.name, "ZZZZZZZZZZZZZ", 13);

    f.click(QStringLiteral("btn_save_to"));
    // Clicking save puts the AMP name panel into the mask.
    QCOMPARE(f.view->m_mask->content(), static_cast<QWidget *>(f.view->m_ampNameInput));
    QCOMPARE(f.view->m_ampNameInput->m_edit->text(), proposal);
    if (!entered.isNull())
        f.view->m_ampNameInput->m_edit->setText(entered);
    Ze34Fixture::okOf(f.view->m_ampNameInput)->click();

    // Slot 0 is the one stored when OK is pressed without choosing another slot.
    QCOMPARE(SimZe34::storedRecord(*f.dev, SimZe34::Group::Amp, 0).mid(4, 14), field);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(f.view->m_ampRecord.head.name), 14), field);
}

// Each fault shows how far the save gets. A refused record packet stops at that packet, a refused
// commit follows a complete upload, and CAB's refused refresh still goes on to the commit.
void TstZe34Actions::saveFailures_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("fault");   // "packet", "store", "refresh"
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QString>("toast");
    QTest::newRow("AMP record write") << int(SimZe34::Group::Amp) << "packet"
                                      << QStringList{"write 5:20000000 len 60"} << "Data write failure!";
    // With nothing loaded, the DS record is the 60-byte header alone, so one packet precedes the
    // commit.
    QTest::newRow("DS store") << int(SimZe34::Group::Ds) << "store"
                              << QStringList{"write 5:00000000 len 60", "commit 5:F0000000"}
                              << "The device did not store the data!";
    QTest::newRow("CAB record write") << int(SimZe34::Group::Cab) << "packet"
                                      << QStringList{"write 5:40000000 len 20"} << "Data write failure!";
    // The refresh NAK is reported, but the commit is still sent.
    QTest::newRow("CAB refresh") << int(SimZe34::Group::Cab) << "refresh"
                                 << QStringList{"write 5:40000000 len 20", "write 5:A0000000 [04]", "commit 5:F0000400"}
                                 << "The device did not take up the data!";
    QTest::newRow("CAB store") << int(SimZe34::Group::Cab) << "store"
                               << QStringList{"write 5:40000000 len 20", "write 5:A0000000 [04]", "commit 5:F0000400"}
                               << "The device did not store the data!";
}

// A failed save shows a red toast and leaves the save button enabled. The window's own record
// keeps the entered name even when the device refused it.
void TstZe34Actions::saveFailures()
{
    QFETCH(int, group);
    QFETCH(QString, fault);
    QFETCH(QStringList, ops);
    QFETCH(QString, toast);
    Ze34Fixture f;
    const auto g = SimZe34::Group(group);
    // "packet" NAKs the group's record packets, "store" the store commands, and anything else the
    // refresh write at 0xA0000000.
    if (fault == QLatin1String("packet"))
        f.dev->addFault(SimFault::nak(), SimZe34::recordPackets(g));
    else if (fault == QLatin1String("store"))
        f.dev->addFault(SimFault::nak(), SimZe34::storeCommands());
    else
        f.dev->addFault(SimFault::nak(), SimMatch::at(5, 0xA0000000u));
    const QString button = g == SimZe34::Group::Amp ? QStringLiteral("btn_save_to")
                           : g == SimZe34::Group::Ds ? QStringLiteral("btn_save_to_2")
                                                     : QStringLiteral("btn_save_to_3");
    NameInputWidget *panel = g == SimZe34::Group::Amp ? f.view->m_ampNameInput
                             : g == SimZe34::Group::Ds ? f.view->m_dsNameInput
                                                       : f.view->m_cabNameInput;
    f.save(button, panel, 0, QStringLiteral("Kept"));

    QCOMPARE(f.dev->operations(), ops);
    QCOMPARE(f.toastText(), toast);
    QCOMPARE(f.toastKind(), 2);
    // After a refused refresh the commit still runs, so the store list is checked only for the
    // other faults.
    if (fault != QLatin1String("refresh"))
        QVERIFY(SimZe34::stores(*f.dev).isEmpty());
    // The name stays in the record although the device did not take it.
    const uint8_t *name = g == SimZe34::Group::Amp ? f.view->m_ampRecord.head.name
                          : g == SimZe34::Group::Ds ? f.view->m_dsRecord.head.name
                                                    : f.view->m_cabHead.name;
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(name), 14), QByteArray("Kept").leftJustified(14, '\0'));
    // The save button must be usable again after the failure.
    QVERIFY(f.button(button)->isEnabled());
}

// A record write handles events between its packets. A click that arrives
// then must not start a second transfer, change the record or store it half
// written: the log holds the first action's requests alone, in order.
void TstZe34Actions::nestedClickWaits_data()
{
    // outer is the action whose write is interrupted; nested is the click fired during it. Two
    // values are special: "save DS" runs a whole DS save, and "OK again" confirms the AMP panel a
    // second time.
    QTest::addColumn<QString>("outer");
    QTest::addColumn<QString>("nested");
    QTest::newRow("send, send again") << "send" << "btn_send_data";
    QTest::newRow("send, save other group") << "send" << "save DS";
    QTest::newRow("send, Init EQ") << "send" << "btn_init_eq";
    QTest::newRow("send, other header") << "send" << "btn_send_head_2";
    QTest::newRow("save, send other group") << "save" << "btn_send_data_2";
    QTest::newRow("save, OK again") << "save" << "OK again";
    QTest::newRow("import, send") << "import" << "btn_send_data";
}

// A zero-delay timer fires once, inside the outer action's event pumping, while the window reports
// busy, and clicks there. The log must hold only the outer action's requests. The AMP header,
// memory and stores must match a single action, and every action button must be enabled again at
// the end.
void TstZe34Actions::nestedClickWaits()
{
    QFETCH(QString, outer);
    QFETCH(QString, nested);
    Ze34Fixture f;
    // 5000 data bytes make a 5060-byte AMP record, five packets, so the write pumps events before
    // it finishes.
    const QByteArray data = pattern(5000, 3, 1);
    f.load(QStringLiteral("btn_select_da2"), QStringLiteral("big.DA2"), data);
    f.load(QStringLiteral("btn_select_da2_2"), QStringLiteral("ds.DA2"), pattern(2000));
    // The import file carries the same data as the raw load, so import and send produce the same
    // packet stream.
    const QByteArray file = modelHeader("DA2", "Imp", 1, 2, 3, 4, {100, 1, 2, 200, 3, 4, 300, 5, 6}) + data;
    if (outer == QLatin1String("import")) {
        f.openPath = f.dir.filePath(QStringLiteral("imp.da2Data"));
        QVERIFY(writeFile(f.openPath, file));
    }
    // The AMP header as it stands before the outer action, to prove that nested clicks did not
    // change it.
    const QByteArray before(reinterpret_cast<const char *>(f.view->m_ampRecord.bytes()), 60);

    // Runs at the first event pump inside the write.
    int fired = 0;
    // Queued before the outer click, so the timer runs at the first event pump inside the outer
    // write, not before it.
    QTimer::singleShot(0, f.view.get(), [&] {
        ++fired;
        // The nested click must land while the window is busy, or the row would test nothing.
        QVERIFY(f.view->isBusy());
        if (nested == QLatin1String("save DS")) {
            f.click(QStringLiteral("btn_save_to_2"));
            f.view->m_dsNameInput->m_edit->setText(QStringLiteral("Nested"));
            Ze34Fixture::okOf(f.view->m_dsNameInput)->click();
        } else if (nested == QLatin1String("OK again")) {
            // Re-shows the AMP panel so that its OK button can be clicked a second time during the
            // save.
            f.view->m_mask->showWidget(f.view->m_ampNameInput);
            Ze34Fixture::okOf(f.view->m_ampNameInput)->click();
        } else {
            f.click(nested);
        }
    });
    if (outer == QLatin1String("send"))
        f.click(QStringLiteral("btn_send_data"));
    else if (outer == QLatin1String("save"))
        f.save(QStringLiteral("btn_save_to"), f.view->m_ampNameInput, 3, QStringLiteral("Once"));
    else
        f.click(QStringLiteral("btn_import"));
    // The timer fired exactly once, inside the outer action.
    QCOMPARE(fired, 1);

    QStringList expected;
    // An import logs its bare header write before the record packets.
    if (outer == QLatin1String("import"))
        expected << QStringLiteral("write 5:20000000 len 60");
    expected << packets(QStringLiteral("20000000"), 5060);
    // The save commits AMP slot 3 (0x200 + 3) and sends no refresh; send and import end with the
    // AMP refresh.
    expected << (outer == QLatin1String("save") ? QStringLiteral("commit 5:F0000203")
                                                : QStringLiteral("write 5:A0000000 [02]"));
    QCOMPARE(f.dev->operations(), expected);
    if (outer == QLatin1String("send")) {
        // The nested click changed nothing in the record either.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(f.view->m_ampRecord.bytes()), 60), before);
        // Device memory holds the unchanged header followed by the loaded data: exactly one
        // transfer's bytes.
        QCOMPARE(f.dev->memory(5, 0x20000000u, 5060), before + data);
    }
    if (outer == QLatin1String("save"))
        QCOMPARE(SimZe34::stores(*f.dev), QStringList{QStringLiteral("amp 3")});
    QVERIFY(!f.view->isBusy());
    // The busy state is cleared for the other group's buttons as well.
    for (const char *name : {"btn_send_data", "btn_save_to_2", "btn_save_to_3", "btn_import_2"})
        QVERIFY2(f.button(QLatin1String(name))->isEnabled(), name);
}

// Creates the application object that the widgets under test need and runs every slot above.
QTEST_MAIN(TstZe34Actions)
#include "tst_ze34actions.moc"
