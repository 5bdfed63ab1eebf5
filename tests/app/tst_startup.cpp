// Start-up: the single-instance guard across real processes (a second start,
// a start after the first was killed, a start after a normal end), the
// user-data folders and the style sheet.

#include "app/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The probe's path is fixed at build time through a macro, so every test here starts the same
// helper program.
QString probePath()
{
    return QStringLiteral(KTORV_STARTUP_PROBE);
}

// The key joins this process's id with a label, so parallel runs and the separate tests of one run
// never share a guard; pid 4242 with "second" gives "k-torv-test-4242-second".
QString uniqueKey(const char *what)
{
    return QStringLiteral("k-torv-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(what));
}

// Starts the probe and waits until it holds the guard.
bool startHolder(QProcess &process, const QString &key, QString *ready = nullptr)
{
    process.setProgram(probePath());
    process.setArguments({key});
    process.start();
    if (!process.waitForStarted(10000))
        return false;
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // Output is gathered across reads in 200 ms steps for up to 20 s, because "READY" may arrive
    // split over several reads.
    while (clock.elapsed() < 20000) {
        process.waitForReadyRead(200);
        out += process.readAllStandardOutput();
        if (out.contains("READY")) {
            if (ready)
                *ready = QString::fromUtf8(out);
            return true;
        }
        // This is checked only after the last read, so output printed just before the probe exits
        // is still searched.
        if (process.state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

// Removes the segment a killed holder left behind, so runs leave nothing.
void clearKey(const QString &key)
{
    SingleInstanceGuard guard(key);
    // The result of acquire is ignored; the call is made only for what acquiring under the key
    // does to the segment the killed holder left.
    guard.acquire();
}

bool waitForOutput(QProcess &process, QByteArray &out, const QByteArray &wanted)
{
    QElapsedTimer clock;
    clock.start();
    // Output is appended to the caller's buffer, so text read earlier is kept; if the process has
    // ended, the loop still runs until its 15 s timeout.
    while (clock.elapsed() < 15000) {
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
        if (out.contains(wanted))
            return true;
    }
    return false;
}

struct RunResult
{
    // These defaults make a run that timed out fail any check for a normal exit with code 0.
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
};

RunResult runToEnd(const QString &program, const QStringList &args,
                   const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    RunResult r;
    // A run that is still going after 30 s is killed and the default result is returned, with its
    // output dropped.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitCode();
    r.status = p.exitStatus();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}
} // namespace

class TstStartup : public QObject
{
    Q_OBJECT
private slots:
    void secondInstanceIsRefused();
    void startAfterKillWorks();
    void startCloseStartAgain();
    void folderPathsKeepAppDirUnchanged();
    void styleSheetIsApplied();
    void guardTextsAndStates();
    void singleApplicationHandsOverLastArgument();
};

void TstStartup::secondInstanceIsRefused()
{
    const QString key = uniqueKey("second");
    QProcess first;
    QVERIFY(startHolder(first, key));

    // The second start uses the same key while the first still holds it, so it must be refused.
    const RunResult second = runToEnd(probePath(), {key});
    QCOMPARE(second.status, QProcess::NormalExit);
    QCOMPARE(second.exitCode, 0);
    // The probe prints each message box as a "BOX" line with the title and text joined by '|', and
    // the output is passed along so a failure shows it.
    QVERIFY2(second.out.contains(QStringLiteral("BOX Error|Another instance of the application is already running.")),
             qPrintable(second.out));
    QVERIFY(!second.out.contains(QStringLiteral("READY")));

    // The first one is undisturbed and shows nothing.
    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(!first.readAllStandardOutput().contains("BOX"));
    first.kill();
    first.waitForFinished();
    clearKey(key);
}

void TstStartup::startAfterKillWorks()
{
    const QString key = uniqueKey("killed");
    QProcess first;
    QVERIFY(startHolder(first, key));
    first.kill(); // SIGKILL: the segment stays behind
    QVERIFY(first.waitForFinished(10000));

    QProcess again;
    QString ready;
    // The probe's output goes into the failure message, so a refused start shows why.
    QVERIFY2(startHolder(again, key, &ready), qPrintable(ready));
    QVERIFY(!ready.contains(QStringLiteral("BOX")));
    // And it holds the guard for real: a further start is refused.
    const RunResult third = runToEnd(probePath(), {key});
    QCOMPARE(third.exitCode, 0);
    QVERIFY2(third.out.contains(QStringLiteral("BOX Error|Another instance")), qPrintable(third.out));
    again.kill();
    again.waitForFinished();
    clearKey(key);
}

void TstStartup::startCloseStartAgain()
{
    const QString key = uniqueKey("again");
    // Each round runs to its end before the next begins, so the second round checks that a normal
    // exit frees the key.
    for (int round = 0; round < 2; ++round) {
        const RunResult r = runToEnd(probePath(), {key, QStringLiteral("300")});
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QStringLiteral("READY")), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("EXIT 0")), qPrintable(r.out));
        QVERIFY(!r.out.contains(QStringLiteral("BOX")));
    }
}

