// The main window against simulated devices: the scan, the tiles, connecting,
// the loader and the reconnect handling.

#include "app/imagetextwidget.h"
#include "app/mainview.h"
#include "app/productviewregistry.h"
#include "core/cusbconnect.h"
#include "core/globpath.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
#include "core/mididetect.h"
#include "probeview.h"
#include "support/messageboxrecorder.h"
#include "support/simdevice.h"
#include "support/showrecorder.h"
#include "support/simfamilies.h"
#include "support/virtualmidiservice.h"
#include "views/common/controls/knobcomp.h"
#include "views/common/controls/switchbutton.h"
#include "views/common/window/maskwidget.h"
#include "views/common/window/toast.h"
#include "views/common/window/uiseams.h"
#include "views/effectchain/zu1.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
struct AlertCall
{
    int kind;
    QString text;
    QString title;
};

const char *const kXrvNote =
    "Note: Please ensure that your machine belongs to version 55 or 55+ firmware in order to use the software "
    "normally. You can click the [GLOB] button on the machine and then click [About] to see.";

QStringList tileTexts(const MainView &view)
{
    QStringList out;
    for (ImageTextWidget *tile : view.tiles())
        out << tile->text();
    return out;
}

// Runs body inside the modal loop of the next editor window, then closes it.
void whileWindowRuns(MainView &view, std::function<void(BaseProductView *)> body)
{
    QObject::connect(
        &view, &MainView::productViewOpened, &view,
        [body](BaseProductView *opened) {
            QTimer::singleShot(0, opened, [opened, body] {
                body(opened);
                opened->accept();
            });
        },
        Qt::SingleShotConnection);
}

void whileEditorRuns(MainView &view, std::function<void(ProbeView *)> body)
{
    whileWindowRuns(view, [body](BaseProductView *opened) { body(static_cast<ProbeView *>(opened)); });
}

// Unplugs the device and plugs it back (at the given positions) just after a
// pass of the port watcher, so that its next pass counts the ports it counted
// before; whileAway runs in between. False when a pass came between after all.
bool replugBetweenPasses(SimDevice &dev, int position = -1, const std::function<void()> &whileAway = {})
{
    const unsigned before = g_uMidiDetectCounts.load();
    if (!QTest::qWaitFor([before] { return g_uMidiDetectCounts.load() != before; }, 5000))
        return false;
    const unsigned pass = g_uMidiDetectCounts.load();
    dev.unplug();
    if (whileAway)
        whileAway();
    dev.plug(position, position);
    return g_uMidiDetectCounts.load() == pass;
}

// Takes the device's ports away, or brings them back, just after a pass of the
// port watcher, with a pair of stand-in ports of other names coming or going
// in the same moment: the watcher counts what it counted before and reports
// no change, however long the device stays away. False when a pass came
// between after all.
class StandIns
{
public:
    explicit StandIns(VirtualMidiService &midi)
        : m_midi(midi)
    {
    }
    bool swap(SimDevice &dev, bool away)
    {
        const unsigned before = g_uMidiDetectCounts.load();
        if (!QTest::qWaitFor([before] { return g_uMidiDetectCounts.load() != before; }, 5000))
            return false;
        const unsigned pass = g_uMidiDetectCounts.load();
        if (away) {
            dev.unplug();
            m_in = m_midi.addInputPort("Stand-in In");
            m_out = m_midi.addOutputPort("Stand-in Out", [](const unsigned char *, size_t) {});
        } else {
            m_midi.removeInputPort(m_in);
            m_midi.removeOutputPort(m_out);
            dev.plug();
        }
        return g_uMidiDetectCounts.load() == pass;
    }

private:
    VirtualMidiService &m_midi;
    std::shared_ptr<VirtualSource> m_in;
    std::shared_ptr<VirtualSink> m_out;
};

// An edit made once the window has its device back: the writes the device
// received ("refused" first when the window reports a failure).
QStringList writesOfAnEdit(BaseProductView *editor, SimDevice &dev)
{
    dev.clearLog();
    const char value = 0x21;
    QStringList writes;
    if (!editor->SendData(FLASH_TYPE_PARAM, 0x10000004, &value, 1))
        writes << QStringLiteral("refused");
    for (const SimRequest &r : dev.writes())
        writes << r.toString();
    return writes;
}

// Receives a transfer's progress events and runs a step at each.
class ProgressProbe : public QObject
{
public:
    std::function<void()> onEvent;

protected:
    void customEvent(QEvent *) override
    {
        if (onEvent)
            onEvent();
    }
};

void clickTile(MainView &view, int index)
{
    ImageTextWidget *tile = view.tiles().value(index);
    QVERIFY(tile);
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
}
} // namespace

class TstMainView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowTitleSizeAndForm();
    void noPortsShowsWaitingLabel();
    void pluggedDeviceGetsTile();
    void tilesFollowScanOrder();
    void unpluggedDeviceTileGoes();
    void onlySameNamedPairsAreProbed();
    void silentPairIsSkipped();
    void unknownIdentityGetsNoTile();
    void scanErrorShowsMessageAndKeepsFound();
    void rescanWaitsForScanMessageBox();
    void failedOpenOnClickShowsHint();
    void loaderByFamilyAndFirmware_data();
    void loaderByFamilyAndFirmware();
    void reconnectFollowsDevice();
    void editJustAfterUnplugFailsSoonAndCovers();
    void failedReopenCountsAsNotFound();
    void failedReopenKeepsScannedVersion();
    void quickReplugIsFollowed_data();
    void quickReplugIsFollowed();
    void quickReplugWhoseReopenFailsIsTriedAgain();
    void quickReplugWaitsForNestedLoopInEditor();
    void coverLiftsWhenLibraryCannotTellPortWent();
    void silentDeviceIsRescannedUntilItAnswers();
    void familyWindowFollowsAQuickReplug();
    void rescanWaitsForLongTransfer();
    void rescanWaitsWhileWindowIsBuilt();
    void rescanWaitsForNestedLoopInEditor();
    void tileClickedWhileRescanDeletesIt();
    void tileEmitsOnlyCompletedLeftClicks();
    void sequenceFormula();
    void escapeDoesNotCloseTheMainWindow();
    void coveredWindowTakesNoKeys();
    void longNameTakesASecondRow();
    void eightDevicesKeepWholeNames();
    void fewShortNamesShareOneRow();
    void tilePaintsOnlyItsLabels();

private:
    std::unique_ptr<VirtualMidiService> m_midi;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    QList<AlertCall> m_alerts;
};

