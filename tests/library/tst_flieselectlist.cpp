// The local file browser: folder on demand, patterns, newest first, search,
// picking, import by copy (replacing safely), edit mode and deletion.

#include "library/flieselectlist.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
#include "badfiles.h"
#include "views/common/window/uiseams.h"

#include <QtTest>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <sys/stat.h>

namespace {

// The largest file the lists under test take in.
constexpr qint64 kBound = 1 << 20;

// Reads the whole file, or returns an empty array when it cannot be opened, so a missing file
// compares as empty content instead of stopping the test here.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Uses the birth time where the file system reports one and otherwise falls back to the last
// modification time; createNewer and the tests order files by this value, as the list does when it
// sorts newest first.
QDateTime bornAt(const QString &path)
{
    QFileInfo fi(path);
    return fi.birthTime().isValid() ? fi.birthTime() : fi.lastModified();
}

// Writes a file whose birth time is strictly later than after (file system
// clocks are coarse, so it is recreated until the time has moved on).
QDateTime createNewer(const QString &path, const QByteArray &content, const QDateTime &after)
{
    // At most 400 attempts with a 5 ms sleep after each, so a clock that never moves past after
    // costs about two seconds before an invalid time is returned for the caller's isValid check.
    for (int attempt = 0; attempt < 400; ++attempt) {
        // Removing the file first makes each attempt a new file, so its birth time is taken afresh
        // instead of being kept from the earlier attempt.
        QFile::remove(path);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(content);
        f.close();
        const QDateTime born = bornAt(path);
        // An invalid after, whether the default {} or the empty start of a chain such as t =
        // createNewer(..., t), accepts the first write; each later call in the chain must then
        // beat the time returned before it.
        if (!after.isValid() || born > after)
            return born;
        QTest::qSleep(5);
    }
    return {};
}

// Finds the button by object name among the children of the row's widget and returns null when the
// row has no widget.
QPushButton *rowButton(FlieSelectList &list, int row, const char *name)
{
    QWidget *w = list.rowWidget(row);
    return w ? w->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
}

// Rows left over by a search are hidden, not removed, so a row counts as shown only if it exists
// and its item is not hidden.
bool rowShown(FlieSelectList &list, int row)
{
    return row < list.listWidget()->count() && !list.listWidget()->item(row)->isHidden();
}

// Keeps row order, so comparing its result checks both which names pass the search and that they
// stay newest first.
QStringList shownLabels(FlieSelectList &list)
{
    QStringList out;
    for (int i = 0; i < list.labels().size(); ++i)
        if (rowShown(list, i))
            out << list.labels()[i]->text();
    return out;
}

} // namespace

// Each test builds a FlieSelectList over a folder under m_root and drives it through its own
// widgets, while UiSeams hooks stand in for the confirmation and file dialogs and record what they
// were asked.
class TestFlieSelectList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void createsFolderOnDemand();
    void listsMatchingFilesNewestFirst();
    void listsOnlyRegularVisibleFiles();
    void searchFiltersAndForgetsThePick_data();
    void searchFiltersAndForgetsThePick();
    void invalidSearchEmptiesThenClearingRestoresRows();
    void pickingReportsPathAndMarksRow();
    void importCopiesAndRemembersFolder();
    void importReplacesExistingSafely();
    void failedImportKeepsExistingFile();
    void importRefusesNotRegular_data();
    void importRefusesNotRegular();
    void importRefusesOversized_data();
    void importRefusesOversized();
    void importThatEndsShortAddsNothing();
    void deleteOneFileAsksFirst_data();
    void deleteOneFileAsksFirst();
    void editModeSelectAllAndDeleteSelected();
    void leavingEditModeWithoutRowsKeepsCaption();

