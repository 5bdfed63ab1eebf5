/*
 * Drives the simulated devices while the program runs. A socket notifier on standard input hands
 * each line to command(), and an application-wide event filter maps F9 to F12 onto toggle(); each
 * reply is printed and flushed to standard output. m_devices is a reference to the caller's
 * vector, so that vector must outlive this object. Each drum editor gets its own CUSBConnect, held
 * in m_drumLinks under the device number until the editor window is destroyed.
 */
#include "simcontrol.h"

#include "core/cusbconnect.h"
#include "drum/editdrum.h"
#include "support/simdevice.h"
#include "support/simdrum.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

SimControl::~SimControl() = default;

SimControl::SimControl(std::vector<std::unique_ptr<SimDevice>> &devices, QObject *parent)
    : QObject(parent)
    , m_devices(devices)
{
    m_stdin = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_stdin, &QSocketNotifier::activated, this, &SimControl::readStdin);
    // The filter is installed on the application, so key presses reach it whichever window has
    // focus, modal ones included.
    qApp->installEventFilter(this);
}

void SimControl::readStdin()
{
    char buffer[1024];
    // Reads at most 1023 bytes, leaving room for the terminating zero written below; a line that
    // arrives across two reads is handled as two commands.
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
    // n of 0 means end of file and a negative n means an error; disabling the notifier keeps it
    // from firing again on that descriptor.
    if (n <= 0) {
        // End of input: keep running on the keys alone.
        m_stdin->setEnabled(false);
        return;
    }
    buffer[n] = '\0';
    const QStringList lines = QString::fromLocal8Bit(buffer).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QString reply = command(line.trimmed());
        std::fprintf(stdout, "%s\n", reply.toLocal8Bit().constData());
        std::fflush(stdout);
    }
}

QString SimControl::command(const QString &line)
{
    // Splits on single spaces and drops empty parts, so "unplug  2" still yields two words; the
    // verb is then matched case-insensitively.
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QString();
    const QString verb = words.first().toLower();
    if (verb == QLatin1String("list"))
        return list();
    if (verb == QLatin1String("quit")) {
        QCoreApplication::quit();
        return QStringLiteral("ok quit");
    }
    if (verb == QLatin1String("shot") && words.size() == 2) {
        QScreen *screen = QGuiApplication::primaryScreen();
        // grabWindow(0) captures the whole primary screen; a missing screen and a failed save both
        // produce "error shot".
        const bool saved = screen && screen->grabWindow(0).save(words.at(1), "PNG");
        return saved ? QStringLiteral("ok shot %1").arg(words.at(1)) : QStringLiteral("error shot");
    }
    if ((verb == QLatin1String("plug") || verb == QLatin1String("unplug") || verb == QLatin1String("toggle"))
        && words.size() == 2) {
        bool ok = false;
        const int number = words.at(1).toInt(&ok);
        if (!ok)
            return QStringLiteral("error: device number expected");
        // Maps the verb to toggle()'s wanted code: plug gives 1, unplug gives 0 and toggle gives
        // -1.
        return toggle(number, verb == QLatin1String("plug") ? 1 : verb == QLatin1String("unplug") ? 0 : -1);
    }
    if (verb == QLatin1String("drum") && words.size() == 2) {
        bool ok = false;
        const int number = words.at(1).toInt(&ok);
        return ok ? openDrum(number) : QStringLiteral("error: device number expected");
    }
    return QStringLiteral("error: commands are list, plug N, unplug N, toggle N, shot FILE, drum N, quit");
}

QString SimControl::toggle(int number, int wanted)
{
    // Device numbers are 1-based, as list prints them, so 0 and anything beyond the count are
    // rejected.
    if (number < 1 || number > static_cast<int>(m_devices.size()))
        return QStringLiteral("error: no device %1").arg(number);
    SimDevice &dev = *m_devices[static_cast<size_t>(number - 1)];
    // For example, toggle on a plugged device gives plug false, so the device is unplugged; plug
    // on an already plugged device changes nothing and only reports its state.
    const bool plug = wanted < 0 ? !dev.isPlugged() : wanted == 1;
    if (plug && !dev.isPlugged()) {
        // Come back at the front every other time, so the port indices change
        // as they do when a real device is replugged.
        const int position = (m_replugs++ % 2 == 0) ? 0 : -1;
        // The same position is passed for input and output. m_replugs grows only on a real plug,
        // so the first replug passes 0, the second -1 and the third 0 again.
        dev.plug(position, position);
    } else if (!plug && dev.isPlugged()) {
        dev.unplug();
    }
    return QStringLiteral("ok %1 %2").arg(number).arg(dev.isPlugged() ? QStringLiteral("plugged") : QStringLiteral("unplugged"));
}

QString SimControl::openDrum(int number)
{
    if (number < 1 || number > static_cast<int>(m_devices.size()))
        return QStringLiteral("error: no device %1").arg(number);
    // Only one editor per device is allowed at a time; the entry is removed when that editor is
    // destroyed.
    if (m_drumLinks.count(number))
        return QStringLiteral("error: the drum editor of device %1 is open").arg(number);
    SimDevice &dev = *m_devices[static_cast<size_t>(number - 1)];
    if (!dev.isPlugged())
        return QStringLiteral("error: device %1 is unplugged").arg(number);
    // Patterns to show on a device whose drum area was never written.
    if (SimDrum::headerBlank(dev))
        SimDrum::fillPatterns(dev);
    auto link = std::make_unique<CUSBConnect>();
    // On failure the new link is discarded and no editor is created.
    if (!link->open(dev.portPair(), true))
        return QStringLiteral("error: device %1 does not answer").arg(number);

    // The editor has no parent and deletes itself on close, while its link stays owned by
    // m_drumLinks.
    auto *editor = new EditDrum(link.get(), nullptr);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // Modal like the family windows, so it takes input even over one of them.
    editor->setWindowModality(Qt::ApplicationModal);
    // Erasing the entry on destroyed frees the link only after the editor is gone, and lets the
    // drum editor for the same device be opened again.
    connect(editor, &QObject::destroyed, this, [this, number] { m_drumLinks.erase(number); });
    m_drumLinks[number] = std::move(link);
    editor->initData();
    editor->show();
    return QStringLiteral("ok drum %1").arg(number);
}

QString SimControl::list() const
{
    QStringList out;
    for (size_t i = 0; i < m_devices.size(); ++i) {
        const SimDevice &dev = *m_devices[i];
        // The identity is cut at its first zero byte, so only the text before it is shown.
        out << QStringLiteral("%1 %2 %3 in=%4 out=%5")
                   .arg(i + 1)
                   .arg(QString::fromLatin1(dev.identity()).section(QLatin1Char('\0'), 0, 0))
                   .arg(dev.isPlugged() ? QStringLiteral("plugged") : QStringLiteral("unplugged"))
                   .arg(dev.inputIndex())
                   .arg(dev.outputIndex());
    }
    return out.join(QLatin1Char('\n'));
}

bool SimControl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Auto-repeat is ignored so a held key toggles once; F9 maps to device 1 and F12 to device
        // 4.
        if (!key->isAutoRepeat() && key->key() >= Qt::Key_F9 && key->key() <= Qt::Key_F12) {
            const QString reply = toggle(key->key() - Qt::Key_F9 + 1, -1);
            std::fprintf(stdout, "%s\n", reply.toLocal8Bit().constData());
            std::fflush(stdout);
            // Returning true consumes the key, so the focused widget never receives it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
