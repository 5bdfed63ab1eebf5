#pragma once
// Front panel of a simulated family-3 device: what the player does on the
// device itself. Nothing here is logged as host traffic.

#include <QByteArray>
#include <QtGlobal>

class SimDevice;

namespace SimPanel {

// One 28-byte preset of a family-3 device, built field by field.
struct DravikRecord
{
    quint8 models[5] = {0, 0, 0, 0, 0}; // Multi, Mod, Delay, Reverb, IR
    quint8 reserved = 0;
    quint16 levels[5] = {0, 0, 0, 0, 0};
    qint16 gains[5] = {0, 0, 0, 0, 0};
    quint16 volume = 0;

    QByteArray bytes() const; // little-endian, as the device stores it
    static DravikRecord fromBytes(const QByteArray &bytes);
    // A valid preset that differs for every n.
    static DravikRecord plausible(int n);
};

// Steps presets by delta (wrapping within the 18): the status byte and the
// edit record follow, as when the player turns the preset dial.
void dravikStepPreset(SimDevice &dev, int delta);
// Puts a raw value into the status byte, whatever it is, without touching
// the edit record.
void dravikSetStatus(SimDevice &dev, quint8 raw);
// Replaces the edit record, as a tweak on the device itself would.
void dravikSetEdit(SimDevice &dev, const DravikRecord &record);

} // namespace SimPanel
