#pragma once
// Steps shared by the window's restore, file and save/swap jobs.

#include "core/memorymap.h"

#include <QByteArray>
#include <QString>

class BaseProductView;

namespace ViewJobs {

// A write that belongs to a job the user started. Unlike SendData it never
// drops the write while the window has sending switched off (the poll may
// switch it off between two pumped blocks); a failure shows the red toast.
bool write(BaseProductView &view, EFlashType type, unsigned int address, const char *data, int length);
// Makes preset n the device's current one (a one-byte write of 0).
bool selectPreset(BaseProductView &view, int n);
// The same with the command's data byte and, when bypass is set, the bypass
// flag in the address.
bool selectPreset(BaseProductView &view, int n, unsigned char dataByte, bool bypass);
// Where the select command for preset n (0 <= n < the flag) is written.
unsigned int selectAddress(int n, bool bypass);
// Stores the device's preset table. A table a failed job left half-written
// is put back first; while that fails the commit is refused with the red
// toast, so a half-written table is never stored.
bool commitPresets(BaseProductView &view);

// Reads length bytes of the preset table from address on.
bool readTable(BaseProductView &view, unsigned int address, int length, QByteArray &out);
// A job's write into the preset table that a commit follows. A write of
// more than one packet that fails may have left the packets before the
// failing one in the device's working table: `before` (what the device held
// there, as read before the job; read here when empty) is then written back
// without a commit (putBackTable).
bool writeTable(BaseProductView &view, unsigned int address, const QByteArray &bytes,
                QByteArray before = QByteArray());
// Writes `before` at address without a commit; when that fails too, the
// next commit writes it first.
void putBackTable(BaseProductView &view, unsigned int address, const QByteArray &before);
// True while a half-written table waits to be put back.
bool tableDirty(const BaseProductView &view);

// Covers the window with its progress overlay, or takes it away.
void showProgress(BaseProductView &view);
void hideProgress(BaseProductView &view);

// Erases and writes the bytes, the window's progress overlay following.
bool eraseAndWrite(BaseProductView &view, EFlashType type, unsigned int address, const QByteArray &bytes);

// ":/Resources/bin/<tag>.bin"
QString imagePath(const QString &tag);
// The whole factory image; empty when it cannot be opened, after the
// "Message" box has said so.
QByteArray readImage(const QString &tag);

} // namespace ViewJobs
