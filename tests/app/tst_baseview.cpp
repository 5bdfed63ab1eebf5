// The editor-window base: title, the send member against a simulated device,
// dropping while sending is disabled, and the G+A+M+E key chord.

#include "core/cusbconnect.h"
#include "core/deviceinfo.h"
#include "support/messageboxrecorder.h"
#include "support/simdevice.h"
#include "support/virtualmidiservice.h"
#include "views/common/window/baseproductview.h"
#include "views/common/window/maskwidget.h"
#include "views/common/window/showprogressdialog.h"
#include "views/common/window/toast.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {
// Builds the record every view in this file is made from. Type 7, in port 3, out port 4, "tagP"
// and needGruBias are fixed; only the name and version vary. The name goes into both displayName
// and deviceName.
DeviceInfo record(const QString &name, int version)
{
    DeviceInfo info;
    info.type = 7;
    info.displayName = name;
    info.deviceName = name;
    info.presetBin = QStringLiteral("tagP");
    info.needGruBias = true;
    info.inPort = 3;
    info.outPort = 4;
    info.version = version;
    return info;
}
} // namespace

class TstBaseView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void constructionCopiesRecordAndBuildsOverlays();
    void titleShowsNameAndFirmware_data();
    void titleShowsNameAndFirmware();
    void sendDataWritesExactBytes_data();
    void sendDataWritesExactBytes();
    void failedSendShowsToast_data();
    void failedSendShowsToast();
    void disabledSendDropsAndSucceeds();
    void keyChord_data();
    void keyChord();
    void keyChordNeedsButton();
    void chordKeepsKeyWhoseReleaseWasMissed();

private:
    // Set as the MIDI service in init. In cleanup the service is set back to null before this is
    // reset, so the service pointer is never left pointing at a freed object between tests.
    std::unique_ptr<VirtualMidiService> m_midi;
    // Made anew for each test, so every test starts with an empty record of message boxes.
    std::unique_ptr<MessageBoxRecorder> m_boxes;
};

void TstBaseView::init()
{
    m_midi = std::make_unique<VirtualMidiService>();
    setMidiService(m_midi.get());
    m_boxes = std::make_unique<MessageBoxRecorder>();
    // pressedKeys is static and shared by every BaseProductView. Without clearing it, keys still
    // held from an earlier test would count towards this test's chord, as
    // chordKeepsKeyWhoseReleaseWasMissed shows.
    BaseProductView::pressedKeys().clear();
}

void TstBaseView::cleanup()
{
    setMidiService(nullptr);
    m_boxes.reset();
    m_midi.reset();
}

void TstBaseView::constructionCopiesRecordAndBuildsOverlays()
{
    // Resetting the global first means the comparisons below can only pass if constructing the
    // view copied the record into it.
    CURRENT_DEVICE_INFO = DeviceInfo();
    BaseProductView view(nullptr, record(QStringLiteral("DE300"), 56));
    QCOMPARE(CURRENT_DEVICE_INFO.displayName, QStringLiteral("DE300"));
    QCOMPARE(CURRENT_DEVICE_INFO.presetBin, QStringLiteral("tagP"));
    QCOMPARE(CURRENT_DEVICE_INFO.needGruBias, true);
    QCOMPARE(CURRENT_DEVICE_INFO.inPort, 3);
    QCOMPARE(CURRENT_DEVICE_INFO.outPort, 4);
    QCOMPARE(CURRENT_DEVICE_INFO.version, 56);
    // record never sets reserved, so this checks the value the global holds after construction,
    // not a passed-in field.
    QCOMPARE(CURRENT_DEVICE_INFO.reserved, 1024);

    QVERIFY(view.m_connected);
    QVERIFY(view.m_sendEnable);
    QVERIFY(view.m_sendSelect);
    QCOMPARE(view.m_presetIndex, 0);
    // A new view has no import-game button; the key chord tests attach one themselves.
    QCOMPARE(view.m_btnImportGame, nullptr);
    QCOMPARE(view.m_lblReconnect->text(), QStringLiteral("Wait for the device to reconnect!"));
    QCOMPARE(view.m_lblReconnect->styleSheet(), QStringLiteral("color: white; font-size: 44px; font-weight: bold;"));
    QCOMPARE(view.m_lblReconnect->alignment(), Qt::AlignCenter);
    QCOMPARE(view.m_lblRestoring->text(), QStringLiteral("Restoring preset..."));
    QCOMPARE(view.m_mask->parentWidget(), &view);
    QCOMPARE(view.m_toast->parentWidget(), &view);
    QCOMPARE(view.m_progress->parentWidget(), &view);
    QVERIFY(view.m_mask->isHidden());
    QVERIFY(view.m_progress->isHidden());
    // The window can be minimized and closed but not maximized.
    QVERIFY(view.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(view.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(view.windowFlags() & Qt::WindowMaximizeButtonHint));

    // The reconnect label shown in the mask and then destroyed with the window
    // must not be freed twice (ASan run).
    view.m_mask->showWidget(view.m_lblReconnect);
}

void TstBaseView::titleShowsNameAndFirmware_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "DE300" << 56 << "DE300 [Firmware Version:56]";
    QTest::newRow("blank in name") << "Vorn Mini" << 7 << "Vorn Mini [Firmware Version:7]";
    QTest::newRow("zero") << "RZ20" << 0 << "RZ20 [Firmware Version:0]";
    // The name is taken verbatim: "A%1B" keeps its %1 and is not filled with the version.
    QTest::newRow("percent sign") << "A%1B" << 12 << "A%1B [Firmware Version:12]";
}

