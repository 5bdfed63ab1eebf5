#pragma once
// A knob-panel window (family 0 or 1) on its simulated device, with every
// question, message box, colour chooser and file dialog answered by the test.

#include "core/cusbconnect.h"
#include "core/devicecatalog.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
#include "core/midiservice.h"
#include "support/simdevice.h"
#include "support/simfamilies.h"
#include "support/simpanel_knobpanel.h"
#include "support/virtualmidiservice.h"
#include "views/common/controls/baseknob.h"
#include "views/common/controls/switchbutton.h"
#include "views/common/window/alerts.h"
#include "views/common/window/toast.h"
#include "views/common/window/uiseams.h"
#include "views/compact/vornb.h"
#include "views/compact/zo10.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace KnobPanelTest {

constexpr quint32 kEdit = 0x10000000;
constexpr quint32 kStatus = 0x20000000;
constexpr quint32 kLoopback = 0xD0000000;
constexpr quint32 kSelect = 0xE0000000;

inline QString identityFor(int family, int firmware)
{
    return QStringLiteral("%1_%2").arg(family == 0 ? QStringLiteral("VORN-G") : QStringLiteral("VORN-B")).arg(firmware);
}

// One QTest row per family.
inline void addFamilyRows()
{
    QTest::addColumn<int>("family");
    QTest::newRow("ZO10") << 0;
    QTest::newRow("VornB") << 1;
}

inline QByteArray recordAddressText(int n)
{
    return QByteArray::number(2 + 21 * n, 16).toUpper();
}

} // namespace KnobPanelTest

class KnobPanelFixture
{
public:
    // prepare runs on the device before the window opens.
    explicit KnobPanelFixture(int family, int firmware = 43, const std::function<void(SimDevice &)> &prepare = {})
    {
        setMidiService(&midi);
        const QString identity = KnobPanelTest::identityFor(family, firmware);
        dev = std::make_unique<SimDevice>(midi, identity, SimFamilies::forFamily(family));
        if (prepare)
            prepare(*dev);
        link = std::make_unique<CUSBConnect>();
        opened = link->open(dev->portPair(), true);
        dev->clearLog();

        KLEM::setConfigFilePath(dir.filePath(QStringLiteral("AppConfig.ini")));
        UiSeams::setSelectHook([this](const QString &text, const QString &) {
            questions.append(text);
            return answer;
        });
        UiSeams::setAlertHook([this](AlertType, const QString &text, const QString &) { alerts.append(text); });
        KLEM::setMessageBoxHook([this](const QString &text, const QString &) { messageBoxes.append(text); });
        UiSeams::setOpenFileHook([this](const QString &, const QString &, const QString &filter) {
            filters.append(filter);
            return openPath;
        });
        UiSeams::setSaveFileHook([this](const QString &, const QString &, const QString &filter) {
            filters.append(filter);
            return savePath;
        });

        DeviceInfo info = KLEM::deviceCatalogRow(KLEM::CompDeviceName(identity.section(QLatin1Char('_'), 0, 0)));
        info.version = firmware;
        if (family == 0)
            view = std::make_unique<ZO10>(link.get(), info);
        else
            view = std::make_unique<VornB>(link.get(), info);
        view->show();
    }

    ~KnobPanelFixture()
    {
        view.reset();
        KLEM::setColorDialogHook(nullptr);
        UiSeams::clearHooks();
        KLEM::setMessageBoxHook(nullptr);
        KLEM::setConfigFilePath(QString());
        link.reset();
        dev.reset();
        setMidiService(nullptr);
    }

    template<class T>
    T *find(const QString &name) const
    {
        return view->findChild<T *>(name);
    }
    BaseKnob *knob(const QString &name) const { return find<BaseKnob>(name); }
    QString toastText() const { return view->m_toast->text(); }

    // Waits out the 100 ms after a refresh in which edits are not sent.
    bool waitSendEnabled() const
    {
        return QTest::qWaitFor([this] { return view->m_sendEnable; }, 5000);
    }
    // Waits until the poll has read the status n more times.
    bool waitPolls(int n) const
    {
        const int before = statusReads();
        return QTest::qWaitFor([&] { return statusReads() >= before + n; }, 5000);
    }
    int statusReads() const
    {
        int count = 0;
        for (const SimRequest &r : dev->reads(4))
            count += r.address == KnobPanelTest::kStatus;
        return count;
    }
    QList<SimRequest> readsAt(quint32 address) const
    {
        QList<SimRequest> out;
        for (const SimRequest &r : dev->reads(4))
            if (r.address == address)
                out.append(r);
        return out;
    }
    // A file of the given bytes in the test's folder.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }

    VirtualMidiService midi;
    std::unique_ptr<SimDevice> dev;
    std::unique_ptr<CUSBConnect> link;
    bool opened = false;
    QTemporaryDir dir;
    std::unique_ptr<KnobPanelView> view;

    bool answer = false;
    QString openPath;
    QString savePath;
    QStringList questions;
    QStringList alerts;
    QStringList messageBoxes;
    QStringList filters;
};
