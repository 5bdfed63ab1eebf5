// The device catalogue: its rows, their order and the lookups by identity name.

#include "core/devicecatalog.h"

#include <QImage>
#include <QtTest>

// Checks the device table that KLEM::deviceCatalog returns: the order and content of every row,
// the rules each row keeps, and the case-insensitive lookups by identity name. Rows are addressed
// by index throughout, so the indexes used in later tests (14, 15, 28, 29, 30) must agree with the
// order fixed in rowsInOrder.
class TestDeviceCatalog : public QObject
{
    Q_OBJECT

private slots:
    void rowsInOrder();
    void fullRecords_data();
    void fullRecords();
    void everyRowIsCleanCatalogueData();
    void tilePicturesAreResources();
    void biasAndDrumsOnlyOnFamilies7And9();
    void compDeviceName_data();
    void compDeviceName();
    void isVelmorDevice_data();
    void isVelmorDevice();
    void blankRecord();
    void rowAccessOutsideTable();
};

void TestDeviceCatalog::rowsInOrder()
{
    // Identity names, index for index with the family numbers below. Row 15 'Forlin' and row 16
    // 'FORLIN' differ only in case, which the lookup and uniqueness tests rely on.
    const QStringList identities = {
        "Vorn Mini", "Lindle Go", "ZU1",      "VORN-Bv2",     "Ostrel-B", "VORN-B",   "RWB-10",   "Y8",
        "VORN-Gv2",  "Ostrel-G",  "VORN-G",   "MIREL",        "RWG-10",   "DRAVIK-I-PRO", "DRAVIKII", "Forlin",
        "FORLIN",    "NOKBAR",    "Trelline", "KDV50",        "Belgar",   "PELLBAR",  "GV-BAR",   "TU-01",
        "TELUBAR",   "LINDLEX",   "RENDO XL", "WSNPRO",       "DE300",    "TrellineEx", "RZ20"};
    // Family number of each row: 8 only at row 27, 7 only at rows 28 and 29, 9 only at row 30, and
    // no 2 anywhere, which everyRowIsCleanCatalogueData also demands.
    const QList<int> families = {5, 5, 6, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 3, 3, 4,
                                 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 8, 7, 7, 9};
    const QVector<DeviceInfo> &rows = KLEM::deviceCatalog();
    // The size is checked first, so the loop cannot index past the end of either list.
    QCOMPARE(rows.size(), 31);
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i).deviceName, identities.at(i));
        QCOMPARE(rows.at(i).type, families.at(i));
    }
}

