#include "core/regularfile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace KLEM {

FileOpen openRegularFile(QFile &file, const QString &path, QIODevice::OpenMode extra)
{
    if (file.isOpen())
        file.close();
    file.setFileName(path);
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    // Opening a device node can act on the device (a serial port's lines
    // change), and a socket cannot be opened at all: look before opening.
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return FileOpen::OpenFailed;
    if (!S_ISREG(st.st_mode))
        return FileOpen::NotRegular;
    // The path may be replaced between the look and the open: the opened
    // descriptor is checked again. O_NONBLOCK: a FIFO put there opens at once
    // instead of waiting for a writer; the flag is cleared again before a
    // regular file is read.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FileOpen::OpenFailed;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileOpen::NotRegular;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0
        || !file.open(fd, QIODevice::ReadOnly | extra, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileOpen::OpenFailed;
    }
    return FileOpen::Ok;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return FileOpen::OpenFailed;
    if (!info.isFile())
        return FileOpen::NotRegular;
    return file.open(QIODevice::ReadOnly | extra) ? FileOpen::Ok : FileOpen::OpenFailed;
#endif
}

FileOpen readRegularFile(const QString &path, qint64 maxBytes, QByteArray &out)
{
    out.clear();
    QFile file;
    const FileOpen opened = openRegularFile(file, path);
    if (opened != FileOpen::Ok)
        return opened;
    const qint64 size = file.size();
    if (size > maxBytes)
        return FileOpen::TooLarge;
    // One byte more than the size tells a file that grew since the check.
    QByteArray bytes = file.read(size + 1);
    if (bytes.size() != size)
        return FileOpen::ReadFailed;
    out = bytes;
    return FileOpen::Ok;
}

QString notRegularFileText(const QString &path)
{
    return QStringLiteral("'%1' is not a file that can be read").arg(QFileInfo(path).fileName());
}

} // namespace KLEM
