// End to end on a real display server: start the demo with one simulated
// device under Xvfb, click its tile, see the editor window by its title,
// unplug the device and see the reconnect cover, plug it back, close the
// window and see the main window again; then each family's tile opens its own
// window at its form's size.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSharedMemory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "support/missingtool.h"

#include <functional>

namespace {
const QString kMainTitle = QStringLiteral("K-TORV  V1.2.91");
const QString kEditorTitle = QStringLiteral("DE300 [Firmware Version:55]");
const QString kUsualKey = QStringLiteral("k-torv-sim-ApplicationKey");

// Whether a live process holds the demo's usual key, asked as the guard asks:
// the first attach and detach clears a segment that a killed holder left.
bool usualKeyHeld()
{
    QSharedMemory memory(kUsualKey);
    if (memory.attach(QSharedMemory::ReadOnly))
        memory.detach();
    if (!memory.attach(QSharedMemory::ReadOnly))
        return false;
    memory.detach();
    return true;
}

struct Geometry
{
    int x = 0, y = 0, w = 0, h = 0;
    bool valid() const { return w > 0 && h > 0; }
};
} // namespace

class TstE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void clickTileUnplugAndClose();
    void familyTileOpensItsWindow_data();
    void familyTileOpensItsWindow();
    void ze34WindowOpens();
    void xrvOldFirmwareShowsNote();

private:
    QString xdo(const QStringList &args);
    // The windows of process that meet every xdotool search criterion given.
    QStringList windowsOf(const QProcess &process, const QStringList &criteria);
    // The demo under test's windows only: the bystander's share the display.
    QStringList windows(const QString &title, bool onlyVisible);
    Geometry geometry(const QString &window);
    bool waitFor(const std::function<bool()> &done, int timeoutMs);
    QString simCommand(const QString &line, const QString &expect);
    int whitePixelsInMiddle(const QImage &shot, const Geometry &g);
    // Starts the demo on one simulated device; the main window's id, empty when
    // it did not appear.
    QString startSim(const QString &identity);
    // Clicks the middle of the tile row until the editor window titled title
    // shows (the tile comes with the first scan); its id, empty when none did.
    QString openEditor(const QString &mainWindow, const QString &title);
    // The same, for a window found by editorWindow (an id, empty while none shows).
    QString openEditorWhere(const QString &mainWindow, const std::function<QString()> &editorWindow);

    QString m_xdotool;
    QString m_display;
    QProcess m_xvfb;
    QProcess m_sim;
    QProcess m_bystander; // a demo someone left open, holding the demo's usual key
    QByteArray m_simOut;
    QTemporaryDir m_tmp;
};

