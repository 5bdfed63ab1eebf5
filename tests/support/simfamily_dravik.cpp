#include "simfamilies.h"

#include "simdevice.h"
#include "simpanel_dravik.h"

namespace SimFamilies {

// Family 3: 18 presets of 28 bytes after a 2-byte head, a 28-byte edit
// record, a one-byte status (the current preset) and 20 IR slots.
SimProfile dravik()
{
    SimProfile p;
    p.family = QStringLiteral("dravik");
    p.presetCount = 18;
    p.presetRecordSize = 28;
    p.presetTableHead = 2;
    p.presetTableTrailer = 0;
    p.editSize = 28;
    p.globalSize = 1;
    p.currentPresetOffset = 0;
    p.irSlots = 20;
    p.eraseRegions = SimProfile::standardEraseRegions();
    p.onInitialContents = [](SimDevice &dev) {
        QByteArray table("\xA5\x5A", 2);
        for (int n = 0; n < 18; ++n)
            table += SimPanel::DravikRecord::plausible(n).bytes();
        dev.setMemory(4, 0x00000000u, table);
        dev.setMemory(4, 0x10000000u, table.mid(2, 28));
        dev.setMemory(4, 0x20000000u, QByteArray(1, '\0'));
        dev.setMemory(5, 0x80000000u, SimProfile::slotNameTable(QStringLiteral("Cab"), 20));
    };
    return p;
}

} // namespace SimFamilies
