#include "simfamilies.h"

#include "simdevice.h"
#include "simpanel_knobpanel.h"

// The knob-panel devices: a table head A5 5A and 36 presets of 21 bytes
// (four block switches, fourteen knobs, red, green, blue), a 21-byte edit
// buffer, a 4-byte status (bank, slot or 0xFF for bypass, "no select needed")
// and, from firmware 43 on, a loopback byte.
namespace SimFamilies {

namespace {

constexpr quint32 kLoopback = 0xD0000000;

// ninthKnobs: the two knobs that take only nine values on this family.
SimProfile knobPanel(const QString &family, int ninthA, int ninthB)
{
    SimProfile p;
    p.family = family;
    p.presetCount = 36;
    p.presetRecordSize = 21;
    p.presetTableHead = 2;
    p.editSize = 21;
    p.globalSize = 4;
    p.currentPresetOffset = -1; // the status names bank and slot, not a number
    p.ampSlots = 9;
    p.irSlots = 8;
    p.eraseRegions = SimProfile::standardEraseRegions();

    p.onInitialContents = [ninthA, ninthB](SimDevice &dev) {
        QByteArray table("\xA5\x5A", 2);
        for (int n = 0; n < 36; ++n) {
            QByteArray r(21, '\0');
            for (int i = 0; i < 4; ++i)
                r[i] = char((n + i) % 3 != 0);
            for (int k = 0; k < 14; ++k)
                r[4 + k] = char(k == ninthA || k == ninthB ? (n + k) % 9 : (n * 5 + k * 9) % 128);
            r[18] = char(20 + n * 6);
            r[19] = char(200 - n * 5);
            r[20] = char(n * 7);
            table.append(r);
        }
        dev.setMemory(4, 0, table);
        dev.setMemory(4, SimKnobPanel::kStatusAddress, QByteArray(4, '\0'));
        SimKnobPanel::selectPreset(dev, 0);
        dev.setMemory(4, kLoopback, QByteArray(1, '\0'));
    };
    p.onSelect = [](SimDevice &dev, int n, quint8, bool bypass) { SimKnobPanel::selectPreset(dev, n, bypass); };
    // Loopback came with firmware 43; older devices refuse it.
    p.onWrite = [](SimDevice &dev, int space, quint32 address, const QByteArray &) {
        if (space == 4 && address == kLoopback && SimKnobPanel::firmware(dev) < 43)
            return 1;
        return -1;
    };
    return p;
}

} // namespace

SimProfile zo10()
{
    return knobPanel(QStringLiteral("zo10"), 1, 13);
}

SimProfile vornB()
{
    return knobPanel(QStringLiteral("vornB"), 3, 13);
}

} // namespace SimFamilies