void TstMainView::init()
{
    // Before the stand-ins below: the first main window would put the
    // program's own windows over them.
    registerFamilyViews();
    g_boMidiDevChanged.store(false);
    m_midi = std::make_unique<VirtualMidiService>();
    setMidiService(m_midi.get());
    m_boxes = std::make_unique<MessageBoxRecorder>();
    m_alerts.clear();
    UiSeams::setAlertHook([this](AlertType kind, const QString &text, const QString &title) {
        m_alerts.append({int(kind), text, title});
    });
    ProductViewRegistry::instance().add(DeviceFamily::XRV, ProductViewRegistry::of<ProbeView>());
    ProductViewRegistry::instance().add(DeviceFamily::ZU1, ProductViewRegistry::of<ProbeView>());
    ProductViewRegistry::instance().remove(DeviceFamily::RA40);
    ProbeView::constructed = 0;
    ProbeView::destroyed = 0;
    ProbeView::onConstruct = nullptr;
}

void TstMainView::cleanup()
{
    KLEM::setConfigFilePath(QString());
    UiSeams::clearHooks();
    setMidiService(nullptr);
    m_boxes.reset();
    m_midi.reset();
}

void TstMainView::windowTitleSizeAndForm()
{
    MainView view;
    QCOMPARE(view.windowTitle(), QStringLiteral("K-TORV  V1.2.91"));
    QCOMPARE(view.size(), QSize(900, 600));
    QCOMPARE(view.minimumSize(), QSize(900, 600));
    QCOMPARE(view.maximumSize(), QSize(900, 600));
    QCOMPARE(view.objectName(), QStringLiteral("MainView"));
    QVERIFY(!view.windowIcon().isNull());
    QVERIFY(!(view.windowFlags() & Qt::WindowMaximizeButtonHint));
    auto *label = view.findChild<QLabel *>(QStringLiteral("lbl_waitDeviceConnect"));
    QVERIFY(label);
    QCOMPARE(label->geometry(), QRect(0, 260, 900, 70));
    QCOMPARE(label->text(), QStringLiteral("Waiting for a device to connect"));
    auto *area = view.findChild<QWidget *>(QStringLiteral("w_deviceList"));
    QVERIFY(area);
    QCOMPARE(area->geometry(), QRect(0, 100, 900, 400));
    // The form's sheet is the theme with Roboto on QWidget and no family on "*".
    QVERIFY(view.styleSheet().contains(QStringLiteral("QWidget {\n    color: white;\n    font-family: \"Roboto\";")));
    QVERIFY(!view.styleSheet().contains(QStringLiteral("\"Arial\"")));
}

void TstMainView::noPortsShowsWaitingLabel()
{
    MainView view;
    view.show();
    QVERIFY(view.waitingLabelVisible());
    // Give the watcher and several ticks their chance.
    QTest::qWait(1500);
    QVERIFY(view.tiles().isEmpty());
    QVERIFY(view.deviceList().isEmpty());
    QVERIFY(view.waitingLabelVisible());
    QCOMPARE(m_boxes->count(), 0);
}

void TstMainView::pluggedDeviceGetsTile()
{
    MainView view;
    view.show();
    QTest::qWait(600);
    SimDevice dev(*m_midi, QStringLiteral("RZ20_31"));
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 5000);
    QCOMPARE(tileTexts(view), QStringList{"RZ20"});
    QCOMPARE(view.tiles()[0]->picPath(), QStringLiteral(":/Resources/Pic/RZ-300.png"));
    QVERIFY(view.tiles()[0]->hasPicture());
    const DeviceInfo info = view.deviceList().at(0);
    QCOMPARE(info.deviceName, QStringLiteral("RZ20"));
    QCOMPARE(info.type, 9);
    QCOMPARE(info.version, 31);
    QCOMPARE(info.inPort, dev.inputIndex());
    QCOMPARE(info.outPort, dev.outputIndex());
    QVERIFY(!view.waitingLabelVisible());
    // The probe closed the link again.
    QVERIFY(!view.link()->isOpen());
}

void TstMainView::tilesFollowScanOrder()
{
    SimDevice de(*m_midi, QStringLiteral("DE300_55"));
    SimDevice zu(*m_midi, QStringLiteral("ZU1_12"), SimProfile::generic(), QString(), false);
    // ZU1 comes in ahead of DE300 in both port lists.
    zu.plug(0, 0);
    MainView view;
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 2, 8000);
    QCOMPARE(tileTexts(view), (QStringList{"ZU1", "DE300"}));
    QCOMPARE(view.deviceList()[0].inPort, 0);
    QCOMPARE(view.deviceList()[1].inPort, 1);
    // A model without a picture in the resources still gets its tile.
    SimDevice gv(*m_midi, QStringLiteral("GV-BAR_3"));
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 3, 8000);
    QCOMPARE(view.tiles()[2]->text(), QStringLiteral("GV-BAR"));
    QVERIFY(!view.tiles()[2]->hasPicture());
}

void TstMainView::unpluggedDeviceTileGoes()
{
    SimDevice de(*m_midi, QStringLiteral("DE300_55"));
    SimDevice zu(*m_midi, QStringLiteral("ZU1_12"));
    MainView view;
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 2, 8000);
    de.unplug();
    QTRY_COMPARE_WITH_TIMEOUT(tileTexts(view), QStringList{"ZU1"}, 8000);
    QCOMPARE(view.deviceList()[0].inPort, 0); // indices moved up
    zu.unplug();
    QTRY_VERIFY_WITH_TIMEOUT(view.tiles().isEmpty(), 8000);
    QVERIFY(view.waitingLabelVisible());
}

void TstMainView::onlySameNamedPairsAreProbed()
{
    // An interface whose two sides have different names.
    RecordingSink foreignOut;
    m_midi->addInputPort("Interface In");
    m_midi->addOutputPort("Interface Out", foreignOut.receiver());
    SimDevice de(*m_midi, QStringLiteral("DE300_55"));
    SimDevice zu(*m_midi, QStringLiteral("ZU1_12"));
    MainView view;
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 2, 8000);
    // Each device was asked once, on its own pair only.
    QCOMPARE(de.requests(0x11).size(), 1);
    QCOMPARE(zu.requests(0x11).size(), 1);
    QVERIFY(foreignOut.messages().empty());
}

void TstMainView::silentPairIsSkipped()
{
    // Another MIDI device with same-named ports that never answers.
    RecordingSink synthOut;
    m_midi->addInputPort("Synth");
    m_midi->addOutputPort("Synth", synthOut.receiver());
    SimDevice de(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 10000);
    QCOMPARE(tileTexts(view), QStringList{"DE300"});
    // It was asked (one identity query), then given up.
    QCOMPARE(synthOut.messages().size(), size_t(1));
    QCOMPARE(int(synthOut.messages()[0].front()), 0xF0);
}

void TstMainView::unknownIdentityGetsNoTile()
{
    SimDevice stranger(*m_midi, QStringLiteral("RZ30_5"));
    SimDevice lower(*m_midi, QStringLiteral("de300_55"));
    MainView view;
    view.show();
    // The stranger answered its identity query and still has no tile; the
    // catalogue lookup ignores case.
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 8000);
    QVERIFY(stranger.requests(0x11).size() >= 1);
    QCOMPARE(tileTexts(view), QStringList{"DE300"});
    QCOMPARE(view.deviceList()[0].deviceName, QStringLiteral("DE300"));
}

