// Raw preset file export and import, and the game import, with the folders
// they remember in the settings file.

#include "viewfixture.h"

#include "library/badfiles.h"
#include "views/common/window/gamerecord.h"

#include <QFile>
#include <QtTest>
#include <signal.h>
#include <sys/resource.h>

namespace {
// Byte i is (i * mul + add) & 0xFF. With the defaults the bytes run 1, 8, 15, and so on, and i =
// 37 gives 260 & 0xFF = 4. Content that is shifted or cut short therefore compares unequal.
QByteArray pattern(int n, int mul = 7, int add = 1)
{
    QByteArray b(n, 0);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * mul + add) & 0xFF);
    return b;
}

// Returns true only when the file opens and every byte goes out in one write; a short write counts
// as failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as an empty array, so a missing file and an empty one compare
// alike.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Qt Test runs each slot in turn. A slot ending in _data supplies the rows for the slot of the
// same name, which reads them with QFETCH.
class TstFiles : public QObject
{
    Q_OBJECT
private slots:
    void importExactSize_data();
    void importExactSize();
    void importWrongSize_data();
    void importWrongSize();
    void importCancelled();
    void importUnopenable();
    void importNotRegular_data();
    void importNotRegular();
    void importSparseFileIsNotRead();

    void exportReplacesFile();
    void exportStartsInRememberedFolder();
    void exportFailureKeepsOldFile();
    void exportUnopenable();

    void gameImport();
    void gameImportRefused_data();
    void gameImportRefused();
    void gameImportUnopenable();
    void gameImportNotRegular_data();
    void gameImportNotRegular();
    void gameImportTransferFails();
};

void TstFiles::importExactSize_data()
{
    QTest::addColumn<bool>("applied");
    QTest::newRow("applied") << true;
    QTest::newRow("not applied") << false;
}

void TstFiles::importExactSize()
{
    QFETCH(bool, applied);
    ViewFixture f;
    // 448 bytes matches the buffer size exactly, which is the only size the import accepts (see
    // importWrongSize).
    const QByteArray content = pattern(448);
    const QString path = f.dir.filePath(QStringLiteral("sub/one.xpreset"));
    // The file sits in a subfolder so that the folder remembered at the end differs from the
    // temporary directory itself.
    QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("sub")));
    QVERIFY(writeFile(path, content));
    f.openPath = path;
    // A prior folder is stored so the test can see the dialog open there and then see it replaced
    // by the chosen file's folder.
    KLEM::writeConfig(QStringLiteral("/Config/IMPORT_CFG"), QStringLiteral("/start/here/"));

    // The buffer is prefilled with 0x5A so that an untouched buffer cannot pass for the file's
    // contents.
    QByteArray buffer(448, '\x5A');
    QList<int> calls;
    QByteArray seen;
    // The completion gets the byte count read, sends the buffer to the device at offset 448 * 2
    // and returns whether the data counts as applied. That return value picks the success or
    // failure toast.
    f.view->ImportConfigFile(QStringLiteral("preset(*.xpreset)"), buffer.data(), buffer.size(), [&](int size) {
        calls << size;
        seen = buffer; // the buffer is filled before the completion runs
        // The completion applies the data the way the windows do.
        return f.view->SendData(FLASH_TYPE_PARAM, PARAM_ADDR_PRESETS + 448 * 2, buffer.constData(), buffer.size())
            && applied;
    });

    QCOMPARE(f.dialogs.size(), 1);
    QCOMPARE(f.dialogs.first().caption, QStringLiteral("Importing configuration"));
    QCOMPARE(f.dialogs.first().folder, QStringLiteral("/start/here/"));
    QCOMPARE(f.dialogs.first().filter, QStringLiteral("preset(*.xpreset)"));
    QCOMPARE(calls, QList<int>{448});
    QCOMPARE(seen, content);
    QCOMPARE(buffer, content);
    // Reads back 448 bytes at offset 896, proving that the completion's SendData reached the
    // simulated device.
    QCOMPARE(f.dev->memory(4, 448 * 2, 448), content);
    // The remembered folder is the file's folder with a trailing slash, not the file path.
    QCOMPARE(KLEM::readConfig(QStringLiteral("/Config/IMPORT_CFG")), f.dir.filePath(QStringLiteral("sub")) + QLatin1Char('/'));
    QCOMPARE(f.toastText(), applied ? QStringLiteral("Import successfully!") : QStringLiteral("Import failure!"));
    // In these asserts, toast kind 1 goes with the success text and kind 2 with the failure text.
    QCOMPARE(f.toastKind(), applied ? 1 : 2);
}