void TstE2E::initTestCase()
{
    // Every k-torv-sim started here gets a single-instance key of its own, so
    // a demo left open (the bystander below) cannot stop the tests.
    qputenv("KTORV_SIM_INSTANCE_KEY", "k-torv-e2e-" + QByteArray::number(QCoreApplication::applicationPid()));
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty())
        KTORV_TOOL_MISSING("Xvfb cannot start: it is not installed (scripts/install-deps.sh installs it)");
    if (m_xdotool.isEmpty())
        KTORV_TOOL_MISSING("xdotool is not installed (scripts/install-deps.sh installs it)");

    // A display number nobody uses.
    int number = 90 + int(QCoreApplication::applicationPid() % 50);
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
           || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
        ++number;
    m_display = QStringLiteral(":%1").arg(number);
    m_xvfb.setProcessChannelMode(QProcess::MergedChannels);
    // -noreset: by default an X server resets itself when its last client
    // leaves, and a client that connects during the reset (a demo starting just
    // as an xdotool call ends) is refused: "could not connect to display".
    // Screen 1 is the bystander's, so its windows never lie over those the
    // tests click and photograph on screen 0.
    m_xvfb.start(xvfb, {m_display, QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x800x24"), QStringLiteral("-screen"), QStringLiteral("1"),
                        QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
    if (!m_xvfb.waitForStarted(10000)
        || !waitFor([&] { return QFile::exists(socket) || m_xvfb.state() != QProcess::Running; }, 15000)
        || m_xvfb.state() != QProcess::Running) {
        const QString why = QString::fromLocal8Bit(m_xvfb.readAll()).trimmed();
        KTORV_TOOL_MISSING(qPrintable(QStringLiteral("Xvfb cannot start on %1: %2").arg(m_display, why)));
    }

    // On the test's display rather than offscreen: a demo that finds its key
    // held says so only in a start-up box, which must be seen to be told apart
    // from any other failure.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KTORV_SIM_INSTANCE_KEY"));
    env.insert(QStringLiteral("DISPLAY"), m_display + QStringLiteral(".1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_bystander.setProcessEnvironment(env);
    m_bystander.setWorkingDirectory(m_tmp.path());
    m_bystander.start(QStringLiteral(KTORV_SIM), {QStringLiteral("DE300_55")});
    QByteArray said;
    QString refusal;
    // Its greeting comes once it holds its key; its box "Error" when it may not.
    waitFor([&] {
        said += m_bystander.readAllStandardOutput();
        if (said.contains("simulated device") || m_bystander.state() == QProcess::NotRunning)
            return true;
        refusal = windowsOf(m_bystander, {QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                          QStringLiteral("^Error$")}).value(0);
        return !refusal.isEmpty();
    }, 60000);
    if (refusal.isEmpty()) {
        QVERIFY2(said.contains("simulated device") && m_bystander.state() == QProcess::Running,
                 (said + m_bystander.readAllStandardError()).constData());
        QVERIFY(usualKeyHeld());
        return;
    }
    // A demo left open, or another run of these tests, holds the usual key
    // already: the state the bystander stands for is there. Any other box is
    // a failure.
    QVERIFY2(usualKeyHeld(), "the demo showed an error box at start, yet nobody holds its usual key");
    // Answered, the box ends the demo with 0 and it never greets.
    QVERIFY(waitFor([&] {
        xdo({QStringLiteral("windowfocus"), refusal});
        xdo({QStringLiteral("key"), QStringLiteral("Return")});
        return m_bystander.waitForFinished(2000);
    }, 20000));
    QCOMPARE(m_bystander.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_bystander.exitCode(), 0);
    said += m_bystander.readAllStandardOutput();
    QVERIFY2(!said.contains("simulated device"), said.constData());
    qInfo("the demo's usual key is held by another process; the tests' own demos start beside it");
}

void TstE2E::cleanupTestCase()
{
    // Asked to quit, so that its key goes with it.
    if (m_bystander.state() != QProcess::NotRunning) {
        m_bystander.write("quit\n");
        if (!m_bystander.waitForFinished(15000)) {
            m_bystander.kill();
            m_bystander.waitForFinished(5000);
        }
    }
    if (m_sim.state() != QProcess::NotRunning) {
        m_sim.kill();
        m_sim.waitForFinished(5000);
    }
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000)) {
            m_xvfb.kill();
            m_xvfb.waitForFinished(5000);
        }
    }
}

QString TstE2E::xdo(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(env);
    p.start(m_xdotool, args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QStringList TstE2E::windowsOf(const QProcess &process, const QStringList &criteria)
{
    // Process id 0 would match every window that names no process.
    if (process.state() == QProcess::NotRunning)
        return {};
    // --all: xdotool matches any one criterion by default.
    const QStringList args = QStringList{QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--pid"),
                                         QString::number(process.processId())}
                             + criteria;
    return xdo(args).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList TstE2E::windows(const QString &title, bool onlyVisible)
{
    QStringList criteria;
    if (onlyVisible)
        criteria << QStringLiteral("--onlyvisible");
    criteria << QStringLiteral("--name") << QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    return windowsOf(m_sim, criteria);
}

Geometry TstE2E::geometry(const QString &window)
{
    Geometry g;
    const QString out = xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const int value = line.section(QLatin1Char('='), 1).toInt();
        if (key == QLatin1String("X"))
            g.x = value;
        else if (key == QLatin1String("Y"))
            g.y = value;
        else if (key == QLatin1String("WIDTH"))
            g.w = value;
        else if (key == QLatin1String("HEIGHT"))
            g.h = value;
    }
    return g;
}

bool TstE2E::waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (done())
            return true;
        QTest::qWait(100);
    }
    return done();
}