private:
    // Ends with a slash, so tests build file paths by plain concatenation.
    QString folder() const { return m_root.path() + QStringLiteral("/userData/amxFiles/"); }
    // m_root holds the list folders and the config file; m_outside holds source files that an
    // import copies from.
    QTemporaryDir m_root;
    QTemporaryDir m_outside;
    // Each confirmation asked, as "title|text"; m_answer is what the hook answers it.
    QStringList m_questions;
    bool m_answer = true;
    // Caption, start folder and filter of each open dialog, flattened in that order; m_chosen is
    // what the dialog returns, and an empty list acts as a cancel.
    QStringList m_dialogs;
    QStringList m_chosen;
};

void TestFlieSelectList::init()
{
    // Every test starts with no list folder, so the constructor must create it when needed.
    QDir(folder()).removeRecursively();
    // The config goes to a fresh file in the temporary folder, and any copy left by an earlier
    // test is deleted.
    KLEM::setConfigFilePath(m_root.path() + QStringLiteral("/AppConfig.ini"));
    QFile::remove(KLEM::configFilePath());
    m_questions.clear();
    m_dialogs.clear();
    m_chosen.clear();
    m_answer = true;
    // The lambdas capture this, so they read m_answer and m_chosen as they are when the list calls
    // them, and a test can change the answer between two clicks.
    UiSeams::setSelectHook([this](const QString &text, const QString &title) {
        m_questions << title + QStringLiteral("|") + text;
        return m_answer;
    });
    UiSeams::setOpenFilesHook([this](const QString &caption, const QString &dir, const QString &filter) {
        m_dialogs << caption << dir << filter;
        return m_chosen;
    });
}

void TestFlieSelectList::cleanup()
{
    // Drops the hooks that capture this and the temporary config path, so nothing after this test
    // uses them.
    UiSeams::clearHooks();
    KLEM::setConfigFilePath(QString());
}

void TestFlieSelectList::createsFolderOnDemand()
{
    QVERIFY(!QDir(folder()).exists());
    // The arguments are the name used in the dialog caption and config key, the folder, the name
    // patterns, the caption of each row's pick button, and the size bound.
    FlieSelectList list(QStringLiteral("AMP"), folder(), {QStringLiteral("*.am*Data"), QStringLiteral("*.da2")},
                        QStringLiteral("Audition"), kBound);
    QVERIFY(QDir(folder()).exists());
    QVERIFY(list.fileNames().isEmpty());
    QCOMPARE(list.editButton()->text(), QStringLiteral("Edit"));
    QVERIFY(list.selectAllButton()->isHidden());
    QVERIFY(list.deleteSelectButton()->isHidden());
    QCOMPARE(list.searchEdit()->placeholderText(), QStringLiteral("Search"));
    QCOMPARE(list.searchEdit()->maxLength(), 20);
}

void TestFlieSelectList::listsMatchingFilesNewestFirst()
{
    QDir().mkpath(folder());
    QDateTime t;
    // Written oldest to newest, so newest first is the reverse order with skip.wav left out;
    // RAW.DA2 matching *.da2 shows that the patterns ignore case, and both am2Data and amPData
    // match *.am*Data.
    t = createNewer(folder() + "old.am2Data", "a", t);
    t = createNewer(folder() + "RAW.DA2", "b", t);
    t = createNewer(folder() + "skip.wav", "c", t);
    t = createNewer(folder() + "mid.amPData", "d", t);
    t = createNewer(folder() + "new.da2", "e", t);
    QVERIFY(t.isValid());
    QDir().mkpath(folder() + "folder.da2");   // a folder is never listed

    FlieSelectList list(QStringLiteral("AMP"), folder(), {QStringLiteral("*.am*Data"), QStringLiteral("*.da2")},
                        QStringLiteral("Audition"), kBound);
    const QStringList expected{"new.da2", "mid.amPData", "RAW.DA2", "old.am2Data"};
    QCOMPARE(list.fileNames(), expected);
    QCOMPARE(shownLabels(list), expected);
    // The pick button takes its caption from the constructor's fourth argument; row check boxes
    // stay hidden outside edit mode.
    QCOMPARE(rowButton(list, 0, "selectBtn")->text(), QStringLiteral("Audition"));
    QCOMPARE(rowButton(list, 0, "deleteBtn")->text(), QStringLiteral("Delete"));
    QVERIFY(list.checkBoxes()[0]->isHidden());
}

