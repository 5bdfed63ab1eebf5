/*
 * Front-panel actions for a multi-module device, done by writing space-4 memory directly: the edit
 * buffer at 0x10000000 and the global block at 0x20000000.
 */
#include "simpanel_multimodule.h"

#include "simdevice.h"

namespace SimPanel {

void stepPreset(SimDevice &dev, int n)
{
    const SimProfile &p = dev.profile();
    dev.setMemory(4, 0x10000000u, dev.presetRecord(n).left(p.editSize));
    dev.setMemory(4, 0x20000000u + quint32(p.currentPresetOffset), QByteArray(1, char(n)));
}

void setGlobalBytes(SimDevice &dev, int offset, const QByteArray &bytes)
{
    dev.setMemory(4, 0x20000000u + quint32(offset), bytes);
}

void setEditBytes(SimDevice &dev, int offset, const QByteArray &bytes)
{
    dev.setMemory(4, 0x10000000u + quint32(offset), bytes);
}

// Little-endian 16-bit value; e.g. 300 gives 0x2C then 0x01.
QByteArray word(int value)
{
    QByteArray b(2, '\0');
    b[0] = char(value & 0xFF);
    b[1] = char((value >> 8) & 0xFF);
    return b;
}

} // namespace SimPanel
