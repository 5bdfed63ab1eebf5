// The effect-chain windows' jobs as the device sees them: the file "Export
// current preset" writes, the two factory restores answered Yes (factory
// images are the small ones of mmbins.qrc), and the whole ordered type lists
// the RA40 and VornPro windows hand to their chain editor.

#include "chainfixture.h"

#include "views/common/chain/paramadjust.h"

#include <QFile>
#include <QPushButton>

namespace {

const ChainFamily *const kAll[] = {&kFamilies[0], &kFamilies[1], &kFamilies[2], &kFamilies[3]};

const ChainFamily &familyNamed(const QString &tag)
{
    for (const ChainFamily *f : kAll)
        if (QLatin1String(f->tag) == tag)
            return *f;
    qFatal("no such family");
}

QByteArray resourceImage(const QString &tag)
{
    QFile f(QStringLiteral(":/Resources/bin/%1.bin").arg(tag));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString selectOp(int n)
{
    return QStringLiteral("write 4:%1 [00]").arg(hex8(0xE0000000u + quint32(n)));
}

// Requests besides reads and the edit-buffer writes a refresh's volume knob may send.
QStringList jobOps(const SimDevice &dev)
{
    QStringList out;
    for (const SimRequest &r : dev.requests())
        if (!r.isRead() && !(r.space == 4 && (r.address >> 28) == 0x1))
            out << r.toString();
    return out;
}

QStringList splitWrites(int space, quint32 address, int length)
{
    QStringList out;
    for (int off = 0; off < length; off += 1024)
        out << QStringLiteral("write %1:%2 len %3").arg(space).arg(hex8(address + quint32(off))).arg(qMin(1024, length - off));
    return out;
}

QPushButton *button(const ChainFixture &f, const QString &name)
{
    return f.view->findChild<QPushButton *>(name);
}

void useTestImages(DeviceInfo &info)
{
    info.presetBin = QStringLiteral("tst_mm_presets");
    info.ampIrBin = QStringLiteral("tst_ampir");
}

} // namespace

class TstEffectChainRestore : public QObject
{
    Q_OBJECT
private slots:
    void exportCurrentPreset_data();
    void exportCurrentPreset();
    void factoryPresetRestore_data();
    void factoryPresetRestore();
    void factoryAmpIrRestore_data();
    void factoryAmpIrRestore();
    void windowTypeNames_data();
    void windowTypeNames();
};

void TstEffectChainRestore::exportCurrentPreset_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("length");
    QTest::newRow("ZU1") << "ZU1" << 96;
    QTest::newRow("VornMini") << "VornMini" << 92;
    QTest::newRow("RA40") << "RA40" << 92;
    QTest::newRow("VornPro") << "VornPro" << 142;
}

// The file is one record, byte for byte as the device's edit buffer holds it:
// no header, no trailer.
void TstEffectChainRestore::exportCurrentPreset()
{
    QFETCH(QString, family);
    QFETCH(int, length);
    const ChainFamily &fam = familyNamed(family);
    ChainFixture f(fam, [](SimDevice &dev) { SimPanel::stepPreset(dev, 3); });
    QVERIFY(f.opened);
    QTRY_VERIFY_WITH_TIMEOUT(f.view->m_sendEnable, 5000);
    f.dev->clearLog();
    f.savePath = f.dir.filePath(QStringLiteral("one.preset"));

    button(f, QStringLiteral("btn_exportCurrentPreset"))->click();

    const QByteArray bytes = f.readFile(f.savePath);
    QCOMPARE(bytes.size(), length);
    QCOMPARE(bytes, f.dev->editBuffer().left(length));
    // The device's edit buffer is the stored preset 3 as loaded.
    QCOMPARE(bytes, f.dev->committedPresetTable().mid(3 * length, length));
    QCOMPARE(f.filters, QStringList{QString::fromLatin1(fam.oneExport)});
    QCOMPARE(f.toastText(), QStringLiteral("Export successfully!"));
    QCOMPARE(jobOps(*f.dev), QStringList());
}

void TstEffectChainRestore::factoryPresetRestore_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("current");
    QTest::newRow("ZU1 preset 2") << "ZU1" << "m_btnResetPreset" << 3466 << 2;
    QTest::newRow("ZU1 preset 20") << "ZU1" << "m_btnResetPreset" << 3466 << 20;
    QTest::newRow("VornMini preset 2") << "VornMini" << "m_btnResetFactory" << 1942 << 2;
    QTest::newRow("VornMini preset 20") << "VornMini" << "m_btnResetFactory" << 1942 << 20;
}

