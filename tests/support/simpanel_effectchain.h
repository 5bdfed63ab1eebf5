#pragma once
// Front panel of the simulated effect-chain devices: what a
// player does on the device itself, and raw bytes a test plants. Nothing here
// is host traffic, so none of it shows in the request log.
//
// The simulated tuner: writing 1 at 4:70100002 asks the device into tuner
// mode, which it enters at once, after a number of tuner-state reads, or
// never, as the test chose; writing 0 there leaves it. Its settings live in an
// unused corner of space 4 (kTunerSimBase), so every device has its own.

#include "simpanel.h"

#include <QByteArray>
#include <QtGlobal>

class SimDevice;

namespace SimPanel {

constexpr quint32 kLoopback = 0xD0000000u;
constexpr quint32 kTuner = 0x70100000u;
constexpr quint32 kTunerSimBase = 0x7F000000u;

// The bypass footswitch.
void toggleBypass(SimDevice &dev);
bool bypassed(const SimDevice &dev);
// Saves the edit buffer into the current preset's stored record, committed.
void saveOnDevice(SimDevice &dev);

// ---- tuner
enum class TunerEntry {
    Immediately,
    AfterPolls, // the polls-th read of the tuner state already finds it active
    Never,
};
void setTunerEntry(SimDevice &dev, TunerEntry entry, int polls = 0);
// What the device hears: note index and pitch position bytes.
void setTunerReading(SimDevice &dev, quint8 note, quint8 pitch);
// Reference (signed byte) and output level as stored on the device.
void setTunerSettings(SimDevice &dev, qint8 reference, quint8 level);
// Leaves tuner mode as if the player stopped it on the device.
void setTunerActive(SimDevice &dev, bool active);
QByteArray tunerState(const SimDevice &dev); // the 6 bytes

// Hooks the effect-chain profiles install (SimProfile::onWrite / onRead).
int tunerWriteHook(SimDevice &dev, int space, quint32 address, const QByteArray &data);
bool tunerReadHook(SimDevice &dev, int space, quint32 address, quint32 length, QByteArray &data);

} // namespace SimPanel