// Sends a command to the demo and waits for its answer line.
QString TstE2E::simCommand(const QString &line, const QString &expect)
{
    const int from = m_simOut.size();
    m_sim.write((line + QLatin1Char('\n')).toLocal8Bit());
    m_sim.waitForBytesWritten(5000);
    QString answer;
    waitFor([&] {
        m_simOut += m_sim.readAllStandardOutput();
        const QString fresh = QString::fromLocal8Bit(m_simOut.mid(from));
        const int at = fresh.indexOf(expect);
        if (at < 0)
            return false;
        answer = fresh.mid(at).section(QLatin1Char('\n'), 0, 0);
        return true;
    }, 10000);
    return answer;
}

int TstE2E::whitePixelsInMiddle(const QImage &shot, const Geometry &g)
{
    // The middle band of the window, where the cover's big white notice sits
    // and the stand-in window itself draws nothing white.
    int count = 0;
    const int top = g.y + g.h * 35 / 100;
    const int bottom = g.y + g.h * 65 / 100;
    for (int y = qMax(0, top); y < qMin(shot.height(), bottom); ++y) {
        for (int x = qMax(0, g.x); x < qMin(shot.width(), g.x + g.w); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qRed(p) >= 245 && qGreen(p) >= 245 && qBlue(p) >= 245)
                ++count;
        }
    }
    return count;
}

