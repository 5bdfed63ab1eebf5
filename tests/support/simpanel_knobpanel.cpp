/*
 * Drives a knob-panel device's front panel by writing its simulated memory in space 4: status
 * bytes at kStatusAddress and the edit buffer at kEditAddress, which selectPreset fills from the
 * stored preset table.
 */
#include "simpanel_knobpanel.h"

#include "simdevice.h"

namespace SimKnobPanel {

namespace {
QByteArray twoBytes(quint8 a, quint8 b)
{
    QByteArray out(2, '\0');
    out[0] = char(a);
    out[1] = char(b);
    return out;
}

constexpr quint32 kEditAddress = 0x10000000;
constexpr int kRecord = 21;
constexpr int kHead = 2;
constexpr int kPresets = 36;
} // namespace

void selectPreset(SimDevice &dev, int n, bool bypass)
{
    if (n < 0 || n >= kPresets)
        return;
    dev.setMemory(4, kStatusAddress + 1, twoBytes(quint8(n / 4), bypass ? kBypassSlot : quint8(n % 4)));
    // Copies record n of the stored table into the edit buffer; e.g. n = 5 gives bank 1, slot 1
    // and reads 21 bytes from 2 + 5 × 21 = 107.
    dev.setMemory(4, kEditAddress, dev.memory(4, quint32(kHead + n * kRecord), kRecord));
}

void stepPreset(SimDevice &dev, int n)
{
    selectPreset(dev, n, false);
}

void enterBypass(SimDevice &dev)
{
    dev.setMemory(4, kStatusAddress + 2, QByteArray(1, char(kBypassSlot)));
}

void setNoSelect(SimDevice &dev, quint8 value)
{
    dev.setMemory(4, kStatusAddress + 3, QByteArray(1, char(value)));
}

void setStatus(SimDevice &dev, quint8 bank, quint8 slot)
{
    dev.setMemory(4, kStatusAddress + 1, twoBytes(bank, slot));
}

QByteArray status(const SimDevice &dev)
{
    return dev.memory(4, kStatusAddress, 4);
}

int firmware(const SimDevice &dev)
{
    const QByteArray id = dev.identity();
    const int cut = id.lastIndexOf('_');
    // With no underscore the result is 0; zero bytes are stripped first so a zero-padded identity
    // still parses.
    return cut < 0 ? 0 : id.mid(cut + 1).replace('\0', QByteArray()).toInt();
}

} // namespace SimKnobPanel