// Yes to the question: the whole table from the device's preset image goes to
// address 0, then the commit and the selections around it.
void TstEffectChainRestore::factoryPresetRestore()
{
    QFETCH(QString, family);
    QFETCH(QString, buttonName);
    QFETCH(int, size);
    QFETCH(int, current);
    const ChainFamily &fam = familyNamed(family);
    QCOMPARE(fam.table(), size);
    ChainFixture f(fam, [&](SimDevice &dev) { SimPanel::stepPreset(dev, current); }, &useTestImages);
    QVERIFY(f.opened);
    QVERIFY(f.settle());
    QCOMPARE(f.view->m_presetIndex, current);
    // The test image is longer than any table: only the table's share is written.
    const QByteArray image = resourceImage(QStringLiteral("tst_mm_presets"));
    QVERIFY(image.size() > size);
    f.answer = true;

    button(f, buttonName)->click();

    QCOMPARE(f.questions, QStringList{QStringLiteral("Restore all factory Presets?")});
    const int neighbour = current < 6 ? current + 1 : current - 1;
    const QStringList expected = QStringList{selectOp(neighbour)} + splitWrites(4, 0, size)
        + QStringList{QStringLiteral("commit 4:F0000000"), selectOp(neighbour), selectOp(current)};
    QCOMPARE(jobOps(*f.dev), expected);
    QCOMPARE(f.dev->committedPresetTable().left(size), image.left(size));
    QCOMPARE(f.alertTexts(), QStringList{QStringLiteral("Restore Complete!")});
    QCOMPARE(f.view->m_presetIndex, current);
    QCOMPARE(f.dev->currentPreset(), current);
}

void TstEffectChainRestore::factoryAmpIrRestore_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("ZU1") << "ZU1";
    QTest::newRow("VornMini") << "VornMini";
}

// Yes to the question: the whole image is erased and written at 0x70000000 in
// memory space 5; the presets stay as they were.
void TstEffectChainRestore::factoryAmpIrRestore()
{
    QFETCH(QString, family);
    const ChainFamily &fam = familyNamed(family);
    ChainFixture f(fam, {}, &useTestImages);
    QVERIFY(f.opened);
    QVERIFY(f.settle());
    const QByteArray image = resourceImage(QStringLiteral("tst_ampir"));
    QCOMPARE(image.size(), 5000);
    const QByteArray table = f.dev->committedPresetTable();
    f.answer = true;

    button(f, QStringLiteral("m_btnResetIr"))->click();

    QCOMPARE(f.questions, QStringList{QString::fromLatin1(fam.ampIrQuestion)});
    const QStringList expected = QStringList{QStringLiteral("erase 5:70000000"), QStringLiteral("erase 5:70001000")}
        + splitWrites(5, 0x70000000, 5000);
    QCOMPARE(jobOps(*f.dev), expected);
    QCOMPARE(f.dev->memory(5, 0x70000000, 5000), image);
    QCOMPARE(f.dev->committedPresetTable(), table);
    QCOMPARE(f.alertTexts(), QStringList{QStringLiteral("Successfully! Please open the software again to read the data")});
}

void TstEffectChainRestore::windowTypeNames_data()
{
    // The device stores a type's number, so each whole list is checked in order.
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("block");
    QTest::addColumn<QStringList>("expected");
    const QStringList mod{"Chorus", "Phaser", "Tremolo", "Flanger", "Vibrato", "Univibe", "Autofilter"};
    const QStringList dly{"Analog", "Duck", "dTape", "Dual", "Lofi"};
    const QStringList rev{"Room", "Hall", "Swell", "Sping", "Shimmer", "Cloud"};
    QTest::newRow("RA40 FX") << "RA40" << 0 << QStringList{"Noise Gate++", "Boost", "Compress"};
    QTest::newRow("RA40 MOD") << "RA40" << 2 << mod;
    QTest::newRow("RA40 DLY") << "RA40" << 3 << dly;
    QTest::newRow("RA40 REV") << "RA40" << 4 << rev;
    QTest::newRow("VornPro FX") << "VornPro" << 0
                                << QStringList{"AI Gate", "Compress", "F Compress", "A Boost", "B Boost", "Boost OD"};
    QTest::newRow("VornPro MOD") << "VornPro" << 2 << (mod + QStringList{"Wah-Wah", "Sense-Wah"});
    QTest::newRow("VornPro DLY") << "VornPro" << 3 << dly;
    QTest::newRow("VornPro REV") << "VornPro" << 4 << rev;
    QTest::newRow("VornPro EXT") << "VornPro" << 6 << QStringList{"VOL", "X-Wah", "Funk-Wah", "Slide-Wah", "Cry-Wah"};
}

void TstEffectChainRestore::windowTypeNames()
{
    QFETCH(QString, family);
    QFETCH(int, block);
    QFETCH(QStringList, expected);
    ChainFixture f(familyNamed(family));
    QVERIFY(f.opened);
    QStringList built;
    for (const ChainChildInfo &type : f.view->m_paramAdjust->m_effList.at(block).childList)
        built << type.name;
    QCOMPARE(built, expected);
}

QTEST_MAIN(TstEffectChainRestore)
#include "tst_effectchainrestore.moc"