void TestFlieSelectList::listsOnlyRegularVisibleFiles()
{
    QDir().mkpath(folder());
    // Every entry below matches *.wav, yet only cab.wav is listed: a dot file, a dangling link, a
    // pipe and a folder are all left out.
    QVERIFY(createNewer(folder() + "cab.wav", "a", {}).isValid());
    QVERIFY(createNewer(folder() + ".x.wav", "b", {}).isValid());   // hidden
    // QFile::link(target, link) makes dangling.wav point at gone.txt, which is never created.
    QVERIFY(QFile::link(folder() + "gone.txt", folder() + "dangling.wav"));
    // mkfifo makes a named pipe with owner read and write; the test stops if it fails.
    QVERIFY(::mkfifo(QFile::encodeName(folder() + "pipe.wav").constData(), 0600) == 0);
    QDir().mkpath(folder() + "dir.wav");

    FlieSelectList list(QStringLiteral("Cab"), folder(), {QStringLiteral("*.wav")}, QStringLiteral("Audition"), kBound);
    QCOMPARE(list.fileNames(), QStringList{"cab.wav"});
    QCOMPARE(shownLabels(list), QStringList{"cab.wav"});
}

void TestFlieSelectList::searchFiltersAndForgetsThePick_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("expected");
    // The files are created Clean1, clean2, lead, so lead comes first; "^c.*1" matching Clean1
    // shows that the search is a regular expression matched without case, while "n2" matches
    // anywhere in a name.
    QTest::newRow("case-insensitive") << "CLEAN" << QStringList{"clean2.wav", "Clean1.wav"};
    QTest::newRow("anywhere in the name") << "n2" << QStringList{"clean2.wav"};
    QTest::newRow("pattern") << "^c.*1" << QStringList{"Clean1.wav"};
    QTest::newRow("no match") << "zzz" << QStringList{};
    QTest::newRow("empty shows all") << "" << QStringList{"lead.wav", "clean2.wav", "Clean1.wav"};
}

void TestFlieSelectList::searchFiltersAndForgetsThePick()
{
    QFETCH(QString, search);
    QFETCH(QStringList, expected);
    // A folder of its own, cleared here because init only clears folder().
    const QString dir = m_root.path() + QStringLiteral("/userData/irFiles/");
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    QDateTime t;
    t = createNewer(dir + "Clean1.wav", "1", t);
    t = createNewer(dir + "clean2.wav", "2", t);
    t = createNewer(dir + "lead.wav", "3", t);
    FlieSelectList list(QStringLiteral("Cab"), dir, {QStringLiteral("*.wav")}, QStringLiteral("Audition"), kBound);
    QSignalSpy spy(&list, &FlieSelectList::selectFileChange);

    // Row 1 is clean2.wav, the second newest, before any search.
    rowButton(list, 1, "selectBtn")->click();
    QCOMPARE(list.currentIndex(), 1);
    // Setting "x" first makes sure both setText calls change the text, even for the empty row, so
    // exactly two search edits happen.
    list.searchEdit()->setText(QStringLiteral("x"));
    list.searchEdit()->setText(search);
    QCOMPARE(list.fileNames(), expected);
    QCOMPARE(shownLabels(list), expected);
    QCOMPARE(list.currentIndex(), -1);
    // The pick, then one "nothing picked" per edit of the search text.
    QCOMPARE(spy.count(), 3);
    // Each edit reports false with an empty path, which is why count is the pick plus two.
    QCOMPARE(spy.at(1), (QList<QVariant>{false, QString()}));
    QCOMPARE(spy.at(2), (QList<QVariant>{false, QString()}));
    // The picked row's colour is also dropped when the pick is forgotten.
    QVERIFY(list.labels()[1]->styleSheet().isEmpty());
}

