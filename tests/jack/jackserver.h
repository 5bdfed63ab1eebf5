#pragma once
// A private JACK server with the dummy driver for one test program: started
// under a unique server name, stopped by its own process id.

#include <QProcess>
#include <QString>

class JackServer
{
public:
    JackServer();
    ~JackServer();
    // Starts jackd and waits until a client can connect. False (with why())
    // when jackd is missing or does not come up.
    bool start(int timeoutMs = 15000);
    void stop();
    QString name() const { return m_name; }
    QString why() const { return m_why; }

private:
    QProcess m_process;
    QString m_name;
    QString m_why;
};
