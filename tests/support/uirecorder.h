#pragma once
// Stands in for the person at the screen: answers every question, alert,
// message box and file dialog a window raises, at once, and records what was
// asked. The hooks are global, so one recorder at a time; it installs them on
// construction and removes them on destruction. Header only: the tests that
// use it link the window libraries, the simulator library does not.

#include "core/klemwait.h"
#include "views/common/window/alerts.h"
#include "views/common/window/toast.h"
#include "views/common/window/uiseams.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <functional>

struct UiAlert
{
    int kind = 0;
    QString text;
    QString title;
    // Left for UiRecorder::onAlert to fill: the progress overlay covered the
    // window when the alert came, and its caption then.
    bool overlayShown = false;
    QString overlayCaption;
};

struct UiDialogCall
{
    QString caption;
    QString folder;
    QString filter;

    bool operator==(const UiDialogCall &o) const
    {
        return caption == o.caption && folder == o.folder && filter == o.filter;
    }
};

// Lets QCOMPARE print a call that differs.
inline char *toString(const UiDialogCall &call)
{
    return QTest::toString(QStringList{call.caption, call.folder, call.filter}.join(QLatin1String(" | ")));
}

class UiRecorder
{
public:
    explicit UiRecorder(bool answerQuestions = true)
        : answer(answerQuestions)
    {
        UiSeams::setSelectHook([this](const QString &text, const QString &title) {
            questions.append(text);
            questionTitles.append(title);
            return answer;
        });
        UiSeams::setAlertHook([this](AlertType kind, const QString &text, const QString &title) {
            UiAlert alert;
            alert.kind = kind;
            alert.text = text;
            alert.title = title;
            if (onAlert)
                onAlert(alert);
            alerts.append(alert);
        });
        KLEM::setMessageBoxHook([this](const QString &text, const QString &) { messageBoxes.append(text); });
        UiSeams::setOpenFileHook([this](const QString &caption, const QString &folder, const QString &filter) {
            record(caption, folder, filter);
            return openPath;
        });
        UiSeams::setSaveFileHook([this](const QString &caption, const QString &folder, const QString &filter) {
            record(caption, folder, filter);
            if (onSaveDialog)
                onSaveDialog();
            return savePath;
        });
    }

    // Removes every hook, the colour chooser's a test may have set included.
    // A window fixture lists its SimSession base first, so this runs after
    // the window is gone and before the link closes.
    ~UiRecorder()
    {
        UiSeams::clearHooks();
        KLEM::setMessageBoxHook(nullptr);
        KLEM::setColorDialogHook(nullptr);
    }

    UiRecorder(const UiRecorder &) = delete;
    UiRecorder &operator=(const UiRecorder &) = delete;

    QStringList alertTexts() const
    {
        QStringList out;
        for (const UiAlert &a : alerts)
            out.append(a.text);
        return out;
    }

    bool answer;      // to every question: true for "OK"
    QString openPath; // from every open dialog; empty for Cancel
    QString savePath; // read after onSaveDialog has run
    std::function<void()> onSaveDialog;     // runs while the save dialog is up
    std::function<void(UiAlert &)> onAlert; // adds the window's state to an alert

    QStringList questions;
    QStringList questionTitles;
    QList<UiAlert> alerts;
    QStringList messageBoxes;
    QList<UiDialogCall> dialogs; // open and save dialogs, in order
    QStringList filters;         // the filter of each of them

private:
    void record(const QString &caption, const QString &folder, const QString &filter)
    {
        dialogs.append({caption, folder, filter});
        filters.append(filter);
    }
};

// A toast's colour, from its style sheet: 1 green, 2 red, 0 neutral, -1 none
// shown yet.
inline int toastKindOf(const Toast *toast)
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
