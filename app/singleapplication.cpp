/*
 * Looks for an earlier copy at start: if a local server of the fixed name answers, it sends its
 * last argument there and marks itself as running. Otherwise it becomes that server and keeps the
 * text each later start sends.
 */
#include "app/singleapplication.h"

#include <QAbstractSocket>
#include <QDebug>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTextStream>

namespace {
const char *const kServerName = "localserver";
}

SingleApplication::SingleApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QLatin1String(kServerName));
    const QString serverName = applicationName();

    QLocalSocket socket;
    socket.connectToServer(serverName, QIODevice::ReadWrite);
    if (socket.waitForConnected(500)) {
        const QStringList args = arguments();
        QTextStream stream(&socket);
        stream << (args.size() > 1 ? args.last() : QString());
        stream.flush();
        qDebug() << "Connected server,program will quit";
        socket.waitForBytesWritten(30000);
        m_isRunning = true;
        return;
    }

    qDebug() << "Can't connect to server,build a server";
    m_localServer = new QLocalServer(this);
    connect(m_localServer, &QLocalServer::newConnection, this, &SingleApplication::newLocalConnection);
    if (!m_localServer->listen(serverName)) {
        // When the name is taken but no server answered, it is removed once and listened on again.
        if (m_localServer->serverError() == QAbstractSocket::AddressInUseError) {
            QLocalServer::removeServer(serverName);
            m_localServer->listen(serverName);
        }
    }
}

void SingleApplication::newLocalConnection()
{
    QLocalSocket *socket = m_localServer->nextPendingConnection();
    if (!socket)
        return;
    // Waits up to a second for the sender's text; the socket is deleted right after reading.
    socket->waitForReadyRead(1000);
    QTextStream stream(socket);
    m_lastValue = stream.readAll();
    qDebug() << "The value is: " << m_lastValue;
    delete socket;
}