QString TstE2E::startSim(const QString &identity)
{
    // A run that an earlier test left behind (it stopped at a failure).
    if (m_sim.state() != QProcess::NotRunning) {
        m_sim.kill();
        m_sim.waitForFinished(5000);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display + QStringLiteral(".1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_sim.setProcessEnvironment(env);
    m_sim.setWorkingDirectory(m_tmp.path());
    m_sim.start(QStringLiteral(KTORV_SIM), {identity});
    if (!m_sim.waitForStarted(10000))
        return QString();
    QString mainWindow;
    // A loaded two-core machine can take long to start a Qt program.
    waitFor([&] {
        mainWindow = windows(kMainTitle, true).value(0);
        return !mainWindow.isEmpty();
    }, 60000);
    if (mainWindow.isEmpty())
        qWarning().noquote() << "k-torv-sim" << identity << "(" << m_sim.state() << "):"
                             << QString::fromLocal8Bit(m_simOut + m_sim.readAllStandardOutput() + m_sim.readAllStandardError());
    return mainWindow;
}

QString TstE2E::openEditor(const QString &mainWindow, const QString &title)
{
    return openEditorWhere(mainWindow, [&] { return windows(title, true).value(0); });
}

QString TstE2E::openEditorWhere(const QString &mainWindow, const std::function<QString()> &editorWindow)
{
    QString editor;
    waitFor([&] {
        xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), mainWindow, QStringLiteral("450"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
        for (int i = 0; i < 10 && editor.isEmpty(); ++i) {
            QTest::qWait(200);
            editor = editorWindow();
        }
        return !editor.isEmpty();
    }, 40000);
    return editor;
}

void TstE2E::clickTileUnplugAndClose()
{
    QVERIFY(m_tmp.isValid());
    // The main window appears.
    const QString mainWindow = startSim(QStringLiteral("DE300_55"));
    QVERIFY2(!mainWindow.isEmpty(), "the main window did not appear");
    const Geometry mainGeo = geometry(mainWindow);
    QCOMPARE(mainGeo.w, 900);
    QCOMPARE(mainGeo.h, 600);

    QString editor = openEditor(mainWindow, kEditorTitle);
    QVERIFY2(!editor.isEmpty(), "clicking the tile opened no editor window");
    // The main window hides while the editor window runs.
    QVERIFY(waitFor([&] { return windows(kMainTitle, true).isEmpty(); }, 10000));

    const QString shotBefore = m_tmp.filePath(QStringLiteral("before.png"));
    QVERIFY(simCommand(QStringLiteral("shot ") + shotBefore, QStringLiteral("ok shot")).size() > 0);
    Geometry editorGeo = geometry(editor);
    QVERIFY(editorGeo.valid());
    const int whiteBefore = whitePixelsInMiddle(QImage(shotBefore), editorGeo);

    // Unplug: the cover with "Wait for the device to reconnect!" appears. On a
    // loaded two-core machine the watcher's pass, the rescan and the window's
    // last request to the gone device can take many seconds together.
    QCOMPARE(simCommand(QStringLiteral("unplug 1"), QStringLiteral("ok 1")), QStringLiteral("ok 1 unplugged"));
    int whiteAfter = 0;
    int shot = 0;
    const bool covered = waitFor([&] {
        const QString file = m_tmp.filePath(QStringLiteral("after%1.png").arg(shot++));
        if (simCommand(QStringLiteral("shot ") + file, QStringLiteral("ok shot")).isEmpty())
            return false;
        editorGeo = geometry(editor);
        whiteAfter = whitePixelsInMiddle(QImage(file), editorGeo);
        return whiteAfter > 300;
    }, 60000);
    QVERIFY2(covered, qPrintable(QStringLiteral("white pixels before %1, after %2").arg(whiteBefore).arg(whiteAfter)));
    QVERIFY2(whiteBefore < 50, qPrintable(QString::number(whiteBefore)));

    // The covered window takes no keys; plugged back, the cover goes.
    QCOMPARE(simCommand(QStringLiteral("plug 1"), QStringLiteral("ok 1")), QStringLiteral("ok 1 plugged"));
    QVERIFY(waitFor([&] {
        const QString file = m_tmp.filePath(QStringLiteral("back%1.png").arg(shot++));
        if (simCommand(QStringLiteral("shot ") + file, QStringLiteral("ok shot")).isEmpty())
            return false;
        return whitePixelsInMiddle(QImage(file), geometry(editor)) < 50;
    }, 60000));

    // Close the editor window with Escape: the main window comes back.
    QVERIFY(waitFor([&] {
        xdo({QStringLiteral("windowfocus"), editor});
        xdo({QStringLiteral("key"), QStringLiteral("Escape")});
        return waitFor([&] { return windows(kEditorTitle, true).isEmpty(); }, 2000);
    }, 20000));
    QVERIFY(waitFor([&] { return !windows(kMainTitle, true).isEmpty(); }, 10000));

    m_sim.write("quit\n");
    QVERIFY(m_sim.waitForFinished(15000));
    QCOMPARE(m_sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_sim.exitCode(), 0);
    if (qEnvironmentVariableIsSet("KTORV_E2E_KEEP_SHOTS"))
        m_tmp.setAutoRemove(false), qInfo("screenshots kept in %s", qPrintable(m_tmp.path()));
}

void TstE2E::familyTileOpensItsWindow_data()
{
    QTest::addColumn<QString>("identity");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // The family's real window at its form's size, not the demo's stand-in.
    QTest::newRow("DravikImportDa2") << "DRAVIKII_10" << "DRAVIKII [Firmware Version:10]" << 1311 << 816;
    QTest::newRow("ZU1") << "ZU1_12" << "ZU1 [Firmware Version:12]" << 968 << 625;
    QTest::newRow("ZO10") << "VORN-G_43" << "VORN-G [Firmware Version:43]" << 1314 << 617;
    QTest::newRow("RA40") << "KDV50_20" << "KDV50 [Firmware Version:20]" << 986 << 591;
    QTest::newRow("QL39") << "RZ20_10" << "RZ20 [Firmware Version:10]" << 1307 << 700;
    QTest::newRow("XRV") << "DE300_55" << "DE300 [Firmware Version:55]" << 1307 << 700;
}

void TstE2E::familyTileOpensItsWindow()
{
    QFETCH(QString, identity);
    QFETCH(QString, title);
    QFETCH(int, width);
    QFETCH(int, height);
    const QString mainWindow = startSim(identity);
    QVERIFY2(!mainWindow.isEmpty(), "the main window did not appear");
    const QString editor = openEditor(mainWindow, title);
    QVERIFY2(!editor.isEmpty(), qPrintable(QStringLiteral("clicking the tile opened no \"%1\" window").arg(title)));
    Geometry g;
    const bool sized = waitFor([&] {
        g = geometry(editor);
        return g.w == width && g.h == height;
    }, 10000);
    QVERIFY2(sized, qPrintable(QStringLiteral("window is %1 x %2").arg(g.w).arg(g.h)));

    QVERIFY(waitFor([&] {
        xdo({QStringLiteral("windowfocus"), editor});
        xdo({QStringLiteral("key"), QStringLiteral("Escape")});
        return waitFor([&] { return windows(title, true).isEmpty(); }, 2000);
    }, 20000));
    QVERIFY(waitFor([&] { return !windows(kMainTitle, true).isEmpty(); }, 10000));
    m_sim.write("quit\n");
    QVERIFY(m_sim.waitForFinished(15000));
    QCOMPARE(m_sim.exitCode(), 0);
}

// The model-data sender has no catalogue row: the demo presents "ZE34_10"
// through a stand-in tile that opens its window, which has no title.
void TstE2E::ze34WindowOpens()
{
    QVERIFY(m_tmp.isValid());
    const QString mainWindow = startSim(QStringLiteral("ZE34_10"));
    QVERIFY2(!mainWindow.isEmpty(), "the main window did not appear");
    auto ze34Window = [&] {
        // Untitled: look at each of the demo's visible windows by its size.
        const QStringList all = windowsOf(m_sim, {QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                                                  QStringLiteral(".*")});
        for (const QString &w : all) {
            const Geometry g = geometry(w);
            if (g.w == 920 && g.h == 752)
                return w;
        }
        return QString();
    };
    const QString editor = openEditorWhere(mainWindow, ze34Window);
    QVERIFY2(!editor.isEmpty(), "clicking the tile opened no 920 x 752 window");
    QVERIFY(waitFor([&] { return windows(kMainTitle, true).isEmpty(); }, 10000));
    const QString shot = m_tmp.filePath(QStringLiteral("ze34.png"));
    QVERIFY(!simCommand(QStringLiteral("shot ") + shot, QStringLiteral("ok shot")).isEmpty());
    QVERIFY(!QImage(shot).isNull());

    QVERIFY(waitFor([&] {
        xdo({QStringLiteral("windowfocus"), editor});
        xdo({QStringLiteral("key"), QStringLiteral("Escape")});
        return waitFor([&] { return ze34Window().isEmpty(); }, 2000);
    }, 20000));
    QVERIFY(waitFor([&] { return !windows(kMainTitle, true).isEmpty(); }, 10000));
    m_sim.write("quit\n");
    QVERIFY(m_sim.waitForFinished(15000));
    QCOMPARE(m_sim.exitCode(), 0);
}

// XRV firmware 54 or older: the tile brings the note titled "Hint" and no window.
void TstE2E::xrvOldFirmwareShowsNote()
{
    const QString mainWindow = startSim(QStringLiteral("DE300_54"));
    QVERIFY2(!mainWindow.isEmpty(), "the main window did not appear");
    const QString hint = openEditorWhere(mainWindow, [&] { return windows(QStringLiteral("Hint"), true).value(0); });
    QVERIFY2(!hint.isEmpty(), "clicking the tile showed no \"Hint\" box");
    QVERIFY(windows(QStringLiteral("DE300 [Firmware Version:54]"), false).isEmpty());

    QVERIFY(waitFor([&] {
        xdo({QStringLiteral("windowfocus"), hint});
        xdo({QStringLiteral("key"), QStringLiteral("Return")});
        return waitFor([&] { return windows(QStringLiteral("Hint"), true).isEmpty(); }, 2000);
    }, 20000));
    QVERIFY(!windows(kMainTitle, true).isEmpty());
    QVERIFY(windows(QStringLiteral("DE300 [Firmware Version:54]"), false).isEmpty());
    m_sim.write("quit\n");
    QVERIFY(m_sim.waitForFinished(15000));
    QCOMPARE(m_sim.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TstE2E)
#include "tst_e2e.moc"