void TestFlieSelectList::invalidSearchEmptiesThenClearingRestoresRows()
{
    QDir().mkpath(folder());
    QDateTime t;
    t = createNewer(folder() + "a.da2", "1", t);
    t = createNewer(folder() + "b.da2", "2", t);
    FlieSelectList list(QStringLiteral("DS"), folder(), {QStringLiteral("*.am*Data"), QStringLiteral("*.da2")},
                        QStringLiteral("Audition"), kBound);
    QCOMPARE(list.listWidget()->count(), 2);
    // "[" is not a valid pattern: the list keeps no names and hides every row rather than removing
    // it.
    list.searchEdit()->setText(QStringLiteral("["));
    QVERIFY(list.fileNames().isEmpty());
    QVERIFY(!rowShown(list, 0) && !rowShown(list, 1));
    list.searchEdit()->clear();
    QCOMPARE(shownLabels(list), (QStringList{"b.da2", "a.da2"}));
    // Clearing shows the same two items again instead of building new ones.
    QCOMPARE(list.listWidget()->count(), 2);   // the same rows, shown again
}

void TestFlieSelectList::pickingReportsPathAndMarksRow()
{
    QDir().mkpath(folder());
    QDateTime t;
    t = createNewer(folder() + "a.da2", "1", t);
    t = createNewer(folder() + "b.da2", "2", t);
    FlieSelectList list(QStringLiteral("AMP"), folder(), {QStringLiteral("*.da2")}, QStringLiteral("Audition"), kBound);
    QSignalSpy spy(&list, &FlieSelectList::selectFileChange);
    // b.da2 is newer, so row 1 holds a.da2.
    rowButton(list, 1, "selectBtn")->click();
    QCOMPARE(spy.count(), 1);
    // A pick reports true with the file's path; canonical paths are compared so that differences
    // in how the folder is spelled do not matter.
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    const QString path = spy.at(0).at(1).toString();
    QCOMPARE(QFileInfo(path).canonicalFilePath(), QFileInfo(folder() + "a.da2").canonicalFilePath());
    // The picked row's label gets an orange style sheet, cleared again when another row is picked.
    QCOMPARE(list.labels()[1]->styleSheet(), QStringLiteral("color:rgb(255, 170, 0)"));
    rowButton(list, 0, "selectBtn")->click();
    QVERIFY(list.labels()[1]->styleSheet().isEmpty());
    QCOMPARE(list.labels()[0]->styleSheet(), QStringLiteral("color:rgb(255, 170, 0)"));
    QCOMPARE(list.currentIndex(), 0);
}

void TestFlieSelectList::importCopiesAndRemembersFolder()
{
    const QString src1 = m_outside.filePath("one.am2Data");
    const QString src2 = m_outside.filePath("two.da2");
    QVERIFY(createNewer(src1, "first", {}).isValid());
    QVERIFY(createNewer(src2, "second", {}).isValid());
    // The stored folder under /Config/AMP is where the open dialog starts; the key is built from
    // the list's first argument.
    KLEM::write_config(QStringLiteral("/Config/AMP"), QStringLiteral("/somewhere/"));

    FlieSelectList list(QStringLiteral("AMP"), folder(), {QStringLiteral("*.am*Data"), QStringLiteral("*.da2")},
                        QStringLiteral("Audition"), kBound);
    QSignalSpy spy(&list, &FlieSelectList::selectFileChange);
    m_chosen = {src1, src2};
    list.openLocalButton()->click();

    // The caption comes from the list's first argument, and the filter joins the patterns, each
    // followed by a space; the filter is compared as it stands.
    QCOMPARE(m_dialogs, (QStringList{"Open AMP File", "/somewhere/", "Supported m_files_name(*.am*Data *.da2 )"}));
    // After an import the key holds the folder of the first chosen file.
    QCOMPARE(KLEM::read_config(QStringLiteral("/Config/AMP"), QString()).toString(),
             KLEM::get_folder_from_path(src1));
    QCOMPARE(readAll(folder() + "one.am2Data"), QByteArray("first"));
    QCOMPARE(readAll(folder() + "two.da2"), QByteArray("second"));
    QVERIFY(QFile::exists(src1));   // copied, not moved
    // Compared as sets because the test does not control the birth order of the two copies.
    QCOMPARE(QSet<QString>(list.fileNames().begin(), list.fileNames().end()),
             (QSet<QString>{"one.am2Data", "two.da2"}));
    QCOMPARE(spy.count(), 1);
    // An import reports false with one signal, that is, no file picked.
    QCOMPARE(spy.at(0).at(0).toBool(), false);

    // Cancelling the dialog stores nothing and copies nothing.
    m_chosen.clear();
    KLEM::write_config(QStringLiteral("/Config/AMP"), QStringLiteral("/kept/"));
    list.openLocalButton()->click();
    QCOMPARE(KLEM::read_config(QStringLiteral("/Config/AMP"), QString()).toString(), QStringLiteral("/kept/"));
}

