#pragma once
// Shared set-up of the panel tests: a simulated device on the virtual MIDI
// service, an open link, a host window, the user-data folders in a temporary
// directory, and hooks that answer every box and record what was shown.

#include "core/cusbconnect.h"
#include "core/globpath.h"
#include "core/klemutils.h"
#include "core/midiservice.h"
#include "library/flieselectlist.h"
#include "support/messageboxrecorder.h"
#include "support/simdevice.h"
#include "support/virtualmidiservice.h"
#include "views/common/window/uiseams.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <memory>

// One device write as the program meant it: consecutive blocks joined.
struct WireWrite
{
    int space = 0;
    quint32 address = 0;
    QByteArray data;
    bool operator==(const WireWrite &o) const { return space == o.space && address == o.address && data == o.data; }
};

inline QList<WireWrite> joinedWrites(const SimDevice &dev)
{
    QList<WireWrite> out;
    for (const SimRequest &r : dev.writes()) {
        if (!out.isEmpty() && out.last().space == r.space
            && quint64(out.last().address) + quint64(out.last().data.size()) == r.address) {
            out.last().data += r.data;
            continue;
        }
        out.append(WireWrite{r.space, r.address, r.data});
    }
    return out;
}

inline QString describe(const QList<WireWrite> &ops)
{
    QStringList s;
    for (const WireWrite &w : ops)
        s << QStringLiteral("%1:%2 len %3").arg(w.space).arg(w.address, 8, 16, QLatin1Char('0')).arg(w.data.size());
    return s.join(QStringLiteral(", "));
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Auditions a file while the user types into the panel's search box as the
// upload pumps events. True when the typing happened during the audition.
template <class Panel>
bool auditionWhileSearching(Panel *panel, const QString &path)
{
    bool typed = false;
    QObject scope; // a timer that has not fired by the return must not fire later
    QTimer::singleShot(0, &scope, [&] {
        panel->fileList()->searchEdit()->setText(QStringLiteral("a"));
        typed = true;
    });
    panel->auditionFile(true, path);
    return typed;
}

struct PanelFixture
{
    VirtualMidiService midi;
    std::unique_ptr<SimDevice> dev;
    std::unique_ptr<CUSBConnect> link;
    std::unique_ptr<MessageBoxRecorder> boxes;
    QTemporaryDir dir;
    std::unique_ptr<QWidget> window;
    QStringList alerts;   // "kind|title|text"
    QStringList questions;

    bool setUp()
    {
        setMidiService(&midi);
        dev.reset(new SimDevice(midi, QStringLiteral("DE300_55")));
        link.reset(new CUSBConnect);
        if (!link->open(dev->portPair()))
            return false;
        dev->clearLog();
        boxes.reset(new MessageBoxRecorder);
        GLOB_PATH::setFromAppDir(dir.path());
        QDir(dir.path() + QStringLiteral("/userData")).removeRecursively();   // every test starts empty
        KLEM::setConfigFilePath(dir.path() + QStringLiteral("/AppConfig.ini"));
        // One fixture serves every test and data row.
        alerts.clear();
        questions.clear();
        UiSeams::setAlertHook([this](AlertType kind, const QString &text, const QString &title) {
            alerts << QStringLiteral("%1|%2|%3").arg(int(kind)).arg(title, text);
        });
        UiSeams::setSelectHook([this](const QString &text, const QString &) {
            questions << text;
            return true;
        });
        window.reset(new QWidget);
        window->resize(1000, 800);
        window->show();
        return true;
    }

    void tearDown()
    {
        window.reset();
        UiSeams::clearHooks();
        KLEM::setConfigFilePath(QString());
        boxes.reset();
        if (link)
            link->close();
        link.reset();
        dev.reset();
        setMidiService(nullptr);
    }
};

// Rows of a panel's "Open local file" bound: a file of exactly the bound, and
// one a byte over it.
inline void addLocalFileBoundRows(qint64 bound)
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("added");
    QTest::newRow("at the bound") << bound << true;
    QTest::newRow("a byte over") << bound + 1 << false;
}

// Picks a file of size bytes (sparse, zeros) through the panel's "Open local
// file": one within the bound is copied whole and listed; a larger one is
// refused with tooLarge, nothing of it copied. Nothing reaches the device.
template <class Panel>
void checkLocalFileBound(PanelFixture &fx, Panel *panel, const QString &name, const QString &tooLarge)
{
    QFETCH(qint64, size);
    QFETCH(bool, added);
    const QString outside = fx.dir.filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(outside));
    const QString src = outside + QLatin1Char('/') + name;
    QFile file(src);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.resize(size));
    file.close();
    UiSeams::setOpenFilesHook([src](const QString &, const QString &, const QString &) { return QStringList{src}; });
    panel->fileList()->openLocalButton()->click();
    QFile::remove(src);

    const QFileInfo copy(panel->fileList()->folder() + QLatin1Char('/') + name);
    QCOMPARE(copy.exists(), added);
    if (added)
        QCOMPARE(copy.size(), size);
    QCOMPARE(panel->fileList()->fileNames(), added ? QStringList{name} : QStringList());
    QCOMPARE(fx.boxes->texts(), added ? QStringList() : QStringList{tooLarge});
    QVERIFY(fx.dev->writes().isEmpty());
}

