/*
 * Runs a private jackd with the dummy driver for one test program. The constructor fixes the
 * server name from the process id, start() launches jackd and then polls by opening a probe client
 * until one connects, and stop() ends the process with SIGTERM, then SIGKILL. Each failure leaves
 * its reason in m_why, and the destructor calls stop() so the server never outlives the object.
 */
#include "jackserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

#include <jack/jack.h>

// The pid in the name keeps concurrent test programs on separate servers.
JackServer::JackServer() : m_name(QStringLiteral("ktorv-test-%1").arg(QCoreApplication::applicationPid())) {}

JackServer::~JackServer()
{
    stop();
}

bool JackServer::start(int timeoutMs)
{
    const QString jackd = QStandardPaths::findExecutable(QStringLiteral("jackd"));
    if (jackd.isEmpty()) {
        m_why = QStringLiteral("jackd is not installed");
        return false;
    }
    // With stdout and stderr merged, a single readAll() gives the whole output for the failure
    // messages.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Synchronous mode: on a busy machine a late client must delay the cycle,
    // not lose the MIDI events it was to deliver.
    m_process.start(jackd, {"--no-realtime", "--sync", "-t", "10000", "-n", m_name, "-d", "dummy", "-r", "48000", "-p", "128"});
    if (!m_process.waitForStarted(5000)) {
        m_why = QStringLiteral("jackd did not start: %1").arg(m_process.errorString());
        return false;
    }
    const QByteArray server = m_name.toUtf8();
    QElapsedTimer t;
    t.start();
    // Probes every 50 ms, so the default 15000 ms allows roughly 300 attempts.
    while (t.elapsed() < timeoutMs) {
        // A jackd that died ends the wait at once instead of after the full timeout.
        if (m_process.state() != QProcess::Running) {
            m_why = QStringLiteral("jackd exited: %1").arg(QString::fromLocal8Bit(m_process.readAll()));
            return false;
        }
        jack_status_t status;
        // JackNoStartServer keeps the probe from launching a server of its own, and JackServerName
        // aims it at this server only.
        jack_client_t *probe = jack_client_open("ktorv-ready", jack_options_t(JackNoStartServer | JackServerName),
                                                &status, server.constData());
        if (probe) {
            jack_client_close(probe);
            return true;
        }
        QThread::msleep(50);
    }
    m_why = QStringLiteral("jackd did not accept clients within %1 ms: %2")
                .arg(timeoutMs)
                .arg(QString::fromLocal8Bit(m_process.readAll()));
    // A jackd that is running but never accepted a client is stopped rather than left behind.
    stop();
    return false;
}

void JackServer::stop()
{
    // Makes stop() a no-op after a failed start or an earlier stop, so the destructor can always
    // call it.
    if (m_process.state() == QProcess::NotRunning)
        return;
    if (qEnvironmentVariableIsSet("KTORV_JACK_LOG"))
        qInfo().noquote() << "jackd said:" << QString::fromLocal8Bit(m_process.readAll());
    m_process.terminate(); // SIGTERM to our own jackd only
    // SIGTERM gets up to 5 s; only after that is the process killed, with another wait of up to 5
    // s.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
