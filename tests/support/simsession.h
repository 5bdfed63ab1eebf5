#pragma once
// A simulated device opened through the link, as an editor window finds it,
// with the program's settings file in a folder of the test's own. A window
// fixture derives from it and builds its window on link; the destructor
// closes the link before the device goes.

#include "core/cusbconnect.h"
#include "simdevice.h"
#include "simprofile.h"
#include "virtualmidiservice.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class SimSession
{
public:
    // prepare runs on the device before the link opens it; the log starts
    // empty after the open.
    explicit SimSession(const QString &identity, const SimProfile &profile = SimProfile::generic(),
                        const std::function<void(SimDevice &)> &prepare = {});
    ~SimSession();
    SimSession(const SimSession &) = delete;
    SimSession &operator=(const SimSession &) = delete;

    // A file of the given bytes in the test's folder; its path.
    QString writeFile(const QString &name, const QByteArray &bytes);

    VirtualMidiService midi;
    std::unique_ptr<SimDevice> dev;
    std::unique_ptr<CUSBConnect> link;
    bool opened = false;
    QTemporaryDir dir;
};
