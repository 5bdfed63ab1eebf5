#pragma once
// The window the program opens with: one tile per connected device of the
// family, the port scan that finds them, connecting to a device, running its
// editor window modally, and telling that window when its device goes away and
// comes back.

#include "core/deviceinfo.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <atomic>
#include <memory>

class CUSBConnect;
class BaseProductView;
class ImageTextWidget;
class MaskWidget;
class MidiDeviceDetect;
class PortDiscovery;
class Toast;
class QGridLayout;
class QLabel;

namespace Ui {
class MainView;
}

class MainView : public QDialog
{
    Q_OBJECT
public:
    explicit MainView(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MainView() override;

    void init_thread();
    void initView();
    // The scan (PortDiscovery) into the device list, and the waiting label.
    void getPortInfo();
    // Rebuilds the tiles from the last scan.
    void updateView();
    void connectDevice(DeviceInfo info);
    void loadDeviceView(DeviceInfo info);

    static int sequence(int n);

    // Port pair as the link takes it: output index above, input index below.
    static uint32_t portPair(const DeviceInfo &info);

    const QList<DeviceInfo> &deviceList() const { return m_deviceList; }
    QList<ImageTextWidget *> tiles() const;
    BaseProductView *productView() const { return m_productView; }
    CUSBConnect *link() const { return m_usbConnect.get(); }
    bool waitingLabelVisible() const;

    static constexpr int kTickMs = 500;

signals:
    // After the editor window is built, just before it runs modally.
    void productViewOpened(BaseProductView *view);

protected:
    void timerEvent(QTimerEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A rescan closes and reopens the shared link; it must wait while something
    // on the stack below the tick is using the link.
    bool rescanMustWait() const;
    // The editor window's link holds ports that went, though the watcher may
    // not have seen a change (a quick replug).
    bool editorLinkLost();
    // Reopens the link on the current device after a rescan; true when the
    // editor window has its device again.
    bool followCurrentDevice();
    // After a rescan that did not give the editor window its device back:
    // another rescan is owed while the device's ports are listed.
    void oweRescanIfListed(bool wasOwed);
    // Uncovers the editor window, which then reads its device again, or
    // covers it with the reconnect notice.
    void showEditorConnected(bool connected);

    std::unique_ptr<Ui::MainView> ui;
    QLabel *lbl_waitDeviceConnect = nullptr;
    QWidget *w_deviceList = nullptr;
    std::unique_ptr<CUSBConnect> m_usbConnect;
    std::unique_ptr<PortDiscovery> m_discovery;
    QList<DeviceInfo> m_deviceList;
    QStringList m_listedPairs; // port pairs the last scan probed
    QGridLayout *m_deviceLayout = nullptr;
    QLabel *m_lblOtaVerify = nullptr;
    QLabel *m_lblOtaUpgrade = nullptr;
    DeviceInfo m_currentDevice;
    std::unique_ptr<MidiDeviceDetect> m_detectThread;
    int m_timerId = 0;
    Toast *m_toast = nullptr;
    MaskWidget *m_mask = nullptr;
    BaseProductView *m_productView = nullptr;

    bool m_scanning = false;     // inside getPortInfo (its message box may be open)
    bool m_ticking = false;      // inside the tick's own work
    bool m_building = false;     // an editor window's constructor is reading the device
    int m_editorLoopLevel = -1;  // event-loop level of the running editor window
    // The editor window lost its device, and nothing else may ever rescan:
    // the watcher may have counted no change. Ticks to wait before the next.
    bool m_rescanOwed = false;
    int m_owedTicksToWait = 0;
};