void TstFiles::importWrongSize_data()
{
    QTest::addColumn<int>("fileSize");
    QTest::newRow("one byte short") << 447;
    QTest::newRow("one byte long") << 449;
    QTest::newRow("empty") << 0;
}

void TstFiles::importWrongSize()
{
    QFETCH(int, fileSize);
    ViewFixture f;
    const QString path = f.dir.filePath(QStringLiteral("bad.xpreset"));
    QVERIFY(writeFile(path, pattern(fileSize)));
    f.openPath = path;

    QByteArray buffer(448, '\x5A');
    bool called = false;
    f.view->ImportConfigFile(QStringLiteral("preset(*.xpreset)"), buffer.data(), buffer.size(), [&](int) {
        called = true;
        return true;
    });

    // Any size other than 448 is refused before the completion, the buffer, the device or the
    // remembered folder is touched.
    QVERIFY(!called);
    QCOMPARE(buffer, QByteArray(448, '\x5A'));
    QCOMPARE(f.dev->requestCount(), 0);
    QCOMPARE(KLEM::readConfig(QStringLiteral("/Config/IMPORT_CFG")), QString());
    QCOMPARE(f.toastText(), QStringLiteral("File format error!"));
    QCOMPARE(f.toastKind(), 2);
}

void TstFiles::importCancelled()
{
    ViewFixture f;
    QByteArray buffer(10, '\x11');
    bool called = false;
    // openPath is left empty, which the import takes as a cancelled dialog. There is no
    // completion, no toast (the kind stays -1) and no message box.
    f.view->ImportConfigFile(QStringLiteral("x(*.x)"), buffer.data(), buffer.size(), [&](int) { return called = true; });
    QCOMPARE(f.dialogs.size(), 1);
    QVERIFY(!called);
    QCOMPARE(f.toastKind(), -1);
    QVERIFY(f.messageBoxes.isEmpty());
}

void TstFiles::importUnopenable()
{
    ViewFixture f;
    // The file does not exist. The message box names only the file, not its folder.
    f.openPath = f.dir.filePath(QStringLiteral("gone.xpreset"));
    QByteArray buffer(10, '\x11');
    f.view->ImportConfigFile(QStringLiteral("x(*.x)"), buffer.data(), buffer.size(), [](int) { return true; });
    QCOMPARE(f.messageBoxes,
             QStringList{QStringLiteral("Open file 'gone.xpreset' failed, it may be occupied by other process")});
    QCOMPARE(f.toastText(), QStringLiteral("File format error!"));
    // The import still shows the format-error toast, and the buffer keeps its fill bytes.
    QCOMPARE(buffer, QByteArray(10, '\x11'));
}

void TstFiles::importNotRegular_data()
{
    BadFiles::addRows();
}

void TstFiles::importNotRegular()
{
    QFETCH(QString, kind);
    ViewFixture f;
    // BadFiles gives one row per kind of non-regular file. An empty path means none could be made,
    // and the QVERIFY stops the row there.
    f.openPath = BadFiles::make(f.dir.path(), QStringLiteral("odd.xpreset"), kind);
    QVERIFY(!f.openPath.isEmpty());

    QByteArray buffer(448, '\x5A');
    bool called = false;
    // The guard watches the path while the import runs. If stop() returns true, the row fails with
    // the message below, so opening the file must not block.
    BadFiles::OpenGuard guard(f.openPath);
    f.view->ImportConfigFile(QStringLiteral("preset(*.xpreset)"), buffer.data(), buffer.size(), [&](int) {
        called = true;
        return true;
    });
    QVERIFY2(!guard.stop(), "the import waited on the FIFO");

    QVERIFY(!called);
    QCOMPARE(buffer, QByteArray(448, '\x5A'));
    QCOMPARE(f.dev->requestCount(), 0);
    QCOMPARE(f.toastText(), QStringLiteral("File format error!"));
    QCOMPARE(f.toastKind(), 2);
    QVERIFY(f.messageBoxes.isEmpty());
    // A refused file leaves the import folder unremembered.
    QCOMPARE(KLEM::readConfig(QStringLiteral("/Config/IMPORT_CFG")), QString());
}

