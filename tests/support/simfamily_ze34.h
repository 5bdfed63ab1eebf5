#pragma once
// What the simulated model-data sender device kept: the whole record of every
// stored slot, and matchers for faults on its record packets and stores.
//
//   SimDevice dev(midi, "TU-01_10", SimFamilies::ze34());
//   dev.addFault(SimFault::nak(), SimZe34::recordPackets(SimZe34::Group::Amp), 2); // 2nd packet
//   dev.addFault(SimFault::nak(), SimZe34::stores());
//   ... QCOMPARE(SimZe34::storedRecord(dev, SimZe34::Group::Ds, 4), expected);

#include "simdevice.h"

#include <QByteArray>
#include <QStringList>

namespace SimZe34 {

enum class Group { Ds, Amp, Cab };

// The bytes last written into the group's buffer when slot was stored; empty
// when the slot was never stored.
QByteArray storedRecord(const SimDevice &dev, Group group, int slot);
// Every accepted store in order: "ds 3", "amp 0", "cab 99".
QStringList stores(const SimDevice &dev);

// Data packets written into the group's upload buffer.
SimMatch recordPackets(Group group);
// Zero-length store commands in model memory.
SimMatch storeCommands();

} // namespace SimZe34