void TestDeviceCatalog::fullRecords_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("texts"); // display, identity, picture, ampIr, preset, drum, midiDrum
    QTest::addColumn<bool>("bias");

    // Every row, cell by cell.
    QTest::newRow("0") << 0
        << QStringList{"Vorn Mini", "Vorn Mini", ":/Resources/Pic/VornMini.png", "nbp", "nbpop", "", ""}
        << false;
    QTest::newRow("1") << 1
        << QStringList{"Lindle Go", "Lindle Go", ":/Resources/Pic/LINDLE GO.png", "nbp", "nbpop", "", ""}
        << false;
    QTest::newRow("2") << 2 << QStringList{"ZU1", "ZU1", ":/Resources/Pic/ZU1.png", "zu1", "zu1_ys", "", ""} << false;
    QTest::newRow("3") << 3
        << QStringList{"VORN-Bv2", "VORN-Bv2", ":/Resources/Pic/Vorn-B.png", "ql32", "ql32bp", "", ""}
        << false;
    // Files are shared between models: rows 3, 5 and 6 use the same amp and preset files, and rows
    // 7, 8, 10, 11 and 12 all use the zo10 pair, while row 9 has its own.
    QTest::newRow("4") << 4
        << QStringList{"Ostrel-B", "Ostrel-B", ":/Resources/Pic/Vorn-B-S.png", "OstrelB", "OstrelB_ys", "", ""}
        << false;
    QTest::newRow("5") << 5
        << QStringList{"VORN-B", "VORN-B", ":/Resources/Pic/Vorn-B.png", "ql32", "ql32bp", "", ""}
        << false;
    QTest::newRow("6") << 6
        << QStringList{"RWB-10", "RWB-10", ":/Resources/Pic/RWB-10.png", "ql32", "ql32bp", "", ""}
        << false;
    QTest::newRow("7") << 7 << QStringList{"Y8", "Y8", ":/Resources/Pic/Vorn-G.png", "zo10", "zo10bp", "", ""} << false;
    QTest::newRow("8") << 8
        << QStringList{"VORN-Gv2", "VORN-Gv2", ":/Resources/Pic/Vorn-G.png", "zo10", "zo10bp", "", ""}
        << false;
    QTest::newRow("9") << 9
        << QStringList{"Ostrel-G", "Ostrel-G", ":/Resources/Pic/Vorn-G-S.png", "OSTREL-G", "OSTREL-G_ys", "", ""}
        << false;
    QTest::newRow("10") << 10
        << QStringList{"VORN-G", "VORN-G", ":/Resources/Pic/Vorn-G.png", "zo10", "zo10bp", "", ""}
        << false;
    QTest::newRow("11") << 11
        << QStringList{"MIREL", "MIREL", ":/Resources/Pic/MIREL.png", "zo10", "zo10bp", "", ""}
        << false;
    QTest::newRow("12") << 12
        << QStringList{"RWG-10", "RWG-10", ":/Resources/Pic/RWG-10.png", "zo10", "zo10bp", "", ""}
        << false;
    QTest::newRow("13") << 13
        << QStringList{"DRAVIK-I-PRO", "DRAVIK-I-PRO", ":/Resources/Pic/Dravik.png", "qld", "qldbp", "", ""}
        << false;
    QTest::newRow("14") << 14
        << QStringList{"DRAVIKII", "DRAVIKII", ":/Resources/Pic/Dravik.png", "qld", "qldbp", "", ""}
        << false;
    // Row 15 shows 'FORLIN' as its display name although its identity is 'Forlin'; row 16 repeats
    // that display name with the upper-case identity.
    QTest::newRow("15") << 15
        << QStringList{"FORLIN", "Forlin", ":/Resources/Pic/Forlin.png", "Forlin_ampIr", "Forlin_preset", "", ""}
        << false;
    QTest::newRow("16") << 16
        << QStringList{"FORLIN", "FORLIN", ":/Resources/Pic/Forlin.png", "Forlin_ampIr", "Forlin_preset", "", ""}
        << false;
    QTest::newRow("17") << 17
        << QStringList{"NOKBAR", "NOKBAR", ":/Resources/Pic/NOKBAR.png", "ra40", "ra40bp", "", ""}
        << false;
    QTest::newRow("18") << 18
        << QStringList{"Trelline", "Trelline", ":/Resources/Pic/Trelline.png", "ra40", "ra40bp", "", ""}
        << false;
    QTest::newRow("19") << 19
        << QStringList{"KDV50", "KDV50", ":/Resources/Pic/KDV50.png", "ra40", "ra40bp", "", ""}
        << false;
    // Row 20 has its own amp file but the same preset file as its neighbours.
    QTest::newRow("20") << 20
        << QStringList{"Belgar", "Belgar", ":/Resources/Pic/Belgar.png", "qlBG40", "ra40bp", "", ""}
        << false;
    QTest::newRow("21") << 21
        << QStringList{"PELLBAR", "PELLBAR", ":/Resources/Pic/PELLBAR.png", "ra40", "ra40bp", "", ""}
        << false;
    QTest::newRow("22") << 22
        << QStringList{"GV-BAR", "GV-BAR", ":/Resources/Pic/GV-BAR.png", "ra40", "ra40bp", "", ""}
        << false;
    QTest::newRow("23") << 23
        << QStringList{"TU-01", "TU-01", ":/Resources/Pic/TU-01.png", "ra40", "ra40bp", "", ""}
        << false;
    QTest::newRow("24") << 24
        << QStringList{"TELUBAR", "TELUBAR", ":/Resources/Pic/TELUBAR.png", "qlte40", "qlte40bp", "", ""}
        << false;
    QTest::newRow("25") << 25
        << QStringList{"LINDLEX", "LINDLEX", ":/Resources/Pic/LINDLEX.png", "ra40", "ldlbp", "", ""}
        << false;
    QTest::newRow("26") << 26
        << QStringList{"RENDO XL", "RENDO XL", ":/Resources/Pic/RENDO XL.png", "RENDO_XL_ampIr", "RENDO_XL_preset",
                       "", ""}
        << false;
    QTest::newRow("27") << 27
        << QStringList{"WSNPRO", "WSNPRO", ":/Resources/Pic/WSN-PRO.png", "qlws", "qlwsbp", "", ""}
        << false;
    // Rows 28 to 30 are the only ones with drum files and the bias flag set; row 30 has its own
    // amp and preset files but the same drum pair as rows 28 and 29, and the same picture as row
    // 28.
    QTest::newRow("28") << 28
        << QStringList{"DE300", "DE300", ":/Resources/Pic/RZ-300.png", "de300", "de300_ys", "de300_drum",
                       "de300_midi_drum"}
        << true;
    QTest::newRow("29") << 29
        << QStringList{"TrellineEx", "TrellineEx", ":/Resources/Pic/TrellineEx.png", "de300", "de300_ys",
                       "de300_drum", "de300_midi_drum"}
        << true;
    QTest::newRow("30") << 30
        << QStringList{"RZ20", "RZ20", ":/Resources/Pic/RZ-300.png", "do36", "do36p", "de300_drum", "de300_midi_drum"}
        << true;
}