// A preset table file grown to 1 GiB (a hole) is refused by its size alone.
void TstFiles::importSparseFileIsNotRead()
{
    ViewFixture f;
    const QString path = f.dir.filePath(QStringLiteral("huge.xpresets"));
    QVERIFY(writeFile(path, pattern(448)));
    {
        QFile file(path);
        // Growing the file to 1 << 30 bytes leaves a hole after the 448 written ones. The test
        // costs little disk space, while the size alone must reject the file.
        QVERIFY(file.resize(qint64(1) << 30));
    }
    f.openPath = path;
    QByteArray buffer(448, '\x5A');
    bool called = false;
    f.view->ImportConfigFile(QStringLiteral("all(*.xpresets)"), buffer.data(), buffer.size(), [&](int) {
        return called = true;
    });
    QVERIFY(!called);
    QCOMPARE(buffer, QByteArray(448, '\x5A'));
    QCOMPARE(f.dev->requestCount(), 0);
    QCOMPARE(f.toastText(), QStringLiteral("File format error!"));
}

void TstFiles::exportReplacesFile()
{
    ViewFixture f;
    const QString path = f.dir.filePath(QStringLiteral("all.xpresets"));
    // The old file is 5000 bytes and the export only 1942. A file opened without truncating would
    // keep a tail of 'o' bytes and fail the exact compare.
    QVERIFY(writeFile(path, QByteArray(5000, 'o')));
    f.savePath = path;
    const QByteArray data = pattern(1942);

    f.view->ExportConfigFile(QStringLiteral("all(*.xpresets)"), data.constData(), data.size());

    QCOMPARE(readFile(path), data);
    QCOMPARE(f.dialogs.first().caption, QStringLiteral("Exporting configuration"));
    QCOMPARE(f.dialogs.first().filter, QStringLiteral("all(*.xpresets)"));
    // After a successful export, the folder is remembered with a trailing slash.
    QCOMPARE(KLEM::readConfig(QStringLiteral("/Config/EXPORT_CFG")), f.dir.path() + QLatin1Char('/'));
    QCOMPARE(f.toastText(), QStringLiteral("Export successfully!"));
    QCOMPARE(f.toastKind(), 1);
    // Export only writes the file; it sends nothing to the device.
    QCOMPARE(f.dev->requestCount(), 0);
}

void TstFiles::exportStartsInRememberedFolder()
{
    ViewFixture f;
    KLEM::writeConfig(QStringLiteral("/Config/EXPORT_CFG"), QStringLiteral("/remembered/"));
    // savePath is empty, so the dialog counts as cancelled.
    f.view->ExportConfigFile(QStringLiteral("a(*.a)"), "abc", 3); // cancelled: empty path
    QCOMPARE(f.dialogs.size(), 1);
    QCOMPARE(f.dialogs.first().folder, QStringLiteral("/remembered/"));
    // Cancelling leaves the remembered folder as it was and shows no toast.
    QCOMPARE(KLEM::readConfig(QStringLiteral("/Config/EXPORT_CFG")), QStringLiteral("/remembered/"));
    QCOMPARE(f.toastKind(), -1);
}

void TstFiles::exportFailureKeepsOldFile()
{
    ViewFixture f;
    const QString path = f.dir.filePath(QStringLiteral("keep.xpresets"));
    const QByteArray old("previous export");
    QVERIFY(writeFile(path, old));
    f.savePath = path;
    KLEM::writeConfig(QStringLiteral("/Config/EXPORT_CFG"), QStringLiteral("/x/"));

    // A full disk, as the process sees it: files may not grow past 2 KiB.
    struct rlimit saved;
    // The saved limits are put back after the export. If reading them fails, QCOMPARE returns
    // before anything has changed.
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 2048;
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write just fails with an error.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // 71688 bytes is far past the 2048-byte limit, so the write must fail part way through.
    const QByteArray data = pattern(71688);
    f.view->ExportConfigFile(QStringLiteral("all(*.xpresets)"), data.constData(), data.size());
    // The limit and the handler are restored before any QCOMPARE below. A failing QCOMPARE returns
    // from the slot and would otherwise leave the limit in place for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    // The failed export must leave the earlier file intact, neither truncated nor half written.
    QCOMPARE(readFile(path), old);
    QCOMPARE(f.toastKind(), 2);
    QVERIFY(f.toastText() != QStringLiteral("Export successfully!"));
}

