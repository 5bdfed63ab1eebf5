#pragma once
// Plugs and unplugs the demo's simulated devices while the program runs:
// commands on standard input ("list", "unplug N", "plug N", "toggle N",
// "shot FILE", "drum N", "quit") and the keys F9 to F12 (toggle device 1 to
// 4), which work in every window, the modal editor window included. "drum N"
// opens the drum pattern editor on device N over a link of its own, since
// nothing in the program opens it.

#include <QObject>
#include <map>
#include <memory>
#include <vector>

class CUSBConnect;
class SimDevice;
class QSocketNotifier;

class SimControl : public QObject
{
    Q_OBJECT
public:
    SimControl(std::vector<std::unique_ptr<SimDevice>> &devices, QObject *parent);
    ~SimControl() override;

    // Runs one command line; the reply for the terminal.
    QString command(const QString &line);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readStdin();
    QString toggle(int number, int wanted); // wanted: 0 unplug, 1 plug, -1 toggle
    QString list() const;
    QString openDrum(int number);

    std::vector<std::unique_ptr<SimDevice>> &m_devices;
    QSocketNotifier *m_stdin = nullptr;
    int m_replugs = 0;
    std::map<int, std::unique_ptr<CUSBConnect>> m_drumLinks; // by device number, while its editor is open
};