void TstStartup::folderPathsKeepAppDirUnchanged()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // The folder name holds a space and a non-ASCII letter, so the derived paths must survive
    // both.
    const QString dir = tmp.path() + QStringLiteral("/k torv \u00fcber");
    QVERIFY(QDir().mkpath(dir));
    const QString copy = dir + QStringLiteral("/probe");
    QVERIFY(QFile::copy(probePath(), copy));
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // Command-line words make no difference to the program's start-up.
    const RunResult r = runToEnd(copy, {uniqueKey("paths"), QStringLiteral("100"), QStringLiteral("--whatever")});
    QCOMPARE(r.exitCode, 0);
    // This takes the text after the first "READY " up to the line end; "READY a|b|c|d|1234"
    // followed by a newline gives five parts.
    const QString line = r.out.section(QStringLiteral("READY "), 1).section(QLatin1Char('\n'), 0, 0);
    const QStringList parts = line.split(QLatin1Char('|'));
    QCOMPARE(parts.size(), 5);
    // Expected paths come from the copy's canonical folder, not from the probe's own location.
    const QString appDir = QFileInfo(copy).canonicalPath();
    QCOMPARE(parts[0], appDir + QStringLiteral("/userData/amxFiles/"));
    QCOMPARE(parts[1], appDir + QStringLiteral("/userData/irFiles/"));
    QCOMPARE(parts[2], appDir + QStringLiteral("/userData/downloadFile/"));
    QCOMPARE(parts[3], appDir + QStringLiteral("/config/pdf/"));
    // Nothing is created at start-up.
    QVERIFY(!QDir(appDir + QStringLiteral("/userData")).exists());
    // The fifth field is only checked to be above 1000.
    QVERIFY(parts[4].toInt() > 1000);
}

void TstStartup::styleSheetIsApplied()
{
    // Under a plain QCoreApplication the cast yields null, and QVERIFY stops the test there.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    QVERIFY(app);
    QVERIFY(applyStyleSheet(*app));
    const QString sheet = app->styleSheet();
    QVERIFY(sheet.contains(QStringLiteral("rgb(255, 170, 0)")));
    QVERIFY(sheet.contains(QStringLiteral("stop:0 rgb(33, 0, 50), stop:1 rgb(0, 0, 0)")));
    // Every icon the sheet names is among the resources.
    static const QRegularExpression url(QStringLiteral("url\\((:/Resources/Icons/[^)]+)\\)"));
    int icons = 0;
    for (auto it = url.globalMatch(sheet); it.hasNext();) {
        const QString path = it.next().captured(1);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        ++icons;
    }
    QVERIFY(icons > 0);
    // The sheet is cleared so later tests in this process run without it.
    app->setStyleSheet(QString());
}

void TstStartup::guardTextsAndStates()
{
    const QString key = uniqueKey("inproc");
    SingleInstanceGuard first(key);
    QCOMPARE(first.acquire(), SingleInstanceGuard::Acquired);
    SingleInstanceGuard second(key);
    // Both guards live in one process, so the refusal cannot depend on a second process.
    QCOMPARE(second.acquire(), SingleInstanceGuard::AlreadyRunning);
    QCOMPARE(SingleInstanceGuard::textFor(SingleInstanceGuard::AlreadyRunning),
             QStringLiteral("Another instance of the application is already running."));
    QCOMPARE(SingleInstanceGuard::textFor(SingleInstanceGuard::CreateFailed),
             QStringLiteral("Failed to create shared memory."));
    first.release();
    // After the first guard releases, the same second object can acquire, so a refused guard is
    // not spent.
    QCOMPARE(second.acquire(), SingleInstanceGuard::Acquired);
}

void TstStartup::singleApplicationHandsOverLastArgument()
{
    const QString probe = QStringLiteral(KTORV_SINGLEAPP_PROBE);
    // The scheme's one fixed name is a socket in the temporary folder: a
    // private folder, so that another run of these tests cannot answer.
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The listening socket is placed under TMPDIR, so pointing it at a private folder keeps other
    // test runs from answering.
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    // A name left behind by an instance that was killed is taken over.
    {
        QProcess killed;
        killed.setProcessEnvironment(env);
        killed.start(probe, {QStringLiteral("60000")});
        QVERIFY(killed.waitForStarted(10000));
        QVERIFY(killed.waitForReadyRead(10000));
        // "RUNNING 0" is the first line of an instance that found no other one.
        QCOMPARE(killed.readLine().trimmed(), QByteArray("RUNNING 0"));
        // There, not in the shared folder.
        QVERIFY(QFileInfo::exists(tmp.filePath(QStringLiteral("localserver"))));
        killed.kill();
        killed.waitForFinished();
    }

    QProcess first;
    first.setProcessEnvironment(env);
    // This start comes after the killed one and must also report "RUNNING 0", showing that the
    // name left behind was taken over.
    first.start(probe, {QStringLiteral("20000")});
    QVERIFY(first.waitForStarted(10000));
    QVERIFY(first.waitForReadyRead(10000));
    QCOMPARE(first.readLine().trimmed(), QByteArray("RUNNING 0"));

    const RunResult second =
        runToEnd(probe, {QStringLiteral("0"), QStringLiteral("a"), QStringLiteral("last word")}, env);
    QCOMPARE(second.exitCode, 0);
    // The second start finds the first one and ends at once, reporting "RUNNING 1".
    QCOMPARE(second.out.trimmed(), QStringLiteral("RUNNING 1"));
    // Even with no arguments, a start while the first one runs is still turned away.
    const RunResult third = runToEnd(probe, {}, env);
    QCOMPARE(third.out.trimmed(), QStringLiteral("RUNNING 1"));

    QByteArray out;
    // Only the last argument of the second start reaches the first instance; "a" is never handed
    // over.
    QVERIFY(waitForOutput(first, out, "VALUE last word"));
    first.kill();
    first.waitForFinished();
}

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