void TstMainView::scanErrorShowsMessageAndKeepsFound()
{
    SimDevice de(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 8000);
    // The next scan fails while listing the port names.
    m_midi->failNext(VirtualMidiService::Op::PortName, "ALSA: %s %n port gone", 1);
    SimDevice zu(*m_midi, QStringLiteral("ZU1_12"));
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->count(), 1, 8000);
    QCOMPARE(m_boxes->last(), QStringLiteral("ALSA: %s %n port gone"));
    QCOMPARE(m_boxes->titles().last(), QStringLiteral("Message"));
    // Clients made for the scan are gone again.
    QTRY_COMPARE_WITH_TIMEOUT(m_midi->liveClients(), 2 + 2, 3000); // link (in/out) + watcher (in/out)
}

void TstMainView::rescanWaitsForScanMessageBox()
{
    SimDevice de(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 8000);

    // The box stays open for a while, as it does until a person reads it; the
    // ports change meanwhile.
    std::unique_ptr<SimDevice> zu;
    int queriesWhileOpen = -1;
    int boxes = 0;
    m_boxes.reset();
    KLEM::setMessageBoxHook([&](const QString &, const QString &) {
        ++boxes;
        zu = std::make_unique<SimDevice>(*m_midi, QStringLiteral("ZU1_12"));
        QTest::qWait(2000);
        queriesWhileOpen = zu->requests(0x11).size();
    });
    m_midi->failNext(VirtualMidiService::Op::PortName, "port gone", 1);
    m_midi->addInputPort("Keyboard");
    QTRY_VERIFY_WITH_TIMEOUT(zu && queriesWhileOpen >= 0, 10000);
    QCOMPARE(boxes, 1);
    QCOMPARE(queriesWhileOpen, 0);
    // The change seen while the box was open is scanned afterwards.
    QTRY_COMPARE_WITH_TIMEOUT(tileTexts(view), (QStringList{"DE300", "ZU1"}), 8000);
    KLEM::setMessageBoxHook(nullptr);
    view.hide();
}

void TstMainView::failedOpenOnClickShowsHint()
{
    SimDevice de(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 8000);
    de.addFault(SimFault::silence(), SimMatch::command(0x11));
    clickTile(view, 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_alerts.size(), 1, 5000);
    QCOMPARE(m_alerts[0].kind, 2);
    QCOMPARE(m_alerts[0].text, QStringLiteral("Failed to connect to the device correctly"));
    QCOMPARE(m_alerts[0].title, QStringLiteral("Hint"));
    QCOMPARE(ProbeView::constructed, 0);
    QVERIFY(view.isVisible());
    QVERIFY(!view.link()->isOpen());
}

void TstMainView::loaderByFamilyAndFirmware_data()
{
    QTest::addColumn<QString>("identity");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("alert");
    QTest::newRow("XRV 54: firmware note") << "DE300_54" << false << kXrvNote;
    QTest::newRow("XRV 55 opens") << "DE300_55" << true << "";
    QTest::newRow("XRV 56 opens") << "TrellineEx_56" << true << "";
    QTest::newRow("ZU1 any firmware") << "ZU1_1" << true << "";
    QTest::newRow("family without a window") << "NOKBAR_9" << false << "";
}

void TstMainView::loaderByFamilyAndFirmware()
{
    QFETCH(QString, identity);
    QFETCH(bool, opens);
    QFETCH(QString, alert);
    SimDevice dev(*m_midi, identity);
    MainView view;
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 8000);
    const DeviceInfo listed = view.deviceList()[0];

    bool hiddenDuringEditor = false;
    QString title;
    DeviceInfo given;
    bool linkOpenInEditor = false;
    whileEditorRuns(view, [&](ProbeView *editor) {
        hiddenDuringEditor = !view.isVisible();
        title = editor->windowTitle();
        given = editor->info;
        linkOpenInEditor = view.link()->isOpen();
    });
    clickTile(view, 0);
    if (opens) {
        QTRY_COMPARE_WITH_TIMEOUT(ProbeView::destroyed, 1, 8000);
        QCOMPARE(ProbeView::constructed, 1);
        QVERIFY(hiddenDuringEditor);
        QVERIFY(linkOpenInEditor);
        QCOMPARE(title, QStringLiteral("%1 [Firmware Version:%2]").arg(listed.displayName).arg(listed.version));
        QCOMPARE(given.deviceName, listed.deviceName);
        QCOMPARE(given.inPort, listed.inPort);
        QCOMPARE(given.outPort, listed.outPort);
        QVERIFY(view.isVisible());
        QCOMPARE(view.productView(), nullptr);
        QVERIFY(m_alerts.isEmpty());
    } else if (!alert.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(m_alerts.size(), 1, 5000);
        QCOMPARE(m_alerts[0].kind, 2);
        QCOMPARE(m_alerts[0].text, alert);
        QCOMPARE(m_alerts[0].title, QStringLiteral("Hint"));
    } else {
        // The click is handled: the device got its second identity query.
        QTRY_COMPARE_WITH_TIMEOUT(dev.requests(0x11).size(), 2, 5000);
        QTest::qWait(200);
        QVERIFY(m_alerts.isEmpty());
    }
    if (!opens)
        QCOMPARE(ProbeView::constructed, 0);
    QVERIFY(view.isVisible());
    // No window holds the device: the link is closed again.
    QVERIFY(!view.link()->isOpen());
}

void TstMainView::reconnectFollowsDevice()
{
    SimDevice other(*m_midi, QStringLiteral("ZU1_12"));
    SimDevice dev(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 2, 8000);

    bool coveredWhileAway = false;
    QString coverText;
    int changesAway = -1;
    bool waitingShownWhileAway = false;
    int changesBack = -1;
    bool uncovered = false;
    QList<SimRequest> editWrites;
    QList<bool> states;
    whileEditorRuns(view, [&](ProbeView *editor) {
        dev.unplug();
        QTRY_VERIFY_WITH_TIMEOUT(editor->m_mask->isVisible(), 8000);
        coveredWhileAway = true;
        coverText = editor->m_lblReconnect->text();
        QVERIFY(editor->m_lblReconnect->isVisible());
        QVERIFY(!editor->m_connected);
        changesAway = editor->connectChanges;
        waitingShownWhileAway = view.waitingLabelVisible();

        // Another port change while still away changes nothing more.
        m_midi->addInputPort("Keyboard");
        QTest::qWait(1500);
        QCOMPARE(editor->connectChanges, 1);

        // Back, at other port indices.
        dev.plug(0, 0);
        QTRY_VERIFY_WITH_TIMEOUT(editor->m_connected, 8000);
        uncovered = !editor->m_mask->isVisible();
        changesBack = editor->connectChanges;
        states = editor->states;

        dev.clearLog();
        const char value = 0x21;
        QVERIFY(editor->SendData(FLASH_TYPE_PARAM, 0x10000004, &value, 1));
        editWrites = dev.writes();
    });
    clickTile(view, 1);
    QTRY_COMPARE_WITH_TIMEOUT(ProbeView::destroyed, 1, 30000);
    QVERIFY(coveredWhileAway);
    QCOMPARE(coverText, QStringLiteral("Wait for the device to reconnect!"));
    QCOMPARE(changesAway, 1);
    QVERIFY(waitingShownWhileAway);
    QVERIFY(uncovered);
    QCOMPARE(changesBack, 2);
    QCOMPARE(states, (QList<bool>{false, true}));
    QCOMPARE(editWrites.size(), 1);
    QCOMPARE(editWrites[0].address, quint32(0x10000004));
    QCOMPARE(editWrites[0].data, QByteArray("\x21", 1));
}

