/*
 * Builds the shared erase regions, the space-5 slot-name tables and the generic profile that
 * SimDevice reads.
 */
#include "simprofile.h"

QList<SimRegion> SimProfile::standardEraseRegions()
{
    // The game ROM ends at 2^32, which is why region ends are 64-bit.
    return {
        {5, 0x70000000u, 0x80000000u}, // factory amp/IR image
        {6, 0x20000000u, 0x30000000u}, // drum-sound bank
        {7, 0x00000000u, 0x100000000ull}, // game ROM: the whole space
    };
}

QByteArray SimProfile::slotNameTable(const QString &stem, int count)
{
    QByteArray t;
    for (int i = 0; i < count; ++i) {
        QByteArray name = QStringLiteral("%1 %2").arg(stem).arg(i + 1).toUtf8().left(13);
        // Pads each name to 14 bytes; e.g. stem "IR" with i = 0 gives "IR 1" followed by ten zero
        // bytes.
        name.append(QByteArray(14 - name.size(), '\0'));
        t.append(name);
    }
    return t;
}

SimProfile SimProfile::generic()
{
    SimProfile p;
    p.family = QStringLiteral("generic");
    p.presetCount = 160;
    p.presetRecordSize = 448;
    p.presetTableHead = 0;
    p.presetTableTrailer = 8;
    p.editSize = 448;
    p.globalSize = 86;
    p.currentPresetOffset = 0;
    p.presetNameCount = 160;
    p.presetNameOffset = 0;
    p.irSlots = 100;
    p.ampSlots = 120;
    p.dsSlots = 40;
    // All hooks stay empty, so SimDevice falls back to its generic select, restore-global and fill
    // behaviour.
    p.eraseRegions = standardEraseRegions();
    return p;
}
