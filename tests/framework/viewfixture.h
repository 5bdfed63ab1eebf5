#pragma once
// An editor window on a simulated device, with every question, alert, message
// box and file dialog answered by the test and recorded.

#include "core/cusbconnect.h"
#include "core/deviceinfo.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
#include "core/midiservice.h"
#include "core/progressnotify.h"
#include "support/simdevice.h"
#include "support/virtualmidiservice.h"
#include "views/common/window/baseproductview.h"
#include "views/common/window/showprogressdialog.h"
#include "views/common/window/toast.h"
#include "views/common/window/uiseams.h"

#include <QEvent>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The base with a counted refresh.
class TestView : public BaseProductView
{
public:
    using BaseProductView::BaseProductView;
    void PresetChange() override { ++presetChanges; }
    int presetChanges = 0;
};

// Records the progress events that reach the overlay.
class ProgressSpy : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const int t = event->type();
        if (t >= PROGRESS_WRITE && t <= PROGRESS_RECOVER)
            events.append({t, static_cast<ProgressNotify *>(event)->m_value});
        return false;
    }
    QList<int> values(int type) const
    {
        QList<int> out;
        for (const auto &e : events)
            if (e.first == type)
                out.append(e.second);
        return out;
    }
    QList<QPair<int, int>> events;
};

struct AlertRecord
{
    int kind;
    QString text;
    QString title;
    bool overlayShown; // the progress overlay covered the window when the alert came
    QString overlayCaption;
};

class ViewFixture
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
    {
        setMidiService(&midi);
        dev = std::make_unique<SimDevice>(midi, QStringLiteral("DE300_55"));
        link = std::make_unique<CUSBConnect>();
        opened = link->open(dev->portPair(), true);
        dev->clearLog();

        KLEM::setConfigFilePath(dir.filePath(QStringLiteral("AppConfig.ini")));
        UiSeams::setSelectHook([this](const QString &text, const QString &title) {
            questions.append(text);
            questionTitles.append(title);
            return answer;
        });
        UiSeams::setAlertHook([this](AlertType kind, const QString &text, const QString &title) {
            const bool shown = view && view->m_progress->isVisible();
            alerts.append({kind, text, title, shown, view ? view->m_progress->caption() : QString()});
        });
        KLEM::setMessageBoxHook([this](const QString &text, const QString &) { messageBoxes.append(text); });
        UiSeams::setOpenFileHook([this](const QString &caption, const QString &folder, const QString &filter) {
            dialogs.append({caption, folder, filter});
            return openPath;
        });
        UiSeams::setSaveFileHook([this](const QString &caption, const QString &folder, const QString &filter) {
            dialogs.append({caption, folder, filter});
            return savePath;
        });

        view = std::make_unique<TestView>(link.get(), info);
        view->resize(800, 600);
        view->show();
        view->m_progress->installEventFilter(&progress);
    }

    ~ViewFixture()
    {
        view.reset();
        UiSeams::clearHooks();
        KLEM::setMessageBoxHook(nullptr);
        KLEM::setConfigFilePath(QString());
        link.reset();
        dev.reset();
        setMidiService(nullptr);
    }

    QString toastText() const { return view->m_toast->text(); }
    // 1 green, 2 red, 0 neutral, -1 none shown yet.
    int toastKind() const { return toastKindOf(view->m_toast); }
    static int toastKindOf(const Toast *toast)
    {
        const QString sheet = toast->styleSheet();
        if (sheet.contains(QLatin1String("10,160,10")))
            return 1;
        if (sheet.contains(QLatin1String("160,10,10")))
            return 2;
        if (sheet.contains(QLatin1String("10,10,10")))
            return 0;
        return -1;
    }
    QStringList alertTexts() const
    {
        QStringList out;
        for (const auto &a : alerts)
            out.append(a.text);
        return out;
    }

    struct DialogCall
    {
        QString caption;
        QString folder;
        QString filter;
    };

    VirtualMidiService midi;
    std::unique_ptr<SimDevice> dev;
    std::unique_ptr<CUSBConnect> link;
    bool opened = false;
    QTemporaryDir dir;
    std::unique_ptr<TestView> view;
    ProgressSpy progress;

    bool answer = true;
    QString openPath;
    QString savePath;
    QStringList questions;
    QStringList questionTitles;
    QList<AlertRecord> alerts;
    QStringList messageBoxes;
    QList<DialogCall> dialogs;
};
