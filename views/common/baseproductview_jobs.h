#pragma once
// Steps shared by the window's restore, file and save/swap jobs.

#include "core/memorymap.h"

#include <QString>

class BaseProductView;
class QFile;

namespace ViewJobs {

// A write that belongs to a job the user started. Unlike SendData it never
// drops the write while the window has sending switched off (the poll may
// switch it off between two pumped blocks); a failure shows the red toast.
bool write(BaseProductView &view, EFlashType type, unsigned int address, const char *data, int length);
// Makes preset n the device's current one (a one-byte write of 0).
bool selectPreset(BaseProductView &view, int n);
// Stores the device's preset table.
bool commitPresets(BaseProductView &view);

// Covers the window with its progress overlay, or takes it away.
void showProgress(BaseProductView &view);
void hideProgress(BaseProductView &view);

// ":/Resources/bin/<tag>.bin"
QString imagePath(const QString &tag);
// Opens a factory image read-only; a failed open shows the "Message" box.
bool openImage(QFile &file, const QString &tag);

} // namespace ViewJobs