void TestDeviceCatalog::fullRecords()
{
    QFETCH(int, index);
    QFETCH(QStringList, texts);
    QFETCH(bool, bias);
    // deviceCatalogRow returns the record by value; the seven texts are gathered in the column
    // order of the data so that one comparison covers them all.
    const DeviceInfo d = KLEM::deviceCatalogRow(index);
    QCOMPARE(QStringList({d.displayName, d.deviceName, d.picPath, d.ampIrBin, d.presetBin, d.drumBin,
                          d.midiDrumBin}),
             texts);
    QCOMPARE(d.needGruBias, bias);
}

void TestDeviceCatalog::everyRowIsCleanCatalogueData()
{
    QSet<QString> identities;
    for (const DeviceInfo &d : KLEM::deviceCatalog()) {
        // 1024 is also the value of a default-constructed record (see blankRecord), so no
        // catalogue row changes reserved from its default.
        QCOMPARE(d.reserved, 1024);
        QCOMPARE(d.inPort, 0);
        QCOMPARE(d.outPort, 0);
        QCOMPARE(d.version, 0);
        QVERIFY(d.type >= 0 && d.type <= 9);
        QVERIFY2(d.type != 2, "no model opens the model-data sender");
        QVERIFY(!d.displayName.isEmpty());
        QVERIFY(d.picPath.startsWith(QStringLiteral(":/Resources/Pic/")));
        QVERIFY(!d.ampIrBin.isEmpty() && !d.presetBin.isEmpty());
        identities.insert(d.deviceName);
    }
    // QSet compares case-sensitively, so 'Forlin' and 'FORLIN' count as two and the 31 names match
    // the 31 rows; a case-insensitive set would hold only 30.
    QCOMPARE(identities.size(), 31); // identity names differ, if only in case
}

void TestDeviceCatalog::tilePicturesAreResources()
{
    // Two models have no picture under the name their row gives; their tiles
    // show none. Every other row's picture must load.
    const QStringList knownAbsent = {QStringLiteral(":/Resources/Pic/GV-BAR.png"),
                                     QStringLiteral(":/Resources/Pic/TrellineEx.png")};
    for (const DeviceInfo &d : KLEM::deviceCatalog()) {
        // These two are skipped rather than required to be absent, so a picture added later under
        // either path does not fail the test.
        if (knownAbsent.contains(d.picPath))
            continue;
        // QImage is null when the resource path does not exist or cannot be decoded; the path
        // itself is the failure message.
        QVERIFY2(!QImage(d.picPath).isNull(), qPrintable(d.picPath));
    }
}

void TestDeviceCatalog::biasAndDrumsOnlyOnFamilies7And9()
{
    QList<int> biased, drummed;
    const QVector<DeviceInfo> &rows = KLEM::deviceCatalog();
    for (int i = 0; i < rows.size(); ++i) {
        const DeviceInfo &d = rows.at(i);
        // Bias follows the family exactly; with the families fixed above this means rows 28 and 29
        // (family 7) and row 30 (family 9).
        QCOMPARE(d.needGruBias, d.type == 7 || d.type == 9);
        if (d.needGruBias)
            biased << i;
        // A drum file never appears without its MIDI drum file, and a MIDI drum file never without
        // its drum file.
        QCOMPARE(d.drumBin.isEmpty(), d.midiDrumBin.isEmpty());
        if (!d.drumBin.isEmpty())
            drummed << i;
    }
    QCOMPARE(biased, QList<int>({28, 29, 30}));
    QCOMPARE(drummed, QList<int>({28, 29, 30}));
}