void TstMainView::editJustAfterUnplugFailsSoonAndCovers()
{
    SimDevice dev(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 8000);

    bool sent = true;
    qint64 sendMs = -1;
    bool toastShown = false;
    bool covered = false;
    bool backOk = false;
    QList<SimRequest> writesBack;
    whileEditorRuns(view, [&](ProbeView *editor) {
        // Before any watcher pass or tick can notice: the edit goes out at once.
        dev.unplug();
        const char value = 0x11;
        QElapsedTimer t;
        t.start();
        sent = editor->SendData(FLASH_TYPE_PARAM, 0x10000004, &value, 1);
        sendMs = t.elapsed();
        toastShown = editor->m_toast->isVisible()
                     && editor->m_toast->text() == QStringLiteral("Failed to send data!");
        QTRY_VERIFY_WITH_TIMEOUT(editor->m_mask->isVisible(), 8000);
        covered = editor->m_lblReconnect->isVisible() && !editor->m_connected;

        dev.plug();
        QTRY_VERIFY_WITH_TIMEOUT(editor->m_connected, 8000);
        dev.clearLog();
        backOk = editor->SendData(FLASH_TYPE_PARAM, 0x10000004, &value, 1);
        writesBack = dev.writes();
    });
    clickTile(view, 0);
    QTRY_COMPARE_WITH_TIMEOUT(ProbeView::destroyed, 1, 30000);
    QVERIFY(!sent);
    // A failure bound, not a speed goal: the write's own wait is 10 s.
    QVERIFY2(sendMs >= 0 && sendMs < 1500, qPrintable(QStringLiteral("%1 ms").arg(sendMs)));
    QVERIFY(toastShown);
    QVERIFY(covered);
    QVERIFY(backOk);
    QCOMPARE(writesBack.size(), 1);
    QCOMPARE(writesBack[0].address, quint32(0x10000004));
}

void TstMainView::failedReopenCountsAsNotFound()
{
    SimDevice dev(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 8000);

    QList<bool> states;
    bool stillCovered = false;
    whileEditorRuns(view, [&](ProbeView *editor) {
        dev.unplug();
        QTRY_VERIFY_WITH_TIMEOUT(!editor->m_connected, 8000);
        // Back in the lists and answering the scan, but silent when the
        // window's link reopens on it.
        dev.clearLog();
        dev.addFault(SimFault::silence(), SimMatch::command(0x11), 2, 1);
        dev.plug();
        QTRY_VERIFY_WITH_TIMEOUT(dev.requests(0x11).size() >= 2, 8000);
        QTest::qWait(300);
        stillCovered = editor->m_mask->isVisible() && !editor->m_connected;
        states = editor->states;
        // The next port change finds it answering again.
        m_midi->addInputPort("Keyboard");
        QTRY_VERIFY_WITH_TIMEOUT(editor->m_connected, 8000);
        states = editor->states;
    });
    clickTile(view, 0);
    QTRY_COMPARE_WITH_TIMEOUT(ProbeView::destroyed, 1, 30000);
    QVERIFY(stillCovered);
    QCOMPARE(states, (QList<bool>{false, true}));
}

void TstMainView::failedReopenKeepsScannedVersion()
{
    SimDevice dev(*m_midi, QStringLiteral("DE300_55"));
    SimDevice other(*m_midi, QStringLiteral("ZU1_12"));
    MainView view;
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 2, 8000);

    int versionAfterFailedReopen = -1;
    whileEditorRuns(view, [&](ProbeView *editor) {
        dev.unplug();
        QTRY_VERIFY_WITH_TIMEOUT(!editor->m_connected, 8000);
        // Back ahead of the other device, so the scan's last probe is the
        // other one; silent when the window's link reopens on it.
        dev.clearLog();
        dev.addFault(SimFault::silence(), SimMatch::command(0x11), 2, 1);
        dev.plug(0, 0);
        QTRY_VERIFY_WITH_TIMEOUT(dev.requests(0x11).size() >= 2, 8000);
        QTest::qWait(300);
        QVERIFY(!editor->m_connected);
        for (const DeviceInfo &entry : view.deviceList()) {
            if (entry.deviceName == QLatin1String("DE300"))
                versionAfterFailedReopen = entry.version;
        }
    });
    QCOMPARE(view.tiles()[0]->text(), QStringLiteral("DE300"));
    clickTile(view, 0);
    QTRY_COMPARE_WITH_TIMEOUT(ProbeView::destroyed, 1, 30000);
    // The listed version is the device's own, not the other device's.
    QCOMPARE(versionAfterFailedReopen, 55);

    // A click on its tile now opens the window without a firmware note.
    QCOMPARE(view.tiles()[0]->text(), QStringLiteral("DE300"));
    whileEditorRuns(view, [](ProbeView *) {});
    clickTile(view, 0);
    QTRY_COMPARE_WITH_TIMEOUT(ProbeView::destroyed, 2, 30000);
    QVERIFY(m_alerts.isEmpty());
}

void TstMainView::quickReplugIsFollowed_data()
{
    QTest::addColumn<bool>("editOnOldPorts");
    QTest::newRow("no request in between") << false;
    QTest::newRow("an edit on the old ports") << true;
}

