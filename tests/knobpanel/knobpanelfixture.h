#pragma once
// A knob-panel window (family 0 or 1) on its simulated device, with every
// question, message box, colour chooser and file dialog answered by the test.

#include "core/devicecatalog.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
#include "support/simdevice.h"
#include "support/simsession.h"
#include "support/simfamilies.h"
#include "support/simpanel_knobpanel.h"
#include "support/uirecorder.h"
#include "support/windowtoasts.h"
#include "views/common/controls/baseknob.h"
#include "views/common/controls/switchbutton.h"
#include "views/common/window/alerts.h"
#include "views/common/window/toast.h"
#include "views/compact/vornb.h"
#include "views/compact/zo10.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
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

class KnobPanelFixture : public SimSession, public UiRecorder, public WindowToasts<KnobPanelFixture>
{
public:
    // prepare runs on the device before the window opens.
    explicit KnobPanelFixture(int family, int firmware = 43, const std::function<void(SimDevice &)> &prepare = {})
        : SimSession(KnobPanelTest::identityFor(family, firmware), SimFamilies::forFamily(family), prepare)
        , UiRecorder(false)
    {
        const QString identity = KnobPanelTest::identityFor(family, firmware);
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
    }

    template<class T>
    T *find(const QString &name) const
    {
        return view->findChild<T *>(name);
    }
    BaseKnob *knob(const QString &name) const { return find<BaseKnob>(name); }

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

    std::unique_ptr<KnobPanelView> view;
};
