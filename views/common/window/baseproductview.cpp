/*
 * Builds the editor window's shared parts and the members every family window relies on. The
 * constructor records the device info in CURRENT_DEVICE_INFO, then creates the mask, progress
 * overlay and toast as children of the window. It also creates two big labels with no parent,
 * which the destructor frees unless the mask has taken them. SendData writes only while
 * m_sendEnable is set, but readBytes always reads. The window filters its progress overlay so that
 * showing it disables the window.
 */
#include "views/common/window/baseproductview.h"

#include "core/cusbconnect.h"
#include "views/common/window/fittextlabel.h"
#include "views/common/window/maskwidget.h"
#include "views/common/window/showprogressdialog.h"
#include "views/common/window/textfit.h"
#include "views/common/window/alerttype.h"
#include "views/common/window/toast.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
const char *const kBigLabelStyle = "color: white; font-size: 44px; font-weight: bold;";
// Kept equal to the font size in kBigLabelStyle.
constexpr int kBigLabelPixels = 44;
}

BaseProductView::BaseProductView(CUSBConnect *usbConnect, DeviceInfo info, QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_usbConnect(usbConnect)
{
    // CURRENT_DEVICE_INFO is a single global that each constructor overwrites; InitTitle reads it
    // back.
    CURRENT_DEVICE_INFO = info;
    // These flags replace the flags passed to the constructor, so the window always has minimise
    // and close buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    m_lblReconnect = new FitTextLabel(QStringLiteral("Wait for the device to reconnect!"),
                                      QLatin1String(kBigLabelStyle), kBigLabelPixels);
    m_lblRestoring = new FitTextLabel(QStringLiteral("Restoring preset..."), QLatin1String(kBigLabelStyle),
                                      kBigLabelPixels);

    m_mask = new MaskWidget(this);
    m_progress = new ShowProgressDialog(this);
    // Lets eventFilter see the overlay's Show and Hide events.
    m_progress->installEventFilter(this);
    m_toast = new Toast(this);
    TextFit::install(this);
}

BaseProductView::~BaseProductView()
{
    // The labels are created without a parent; one that the mask has shown
    // belongs to the mask by now and goes with it.
    if (m_lblReconnect && !m_lblReconnect->parent())
        delete m_lblReconnect;
    if (m_lblRestoring && !m_lblRestoring->parent())
        delete m_lblRestoring;
}

void BaseProductView::InitTitle()
{
    // One multi-argument call: a "%1" inside the name stays as it is.
    setWindowTitle(QStringLiteral("%1 [Firmware Version:%2]")
                       .arg(CURRENT_DEVICE_INFO.displayName, QString::number(CURRENT_DEVICE_INFO.version)));
}

bool BaseProductView::SendData(EFlashType type, unsigned int address, const char *data, int length)
{
    // A dropped write reports success, so callers go on as if it had been sent.
    if (!m_sendEnable)
        return true;
    // A missing link or a negative length fails without calling flash_write and still shows the
    // error toast.
    const bool ok = m_usbConnect && length >= 0
        && m_usbConnect->flash_write(type, address, reinterpret_cast<const uint8_t *>(data),
                                     static_cast<uint32_t>(length));
    if (!ok)
        m_toast->showMessage(ALERT_ERR, QStringLiteral("Failed to send data!"));
    return ok;
}

bool BaseProductView::readBytes(EFlashType type, uint32_t address, void *data, int length)
{
    // No toast here; the caller decides how to report a failed read.
    return m_usbConnect && length >= 0
        && m_usbConnect->flash_read(type, address, static_cast<uint8_t *>(data), static_cast<uint32_t>(length));
}

QSet<int> &BaseProductView::pressedKeys()
{
    // A function-local static creates one set for the whole process on first use.
    static QSet<int> keys;
    return keys;
}

bool BaseProductView::eventFilter(QObject *watched, QEvent *event)
{
    // A long transfer pumps events: like the reconnect cover, its overlay stops
    // the keyboard as well as the mouse, so no edit starts inside it. The window
    // stays disabled if the device went away meanwhile.
    if (watched == m_progress && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        // On Show the window is disabled. On Hide it is re-enabled only while m_connected is set,
        // so a device that left during the transfer keeps it disabled.
        setEnabled(event->type() == QEvent::Hide && m_connected);
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyRelease) {
        // A release is removed even when the window has no import button, so the set never keeps a
        // key that is no longer held.
        pressedKeys().remove(static_cast<QKeyEvent *>(event)->key());
    } else if (event->type() == QEvent::KeyPress && m_btnImportGame) {
        QSet<int> &keys = pressedKeys();
        keys.insert(static_cast<QKeyEvent *>(event)->key());
        // The button is only ever shown here; letting go of the keys does not hide it again.
        if (keys.contains(Qt::Key_G) && keys.contains(Qt::Key_A) && keys.contains(Qt::Key_M)
            && keys.contains(Qt::Key_E))
            m_btnImportGame->setVisible(true);
    }
    return QDialog::eventFilter(watched, event);
}

void BaseProductView::PresetChange()
{
}

void BaseProductView::ConnectStateChange()
{
}