void TstMainView::quickReplugIsFollowed()
{
    QFETCH(bool, editOnOldPorts);
    SimDevice other(*m_midi, QStringLiteral("ZU1_12"));
    SimDevice dev(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 2, 8000);

    bool betweenPasses = false;
    bool oldPortsEdit = true;
    qint64 oldPortsEditMs = -1;
    QString oldPortsToast;
    QStringList coverEvents;
    QList<bool> states;
    QStringList requestsBack;
    bool uncovered = false;
    bool enabled = false;
    QString toastBack;
    bool sentBack = false;
    QStringList writesBack;
    whileEditorRuns(view, [&](ProbeView *editor) {
        ShowRecorder cover(editor->m_mask);
        // Back at other port indices before the watcher's next pass: the
        // counts stay, only the link can tell.
        betweenPasses = replugBetweenPasses(dev, 0, [&] { dev.clearLog(); });
        if (editOnOldPorts) {
            const char value = 0x11;
            QElapsedTimer t;
            t.start();
            oldPortsEdit = editor->SendData(FLASH_TYPE_PARAM, 0x10000004, &value, 1);
            oldPortsEditMs = t.elapsed();
            oldPortsToast = editor->m_toast->text();
        }
        QTRY_COMPARE_WITH_TIMEOUT(editor->connectChanges, 2, 8000);
        coverEvents = cover.events;
        states = editor->states;
        uncovered = !editor->m_mask->isVisible();
        enabled = editor->isEnabled();
        requestsBack = dev.operations();
        toastBack = editor->m_toast->text();

        dev.clearLog();
        const char value = 0x21;
        sentBack = editor->SendData(FLASH_TYPE_PARAM, 0x10000004, &value, 1);
        for (const SimRequest &r : dev.writes())
            writesBack << r.toString();
    });
    clickTile(view, 1);
    QTRY_COMPARE_WITH_TIMEOUT(ProbeView::destroyed, 1, 30000);
    QVERIFY(betweenPasses);
    if (editOnOldPorts) {
        // Lost, as the device was away: it fails soon and says so.
        QVERIFY(!oldPortsEdit);
        // A failure bound, not a speed goal: the write's own wait is 10 s.
        QVERIFY2(oldPortsEditMs >= 0 && oldPortsEditMs < 1500, qPrintable(QStringLiteral("%1 ms").arg(oldPortsEditMs)));
        QCOMPARE(oldPortsToast, QStringLiteral("Failed to send data!"));
    } else {
        QVERIFY(toastBack.isEmpty());
    }
    QCOMPARE(coverEvents, (QStringList{QStringLiteral("shown"), QStringLiteral("hidden")}));
    // Covered, then told it is back, which makes a window read its device again.
    QCOMPARE(states, (QList<bool>{false, true}));
    QVERIFY(uncovered);
    QVERIFY(enabled);
    // The rescan's probe and the reopen; nothing reached the new ports before.
    QCOMPARE(requestsBack, (QStringList{QStringLiteral("identity"), QStringLiteral("identity")}));
    QVERIFY(sentBack);
    QCOMPARE(writesBack, QStringList{QStringLiteral("write 4:10000004 [21]")});
    QVERIFY(m_alerts.isEmpty());
}

void TstMainView::quickReplugWhoseReopenFailsIsTriedAgain()
{
    SimDevice dev(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 8000);

    bool betweenPasses = false;
    QList<bool> states;
    int identities = -1;
    QStringList writesBack;
    whileEditorRuns(view, [&](ProbeView *editor) {
        // Listed again at once but not answering yet: the rescan that follows
        // the link does not find it, and the watcher saw no change to report.
        dev.addFault(SimFault::silence(), SimMatch::command(0x11));
        betweenPasses = replugBetweenPasses(dev, -1, [&] { dev.clearLog(); });
        QTRY_VERIFY_WITH_TIMEOUT(!editor->m_connected, 8000);
        QTRY_VERIFY_WITH_TIMEOUT(editor->m_connected, 15000);
        states = editor->states;
        identities = dev.requests(0x11).size();
        writesBack = writesOfAnEdit(editor, dev);
    });
    clickTile(view, 0);
    QTRY_COMPARE_WITH_TIMEOUT(ProbeView::destroyed, 1, 30000);
    QVERIFY(betweenPasses);
    QCOMPARE(states, (QList<bool>{false, true}));
    // The unanswered probe, then the next rescan's probe and the reopen.
    QCOMPARE(identities, 3);
    QCOMPARE(writesBack, QStringList{QStringLiteral("write 4:10000004 [21]")});
}

void TstMainView::quickReplugWaitsForNestedLoopInEditor()
{
    SimDevice dev(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 8000);

    bool betweenPasses = false;
    int changesInLoop = -1;
    int requestsInLoop = -1;
    QList<bool> states;
    whileEditorRuns(view, [&](ProbeView *editor) {
        // A question or message box over the editor runs a loop of its own.
        QEventLoop loop;
        QTimer::singleShot(0, editor, [&] {
            betweenPasses = replugBetweenPasses(dev, -1, [&] { dev.clearLog(); });
            // Several ticks come due meanwhile.
            QTest::qWait(1500);
            changesInLoop = editor->connectChanges;
            requestsInLoop = dev.requestCount();
            loop.quit();
        });
        loop.exec();
        // Back in the editor's own loop: now the window follows its device.
        QTRY_COMPARE_WITH_TIMEOUT(editor->connectChanges, 2, 8000);
        states = editor->states;
    });
    clickTile(view, 0);
    QTRY_COMPARE_WITH_TIMEOUT(ProbeView::destroyed, 1, 30000);
    QVERIFY(betweenPasses);
    QCOMPARE(changesInLoop, 0);
    QCOMPARE(requestsInLoop, 0);
    QCOMPARE(states, (QList<bool>{false, true}));
}

// A MIDI library that cannot tell that a port it opened went (RtMidi): the
// link sees the device gone only while its names are not listed. A tick
// covers the window then; by the next the names are back, and the watcher
// counted no change. The window must still get its device back.
void TstMainView::coverLiftsWhenLibraryCannotTellPortWent()
{
    m_midi->setTellsPortGone(false);
    SimDevice dev(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 8000);

    StandIns standIns(*m_midi);
    bool unseenAway = false;
    bool unseenBack = false;
    bool covered = false;
    QList<bool> states;
    bool enabled = false;
    QStringList writesBack;
    whileEditorRuns(view, [&](ProbeView *editor) {
        unseenAway = standIns.swap(dev, true);
        QTRY_VERIFY_WITH_TIMEOUT(!editor->m_connected, 8000);
        covered = editor->m_mask->isVisible() && !editor->isEnabled();
        unseenBack = standIns.swap(dev, false);
        QTRY_VERIFY_WITH_TIMEOUT(editor->m_connected, 10000);
        states = editor->states;
        enabled = editor->isEnabled() && !editor->m_mask->isVisible();
        writesBack = writesOfAnEdit(editor, dev);
    });
    clickTile(view, 0);
    QTRY_COMPARE_WITH_TIMEOUT(ProbeView::destroyed, 1, 30000);
    QVERIFY(unseenAway);
    QVERIFY(unseenBack);
    QVERIFY(covered);
    QCOMPARE(states, (QList<bool>{false, true}));
    QVERIFY(enabled);
    QCOMPARE(writesBack, QStringList{QStringLiteral("write 4:10000004 [21]")});
}

