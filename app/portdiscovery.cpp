/*
 * Finds connected devices by pairing each MIDI input with each output of the same name and probing
 * that pair through the shared link. A device name the catalogue knows becomes a record carrying
 * the port indices, port name and firmware version, and the caller also gets every pair name
 * probed.
 */
#include "app/portdiscovery.h"

#include "core/cusbconnect.h"
#include "core/devicecatalog.h"
#include "core/midiservice.h"

#include <memory>
#include <string>

PortDiscovery::PortDiscovery(CUSBConnect &link)
    : m_link(link)
{
}

uint32_t PortDiscovery::portPair(int inPort, int outPort)
{
    // Output index in the high 16 bits, input index masked to the low 16: input 3 and output 5
    // give 0x00050003.
    return (static_cast<uint32_t>(outPort) << 16) | (static_cast<uint32_t>(inPort) & 0xFFFFu);
}

PortDiscovery::Result PortDiscovery::scan()
{
    Result result;
    // Listing the ports goes through the MIDI library directly, which reports
    // its failures by throwing; the link's own opens never throw.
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
                result.pairs.append(QString::fromStdString(inName));
                // Closing first frees whatever the link held; the close after the probe leaves it
                // closed, so the caller must reopen its own device.
                m_link.close();
                if (m_link.open(portPair(int(i), int(o)), true)) {
                    const int row = KLEM::CompDeviceName(m_link.m_deviceName);
                    if (row >= 0) {
                        DeviceInfo found = KLEM::deviceCatalogRow(row);
                        found.inPort = int(i);
                        found.outPort = int(o);
                        found.portName = QString::fromStdString(inName);
                        found.version = m_link.m_version;
                        result.devices.append(found);
                    }
                }
                m_link.close();
            }
        }
    } catch (const MidiError &e) {
        result.failed = true;
        result.error = QString::fromLocal8Bit(e.what());
    }
    return result;
}