void TstFiles::exportUnopenable()
{
    ViewFixture f;
    // These folders do not exist, so opening fails, and the message box again shows only the file
    // name.
    f.savePath = f.dir.filePath(QStringLiteral("no/such/folder/out.x"));
    f.view->ExportConfigFile(QStringLiteral("x(*.x)"), "abc", 3);
    QCOMPARE(f.messageBoxes, QStringList{QStringLiteral("Open file 'out.x' failed, it may be occupied by other process")});
    QCOMPARE(KLEM::readConfig(QStringLiteral("/Config/EXPORT_CFG")), QString());
    QVERIFY(f.toastText() != QStringLiteral("Export successfully!"));
}

void TstFiles::gameImport()
{
    ViewFixture f;
    // The ROM is exactly MAX_ROM_SIZE, the largest size accepted. Multiplier 13 and offset 5 make
    // its bytes differ from the default pattern.
    const QByteArray rom = pattern(GameRecord::MAX_ROM_SIZE, 13, 5);
    // The stored name is the text before the first dot, so "Mario.v2.nes" gives "Mario".
    const QString path = f.dir.filePath(QStringLiteral("Mario.v2.nes"));
    QVERIFY(writeFile(path, rom));
    f.openPath = path;

    f.view->ImportGame();

    QCOMPARE(f.dialogs.size(), 1);
    QCOMPARE(f.dialogs.first().caption, QStringLiteral("Importing Game"));
    QCOMPARE(f.dialogs.first().filter, QStringLiteral("nes(*.nes)"));

    // This builds the expected 40-byte header: 32 bytes of zero-padded name, a 4-byte size, then
    // "nes" with its terminating zero.
    QByteArray head(40, 0);
    memcpy(head.data(), "Mario", 5);
    head[32] = 0x00; head[33] = char(0xA0); head[34] = 0x00; head[35] = 0x00; // 40,960 little-endian
    memcpy(head.data() + 36, "nes", 4);
    // 40 header bytes plus the 40,960-byte ROM make 41,000 bytes in storage 7, starting at address
    // 0.
    QCOMPARE(f.dev->memory(7, 0, 41000), head + rom);

    // 41,000 bytes span 11 sectors of 4096 bytes, since 10 full sectors reach only 40,960. The
    // last erase is therefore at 10 * 4096.
    QCOMPARE(f.dev->erases(7).size(), 11);
    QCOMPARE(f.dev->erases(7).last().address, quint32(10 * 4096));
    const auto writes = f.dev->writes(7);
    // In 1024-byte writes, 41,000 bytes take 40 full writes plus a last one of 41,000 - 40,960 =
    // 40 bytes at address 40 * 1024.
    QCOMPARE(writes.size(), 41);
    QCOMPARE(writes.last().address, quint32(40 * 1024));
    QCOMPARE(writes.last().length, quint32(40));
    // 11 erases plus 41 writes give the 52 requests, so any extra request changes this count.
    QCOMPARE(f.dev->requestCount(), 52);

    QCOMPARE(f.alertTexts(), QStringList{QStringLiteral("SUCCESSFUL IMPORT")});
    QCOMPARE(f.alerts.first().kind, int(ALERT_CORRECT));
    QCOMPARE(f.alerts.first().title, QStringLiteral("Hint"));
    QCOMPARE(KLEM::readConfig(QStringLiteral("/Config/IMPORT_GAME")), f.dir.path() + QLatin1Char('/'));
    // The progress display is hidden again once the import has finished.
    QVERIFY(!f.view->m_progress->isVisible());
}

void TstFiles::gameImportRefused_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("toast");
    // MAX_ROM_SIZE + 1 is the smallest size that must be refused as too large.
    QTest::newRow("too large") << GameRecord::MAX_ROM_SIZE + 1 << QStringLiteral("The file is too large!");
    // An empty file would only erase the stored game.
    QTest::newRow("empty") << 0 << QStringLiteral("File format error!");
    // 1 GiB, a hole: refused by its size, never read.
    QTest::newRow("sparse 1 GiB") << (1 << 30) << QStringLiteral("The file is too large!");
}

