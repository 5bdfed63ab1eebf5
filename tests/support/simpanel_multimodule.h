#pragma once
// What a player does on a multi-module device's front panel: step presets and
// change global settings. Nothing here is host traffic, so none of it is logged.

#include <QByteArray>

class SimDevice;

namespace SimPanel {

// The device's own preset step: record n into the edit buffer, n into global byte 1.
void stepPreset(SimDevice &dev, int n);
// Bytes of the global block, from offset.
void setGlobalBytes(SimDevice &dev, int offset, const QByteArray &bytes);
// Bytes of the edit buffer (the current preset), from offset.
void setEditBytes(SimDevice &dev, int offset, const QByteArray &bytes);
// A signed 16-bit little-endian value, as the records hold knob values and tempos.
QByteArray word(int value);

} // namespace SimPanel
