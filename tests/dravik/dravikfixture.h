/*
 * Builds a test session on a simulated family-3 device, DRAVIKII_10, and opens a DravikImportDa2
 * window on it. The constructor sets the global paths from the session's directory. open() creates
 * the window from the session's link and a fixed DeviceInfo. The other helpers look up named
 * children, decode the window's edit record and list the device's write traffic. A test that needs
 * factory images calls registerImages before the click that reads them, and unregisterImages after
 * it.
 */
#pragma once
// A DravikImportDa2 window on a simulated family-3 device, with every
// question, alert, message box and file dialog answered by the test.

#include "core/deviceinfo.h"
#include "core/globpath.h"
#include "core/klemutils.h"
#include "support/simdevice.h"
#include "support/simsession.h"
#include "support/simfamilies.h"
#include "support/simpanel_dravik.h"
#include "support/uirecorder.h"
#include "support/windowtoasts.h"
#include "views/common/window/toast.h"
#include "views/compact/dravikimportda2.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QResource>
#include <QSlider>

#include <memory>

using SimPanel::DravikRecord;

class DravikFixture : public SimSession, public UiRecorder, public WindowToasts<DravikFixture>
{
public:
    // Sets the global paths from the session's directory as soon as the session exists.
    DravikFixture()
        : SimSession(QStringLiteral("DRAVIKII_10"), SimFamilies::dravik())
    {
        GLOB_PATH::setFromAppDir(dir.path());
    }

    ~DravikFixture()
    {
        // The window is destroyed in the destructor body, before any other member or base class is
        // torn down.
        view.reset();
    }

    // The ampIrBin and presetBin names are the same names the factory tests pass to
    // registerImages.
    static DeviceInfo device()
    {
        DeviceInfo info;
        info.type = 3;
        info.displayName = QStringLiteral("DRAVIKII");
        info.deviceName = QStringLiteral("DRAVIKII");
        info.ampIrBin = QStringLiteral("qld");
        info.presetBin = QStringLiteral("qldbp");
        info.version = 10;
        return info;
    }

    // Opens the window on the device as it is now.
    DravikImportDa2 *open()
    {
        // Each call replaces, and so destroys, any window opened before.
        view = std::make_unique<DravikImportDa2>(link.get(), device());
        view->show();
        return view.get();
    }

    template <class T>
    T *child(const char *name) const
    {
        // Searches by object name; the result is null when no child of that type has the name.
        return view->findChild<T *>(QLatin1String(name));
    }
    QComboBox *presetBox() const { return child<QComboBox>("combox_preset"); }
    DravikRecord shown() const
    {
        // Copies the window's edit record byte for byte (sizeof bytes) and parses that copy, so
        // tests can compare it with 28-byte records.
        return DravikRecord::fromBytes(
            QByteArray(reinterpret_cast<const char *>(&view->m_editPreset), sizeof view->m_editPreset));
    }
    // Data writes and commits only (selects included): what reached the device.
    QStringList traffic() const
    {
        QStringList out;
        // Only requests with command 0x22 are kept; reads are left out.
        for (const SimRequest &r : dev->requests())
            if (r.command == 0x22)
                out << r.toString();
        return out;
    }

    // Factory images under ":/Resources/bin/", packed by rcc at run time:
    // the tests make their own stand-ins.
    bool registerImages(const QList<QPair<QString, QByteArray>> &images)
    {
        // Each image is written into the session's directory as <name>.bin and listed in a qrc
        // under the /Resources/bin prefix; any failed or short write returns false.
        QString qrc = QStringLiteral("<RCC><qresource prefix=\"/Resources/bin\">");
        for (const auto &image : images) {
            QFile f(dir.filePath(image.first + QStringLiteral(".bin")));
            if (!f.open(QIODevice::WriteOnly) || f.write(image.second) != image.second.size())
                return false;
            qrc += QStringLiteral("<file>%1.bin</file>").arg(image.first);
        }
        qrc += QStringLiteral("</qresource></RCC>");
        const QString qrcPath = dir.filePath(QStringLiteral("images.qrc"));
        QFile q(qrcPath);
        if (!q.open(QIODevice::WriteOnly) || q.write(qrc.toUtf8()) < 0)
            return false;
        q.close();
        m_rccPath = dir.filePath(QStringLiteral("images.rcc"));
        QProcess rcc;
        rcc.setWorkingDirectory(dir.path());
        // rcc runs with --binary, producing images.rcc; a timeout after 30 s or a nonzero exit
        // code returns false.
        rcc.start(QStringLiteral(KTORV_RCC), {QStringLiteral("--binary"), qrcPath, QStringLiteral("-o"), m_rccPath});
        if (!rcc.waitForFinished(30000) || rcc.exitCode() != 0)
            return false;
        // Once registered, ":/Resources/bin/<name>.bin" resolves to the bytes given.
        return QResource::registerResource(m_rccPath);
    }
    void unregisterImages()
    {
        // Unregisters only after a registration was attempted, and clears the path so that a
        // second call does nothing.
        if (!m_rccPath.isEmpty())
            QResource::unregisterResource(m_rccPath);
        m_rccPath.clear();
    }

    std::unique_ptr<DravikImportDa2> view;

private:
    // Empty until registerImages reaches the rcc step.
    QString m_rccPath;
};
