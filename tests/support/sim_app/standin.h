#pragma once
// Families that no catalogue row names (the model-data sender, family 2) are
// presented through a row that exists: the simulated device reports that
// row's identity, and a click on its tile opens the family's own window for
// that device's ports only.

#include <QString>
#include <memory>
#include <vector>

class SimDevice;
struct SimProfile;

namespace SimStandIn {

struct Resolved
{
    QString identity;     // what the simulated device reports
    int familyCode = -1;  // the family its tile opens; -1: the catalogue decides
    QString displayName;  // the family's own name, handed to its window
    SimProfile profile() const;
};

// "ZE34_10" -> identity "TU-01_10", family 2; any other argument stays as it is.
Resolved resolve(const QString &argument);

struct Device
{
    const SimDevice *device;
    Resolved resolved;
};

// Wraps the registry entry of each stand-in row's family so that its tile
// opens the stand-in family's window; call once every family is registered.
void route(const std::vector<Device> &devices);

// One help line per stand-in name.
QString help();

} // namespace SimStandIn
