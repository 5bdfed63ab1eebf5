#include "app/mainview.h"

#include "app/imagetextwidget.h"
#include "app/productviewregistry.h"
#include "core/cusbconnect.h"
#include "core/devicecatalog.h"
#include "core/klemwait.h"
#include "core/mididetect.h"
#include "core/midiservice.h"
#include "views/common/window/alerts.h"
#include "views/common/window/baseproductview.h"
#include "views/common/window/maskwidget.h"
#include "views/common/window/showprogressdialog.h"
#include "views/common/window/toast.h"

#include "ui_mainview.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QTimerEvent>

namespace {
// The watcher reads this for as long as it runs, so it outlives any window.
std::atomic<bool> s_resetDetect{false};

const char *const kBigLabelStyle = "color: white; font-size: 44px; font-weight: bold;";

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

bool transferShowsProgress()
{
    const QList<QWidget *> widgets = QApplication::allWidgets();
    for (QWidget *w : widgets) {
        if (auto *p = qobject_cast<ShowProgressDialog *>(w); p && p->isVisible())
            return true;
    }
    return false;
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
    m_deviceLayout = new QHBoxLayout(w_deviceList);
    m_deviceLayout->setSpacing(30);
    m_deviceLayout->setContentsMargins(30, 40, 30, 40);

    m_lblOtaVerify = new QLabel(QStringLiteral("Verify ota file..."));
    m_lblOtaVerify->setStyleSheet(QLatin1String(kBigLabelStyle));
    m_lblOtaVerify->setAlignment(Qt::AlignCenter);
    m_lblOtaUpgrade = new QLabel(QStringLiteral("Ota upgrade in progress..."));
    m_lblOtaUpgrade->setStyleSheet(QLatin1String(kBigLabelStyle));
    m_lblOtaUpgrade->setAlignment(Qt::AlignCenter);

    m_mask = new MaskWidget(this);
    m_toast = new Toast(this);
}

uint32_t MainView::portPair(const DeviceInfo &info)
{
    return (static_cast<uint32_t>(info.outPort) << 16) | (static_cast<uint32_t>(info.inPort) & 0xFFFFu);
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
    if (m_scanning || m_ticking || m_building)
        return true;
    if (m_productView) {
        // A dialog running inside the editor window (a question whose job is
        // under way, the link's "Message" box mid-exchange) sits on top of a
        // device exchange or may start one.
        if (QThread::currentThread()->loopLevel() > m_editorLoopLevel)
            return true;
    }
    // A long transfer pumps events between its blocks while its overlay shows.
    return transferShowsProgress();
}

void MainView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId)
        return;
    // Leave the flag raised: a later tick rescans once the link is free.
    if (rescanMustWait())
        return;
    if (!g_boMidiDevChanged.exchange(false))
        return;

    m_ticking = true;
    getPortInfo();
    updateView();
    followCurrentDevice();
    m_ticking = false;
}

void MainView::followCurrentDevice()
{
    if (m_currentDevice.deviceName.isEmpty())
        return;

    bool found = false;
    for (DeviceInfo &entry : m_deviceList) {
        if (entry.deviceName != m_currentDevice.deviceName)
            continue;
        m_usbConnect->close();
        bool opened = false;
        try {
            opened = m_usbConnect->open(portPair(entry), true);
        } catch (const MidiError &) {
            opened = false;
        }
        // A pair that does not answer is no way back to the device; the link
        // then still holds the version of whatever it last opened.
        if (!opened)
            continue;
        entry.version = m_usbConnect->m_version;
        if (m_productView) {
            found = true;
            break;
        }
    }

    if (!m_productView)
        return;
    QPointer<BaseProductView> view = m_productView;
    if (found) {
        view->m_mask->hide();
        if (!view->m_connected) {
            view->m_connected = true;
            view->ConnectStateChange();
        }
        lbl_waitDeviceConnect->hide();
    } else {
        view->m_mask->showWidget(view->m_lblReconnect);
        if (view->m_connected) {
            view->m_connected = false;
            view->ConnectStateChange();
        }
        lbl_waitDeviceConnect->show();
    }
}

void MainView::getPortInfo()
{
    m_deviceList.clear();
    m_scanning = true;
    QString failure;
    try {
        std::unique_ptr<MidiIn> in = midiService()->createIn("RtMidi Input Client", 100);
        std::unique_ptr<MidiOut> out = midiService()->createOut("RtMidi Output Client");
        const unsigned inputs = in->getPortCount();
        const unsigned outputs = out->getPortCount();
        for (unsigned i = 0; i < inputs; ++i) {
            const std::string inName = in->getPortName(i);
            for (unsigned o = 0; o < outputs; ++o) {
                if (out->getPortName(o) != inName)
                    continue;
                m_usbConnect->close();
                DeviceInfo probe;
                probe.inPort = static_cast<int>(i);
                probe.outPort = static_cast<int>(o);
                if (m_usbConnect->open(portPair(probe), true)) {
                    const int row = KLEM::CompDeviceName(m_usbConnect->m_deviceName);
                    if (row >= 0) {
                        DeviceInfo found = KLEM::deviceCatalogRow(row);
                        found.inPort = probe.inPort;
                        found.outPort = probe.outPort;
                        found.version = m_usbConnect->m_version;
                        m_deviceList.append(found);
                    }
                }
                m_usbConnect->close();
            }
        }
    } catch (const MidiError &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    if (!failure.isNull()) {
        // The temporary clients are gone by now; the list keeps what was found.
        KLEM::AfxMessageBox(failure);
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
        m_deviceLayout->addWidget(tile);
    }
}

void MainView::connectDevice(DeviceInfo info)
{
    bool opened = false;
    try {
        m_usbConnect->close();
        opened = m_usbConnect->open(portPair(info), true);
    } catch (const MidiError &) {
        return;
    }
    if (!opened) {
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

    if (info.type == 7 && info.version <= 54) {
        KLEM::AlertMsg(ALERT_ERR, kXrvFirmwareNote, QStringLiteral("Hint"));
        giveUp();
        return;
    }
    if (!ProductViewRegistry::instance().contains(info.type)) {
        giveUp();
        return;
    }

    m_building = true;
    BaseProductView *view = ProductViewRegistry::instance().create(info.type, m_usbConnect.get(), info);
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
