#pragma once
// Paths a player may pick that are no regular file: a FIFO with no writer, a
// character device (/dev/full, endless zeros), a directory and a socket, each under
// a name the reader's filter accepts. A reader that opens the FIFO the blocking way would
// hang the test: OpenGuard lets it go after a while and says that it had to.

#include <QDir>
#include <QFile>
#include <QString>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace BadFiles {

// The kinds, as a row name and the kind make() takes.
inline QList<QPair<QString, QString>> kinds()
{
    return {{QStringLiteral("FIFO"), QStringLiteral("fifo")},
            {QStringLiteral("character device"), QStringLiteral("device")},
            {QStringLiteral("directory"), QStringLiteral("directory")},
            {QStringLiteral("socket"), QStringLiteral("socket")}};
}

// A table of one row per kind, in a column "kind".
inline void addRows()
{
    QTest::addColumn<QString>("kind");
    for (const auto &k : kinds())
        QTest::newRow(qPrintable(k.first)) << k.second;
}

// A UNIX socket bound at path; the descriptor may close, the node stays.
inline bool bindSocket(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un addr{};
    if (name.size() >= int(sizeof addr.sun_path))
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = ::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// Makes dir/name of the kind; empty when it cannot be made.
inline QString make(const QString &dir, const QString &name, const QString &kind)
{
    const QString path = QDir(dir).filePath(name);
    QFile::remove(path);
    QDir(dir).rmdir(name);
    bool ok = false;
    if (kind == QLatin1String("fifo"))
        ok = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    else if (kind == QLatin1String("device"))
        // Not /dev/zero: hardly anything opens /dev/full, so a watch on it
        // sees only the opens of the reader under test.
        ok = QFile::link(QStringLiteral("/dev/full"), path);
    else if (kind == QLatin1String("directory"))
        ok = QDir(dir).mkdir(name);
    else if (kind == QLatin1String("socket"))
        ok = bindSocket(path);
    return ok ? path : QString();
}

// While alive, watches path when it is a FIFO: should a reader still sit in a blocking open or
// read of it after the grace period, the guard opens the write end (which lets
// the reader go on to an empty end of file) and records that it had to.
class OpenGuard
{
public:
    explicit OpenGuard(const QString &path, std::chrono::seconds grace = std::chrono::seconds(10))
        : m_path(QFile::encodeName(path))
    {
        struct stat st;
        if (!m_path.isEmpty() && ::stat(m_path.constData(), &st) == 0 && S_ISFIFO(st.st_mode))
            m_thread = std::thread([this, grace] { run(grace); });
    }
    ~OpenGuard() { stop(); }
    // Stops watching; true when a reader was found blocked on the FIFO.
    bool stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_fired;
    }

private:
    void run(std::chrono::seconds grace)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_cv.wait_for(lock, grace, [this] { return m_stopped; }))
            return;
        // A non-blocking write open succeeds only while someone has the FIFO open for reading.
        while (!m_stopped) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                m_fired = true;
            }
            m_cv.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stopped; });
        }
    }

    QByteArray m_path;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stopped = false;
    bool m_fired = false;
};

} // namespace BadFiles