// The device comes back into the lists but answers no identity request for
// two rescans in a row (it is still starting up), then answers: the window
// gets it back, though the watcher has nothing more to report.
void TstMainView::silentDeviceIsRescannedUntilItAnswers()
{
    SimDevice other(*m_midi, QStringLiteral("ZU1_12"));
    SimDevice dev(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 2, 8000);

    QList<bool> states;
    int identities = -1;
    QStringList writesBack;
    whileEditorRuns(view, [&](ProbeView *editor) {
        dev.unplug();
        QTRY_VERIFY_WITH_TIMEOUT(!editor->m_connected, 8000);
        // The rescans the unplug brought are over.
        const unsigned passes = g_uMidiDetectCounts.load();
        QVERIFY(QTest::qWaitFor([passes] { return g_uMidiDetectCounts.load() >= passes + 3; }, 8000));
        dev.clearLog();
        dev.addFault(SimFault::silence(), SimMatch::command(0x11), 1, 2);
        dev.plug();
        QTRY_VERIFY_WITH_TIMEOUT(editor->m_connected, 15000);
        states = editor->states;
        identities = dev.requests(0x11).size();
        writesBack = writesOfAnEdit(editor, dev);
    });
    clickTile(view, 1);
    QTRY_COMPARE_WITH_TIMEOUT(ProbeView::destroyed, 1, 30000);
    QCOMPARE(states, (QList<bool>{false, true}));
    // Two probes unanswered, then the probe that found it and the reopen.
    QCOMPARE(identities, 4);
    QCOMPARE(writesBack, QStringList{QStringLiteral("write 4:10000004 [21]")});
}

void TstMainView::familyWindowFollowsAQuickReplug()
{
    QTemporaryDir dir;
    GLOB_PATH::setFromAppDir(dir.path());
    KLEM::setConfigFilePath(dir.filePath(QStringLiteral("AppConfig.ini")));
    ProductViewRegistry::instance().add(DeviceFamily::ZU1, ProductViewRegistry::of<ZU1>());
    SimDevice dev(*m_midi, QStringLiteral("ZU1_12"), SimFamilies::zu1());
    dev.setMemory(4, 0xD0000000, QByteArray(1, '\0')); // loopback off
    MainView view;
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 8000);

    const int committedVolume = quint8(dev.editBuffer().at(0)) | (quint8(dev.editBuffer().at(1)) << 8);
    QVERIFY(committedVolume != 77);
    bool opened = false;
    bool betweenPasses = false;
    QStringList coverEvents;
    QStringList requestsBack;
    int volumeBack = -1;
    bool loopbackBack = true;
    bool enabledBack = false;
    QString toastBack;
    QStringList writesBack;
    whileWindowRuns(view, [&](BaseProductView *window) {
        auto *w = qobject_cast<EffectChainView *>(window);
        QVERIFY(w);
        opened = true;
        auto settled = [w] { return w->m_sendEnable && !w->knob_eff_lv->m_settleTimer->isActive(); };
        QVERIFY(QTest::qWaitFor(settled, 8000));
        // An edit the device holds only in its edit buffer.
        w->knob_eff_lv->setValue(77);
        QTRY_COMPARE_WITH_TIMEOUT(dev.editBuffer().left(2), QByteArray("\x4D\x00", 2), 5000);

        ShowRecorder cover(w->m_mask);
        // The device starts afresh when plugged back in: the uncommitted
        // volume is gone, and the loopback was switched on at the device.
        betweenPasses = replugBetweenPasses(dev, -1, [&] {
            dev.clearLog();
            dev.powerCycle();
            dev.setMemory(4, 0xD0000000, QByteArray(1, '\1'));
        });
        QTRY_COMPARE_WITH_TIMEOUT(cover.events.size(), 2, 8000);
        QVERIFY(QTest::qWaitFor(settled, 8000));
        coverEvents = cover.events;
        requestsBack = dev.operations();
        volumeBack = w->knob_eff_lv->value();
        loopbackBack = w->switch_loopback->isChecked();
        enabledBack = w->isEnabled();
        toastBack = w->m_toast->text();

        dev.clearLog();
        QTest::mouseClick(w->switch_loopback, Qt::LeftButton, {}, w->switch_loopback->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(!dev.writes().isEmpty(), 5000);
        for (const SimRequest &r : dev.writes())
            writesBack << r.toString();
    });
    clickTile(view, 0);
    QTRY_VERIFY_WITH_TIMEOUT(opened && !view.productView(), 30000);
    QVERIFY(betweenPasses);
    QCOMPARE(coverEvents, (QStringList{QStringLiteral("shown"), QStringLiteral("hidden")}));
    // Reopened (the rescan's probe, then the window's link), then read again.
    QVERIFY2(requestsBack.size() > 2, qPrintable(requestsBack.join(QLatin1String(", "))));
    QCOMPARE(requestsBack.mid(0, 2), (QStringList{QStringLiteral("identity"), QStringLiteral("identity")}));
    QVERIFY(requestsBack.contains(QStringLiteral("read 4:10000000 len 96")));
    QCOMPARE(volumeBack, committedVolume);
    QVERIFY(loopbackBack);
    QVERIFY(enabledBack);
    QVERIFY(toastBack.isEmpty());
    QCOMPARE(writesBack, QStringList{QStringLiteral("write 4:D0000000 [00]")});
    QVERIFY(m_alerts.isEmpty());
}

void TstMainView::rescanWaitsForLongTransfer()
{
    SimDevice dev(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 8000);

    bool written = false;
    bool changeSeenDuringTransfer = false;
    int listedDuringTransfer = -1;
    int probesDuringTransfer = -1;
    int listedAfter = -1;
    whileEditorRuns(view, [&](ProbeView *editor) {
        // A long transfer pumps events between its blocks; another device
        // arrives while it runs.
        std::unique_ptr<SimDevice> second;
        ProgressProbe progress;
        progress.onEvent = [&] {
            if (!second)
                second = std::make_unique<SimDevice>(*m_midi, QStringLiteral("ZU1_12"));
            changeSeenDuringTransfer |= g_boMidiDevChanged.load();
            listedDuringTransfer = view.deviceList().size();
        };
        dev.setThreaded(20000);
        dev.clearLog();
        const QByteArray data(150 * 1024, '\x5A');
        written = editor->m_usbConnect->flash_write(FLASH_TYPE_PARAM, 0x10000000,
                                                    reinterpret_cast<const uint8_t *>(data.constData()),
                                                    uint32_t(data.size()), &progress);
        // The scan never closed the link under the transfer to probe.
        probesDuringTransfer = dev.requests(0x11).size();
        dev.setSynchronous();
        QTRY_COMPARE_WITH_TIMEOUT(view.deviceList().size(), 2, 8000);
        listedAfter = view.deviceList().size();
        second->unplug();
        QTRY_COMPARE_WITH_TIMEOUT(view.deviceList().size(), 1, 8000);
    });
    clickTile(view, 0);
    QTRY_COMPARE_WITH_TIMEOUT(ProbeView::destroyed, 1, 60000);
    QVERIFY(written);
    QVERIFY(changeSeenDuringTransfer);
    QCOMPARE(listedDuringTransfer, 1);
    QCOMPARE(probesDuringTransfer, 0);
    QCOMPARE(listedAfter, 2);
}

