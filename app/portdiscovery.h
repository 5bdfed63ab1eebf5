#pragma once
// Finds the connected devices: lists the MIDI ports, pairs every input with
// every output of the same name, asks each pair for its identity through the
// link and looks the identity up in the device catalogue.

#include "core/deviceinfo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class CUSBConnect;

class PortDiscovery
{
public:
    struct Result
    {
        QList<DeviceInfo> devices; // in scan order; after a MIDI error, those found before it
        QStringList pairs;         // names of the pairs probed, answering or not
        bool failed = false;       // a MIDI error ended the scan early
        QString error;             // the MIDI library's text
    };

    explicit PortDiscovery(CUSBConnect &link);

    // Probes with the shared link, closing it before and after every probe:
    // whoever had it open must reopen it. Temporary MIDI clients of its own
    // list the ports; they are gone when this returns.
    Result scan();

    // Port pair as the link takes it: output index above, input index below.
    static uint32_t portPair(int inPort, int outPort);

private:
    CUSBConnect &m_link;
};
