#pragma once
// Opening files the user picked. A picked path may name a FIFO, a device or a
// directory: opening a FIFO with no writer blocks for ever, and a device such
// as /dev/zero never ends. Every reader of a chosen file opens it here, so only
// regular files are read, never more than a reader's format can hold.

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFile;

namespace KLEM {

enum class FileOpen {
    Ok,
    OpenFailed,   // missing, unreadable
    NotRegular,   // a FIFO, device, socket or directory
    TooLarge,     // readRegularFile only: longer than the caller's limit
    ReadFailed,   // readRegularFile only: fewer bytes than the file's size
};

// Opens path read-only only when it is a regular file (links followed). The
// type is looked at before opening, so nothing else is ever opened, and again
// on the descriptor, opened without blocking, so a FIFO put there meanwhile is
// refused without waiting for a writer. The file is opened on that
// descriptor, so it may not know its name: callers name it by path. extra
// may add QIODevice::Unbuffered for a reader that does its own buffering.
FileOpen openRegularFile(QFile &file, const QString &path, QIODevice::OpenMode extra = QIODevice::NotOpen);

// The whole of a regular file of at most maxBytes bytes; out stays empty
// unless the result is Ok. A longer file is refused without being read.
FileOpen readRegularFile(const QString &path, qint64 maxBytes, QByteArray &out);

// "'name' is not a file that can be read": for readers with no text of their own.
QString notRegularFileText(const QString &path);

} // namespace KLEM
