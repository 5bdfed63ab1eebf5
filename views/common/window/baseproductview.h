#pragma once
// The base of every editor window: the device link, the flags the main window
// and the window use to switch device traffic on and off, the overlays, the one
// send member, the title and the hidden game-import key chord. The family
// windows derive from it and are run modally by the main window.

#include "core/deviceinfo.h"
#include "core/memorymap.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <type_traits>

class CUSBConnect;
class MaskWidget;
class Toast;
class ShowProgressDialog;
class ShowSaveToDevice;
class ShowSwapDialog;
class QLabel;
class QPushButton;
class QComboBox;
class QEvent;

class BaseProductView : public QDialog
{
    Q_OBJECT
public:
    BaseProductView(CUSBConnect *usbConnect, DeviceInfo info, QWidget *parent = nullptr,
                    Qt::WindowFlags flags = Qt::WindowFlags());
    ~BaseProductView() override;

    // Title "<display name> [Firmware Version:<version>]" from CURRENT_DEVICE_INFO.
    void InitTitle();

    // The one way edits reach the device. While sending is disabled the write is
    // dropped and counts as success; a failed write shows the red toast.
    bool SendData(EFlashType type, unsigned int address, const char *data, int length);

    // Sending is off for a while after a refresh so that its echoes stay off
    // the wire. An edit the player makes in that pause is kept in the engine's
    // edit copy, and the engine writes what differs from the device's record
    // when the pause ends; a refresh alone writes nothing.
    bool editInPause() const { return !m_sendEnable && m_refreshDepth == 0; }
    // Marks the span in which a refresh sets the controls from the device's
    // record: whatever they report then is an echo, no edit.
    class RefreshScope
    {
    public:
        explicit RefreshScope(BaseProductView &view) : m_view(view) { ++m_view.m_refreshDepth; }
        ~RefreshScope() { --m_view.m_refreshDepth; }
        RefreshScope(const RefreshScope &) = delete;
        RefreshScope &operator=(const RefreshScope &) = delete;

    private:
        BaseProductView &m_view;
    };

    // Reads a record laid out like device memory; the record changes only when
    // the whole read succeeded. Reads are not gated: a refresh runs with sending off.
    template<class T>
    bool readRecord(EFlashType type, uint32_t address, T &record)
    {
        static_assert(std::is_trivially_copyable_v<T>, "records mirror device memory byte for byte");
        T fresh;
        if (!readBytes(type, address, &fresh, sizeof fresh))
            return false;
        record = fresh;
        return true;
    }
    bool readBytes(EFlashType type, uint32_t address, void *data, int length);

    // G+A+M+E held together reveals m_btnImportGame (windows that install
    // themselves as their own event filter).
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Re-read the device's current preset and refresh; empty here.
    virtual void PresetChange();
    // React to a change of m_connected; empty here.
    virtual void ConnectStateChange();
    // The main window's one way to say whether the device is there; only a
    // change reaches ConnectStateChange.
    void setConnected(bool connected)
    {
        if (m_connected == connected)
            return;
        m_connected = connected;
        ConnectStateChange();
    }

    // Keys held down, shared by every editor window of the process.
    static QSet<int> &pressedKeys();

    // A widget of the form by object name; null for a null name or none found.
    template<class W>
    W *formWidget(const char *name) const
    {
        return name ? findChild<W *>(QLatin1String(name)) : nullptr;
    }

    QPushButton *m_btnImportGame = nullptr;   // only XRV and QL39 set it
    CUSBConnect *m_usbConnect = nullptr;      // not owned; shared with the main window
    bool m_connected = true;                  // set through setConnected
    bool m_sendEnable = true;
    int m_refreshDepth = 0;                   // refreshes running (nested ones count)
    MaskWidget *m_mask = nullptr;
    QLabel *m_lblReconnect = nullptr;         // shown in m_mask while the device is away
    QLabel *m_lblRestoring = nullptr;
    Toast *m_toast = nullptr;
    ShowProgressDialog *m_progress = nullptr;

    // ===== Factory restore, preset files, game import, save and swap =====
    // Implemented in baseproductview_*.cpp by the framework files; only this
    // block may change with them.
public:
    void ResetPresetToFactory(int offset, int size, const QString &question, const QString &binTag = QString());
    void ResetAll();
    void ResetGlobData();
    void BinFileEraseWrite(const QString &binTag, unsigned int address, const QString &question);
    void ExportConfigFile(const QString &filter, const char *data, int length);
    void ImportConfigFile(const QString &filter, char *buffer, int length, std::function<bool(int)> onLoaded);
    void ImportGame();

    // The save and swap functions report whether their writes reached the
    // device; on false the base skips the commit and the selection.
    void InitSavePreset(const QStringList &names, int nameLength, QPushButton *button, QComboBox *presetCombo,
                        std::function<bool(QString)> saveFunction);
    void InitSwapPreset(const QStringList &names, int nameLength, QPushButton *button, QComboBox *presetCombo,
                        std::function<bool(QString, QString, int, int)> swapFunction);
    void SetPresetName(QString name, unsigned int n);

    ShowSaveToDevice *m_showSaveToDevice = nullptr;
    ShowSwapDialog *m_showSwapDialog = nullptr;
    // Pieces of the preset table (address, bytes) a failed job left
    // half-written on the device and could not put back yet; the next commit
    // writes them first (ViewJobs::commitPresets).
    QList<QPair<unsigned int, QByteArray>> m_tablePutBack;
    // ===== end of the framework block =====

public:
    int m_presetIndex = 0;
    bool m_sendSelect = true;
    QComboBox *m_presetCombo = nullptr;
};
