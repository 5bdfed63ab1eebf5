/*
 * Shared panel actions: each writes straight into space 4, at the edit buffer or the status block.
 */
#include "simpanel.h"

#include "simdevice.h"

namespace SimPanel {

void stepPreset(SimDevice &dev, int n)
{
    const SimProfile &p = dev.profile();
    // Skipped silently for out-of-range n or for a profile with no preset-number byte (negative
    // offset).
    if (n < 0 || n >= p.presetCount || p.currentPresetOffset < 0)
        return;
    dev.setMemory(4, kEdit, dev.presetRecord(n).left(p.editSize));
    dev.setMemory(4, kStatus + quint32(p.currentPresetOffset), QByteArray(1, char(n)));
}

void setGlobalBytes(SimDevice &dev, int offset, const QByteArray &bytes)
{
    dev.setMemory(4, kStatus + quint32(offset), bytes);
}

void setEditBytes(SimDevice &dev, int offset, const QByteArray &bytes)
{
    dev.setMemory(4, kEdit + quint32(offset), bytes);
}

QByteArray word(int value)
{
    QByteArray b(2, '\0');
    // Low byte first; -1 gives FF FF.
    b[0] = char(value & 0xFF);
    b[1] = char((value >> 8) & 0xFF);
    return b;
}

} // namespace SimPanel
