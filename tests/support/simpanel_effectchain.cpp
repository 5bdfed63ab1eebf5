/*
 * Plays the device side of the effect-chain front panel: bypass and tuner state are single bytes
 * in space 4, and a save copies the edit buffer into the current preset. The tuner simulation
 * keeps its entry kind, polls wanted and polls seen at kTunerSimBase. tunerWriteHook resets the
 * poll count on each write of the on byte and sets active only for 1 with Immediately, so writing
 * 0 leaves tuner mode. tunerReadHook counts reads covering the inactive active byte and switches
 * it on at the wanted count. Both hooks return pass-through values, so memory is still stored and
 * read as usual.
 */
#include "simpanel_effectchain.h"

#include "simdevice.h"

namespace SimPanel {

namespace {
constexpr int kBypass = 2;
constexpr int kTunerOn = 2;
constexpr int kTunerActive = 3;
// Tuner simulation settings: entry kind, polls wanted, polls seen.
constexpr quint32 kEntry = kTunerSimBase;
constexpr quint32 kWanted = kTunerSimBase + 1;
constexpr quint32 kSeen = kTunerSimBase + 2;

quint8 byteAt(const SimDevice &dev, quint32 address)
{
    return quint8(dev.memory(4, address, 1).at(0));
}

QByteArray pair(quint8 first, quint8 second)
{
    QByteArray b(2, '\0');
    b[0] = char(first);
    b[1] = char(second);
    return b;
}

void setByte(SimDevice &dev, quint32 address, quint8 value)
{
    dev.setMemory(4, address, QByteArray(1, char(value)));
}
} // namespace

void toggleBypass(SimDevice &dev)
{
    // Any value other than 1 counts as not bypassed, so toggling from such a value writes 1.
    setByte(dev, kStatus + kBypass, bypassed(dev) ? 0 : 1);
}

bool bypassed(const SimDevice &dev)
{
    return byteAt(dev, kStatus + kBypass) == 1;
}

void saveOnDevice(SimDevice &dev)
{
    const int n = dev.currentPreset();
    if (n < 0 || n >= dev.profile().presetCount)
        return;
    dev.setPresetRecord(n, dev.editBuffer(), true);
}

void setTunerEntry(SimDevice &dev, TunerEntry entry, int polls)
{
    setByte(dev, kEntry, quint8(entry));
    setByte(dev, kWanted, quint8(qBound(0, polls, 255)));
}

void setTunerReading(SimDevice &dev, quint8 note, quint8 pitch)
{
    dev.setMemory(4, kTuner + 4, pair(note, quint8(pitch)));
}

void setTunerSettings(SimDevice &dev, qint8 reference, quint8 level)
{
    dev.setMemory(4, kTuner, pair(level, quint8(reference)));
}

void setTunerActive(SimDevice &dev, bool active)
{
    setByte(dev, kTuner + kTunerActive, active ? 1 : 0);
}

QByteArray tunerState(const SimDevice &dev)
{
    return dev.memory(4, kTuner, 6);
}

int tunerWriteHook(SimDevice &dev, int space, quint32 address, const QByteArray &data)
{
    const quint32 on = kTuner + kTunerOn;
    // Only writes whose span covers the on byte matter; two bytes at kTuner + 1 cover it at index
    // 1.
    if (space != 4 || data.isEmpty() || address > on || address + quint32(data.size()) <= on)
        return -1;
    const quint8 value = quint8(data.at(int(on - address)));
    setByte(dev, kSeen, 0);
    const auto entry = TunerEntry(byteAt(dev, kEntry));
    setTunerActive(dev, value == 1 && entry == TunerEntry::Immediately);
    return -1; // stored as usual
}

bool tunerReadHook(SimDevice &dev, int space, quint32 address, quint32 length, QByteArray &)
{
    const quint32 active = kTuner + kTunerActive;
    if (space != 4 || address > active || address + length <= active)
        return false;
    if (byteAt(dev, kTuner + kTunerOn) == 1 && TunerEntry(byteAt(dev, kEntry)) == TunerEntry::AfterPolls
        && byteAt(dev, active) == 0) {
        const quint8 seen = quint8(byteAt(dev, kSeen) + 1);
        setByte(dev, kSeen, seen);
        if (seen >= byteAt(dev, kWanted))
            setTunerActive(dev, true);
    }
    return false; // read from memory as usual
}

} // namespace SimPanel