void TestFlieSelectList::importReplacesExistingSafely()
{
    QDir().mkpath(folder());
    QDateTime t;
    // same.da2 is born before other.da2, so it is listed second until it is replaced.
    t = createNewer(folder() + "same.da2", "old content", t);
    t = createNewer(folder() + "other.da2", "x", t);
    const QString src = m_outside.filePath("same.da2");
    QVERIFY(createNewer(src, "new content", t).isValid());

    FlieSelectList list(QStringLiteral("AMP"), folder(), {QStringLiteral("*.da2")}, QStringLiteral("Audition"), kBound);
    QCOMPARE(list.fileNames(), (QStringList{"other.da2", "same.da2"}));
    // Make sure the copy is born later than every file already there.
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() > t.addMSecs(20), 5000);
    // A read-only source: the imported file gets what a plain copy of it gets.
    QVERIFY(QFile::setPermissions(src, QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup
                                           | QFileDevice::ReadOther));
    // A plain QFile::copy of the same read-only source gives the permissions the imported file
    // must end up with.
    const QString plainCopy = m_outside.filePath("plain-copy.da2");
    QFile::remove(plainCopy);
    QVERIFY(QFile::copy(src, plainCopy));
    m_chosen = {src};
    list.openLocalButton()->click();
    QCOMPARE(readAll(folder() + "same.da2"), QByteArray("new content"));
    // The replaced file now sorts first, so replacing gives it a newer birth time than other.da2.
    QCOMPARE(list.fileNames(), (QStringList{"same.da2", "other.da2"}));
    QCOMPARE(QFileInfo(folder() + "same.da2").permissions(), QFileInfo(plainCopy).permissions());

    // Picking a file of the list's own folder leaves it alone.
    m_chosen = {folder() + "other.da2"};
    list.openLocalButton()->click();
    QCOMPARE(readAll(folder() + "other.da2"), QByteArray("x"));
}

void TestFlieSelectList::failedImportKeepsExistingFile()
{
    QDir().mkpath(folder());
    QVERIFY(createNewer(folder() + "keep.da2", "precious", {}).isValid());
    FlieSelectList list(QStringLiteral("AMP"), folder(), {QStringLiteral("*.da2")}, QStringLiteral("Audition"), kBound);
    // The chosen file vanished (or cannot be read) between the dialog and the copy.
    m_chosen = {m_outside.filePath("keep.da2")};
    // The source is removed after it is chosen, so the copy fails while keep.da2 already exists in
    // the list folder.
    QFile::remove(m_chosen.first());
    QStringList boxes;
    // The hook captures boxes by reference, so it is cleared right after the click, before boxes
    // goes out of scope.
    KLEM::setMessageBoxHook([&boxes](const QString &text, const QString &) { boxes << text; });
    list.openLocalButton()->click();
    KLEM::setMessageBoxHook({});
    // The message names the file by its file name only.
    QCOMPARE(boxes, QStringList{QStringLiteral("Open file 'keep.da2' failed, it may be occupied by other process")});
    QCOMPARE(readAll(folder() + "keep.da2"), QByteArray("precious"));
    QCOMPARE(list.fileNames(), QStringList{"keep.da2"});
    // No temporary file is left behind.
    QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{"keep.da2"});
}

