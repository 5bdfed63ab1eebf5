#include "app/mainview.h"

#include "app/imagetextwidget.h"
#include "app/portdiscovery.h"
#include "app/productviewregistry.h"
#include "core/cusbconnect.h"
#include "core/klemwait.h"
#include "core/mididetect.h"
#include "views/common/window/alerts.h"
#include "views/common/window/baseproductview.h"
#include "views/common/window/fittextlabel.h"
#include "views/common/window/maskwidget.h"
#include "views/common/window/toast.h"

#include "ui_mainview.h"

#include <QFile>
#include <QGridLayout>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QTimerEvent>

namespace {
// The watcher reads this for as long as it runs, so it outlives any window.
std::atomic<bool> s_resetDetect{false};

const char *const kBigLabelStyle = "color: white; font-size: 44px; font-weight: bold;";
constexpr int kBigLabelPixels = 44;
constexpr int kWaitingLabelPixels = 35;

const QString kXrvFirmwareNote = QStringLiteral(
    "Note: Please ensure that your machine belongs to version 55 or 55+ firmware in order to use the software "
    "normally. You can click the [GLOB] button on the machine and then click [About] to see.");

// The window's own sheet: the application theme without the family of the "*"
// rule and with "Roboto" added to the QWidget rule.
QString formStyleSheet()
{
    QFile file(QStringLiteral(":/Resources/Qss/main.qss"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QString sheet = QString::fromUtf8(file.readAll());
    const QString star = QStringLiteral("* {\n    font-size: 14px;\n    font-weight: bold;\n    font-family: \"Arial\";\n}");
    sheet.replace(star, QStringLiteral("* {\n    font-size: 14px;\n    font-weight: bold;\n}"));
    sheet.replace(QStringLiteral("QWidget {\n    color: white;\n}"),
                  QStringLiteral("QWidget {\n    color: white;\n    font-family: \"Roboto\";\n}"));
    return sheet;
}

} // namespace

MainView::MainView(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , ui(std::make_unique<Ui::MainView>())
{
    ui->setupUi(this);
    w_deviceList = ui->w_deviceList;
    lbl_waitDeviceConnect = ui->lbl_waitDeviceConnect;
    setStyleSheet(formStyleSheet());
    setFixedSize(900, 600);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    registerFamilyViews();
    init_thread();
    initView();
    m_usbConnect = std::make_unique<CUSBConnect>();
    m_discovery = std::make_unique<PortDiscovery>(*m_usbConnect);
}

MainView::~MainView()
{
    if (m_timerId)
        killTimer(m_timerId);
    if (m_detectThread)
        m_detectThread->stop();
    delete m_productView;
    m_productView = nullptr;
    delete m_lblOtaVerify;
    delete m_lblOtaUpgrade;
}

void MainView::init_thread()
{
    s_resetDetect.store(false);
    m_detectThread = std::make_unique<MidiDeviceDetect>(&g_boMidiDevChanged, &s_resetDetect);
    m_detectThread->start();
    m_timerId = startTimer(kTickMs, Qt::CoarseTimer);
}

void MainView::initView()
{
    m_deviceLayout = new QGridLayout(w_deviceList);
    m_deviceLayout->setSpacing(30);
    m_deviceLayout->setContentsMargins(30, 40, 30, 40);

    m_lblOtaVerify = new FitTextLabel(QStringLiteral("Verify ota file..."), QLatin1String(kBigLabelStyle),
                                      kBigLabelPixels);
    m_lblOtaUpgrade = new FitTextLabel(QStringLiteral("Ota upgrade in progress..."), QLatin1String(kBigLabelStyle),
                                       kBigLabelPixels);
    // The window has a fixed size: the waiting text is fitted once.
    FitTextLabel::fitToWidth(lbl_waitDeviceConnect, kWaitingLabelPixels,
                             lbl_waitDeviceConnect->width() - 2 * FitTextLabel::kSideMargin);

    m_mask = new MaskWidget(this);
    m_toast = new Toast(this);
}

uint32_t MainView::portPair(const DeviceInfo &info)
{
    return PortDiscovery::portPair(info.inPort, info.outPort);
}

QList<ImageTextWidget *> MainView::tiles() const
{
    QList<ImageTextWidget *> list;
    for (int i = 0; i < m_deviceLayout->count(); ++i) {
        if (auto *tile = qobject_cast<ImageTextWidget *>(m_deviceLayout->itemAt(i)->widget()))
            list.append(tile);
    }
    return list;
}

bool MainView::waitingLabelVisible() const
{
    return !lbl_waitDeviceConnect->isHidden();
}

bool MainView::rescanMustWait() const
{
    // The link says itself when an exchange is under way: a long transfer
    // pumping events between its blocks, or a message box it opened.
    if (m_scanning || m_ticking || m_building || m_usbConnect->isBusy())
        return true;
    // A dialog running inside the editor window (a question whose job is
    // under way) sits on top of a device exchange or may start one.
    return m_productView && QThread::currentThread()->loopLevel() > m_editorLoopLevel;
}

void MainView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId)
        return;
    // Leave the flag raised: a later tick rescans once the link is free.
    if (rescanMustWait())
        return;
    // A device unplugged and plugged back between two passes of the watcher
    // leaves the port counts as they were; the link sees it by its own ports.
    const bool linkLost = editorLinkLost();
    if (linkLost && m_productView->m_connected) {
        // Covered for a tick, so the player sees why the window reads the
        // device again; the device also gets a moment to come up.
        showEditorConnected(false);
        m_rescanOwed = true;
        m_owedTicksToWait = 0;
        return;
    }
    bool owedNow = false;
    if (m_rescanOwed) {
        owedNow = m_owedTicksToWait == 0;
        if (!owedNow)
            --m_owedTicksToWait;
    }
    if (!g_boMidiDevChanged.exchange(false) && !linkLost && !owedNow)
        return;

    m_ticking = true;
    getPortInfo();
    updateView();
    const bool back = followCurrentDevice();
    if (back)
        m_rescanOwed = false;
    else
        oweRescanIfListed(m_rescanOwed || linkLost);
    m_ticking = false;
}

void MainView::oweRescanIfListed(bool wasOwed)
{
    if (!m_productView || m_currentDevice.deviceName.isEmpty()) {
        m_rescanOwed = false;
        return;
    }
    // Listed but silent (still starting up, or its reopen failed): the
    // watcher has nothing more to report, so try again in about a second.
    if (m_listedPairs.contains(m_currentDevice.portName)) {
        m_rescanOwed = true;
        m_owedTicksToWait = 1;
        return;
    }
    m_rescanOwed = false;
    // Not listed: the watcher sees the ports come back, but it may have
    // missed them going, so it counts afresh from what is listed now.
    if (wasOwed)
        s_resetDetect.store(true);
}

bool MainView::editorLinkLost()
{
    return m_productView && m_usbConnect->isOpen() && !m_usbConnect->devicePresent();
}

void MainView::keyPressEvent(QKeyEvent *event)
{
    // Esc would reject the dialog and end the whole program with it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool MainView::followCurrentDevice()
{
    if (m_currentDevice.deviceName.isEmpty())
        return false;

    bool found = false;
    for (DeviceInfo &entry : m_deviceList) {
        if (entry.deviceName != m_currentDevice.deviceName)
            continue;
        m_usbConnect->close();
        const bool opened = m_usbConnect->open(portPair(entry), true);
        // A pair that does not answer is no way back to the device; the link
        // then still holds the version of whatever it last opened.
        if (!opened)
            continue;
        entry.version = m_usbConnect->m_version;
        // The system may name a device plugged back in anew.
        m_currentDevice.portName = entry.portName;
        if (m_productView) {
            found = true;
            break;
        }
    }

    showEditorConnected(found);
    return found;
}

void MainView::showEditorConnected(bool connected)
{
    if (!m_productView)
        return;
    QPointer<BaseProductView> view = m_productView;
    if (connected) {
        view->m_mask->hide();
        view->setEnabled(true);
        view->setConnected(true);
        lbl_waitDeviceConnect->hide();
    } else {
        view->m_mask->showWidget(view->m_lblReconnect);
        // The cover stops the mouse; the keyboard must not reach a control
        // under it either.
        view->setEnabled(false);
        view->setConnected(false);
        lbl_waitDeviceConnect->show();
    }
}

void MainView::getPortInfo()
{
    m_deviceList.clear();
    m_scanning = true;
    const PortDiscovery::Result result = m_discovery->scan();
    m_deviceList = result.devices;
    m_listedPairs = result.pairs;
    if (result.failed) {
        // The list keeps what was found before the error; the label stays.
        KLEM::AfxMessageBox(result.error);
        m_scanning = false;
        return;
    }
    m_scanning = false;
    lbl_waitDeviceConnect->setVisible(m_deviceList.isEmpty());
}

void MainView::updateView()
{
    while (QLayoutItem *item = m_deviceLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->setParent(nullptr);
            delete w;
        }
        delete item;
    }
    QList<ImageTextWidget *> made;
    for (int i = 0; i < m_deviceList.size(); ++i) {
        const DeviceInfo &info = m_deviceList.at(i);
        auto *tile = new ImageTextWidget(info.picPath, info.displayName, w_deviceList);
        // Queued, and the entry looked up when the click is handled: the modal
        // editor window must not run inside the tile's own mouse handler.
        connect(tile, &ImageTextWidget::connectClick, this, [this, i] {
            if (m_productView || i >= m_deviceList.size())
                return;
            connectDevice(m_deviceList.at(i));
        }, Qt::QueuedConnection);
        made.append(tile);
    }
    // One row while every name fits it whole; else two rows of wider tiles.
    const int count = int(made.size());
    const QMargins margins = m_deviceLayout->contentsMargins();
    const int room = w_deviceList->width() - margins.left() - margins.right();
    const int spacing = m_deviceLayout->horizontalSpacing();
    const int rowWidth = count > 0 ? (room - (count - 1) * spacing) / count : room;
    const bool oneRow = std::all_of(made.begin(), made.end(), [&](const ImageTextWidget *t) {
        return t->nameFits(rowWidth);
    });
    const int columns = oneRow || count < 2 ? std::max(count, 1) : (count + 1) / 2;
    // Equal stretch and no width of their own: the row is shared evenly.
    for (int c = 0; c < m_deviceLayout->columnCount(); ++c)
        m_deviceLayout->setColumnStretch(c, 0);
    for (int c = 0; c < columns; ++c)
        m_deviceLayout->setColumnStretch(c, 1);
    for (int i = 0; i < count; ++i)
        m_deviceLayout->addWidget(made[i], i / columns, i % columns);
}

void MainView::connectDevice(DeviceInfo info)
{
    m_usbConnect->close();
    if (!m_usbConnect->open(portPair(info), true)) {
        KLEM::AlertMsg(ALERT_ERR, QStringLiteral("Failed to connect to the device correctly"), QStringLiteral("Hint"));
        return;
    }
    m_currentDevice = info;
    loadDeviceView(m_currentDevice);
}

void MainView::loadDeviceView(DeviceInfo info)
{
    if (m_productView) {
        m_productView->accept();
        return;
    }

    auto giveUp = [this] {
        // No window holds the link: leave it closed and forget the device.
        m_currentDevice.deviceName.clear();
        m_usbConnect->close();
    };

    if (info.family() == DeviceFamily::XRV && info.version <= 54) {
        KLEM::AlertMsg(ALERT_ERR, kXrvFirmwareNote, QStringLiteral("Hint"));
        giveUp();
        return;
    }
    if (!ProductViewRegistry::instance().contains(info.family())) {
        giveUp();
        return;
    }

    m_building = true;
    BaseProductView *view = ProductViewRegistry::instance().create(info.family(), m_usbConnect.get(), info);
    m_building = false;
    if (!view) {
        giveUp();
        return;
    }

    m_productView = view;
    hide();
    m_editorLoopLevel = QThread::currentThread()->loopLevel() + 1;
    emit productViewOpened(view);
    view->exec();
    m_editorLoopLevel = -1;

    m_productView = nullptr;
    m_rescanOwed = false;
    delete view;
    show();
    lbl_waitDeviceConnect->setVisible(m_deviceList.isEmpty());
    m_currentDevice.deviceName.clear();
    m_usbConnect->close();
}

int MainView::sequence(int n)
{
    // 32-bit arithmetic that wraps, so that no n overflows a signed int.
    const int32_t m = static_cast<int32_t>(static_cast<uint32_t>(n) - 1u);
    const uint32_t q = static_cast<uint32_t>(m / 4) + 3u;
    const uint32_t b = q * q;
    const uint32_t r = static_cast<uint32_t>(m % 4);
    return static_cast<int32_t>(4u * b * (b + 1u) + r * (2u * b + 2u) + 300u);
}
