/*
 * Wires a test to a simulated device: the service is installed globally, the device is built and
 * prepared, then the link opens its ports and the log is cleared; teardown undoes this in reverse.
 */
#include "simsession.h"

#include "core/klemutils.h"
#include "core/midiservice.h"

#include <QFile>

SimSession::SimSession(const QString &identity, const SimProfile &profile,
                       const std::function<void(SimDevice &)> &prepare)
{
    setMidiService(&midi);
    dev = std::make_unique<SimDevice>(midi, identity, profile);
    if (prepare)
        prepare(*dev);
    link = std::make_unique<CUSBConnect>();
    opened = link->open(dev->portPair(), true);
    dev->clearLog();
    KLEM::setConfigFilePath(dir.filePath(QStringLiteral("AppConfig.ini")));
}

SimSession::~SimSession()
{
    KLEM::setConfigFilePath(QString());
    // Order matters: the link is reset before the device whose ports it holds, and the global
    // service is unset only once both are gone.
    link.reset();
    dev.reset();
    setMidiService(nullptr);
}

QString SimSession::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}