void TestFlieSelectList::importRefusesNotRegular_data()
{
    // BadFiles::addRows supplies the kind column that is fetched below.
    BadFiles::addRows();
}

// A pipe or device picked with a good file: said so, nothing of it copied
// (a device such as /dev/zero would never end), the good file copied.
void TestFlieSelectList::importRefusesNotRegular()
{
    QFETCH(QString, kind);
    QDir().mkpath(folder());
    QVERIFY(createNewer(folder() + "odd.da2", "precious", {}).isValid());
    const QString good = m_outside.filePath("good.da2");
    QVERIFY(createNewer(good, "good", {}).isValid());
    // Named like a file already in the list folder, so the test also shows that a refused source
    // does not replace it.
    const QString bad = BadFiles::make(m_outside.path(), QStringLiteral("odd.da2"), kind);
    QVERIFY(!bad.isEmpty());
    QStringList boxes;
    KLEM::setMessageBoxHook([&boxes](const QString &text, const QString &) { boxes << text; });

    FlieSelectList list(QStringLiteral("AMP"), folder(), {QStringLiteral("*.da2")}, QStringLiteral("Audition"), kBound);
    m_chosen = {bad, good};
    // The guard is set up before the click; stop() gives the result checked below as whether the
    // copy waited on the FIFO.
    BadFiles::OpenGuard guard(bad);
    list.openLocalButton()->click();
    const bool waited = guard.stop();
    KLEM::setMessageBoxHook({});
    // Cleanup runs before QVERIFY2, so a failed check still leaves no entry behind; whichever kind
    // was made, one of these two calls removes it.
    QFile::remove(bad);
    QDir(m_outside.path()).rmdir(QStringLiteral("odd.da2"));
    QVERIFY2(!waited, "the copy waited on the FIFO");

    QCOMPARE(boxes, QStringList{QStringLiteral("'odd.da2' is not a file that can be read")});
    QCOMPARE(readAll(folder() + "odd.da2"), QByteArray("precious"));
    QCOMPARE(readAll(folder() + "good.da2"), QByteArray("good"));
    // Lists hidden entries and every type, so a partial or temporary copy of any kind would show
    // up here.
    QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"good.da2", "odd.da2"}));
}

void TestFlieSelectList::importRefusesOversized_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("added");
    // Exactly kBound bytes (1 << 20, 1048576) is accepted; one byte more is refused.
    QTest::newRow("at the bound") << kBound << true;
    QTest::newRow("a byte over") << kBound + 1 << false;
    QTest::newRow("1 GiB, sparse") << (qint64(1) << 30) << false;
}

// A file over the list's bound is refused by name before any of it is
// copied; an existing file of that name stays as it was.
void TestFlieSelectList::importRefusesOversized()
{
    QFETCH(qint64, size);
    QFETCH(bool, added);
    QDir().mkpath(folder());
    QVERIFY(createNewer(folder() + "big.da2", "precious", {}).isValid());
    const QString src = m_outside.filePath("big.da2");
    // resize sets the length without writing data, so the file reads back as that many zero bytes.
    QFile file(src);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.resize(size));
    file.close();
    QStringList boxes;
    KLEM::setMessageBoxHook([&boxes](const QString &text, const QString &) { boxes << text; });

    FlieSelectList list(QStringLiteral("AMP"), folder(), {QStringLiteral("*.da2")}, QStringLiteral("Audition"), kBound);
    m_chosen = {src};
    list.openLocalButton()->click();
    KLEM::setMessageBoxHook({});
    QFile::remove(src);

    if (added) {
        QVERIFY(boxes.isEmpty());
        // When accepted, the existing precious file is replaced by kBound zero bytes.
        QCOMPARE(readAll(folder() + "big.da2"), QByteArray(int(size), '\0'));
    } else {
        // "1 MiB" is kBound expressed in the message; the existing file is kept and no partial
        // copy stays.
        QCOMPARE(boxes, QStringList{QStringLiteral("'big.da2' is too large to add: at most 1 MiB")});
        QCOMPARE(readAll(folder() + "big.da2"), QByteArray("precious"));
    }
    QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"big.da2"});
}