void TestDeviceCatalog::compDeviceName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("lower case DE300") << "de300" << 28;
    QTest::newRow("Forlin") << "Forlin" << 15;
    // Matching ignores case, so 'FORLIN' already matches row 15 'Forlin' and row 16 is never
    // reached: the lookup gives the first match in table order.
    QTest::newRow("FORLIN matches the first of the pair") << "FORLIN" << 15;
    QTest::newRow("row 14 in lower case") << "dravikii" << 14;
    QTest::newRow("mixed case with blank") << "vORN mINI" << 0;
    QTest::newRow("last row") << "RZ20" << 30;
    QTest::newRow("unknown") << "RZ30" << -1;
    QTest::newRow("empty") << "" << -1;
    // The name must equal a whole identity: a prefix, a trailing blank, an appended suffix, an
    // unknown name and the empty string all give -1.
    QTest::newRow("prefix only") << "Vorn" << -1;
    QTest::newRow("trailing blank") << "ZU1 " << -1;
    QTest::newRow("identity with version is not a name") << "DE300_55" << -1;
}

void TestDeviceCatalog::compDeviceName()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QCOMPARE(KLEM::CompDeviceName(name), index);
}

void TestDeviceCatalog::isVelmorDevice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    // These rows follow the same matching as CompDeviceName: case does not matter, and a prefix or
    // the empty string is not enough.
    QTest::newRow("row 0 lower case") << "vorn mini" << true;
    QTest::newRow("TrellineEx") << "TRELLINEEX" << true;
    QTest::newRow("Vorn") << "Vorn" << false;
    QTest::newRow("empty") << "" << false;
}

void TestDeviceCatalog::isVelmorDevice()
{
    QFETCH(QString, name);
    QFETCH(bool, known);
    QCOMPARE(KLEM::IsVelmorDevice(name), known);
}

void TestDeviceCatalog::blankRecord()
{
    // A default-constructed record: every text empty, every number 0 except reserved, which starts
    // at 1024.
    const DeviceInfo d;
    QCOMPARE(d.type, 0);
    QCOMPARE(d.reserved, 1024);
    QVERIFY(d.displayName.isEmpty() && d.deviceName.isEmpty() && d.picPath.isEmpty());
    QVERIFY(d.ampIrBin.isEmpty() && d.presetBin.isEmpty() && d.drumBin.isEmpty() && d.midiDrumBin.isEmpty());
    QVERIFY(!d.needGruBias);
    QCOMPARE(d.inPort, 0);
    QCOMPARE(d.outPort, 0);
    QCOMPARE(d.version, 0);

    // The open window's record starts blank.
    QVERIFY(CURRENT_DEVICE_INFO.deviceName.isEmpty());
    // Only the identity and reserved are checked on the global; the check relies on no earlier
    // test in this binary writing to it.
    QCOMPARE(CURRENT_DEVICE_INFO.reserved, 1024);
}

void TestDeviceCatalog::rowAccessOutsideTable()
{
    // Minus one, one past the last index and a far index all yield a blank record instead of
    // failing.
    for (int index : {-1, 31, 1000}) {
        const DeviceInfo d = KLEM::deviceCatalogRow(index);
        QVERIFY(d.deviceName.isEmpty());
        QCOMPARE(d.reserved, 1024);
    }
    // A copy is independent of the table.
    DeviceInfo copy = KLEM::deviceCatalogRow(28);
    // Changing the copy must not reach the table, which the next two checks read back directly.
    copy.inPort = 3;
    copy.version = 55;
    QCOMPARE(KLEM::deviceCatalog().at(28).inPort, 0);
    QCOMPARE(KLEM::deviceCatalog().at(28).version, 0);
}

QTEST_MAIN(TestDeviceCatalog)
#include "tst_devicecatalog.moc"
