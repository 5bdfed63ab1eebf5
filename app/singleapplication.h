#pragma once
// An application object with a local-socket single-instance scheme: a second
// instance hands its last command-line argument to the first and reports that
// it is running. The start-up uses the shared-memory guard instead.

#include <QApplication>

class QLocalServer;

class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    SingleApplication(int &argc, char **argv);

    bool isRunning() const { return m_isRunning; }
    // The last value a second instance sent (for whoever wants to look).
    QString lastValue() const { return m_lastValue; }

private slots:
    void newLocalConnection();

private:
    bool m_isRunning = false;
    QLocalServer *m_localServer = nullptr;
    QString m_lastValue;
};