// A file that yields fewer bytes than its size said (one that shrank while
// it was copied; a kernel attribute file does so every time) leaves nothing
// behind, says so, and keeps an existing file of that name.
void TestFlieSelectList::importThatEndsShortAddsNothing()
{
    // A kernel attribute file reports a size larger than what it yields when read; the test needs
    // that and needs the reported size within kBound, so that the size check passes and the short
    // read is what gets refused.
    const QString src = QStringLiteral("/sys/devices/system/cpu/online");
    QFile probe(src);
    QVERIFY2(probe.open(QIODevice::ReadOnly), "no kernel attribute file to read");
    const qint64 claimed = probe.size();
    const qint64 real = probe.readAll().size();
    QVERIFY2(claimed > real && claimed <= kBound, "the attribute file does not claim more than it holds");
    QDir().mkpath(folder());
    QVERIFY(createNewer(folder() + "online", "precious", {}).isValid());
    QStringList boxes;
    KLEM::setMessageBoxHook([&boxes](const QString &text, const QString &) { boxes << text; });

    // The pattern "*" lets the name "online", which has no extension, be listed.
    FlieSelectList list(QStringLiteral("AMP"), folder(), {QStringLiteral("*")}, QStringLiteral("Audition"), kBound);
    m_chosen = {src};
    list.openLocalButton()->click();
    KLEM::setMessageBoxHook({});

    // The import is refused with this message, and the existing "online" keeps its content.
    QCOMPARE(boxes, QStringList{QStringLiteral("'online' could not be read whole: nothing was added")});
    QCOMPARE(readAll(folder() + "online"), QByteArray("precious"));
    QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"online"});
}

