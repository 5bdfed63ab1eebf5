#pragma once
// What a player does on any simulated device's front panel, and raw bytes a
// test plants. Nothing here is host traffic, so none of it shows in the
// request log. Family files add what only their devices have.

#include <QByteArray>
#include <QtGlobal>

class SimDevice;

namespace SimPanel {

constexpr quint32 kStatus = 0x20000000u; // the global (status) block
constexpr quint32 kEdit = 0x10000000u;   // the edit buffer

// Steps to preset n as the device's own buttons do: the stored record becomes
// the edit buffer and n the current preset (at the profile's status byte).
void stepPreset(SimDevice &dev, int n);
// Raw bytes of the global block and of the edit buffer, from offset.
void setGlobalBytes(SimDevice &dev, int offset, const QByteArray &bytes);
void setEditBytes(SimDevice &dev, int offset, const QByteArray &bytes);
// A signed 16-bit little-endian value, as records hold knob values and tempos.
QByteArray word(int value);

} // namespace SimPanel
