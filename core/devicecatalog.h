#pragma once
// The fixed table of every device model the program knows, looked up by the
// identity name a device reports.

#include "core/deviceinfo.h"

#include <QString>
#include <QVector>

namespace KLEM {

// All rows in table order. The table never changes.
const QVector<DeviceInfo> &deviceCatalog();

// A copy of row index; a blank record when index is outside the table.
DeviceInfo deviceCatalogRow(int index);

// Index of the first row whose identity name equals name without regard to
// case; -1 when none does.
int CompDeviceName(const QString &name);

// Whether some row's identity name equals name without regard to case.
bool IsVelmorDevice(const QString &name);

} // namespace KLEM