void TstBaseView::titleShowsNameAndFirmware()
{
    QFETCH(QString, name);
    QFETCH(int, version);
    QFETCH(QString, title);
    BaseProductView view(nullptr, record(name, version));
    view.InitTitle();
    QCOMPARE(view.windowTitle(), title);
}

void TstBaseView::sendDataWritesExactBytes_data()
{
    QTest::addColumn<int>("space");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QByteArray>("data");
    // Each row checks that the space, address and payload reach the device unchanged. The "record"
    // row sends 448 bytes at address 448 * 3 = 1344.
    QTest::newRow("16-bit parameter") << 4 << quint32(0x10000012) << QByteArray::fromHex("3412");
    QTest::newRow("one byte") << 4 << quint32(0x10000003) << QByteArray::fromHex("7f");
    QTest::newRow("select preset") << 4 << quint32(0xE0000005) << QByteArray::fromHex("00");
    QTest::newRow("record") << 4 << quint32(448 * 3) << QByteArray(448, '\x5a');
    QTest::newRow("space 5") << 5 << quint32(0x00000100) << QByteArray::fromHex("0102030405");
}

void TstBaseView::sendDataWritesExactBytes()
{
    QFETCH(int, space);
    QFETCH(quint32, address);
    QFETCH(QByteArray, data);
    SimDevice dev(*m_midi, QStringLiteral("DE300_55"));
    CUSBConnect link;
    QVERIFY(link.open(dev.portPair(), true));
    BaseProductView view(&link, record(QStringLiteral("DE300"), 55));
    // Clearing the log here leaves out any requests made while the link opened or the view was
    // built, so only the write from SendData is counted.
    dev.clearLog();

    // The int column is cast to EFlashType; spaces 4 and 5 are both passed this way.
    QVERIFY(view.SendData(static_cast<EFlashType>(space), address, data.constData(), data.size()));
    const QList<SimRequest> writes = dev.writes();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes[0].space, space);
    QCOMPARE(writes[0].address, address);
    QCOMPARE(writes[0].data, data);
    // SendData only writes: no commit follows the write, and on success the toast stays empty.
    QCOMPARE(dev.commits().size(), 0);
    QCOMPARE(view.m_toast->text(), QString());
}

void TstBaseView::failedSendShowsToast_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("device refuses") << "nak";
    QTest::newRow("device silent") << "silence";
    QTest::newRow("device unplugged") << "unplug";
}

void TstBaseView::failedSendShowsToast()
{
    QFETCH(QString, how);
    SimDevice dev(*m_midi, QStringLiteral("DE300_55"));
    CUSBConnect link;
    QVERIFY(link.open(dev.portPair(), true));
    BaseProductView view(&link, record(QStringLiteral("DE300"), 55));
    // The view is 600 wide so the toast's width can be checked against it below.
    view.resize(600, 400);
    // Three ways to fail: the device refuses writes, ignores them, or is gone. In every case
    // SendData returns false and shows the red "Failed to send data!" toast.
    if (how == QLatin1String("nak"))
        dev.addFault(SimFault::nak(), SimMatch::writes());
    else if (how == QLatin1String("silence"))
        dev.addFault(SimFault::silence(), SimMatch::writes());
    else
        dev.unplug();

    const char value = 9;
    QVERIFY(!view.SendData(FLASH_TYPE_PARAM, 0x10000001, &value, 1));
    QCOMPARE(view.m_toast->text(), QStringLiteral("Failed to send data!"));
    QVERIFY(view.m_toast->styleSheet().contains(QStringLiteral("rgba(160,10,10,210)")));
    QCOMPARE(view.m_toast->width(), 600);
}

void TstBaseView::disabledSendDropsAndSucceeds()
{
    SimDevice dev(*m_midi, QStringLiteral("DE300_55"));
    CUSBConnect link;
    QVERIFY(link.open(dev.portPair(), true));
    BaseProductView view(&link, record(QStringLiteral("DE300"), 55));
    dev.clearLog();
    // With sending disabled, SendData reports success without sending anything, which is why the
    // device sees zero requests.
    view.m_sendEnable = false;
    const char value = 1;
    QVERIFY(view.SendData(FLASH_TYPE_PARAM, 0x10000001, &value, 1));
    QCOMPARE(dev.requestCount(), 0);

    // The connected flag is not looked at, and an absent device changes nothing.
    view.m_connected = false;
    dev.unplug();
    // Even unplugged and flagged as disconnected, a disabled send still returns true and leaves
    // the toast empty.
    QVERIFY(view.SendData(FLASH_TYPE_PARAM, 0x10000001, &value, 1));
    QCOMPARE(view.m_toast->text(), QString());

    // Enabled again, the next edit goes out (and fails visibly while unplugged).
    dev.plug();
    // The link is opened again after the plug before sending, so the write below reaches the
    // device.
    QVERIFY(link.open(dev.portPair(), true));
    dev.clearLog();
    view.m_sendEnable = true;
    QVERIFY(view.SendData(FLASH_TYPE_PARAM, 0x10000001, &value, 1));
    QCOMPARE(dev.writes().size(), 1);
}