void TstFiles::gameImportRefused()
{
    QFETCH(int, size);
    QFETCH(QString, toast);
    ViewFixture f;
    const QString path = f.dir.filePath(QStringLiteral("big.nes"));
    // At most MAX_ROM_SIZE + 1 real bytes are written, and resize then sets the final size. Size 0
    // truncates the file to empty, and 1 << 30 extends it with a hole.
    QVERIFY(writeFile(path, pattern(std::min(size, GameRecord::MAX_ROM_SIZE + 1))));
    {
        QFile file(path);
        QVERIFY(file.resize(size));
    }
    f.openPath = path;
    // Snapshots the stored game's first 64 bytes, which a refused import must leave unchanged.
    const QByteArray stored = f.dev->memory(7, 0, 64);

    f.view->ImportGame();

    QCOMPARE(f.dev->requestCount(), 0);
    QCOMPARE(f.dev->memory(7, 0, 64), stored);
    QCOMPARE(f.toastText(), toast);
    QCOMPARE(f.toastKind(), 2);
    QVERIFY(f.alerts.isEmpty());
    // The folder is remembered even for a refused file.
    QCOMPARE(KLEM::readConfig(QStringLiteral("/Config/IMPORT_GAME")), f.dir.path() + QLatin1Char('/'));
}

void TstFiles::gameImportUnopenable()
{
    ViewFixture f;
    // The folder "gone" does not exist, so opening the file fails.
    f.openPath = f.dir.filePath(QStringLiteral("gone/Metroid.nes"));
    f.view->ImportGame();
    QCOMPARE(f.messageBoxes,
             QStringList{QStringLiteral("Open file 'Metroid.nes' failed, it may be occupied by other process")});
    QCOMPARE(f.toastText(), QStringLiteral("File format error!"));
    QCOMPARE(f.toastKind(), 2);
    QCOMPARE(f.dev->requestCount(), 0);
    QVERIFY(f.alerts.isEmpty());
    // Unlike a refused file, a file that cannot be opened leaves the game folder unremembered.
    QCOMPARE(KLEM::readConfig(QStringLiteral("/Config/IMPORT_GAME")), QString());
}

void TstFiles::gameImportNotRegular_data()
{
    BadFiles::addRows();
}

void TstFiles::gameImportNotRegular()
{
    QFETCH(QString, kind);
    ViewFixture f;
    f.openPath = BadFiles::make(f.dir.path(), QStringLiteral("Tetris.nes"), kind);
    QVERIFY(!f.openPath.isEmpty());
    const QByteArray stored = f.dev->memory(7, 0, 64);

    BadFiles::OpenGuard guard(f.openPath);
    f.view->ImportGame();
    // This is the same FIFO guard as for presets: the game import must refuse a non-regular file
    // without blocking on it.
    QVERIFY2(!guard.stop(), "the import waited on the FIFO");

    QCOMPARE(f.dev->requestCount(), 0);
    QCOMPARE(f.dev->memory(7, 0, 64), stored);
    QCOMPARE(f.toastText(), QStringLiteral("File format error!"));
    QCOMPARE(f.toastKind(), 2);
    QVERIFY(f.alerts.isEmpty());
    QVERIFY(f.messageBoxes.isEmpty());
}

void TstFiles::gameImportTransferFails()
{
    ViewFixture f;
    const QString path = f.dir.filePath(QStringLiteral("Zelda.nes"));
    QVERIFY(writeFile(path, pattern(5000)));
    f.openPath = path;
    // As set up here, the simulated device answers requests matching that command with a NAK.
    f.dev->addFault(SimFault::nak(), SimMatch::command(0x21), 2);

    f.view->ImportGame();

    // 5000 ROM bytes plus the 40-byte header fit in two 4096-byte sectors. Both erases are
    // recorded and no write follows, so the import stops before writing any data.
    QCOMPARE(f.dev->erases(7).size(), 2);
    QCOMPARE(f.dev->writes(7).size(), 0);
    QCOMPARE(f.toastText(), QStringLiteral("Import failed!"));
    QCOMPARE(f.toastKind(), 2);
    QVERIFY(f.alerts.isEmpty());
    // On failure the progress display is hidden too, and no alert appears.
    QVERIFY(!f.view->m_progress->isVisible());
}

QTEST_MAIN(TstFiles)
#include "tst_files.moc"