// Pumps events until the watcher has seen the port change, then a while
// longer so that several rescan ticks come due; quits loop (if any) after.
void pumpPastPortChange(int extraMs)
{
    QVERIFY(QTest::qWaitFor([] { return g_boMidiDevChanged.load(); }, 10000));
    QTest::qWait(extraMs);
}

void TstMainView::rescanWaitsWhileWindowIsBuilt()
{
    SimDevice dev(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 8000);

    std::unique_ptr<SimDevice> second;
    int listedWhileBuilding = -1;
    bool flagKept = false;
    int probesWhileBuilding = -1;
    ProbeView::onConstruct = [&](ProbeView *) {
        // A window pumps events while it reads the device during construction.
        second = std::make_unique<SimDevice>(*m_midi, QStringLiteral("ZU1_12"));
        pumpPastPortChange(1500);
        listedWhileBuilding = view.deviceList().size();
        flagKept = g_boMidiDevChanged.load();
        probesWhileBuilding = second->requests(0x11).size();
    };
    int listedInEditor = -1;
    whileEditorRuns(view, [&](ProbeView *) {
        // Once built, the change is scanned.
        QTRY_COMPARE_WITH_TIMEOUT(view.deviceList().size(), 2, 8000);
        listedInEditor = view.deviceList().size();
    });
    clickTile(view, 0);
    QTRY_COMPARE_WITH_TIMEOUT(ProbeView::destroyed, 1, 30000);
    QCOMPARE(ProbeView::constructed, 1);
    QCOMPARE(listedWhileBuilding, 1);
    QVERIFY(flagKept);
    QCOMPARE(probesWhileBuilding, 0);
    QCOMPARE(listedInEditor, 2);
}

void TstMainView::rescanWaitsForNestedLoopInEditor()
{
    SimDevice dev(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 8000);

    int listedInLoop = -1;
    bool flagKept = false;
    int listedAfter = -1;
    whileEditorRuns(view, [&](ProbeView *editor) {
        SimDevice second(*m_midi, QStringLiteral("ZU1_12"));
        // A question or message box over the editor runs a loop of its own.
        QEventLoop loop;
        QTimer::singleShot(0, editor, [&] {
            pumpPastPortChange(1500);
            listedInLoop = view.deviceList().size();
            flagKept = g_boMidiDevChanged.load();
            loop.quit();
        });
        loop.exec();
        // Back in the editor's own loop: now it is scanned.
        QTRY_COMPARE_WITH_TIMEOUT(view.deviceList().size(), 2, 8000);
        listedAfter = view.deviceList().size();
        second.unplug();
        QTRY_COMPARE_WITH_TIMEOUT(view.deviceList().size(), 1, 8000);
    });
    clickTile(view, 0);
    QTRY_COMPARE_WITH_TIMEOUT(ProbeView::destroyed, 1, 30000);
    QCOMPARE(listedInLoop, 1);
    QVERIFY(flagKept);
    QCOMPARE(listedAfter, 2);
}

void TstMainView::tileClickedWhileRescanDeletesIt()
{
    SimDevice dev(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 8000);
    QPointer<ImageTextWidget> clicked = view.tiles()[0];
    bool tileRebuilt = false;
    whileEditorRuns(view, [&](ProbeView *) {
        // A rescan while the editor runs replaces the tile that was clicked.
        SimDevice second(*m_midi, QStringLiteral("ZU1_12"));
        QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 2, 8000);
        tileRebuilt = clicked.isNull();
        second.unplug();
        QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 8000);
    });
    clickTile(view, 0);
    // The tile's mouse handler returns before the window runs.
    QCOMPARE(ProbeView::constructed, 0);
    QTRY_COMPARE_WITH_TIMEOUT(ProbeView::destroyed, 1, 30000);
    QVERIFY(tileRebuilt);
    QVERIFY(view.isVisible());
    QCOMPARE(tileTexts(view), QStringList{"DE300"});
}

void TstMainView::tileEmitsOnlyCompletedLeftClicks()
{
    QWidget host;
    host.resize(300, 300);
    ImageTextWidget tile(QStringLiteral(":/Resources/Pic/ZU1.png"), QStringLiteral("ZU1"), &host);
    tile.setGeometry(10, 10, 200, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QSignalSpy spy(&tile, &ImageTextWidget::connectClick);
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(spy.count(), 1);
    QTest::mouseClick(&tile, Qt::RightButton, {}, QPoint(100, 100));
    QCOMPARE(spy.count(), 1);
    // Pressed inside, released outside.
    QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(250, 100));
    QCOMPARE(spy.count(), 1);
    // Released without a press on the tile.
    QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(spy.count(), 1);
    QVERIFY(tile.hasPicture());
    QCOMPARE(tile.cursor().shape(), Qt::PointingHandCursor);
}

void TstMainView::sequenceFormula()
{
    // b = ((n - 1) / 4 + 3)^2; 4b(b + 1) + ((n - 1) % 4)(2b + 2) + 300
    QCOMPARE(MainView::sequence(1), 4 * 9 * 10 + 300);
    QCOMPARE(MainView::sequence(2), 4 * 9 * 10 + 20 + 300);
    QCOMPARE(MainView::sequence(5), 4 * 16 * 17 + 300);
    QCOMPARE(MainView::sequence(8), 4 * 16 * 17 + 3 * 34 + 300);
    // Truncating division and remainder for n = 0: b = 9, remainder -1.
    QCOMPARE(MainView::sequence(0), 4 * 9 * 10 - 20 + 300);
    // Results that leave the 32-bit range wrap (no signed overflow).
    QCOMPARE(MainView::sequence(100000), 1962827354);
    QCOMPARE(MainView::sequence(2147483647), 400);
    QCOMPARE(MainView::sequence(-2147483647 - 1), 410);
}

void TstMainView::escapeDoesNotCloseTheMainWindow()
{
    SimDevice dev(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::keyClick(&view, Qt::Key_Escape);
    QVERIFY(view.isVisible());

    // Esc closes an editor window; a second one lands on the main window.
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 8000);
    bool editorClosedByEsc = false;
    QObject::connect(
        &view, &MainView::productViewOpened, &view,
        [&](BaseProductView *opened) {
            QTimer::singleShot(0, opened, [&, opened] {
                QTest::keyClick(opened, Qt::Key_Escape);
                editorClosedByEsc = !opened->isVisible();
            });
        },
        Qt::SingleShotConnection);
    clickTile(view, 0);
    QTRY_COMPARE_WITH_TIMEOUT(ProbeView::destroyed, 1, 30000);
    QVERIFY(editorClosedByEsc);
    QVERIFY(view.isVisible());
    QTest::keyClick(&view, Qt::Key_Escape);
    QVERIFY(view.isVisible());
}