void TstBaseView::keyChord_data()
{
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<QList<int>>("releases"); // after each press index, key released (0: none)
    QTest::addColumn<bool>("visible");
    using L = QList<int>;
    // The rows show that the order of presses does not matter, that extra keys such as X do not
    // block the chord, and that three keys are not enough.
    QTest::newRow("G A M E") << L{Qt::Key_G, Qt::Key_A, Qt::Key_M, Qt::Key_E} << L{0, 0, 0, 0} << true;
    QTest::newRow("E M A G") << L{Qt::Key_E, Qt::Key_M, Qt::Key_A, Qt::Key_G} << L{0, 0, 0, 0} << true;
    QTest::newRow("three keys") << L{Qt::Key_G, Qt::Key_A, Qt::Key_M} << L{0, 0, 0} << false;
    // Here G is released right after its press. When E goes down only A, M and E are held, so the
    // button stays hidden.
    QTest::newRow("released in between")
        << L{Qt::Key_G, Qt::Key_A, Qt::Key_M, Qt::Key_E} << L{Qt::Key_G, 0, 0, 0} << false;
    QTest::newRow("other keys too")
        << L{Qt::Key_X, Qt::Key_G, Qt::Key_A, Qt::Key_M, Qt::Key_E} << L{0, 0, 0, 0, 0} << true;
}

void TstBaseView::keyChord()
{
    QFETCH(QList<int>, presses);
    QFETCH(QList<int>, releases);
    QFETCH(bool, visible);
    BaseProductView view(nullptr, record(QStringLiteral("DE300"), 55));
    auto *button = new QPushButton(QStringLiteral("Import game"), &view);
    view.m_btnImportGame = button;
    button->hide();
    // The view is made its own event filter before keys are pressed, as every chord test here
    // does.
    view.installEventFilter(&view);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // Each press may be followed at once by the release named at the same index. A 0 in releases
    // means no release follows that press.
    for (int i = 0; i < presses.size(); ++i) {
        QTest::keyPress(&view, static_cast<Qt::Key>(presses[i]));
        if (releases[i])
            QTest::keyRelease(&view, static_cast<Qt::Key>(releases[i]));
    }
    QCOMPARE(button->isVisible(), visible);

    // Releasing everything afterwards leaves the button as it is.
    for (int key : presses)
        QTest::keyRelease(&view, static_cast<Qt::Key>(key));
    QCOMPARE(button->isVisible(), visible);
    QVERIFY(BaseProductView::pressedKeys().isEmpty());
}

void TstBaseView::keyChordNeedsButton()
{
    BaseProductView view(nullptr, record(QStringLiteral("DE300"), 55));
    view.installEventFilter(&view);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // All four chord keys are pressed, but this view has no import-game button.
    for (Qt::Key k : {Qt::Key_G, Qt::Key_A, Qt::Key_M, Qt::Key_E})
        QTest::keyPress(&view, k);
    // Without a button nothing is recorded at all.
    QVERIFY(BaseProductView::pressedKeys().isEmpty());
}

void TstBaseView::chordKeepsKeyWhoseReleaseWasMissed()
{
    {
        // The first view is destroyed while G and A are still held. Their releases never arrive,
        // so both stay in the static set.
        BaseProductView first(nullptr, record(QStringLiteral("DE300"), 55));
        first.m_btnImportGame = new QPushButton(&first);
        first.installEventFilter(&first);
        first.show();
        QTest::keyPress(&first, Qt::Key_G);
        QTest::keyPress(&first, Qt::Key_A);
        // The window closes before the releases arrive.
    }
    BaseProductView second(nullptr, record(QStringLiteral("RZ20"), 3));
    auto *button = new QPushButton(&second);
    button->hide();
    second.m_btnImportGame = button;
    second.installEventFilter(&second);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QTest::keyPress(&second, Qt::Key_M);
    // Only M and E are pressed on the second view. After M, the set holds G, A and M, so the
    // button is still hidden; E completes the chord.
    QVERIFY(!button->isVisible());
    QTest::keyPress(&second, Qt::Key_E);
    QVERIFY(button->isVisible());
}

// QTEST_MAIN supplies the main function that creates the application and runs every private slot
// as a test, with init and cleanup around each one.
QTEST_MAIN(TstBaseView)
#include "tst_baseview.moc"
