#pragma once
// The knob-panel devices' front panel: what a player does on the device
// itself (step presets, bypass) and raw status bytes. Nothing here is logged
// as host traffic.

#include <QByteArray>
#include <QtGlobal>

class SimDevice;

namespace SimKnobPanel {

constexpr quint32 kStatusAddress = 0x20000000;
constexpr quint8 kBypassSlot = 0xFF;

// Preset n becomes current: bank n / 4, slot n % 4 (0xFF with bypass) and
// record n in the edit buffer. The select command does the same.
void selectPreset(SimDevice &dev, int n, bool bypass = false);
// The player steps to preset n on the device.
void stepPreset(SimDevice &dev, int n);
// The player switches the device to bypass; the bank stays.
void enterBypass(SimDevice &dev);
// Status byte 3: 1 means the host need not answer a change with a select.
void setNoSelect(SimDevice &dev, quint8 value);
// Status bytes 1 and 2 as given, whatever they mean.
void setStatus(SimDevice &dev, quint8 bank, quint8 slot);
QByteArray status(const SimDevice &dev);
// The firmware number of the device's identity ("VORN-G_43" -> 43).
int firmware(const SimDevice &dev);

} // namespace SimKnobPanel