void TstMainView::coveredWindowTakesNoKeys()
{
    SimDevice dev(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 1, 8000);

    int editsWhileAway = -1;
    bool redToastWhileAway = true;
    int editsBack = -1;
    whileEditorRuns(view, [&](ProbeView *editor) {
        // A control that sends an edit, with the keyboard focus on it.
        auto *control = new QPushButton(QStringLiteral("Edit"), editor);
        int presses = 0;
        QObject::connect(control, &QPushButton::clicked, editor, [editor, &presses] {
            ++presses;
            const char value = 1;
            editor->SendData(FLASH_TYPE_PARAM, 0x10000004, &value, 1);
        });
        control->show();
        control->setFocus();

        dev.unplug();
        QTRY_VERIFY_WITH_TIMEOUT(editor->m_mask->isVisible(), 8000);
        QTest::keyClick(control, Qt::Key_Space);
        QTest::keyClick(editor, Qt::Key_Space);
        QTest::keyClick(editor, Qt::Key_Escape);
        editsWhileAway = presses;
        redToastWhileAway = !editor->m_toast->text().isEmpty();
        QVERIFY(editor->isVisible());

        dev.plug();
        QTRY_VERIFY_WITH_TIMEOUT(editor->m_connected, 8000);
        QVERIFY(!editor->m_mask->isVisible());
        dev.clearLog();
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Space);
        editsBack = presses;
        QCOMPARE(dev.writes().size(), 1);
    });
    clickTile(view, 0);
    QTRY_COMPARE_WITH_TIMEOUT(ProbeView::destroyed, 1, 30000);
    QCOMPARE(editsWhileAway, 0);
    QVERIFY(!redToastWhileAway);
    QCOMPARE(editsBack, 1);
}

// Every tile of the main window shows its whole name, the tiles are equally
// wide and lie inside the device area.
void checkTilesShowWholeNames(const MainView &view)
{
    const QList<ImageTextWidget *> tiles = view.tiles();
    const QRect area = view.findChild<QWidget *>(QStringLiteral("w_deviceList"))->rect();
    int narrowest = tiles[0]->width();
    int widest = narrowest;
    for (ImageTextWidget *tile : tiles) {
        narrowest = std::min(narrowest, tile->width());
        widest = std::max(widest, tile->width());
        QVERIFY(area.contains(tile->geometry()));
        auto *label = tile->findChildren<QLabel *>().value(1);
        QVERIFY(label);
        QCOMPARE(tile->shownText(), tile->text());
        QVERIFY2(label->fontMetrics().horizontalAdvance(tile->text()) <= label->contentsRect().width(),
                 qPrintable(tile->text()));
        QVERIFY(QFontInfo(label->font()).pixelSize() >= ImageTextWidget::kMinNamePixels);
        QVERIFY(tile->toolTip().isEmpty());
    }
    QVERIFY2(widest - narrowest <= 1, qPrintable(QStringLiteral("%1..%2").arg(narrowest).arg(widest)));
}

void TstMainView::longNameTakesASecondRow()
{
    // Six models, one with a long name: a second row keeps it whole.
    const QStringList identities{"DRAVIK-I-PRO_3", "ZU1_12", "DE300_55", "RENDO XL_2", "VORN-Gv2_4", "TELUBAR_1"};
    std::vector<std::unique_ptr<SimDevice>> devices;
    for (const QString &id : identities)
        devices.push_back(std::make_unique<SimDevice>(*m_midi, id));
    MainView view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 6, 15000);
    QCoreApplication::processEvents();
    checkTilesShowWholeNames(view);
    QCOMPARE(view.tiles()[0]->text(), QStringLiteral("DRAVIK-I-PRO"));
    QVERIFY(view.tiles()[3]->y() > view.tiles()[0]->y());
}

void TstMainView::eightDevicesKeepWholeNames()
{
    const QStringList identities{"DRAVIK-I-PRO_3", "ZU1_12", "DE300_55", "RENDO XL_2",
                                 "VORN-Gv2_4", "TELUBAR_1", "NOKBAR_20", "RZ20_31"};
    std::vector<std::unique_ptr<SimDevice>> devices;
    for (const QString &id : identities)
        devices.push_back(std::make_unique<SimDevice>(*m_midi, id));
    MainView view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 8, 20000);
    QCoreApplication::processEvents();
    checkTilesShowWholeNames(view);
    // Two rows of four.
    const QList<ImageTextWidget *> tiles = view.tiles();
    QCOMPARE(tiles[3]->y(), tiles[0]->y());
    QVERIFY(tiles[4]->y() > tiles[0]->y());
}

void TstMainView::fewShortNamesShareOneRow()
{
    SimDevice a(*m_midi, QStringLiteral("ZU1_12"));
    SimDevice b(*m_midi, QStringLiteral("DE300_55"));
    MainView view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE_WITH_TIMEOUT(view.tiles().size(), 2, 15000);
    QCoreApplication::processEvents();
    checkTilesShowWholeNames(view);
    QCOMPARE(view.tiles()[1]->y(), view.tiles()[0]->y());
    QCOMPARE(QFontInfo(view.tiles()[0]->findChildren<QLabel *>().value(1)->font()).pixelSize(),
             ImageTextWidget::kNamePixels);
}

void TstMainView::tilePaintsOnlyItsLabels()
{
    QWidget host;
    host.setAttribute(Qt::WA_StyledBackground, true);
    host.setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 0);"));
    host.resize(300, 300);
    auto *tile = new ImageTextWidget(QStringLiteral(":/Resources/Pic/ZU1.png"), QStringLiteral("ZU1"), &host);
    tile->setGeometry(20, 20, 200, 240);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const QImage image = host.grab().toImage();
    // Inside the tile, outside its labels: the host shows through.
    const QPoint corner = tile->geometry().topLeft() + QPoint(2, 2);
    QCOMPARE(image.pixelColor(corner * image.devicePixelRatio()).name(), QStringLiteral("#ff0000"));
    // The name label draws its dark panel.
    auto *label = tile->findChildren<QLabel *>().value(1);
    QVERIFY(label);
    const QPoint inLabel = label->mapTo(&host, QPoint(4, label->height() / 2));
    QVERIFY(image.pixelColor(inLabel * image.devicePixelRatio()).red() < 128);
}

QTEST_MAIN(TstMainView)
#include "tst_mainview.moc"
