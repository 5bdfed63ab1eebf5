/*
 * Builds a shown editor window over a simulated session whose link answers as "DE300_55", together
 * with a spy on the window's progress overlay. The constructor sets the alert hook first, then
 * creates and shows the view on the session's link, and only then installs the spy, so progress
 * events sent before that point are not recorded. The destructor drops the view before the spy,
 * which as a later-declared member would otherwise be destroyed first, and before the base classes
 * that own the link the view was given.
 */
#pragma once
// An editor window on a simulated device, with every question, alert, message
// box and file dialog answered by the test and recorded.

#include "core/deviceinfo.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
#include "core/progressnotify.h"
#include "support/simdevice.h"
#include "support/simsession.h"
#include "support/uirecorder.h"
#include "support/windowtoasts.h"
#include "views/common/window/baseproductview.h"
#include "views/common/window/showprogressdialog.h"
#include "views/common/window/toast.h"

#include <QEvent>
#include <QList>
#include <QObject>

#include <memory>

// The base with a counted refresh.
class TestView : public BaseProductView
{
public:
    using BaseProductView::BaseProductView;
    // Replaces the base refresh entirely with a count, so a test can see how often a refresh was
    // triggered without any device traffic from it.
    void PresetChange() override { ++presetChanges; }
    int presetChanges = 0;
};

// Records the progress events that reach the overlay.
class ProgressSpy : public QObject
{
public:
    // Keeps every event whose type lies in the inclusive range PROGRESS_WRITE to PROGRESS_RECOVER
    // as a (type, value) pair, reading the value through a cast to ProgressNotify. Returning false
    // lets the overlay still handle each event.
    bool eventFilter(QObject *, QEvent *event) override
    {
        const int t = event->type();
        if (t >= PROGRESS_WRITE && t <= PROGRESS_RECOVER)
            events.append({t, static_cast<ProgressNotify *>(event)->m_value});
        return false;
    }
    // Filters the recorded pairs to the values of one event type, in arrival order.
    QList<int> values(int type) const
    {
        QList<int> out;
        for (const auto &e : events)
            if (e.first == type)
                out.append(e.second);
        return out;
    }
    // Every recorded progress event as (event type, carried value), oldest first.
    QList<QPair<int, int>> events;
};

class ViewFixture : public SimSession, public UiRecorder, public WindowToasts<ViewFixture>
{
public:
    // A device record naming the test images of testbins.qrc.
    static DeviceInfo testDevice()
    {
        DeviceInfo info;
        info.type = 7;
        info.displayName = QStringLiteral("Test Device");
        info.deviceName = QStringLiteral("DE300");
        info.presetBin = QStringLiteral("tst_presets");
        info.ampIrBin = QStringLiteral("tst_ampir");
        info.drumBin = QStringLiteral("tst_drum");
        info.midiDrumBin = QStringLiteral("tst_mididrum");
        info.version = 55;
        return info;
    }

    explicit ViewFixture(const DeviceInfo &info = testDevice())
        : SimSession(QStringLiteral("DE300_55"))
    {
        // The hook can run before the view exists, so both fields fall back to "not shown" and an
        // empty caption while view is null.
        onAlert = [this](UiAlert &alert) {
            alert.overlayShown = view && view->m_progress->isVisible();
            alert.overlayCaption = view ? view->m_progress->caption() : QString();
        };

        view = std::make_unique<TestView>(link.get(), info);
        view->resize(800, 600);
        view->show();
        view->m_progress->installEventFilter(&progress);
    }

    ~ViewFixture()
    {
        view.reset();
    }

    std::unique_ptr<TestView> view;
    ProgressSpy progress;
};