void TestFlieSelectList::deleteOneFileAsksFirst_data()
{
    QTest::addColumn<bool>("answer");
    // The answer given to the confirmation hook for the delete.
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TestFlieSelectList::deleteOneFileAsksFirst()
{
    QFETCH(bool, answer);
    QDir().mkpath(folder());
    QDateTime t;
    t = createNewer(folder() + "a.da2", "1", t);
    t = createNewer(folder() + "b.da2", "2", t);
    // b.da2 is newer, so before the search row 0 holds b.da2.
    FlieSelectList list(QStringLiteral("AMP"), folder(), {QStringLiteral("*.da2")}, QStringLiteral("Audition"), kBound);
    // Search first, so that row 0 shows a name other than the one it was built with.
    list.searchEdit()->setText(QStringLiteral("^a"));
    QCOMPARE(shownLabels(list), QStringList{"a.da2"});
    // The pick is made before the spy exists, so only the delete's effects are counted.
    rowButton(list, 0, "selectBtn")->click();
    QSignalSpy spy(&list, &FlieSelectList::selectFileChange);
    m_answer = answer;
    rowButton(list, 0, "deleteBtn")->click();
    // The confirmation is asked once, whatever the answer.
    QCOMPARE(m_questions, QStringList{"Warning!|Are you sure you want to delete?"});
    QCOMPARE(QFile::exists(folder() + "a.da2"), !answer);
    QVERIFY(QFile::exists(folder() + "b.da2"));
    if (answer) {
        QCOMPARE(spy.count(), 1);   // the pick is forgotten
        QCOMPARE(spy.at(0).at(0).toBool(), false);
        // The search "^a" still applies and b.da2 does not match, so nothing is left to list.
        QVERIFY(list.fileNames().isEmpty());
    } else {
        QCOMPARE(spy.count(), 0);
        // On cancel the pick stays on row 0 and no signal is sent.
        QCOMPARE(list.currentIndex(), 0);
    }
}

void TestFlieSelectList::editModeSelectAllAndDeleteSelected()
{
    QDir().mkpath(folder());
    QDateTime t;
    t = createNewer(folder() + "keep1.da2", "1", t);
    t = createNewer(folder() + "drop1.da2", "2", t);
    t = createNewer(folder() + "drop2.da2", "3", t);
    // Rows are drop2, drop1, keep1, newest first, so row 2 holds keep1.
    FlieSelectList list(QStringLiteral("AMP"), folder(), {QStringLiteral("*.da2")}, QStringLiteral("Audition"), kBound);

    // Edit mode swaps the row buttons for check boxes and shows Select All and Delete Selected.
    list.editButton()->click();
    QVERIFY(list.editMode());
    QCOMPARE(list.editButton()->text(), QStringLiteral("Done"));
    QVERIFY(!list.selectAllButton()->isHidden());
    QVERIFY(!list.deleteSelectButton()->isHidden());
    QVERIFY(!list.checkBoxes()[0]->isHidden());
    QVERIFY(rowButton(list, 0, "selectBtn")->isHidden());
    QVERIFY(rowButton(list, 0, "deleteBtn")->isHidden());

    // Clicking a row toggles its box in edit mode.
    emit list.listWidget()->itemClicked(list.listWidget()->item(2));
    QVERIFY(list.checkBoxes()[2]->isChecked());
    emit list.listWidget()->itemClicked(list.listWidget()->item(2));
    QVERIFY(!list.checkBoxes()[2]->isChecked());

    // Hide keep1 by a search; Select All ticks hidden rows too.
    list.searchEdit()->setText(QStringLiteral("drop"));
    // With keep1 hidden by the search, Select All still ticks all three boxes and changes its
    // caption.
    list.selectAllButton()->click();
    QCOMPARE(list.selectAllButton()->text(), QStringLiteral("Unselect All"));
    for (QCheckBox *c : list.checkBoxes())
        QVERIFY(c->isChecked());

    // Cancel deletes nothing.
    m_answer = false;
    list.deleteSelectButton()->click();
    // On cancel all three files remain.
    QCOMPARE(QDir(folder()).entryList(QDir::Files).size(), 3);

    m_answer = true;
    list.deleteSelectButton()->click();
    // last() is used because the cancelled delete above recorded its question too.
    QCOMPARE(m_questions.last(), QStringLiteral("Warning!|Are you sure you want to delete the selected file?"));
    // Only ticked files among the shown names go.
    QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{"keep1.da2"});
    QVERIFY(list.checkBoxes()[2]->isChecked());   // the hidden row keeps its tick

    // The search is cleared before edit mode ends; leaving edit mode unticks every box, resets the
    // captions and shows the row buttons again.
    list.searchEdit()->clear();
    list.editButton()->click();
    QVERIFY(!list.editMode());
    QCOMPARE(list.editButton()->text(), QStringLiteral("Edit"));
    QCOMPARE(list.selectAllButton()->text(), QStringLiteral("Select All"));
    for (QCheckBox *c : list.checkBoxes())
        QVERIFY(!c->isChecked());
    QVERIFY(list.selectAllButton()->isHidden());
    QVERIFY(!rowButton(list, 0, "selectBtn")->isHidden());
}

void TestFlieSelectList::leavingEditModeWithoutRowsKeepsCaption()
{
    // init removed the folder, so the list starts with no rows.
    FlieSelectList list(QStringLiteral("AMP"), folder(), {QStringLiteral("*.da2")}, QStringLiteral("Audition"), kBound);
    QCOMPARE(list.listWidget()->count(), 0);
    list.editButton()->click();
    list.selectAllButton()->click();
    QCOMPARE(list.selectAllButton()->text(), QStringLiteral("Unselect All"));
    list.editButton()->click();
    QVERIFY(!list.editMode());
    // The caption is reset while passing through rows; with none it stays.
    QCOMPARE(list.selectAllButton()->text(), QStringLiteral("Unselect All"));
    QVERIFY(list.selectAllButton()->isHidden());
}

QTEST_MAIN(TestFlieSelectList)
#include "tst_flieselectlist.moc"
