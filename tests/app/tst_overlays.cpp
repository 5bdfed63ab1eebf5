// Alert boxes, their KLEM wrappers and hooks, the toast, the mask and the
// progress overlay.

#include "core/progressnotify.h"
#include "views/common/window/alerts.h"
#include "views/common/window/fittextlabel.h"
#include "views/common/window/maskwidget.h"
#include "views/common/window/showprogressdialog.h"
#include "views/common/window/toast.h"
#include "views/common/window/uiseams.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Records one call the alert hook receives, so a test can check the kind, text and title that
// reached it.
struct AlertCall
{
    AlertType kind;
    QString text;
    QString title;
};

// Collects every QPushButton below the widget at any depth; the tests then read index 0 as the OK
// button and index 1 as Cancel.
QList<QPushButton *> buttonsOf(QWidget *w)
{
    return w->findChildren<QPushButton *>();
}

// Runs act on the next modal box once it shows.
void onNextModal(std::function<void(QWidget *)> act)
{
    // The KLEM calls in these tests return only after their box is dealt with, so the action has
    // to run from a timer that fires inside the box's own event loop, polling every 10 ms.
    auto *poll = new QTimer;
    poll->setInterval(10);
    // The timer is its own context object, so the connection goes away with it. Stop and
    // deleteLater come before act, so a slow action cannot fire the poll a second time. The poll
    // stays valid while act runs.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            // Acting only once the box is visible means clicks and close() reach a window that is
            // actually shown.
            if (box->isVisible()) {
                poll->stop();
                poll->deleteLater();
                act(box);
            }
        }
    });
    poll->start();
}
} // namespace

class TstOverlays : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test function. Hooks set by one test (alert, select, colour dialog) cannot
    // leak into the next and turn a real box into a hooked call, or the other way round.
    void cleanup() { UiSeams::clearHooks(); KLEM::setColorDialogHook(nullptr); }

    void alertMsgGoesThroughHook_data();
    void alertMsgGoesThroughHook();
    void alertBoxesHaveTheirLook_data();
    void alertBoxesHaveTheirLook();
    void longTextGrowsTheBox_data();
    void longTextGrowsTheBox();
    void returnPressesTheConfirmingButton_data();
    void returnPressesTheConfirmingButton();
    void overlayTextFitsTheWindow_data();
    void overlayTextFitsTheWindow();
    void realAlertClosesOnOk();
    void selectRunsActionAfterBoxIsGone();
    void selectCancelAndCloseRunNothing_data();
    void selectCancelAndCloseRunNothing();
    void selectWithEmptyActionOnlyCloses();
    void selectHookDecides();
    void colorSelectFollowsLive();

    void toastTextsAndColours();
    void toastSlidesInStaysAndSlidesOut();
    void toastSecondMessageGetsFullTime();
    void toastTakesParentWidthEachTime();

    void maskCoversParentAndSwapsContent();
    void maskShowsEmptyCover();
    void maskSurvivesDeletedContent();

    void progressCaptions_data();
    void progressCaptions();
    void progressHidesAtHundredAndIgnoresOthers();
    void progressHundredHides();
    void progressLooksTheSameOverDisabledWindow();
};

// Kinds 0..2 are the three alert kinds. Kinds 5 and -1 fall outside them and must reach neither
// the hook nor a box.
void TstOverlays::alertMsgGoesThroughHook_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("shown");
    QTest::newRow("info") << 0 << true;
    QTest::newRow("correct") << 1 << true;
    QTest::newRow("error") << 2 << true;
    QTest::newRow("other kind") << 5 << false;
    QTest::newRow("negative kind") << -1 << false;
}

void TstOverlays::alertMsgGoesThroughHook()
{
    QFETCH(int, kind);
    QFETCH(bool, shown);
    QList<AlertCall> calls;
    // The hook captures calls by reference and stays set only until the clearHooks below, or
    // cleanup.
    UiSeams::setAlertHook([&](AlertType k, const QString &text, const QString &title) {
        calls.append({k, text, title});
    });
    KLEM::AlertMsg(static_cast<AlertType>(kind), QStringLiteral("Some text"), QStringLiteral("Hint"));
    QCOMPARE(calls.size(), shown ? 1 : 0);
    if (shown) {
        QCOMPARE(int(calls[0].kind), kind);
        QCOMPARE(calls[0].text, QStringLiteral("Some text"));
        QCOMPARE(calls[0].title, QStringLiteral("Hint"));
    }
    // A kind outside 0..2 never builds a box either.
    UiSeams::clearHooks();
    // With the hooks cleared, a valid kind would open a real modal box and block. The real path is
    // therefore run only for kinds that must show nothing.
    if (!shown) {
        KLEM::AlertMsg(static_cast<AlertType>(kind), QStringLiteral("x"), QStringLiteral("y"));
        QVERIFY(!QApplication::activeModalWidget());
    }
}

// Each alert kind pairs a button colour with a hover colour, and its style sheet must contain
// both.
void TstOverlays::alertBoxesHaveTheirLook_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("hover");
    QTest::newRow("info") << 0 << "#126498" << "#1296db";
    QTest::newRow("correct") << 1 << "#19e927" << "#1afa29";
    QTest::newRow("error") << 2 << "#ff3333" << "#ff0000";
}

void TstOverlays::alertBoxesHaveTheirLook()
{
    QFETCH(int, kind);
    QFETCH(QString, button);
    QFETCH(QString, hover);
    // The box is never shown here; its size, button and style are checked right after
    // construction.
    std::unique_ptr<AlertBase> box;
    if (kind == 0)
        box.reset(new AlertInfo(QStringLiteral("Done"), QStringLiteral("Hint")));
    else if (kind == 1)
        box.reset(new AlertCorrect(QStringLiteral("Done"), QStringLiteral("Hint")));
    else
        box.reset(new AlertErr(QStringLiteral("Done"), QStringLiteral("Hint")));
    QCOMPARE(box->windowTitle(), QStringLiteral("Hint"));
    // 240 by 140 as both minimum and maximum fixes the size of a box that is not shown.
    QCOMPARE(box->size(), QSize(240, 140));
    QCOMPARE(box->minimumSize(), QSize(240, 140));
    QCOMPARE(box->maximumSize(), QSize(240, 140));
    const auto buttons = buttonsOf(box.get());
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons[0]->text(), QStringLiteral("OK"));
    QCOMPARE(buttons[0]->width(), 100);
    QCOMPARE(buttons[0]->cursor().shape(), Qt::PointingHandCursor);
    const QString sheet = box->styleSheet();
    // The whole sheet is printed on failure, so a colour mismatch shows what the sheet held.
    QVERIFY2(sheet.contains(QStringLiteral("background-color:%1").arg(button)), qPrintable(sheet));
    QVERIFY2(sheet.contains(QStringLiteral(":hover{background-color:%1").arg(hover)), qPrintable(sheet));
    QVERIFY(sheet.contains(QStringLiteral("#f5f5f5")));
    QVERIFY(sheet.contains(QStringLiteral("2px solid #dcdcdc")));
    QVERIFY(!box->windowIcon().isNull());
}

// "short" fits the 240x140 box. The long note needs more wrapped lines than fit, so the box must
// grow, in height only.
void TstOverlays::longTextGrowsTheBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("grows");
    QTest::newRow("short") << "Done" << false;
    QTest::newRow("firmware note") << QStringLiteral(
        "Note: Please ensure that your machine belongs to version 55 or 55+ firmware in order to use the software "
        "normally. You can click the [GLOB] button on the machine and then click [About] to see.") << true;
}

void TstOverlays::longTextGrowsTheBox()
{
    QFETCH(QString, text);
    QFETCH(bool, grows);
    AlertErr box(text, QStringLiteral("Hint"));
    // Sizes are checked only after the window is exposed, once the word-wrapped label has been
    // laid out.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QLabel *label = box.findChild<QLabel *>();
    QVERIFY(label);
    QVERIFY(label->wordWrap());
    QCOMPARE(label->text(), text);
    QCOMPARE(box.width(), 240);
    // Width stays 240 in both rows, and only height may pass 140. The long row must end taller
    // than 140, while "short" stays exactly 240x140.
    QCOMPARE(box.height() > 140, grows);
    if (!grows)
        QCOMPARE(box.size(), QSize(240, 140));
    // Every line of the text has room, and the button stays below it.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    QPushButton *ok = buttonsOf(&box).value(0);
    QVERIFY(ok);
    // The button's top is at or below the label's bottom, and its bottom is inside the box, so the
    // grown box still shows the OK button.
    QVERIFY(ok->geometry().top() >= label->geometry().bottom());
    QVERIFY(ok->geometry().bottom() < box.height());
}

void TstOverlays::returnPressesTheConfirmingButton_data()
{
    QTest::addColumn<int>("kind"); // 0..2 the alerts, 3 the question
    QTest::newRow("info") << 0;
    QTest::newRow("correct") << 1;
    QTest::newRow("error") << 2;
    QTest::newRow("question") << 3;
}

void TstOverlays::returnPressesTheConfirmingButton()
{
    QFETCH(int, kind);
    int runs = 0;
    std::unique_ptr<AlertBase> box;
    if (kind == 0)
        box.reset(new AlertInfo(QStringLiteral("Done"), QStringLiteral("Hint")));
    else if (kind == 1)
        box.reset(new AlertCorrect(QStringLiteral("Done"), QStringLiteral("Hint")));
    else if (kind == 2)
        box.reset(new AlertErr(QStringLiteral("Done"), QStringLiteral("Hint")));
    else
        box.reset(new AlertSelect(QStringLiteral("Sure?"), [&] { ++runs; }, QString()));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    const auto buttons = buttonsOf(box.get());
    // buttons[0] must be the default, so that Return triggers it. For the question, Cancel at
    // index 1 must not also be default.
    QVERIFY(buttons[0]->isDefault());
    if (kind == 3)
        QVERIFY(!buttons[1]->isDefault());
    // Return on the box activates the default button. Every kind must close Accepted, and only the
    // question's action runs, once.
    QTest::keyClick(box.get(), Qt::Key_Return);
    QVERIFY(!box->isVisible());
    QCOMPARE(box->result(), int(QDialog::Accepted));
    QCOMPARE(runs, kind == 3 ? 1 : 0);
}

void TstOverlays::overlayTextFitsTheWindow_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<bool>("shrinks");
    // 2000 px leaves the 44 px text room. In 320 px, less the side margins, it does not fit, so
    // the label must lower its pixel size.
    QTest::newRow("wide window") << 2000 << false;
    QTest::newRow("narrow window") << 320 << true;
}

void TstOverlays::overlayTextFitsTheWindow()
{
    QFETCH(int, windowWidth);
    QFETCH(bool, shrinks);
    QWidget window;
    window.resize(windowWidth, 300);
    MaskWidget mask(&window);
    const QString style = QStringLiteral("color: white; font-size: 44px; font-weight: bold;");
    // Created without a parent; showWidget reparents it to the mask, which is destroyed with the
    // test's stack objects.
    auto *label = new FitTextLabel(QStringLiteral("Wait for the device to reconnect!"), style, 44);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    mask.showWidget(label);
    // processEvents lets the label react to its new size before the text is measured.
    QCoreApplication::processEvents();
    const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
    // The text must fit the window less kSideMargin on each side. With margin m at 320 px, the
    // text may be at most 320 - 2m wide.
    QVERIFY2(textWidth <= windowWidth - 2 * FitTextLabel::kSideMargin, qPrintable(QString::number(textWidth)));
    QVERIFY(label->geometry().left() >= 0 && label->geometry().right() < windowWidth);
    QCOMPARE(label->font().pixelSize() < 44, shrinks);
    // Only when no shrinking is needed must the style string come back unchanged.
    if (!shrinks)
        QCOMPARE(label->styleSheet(), style);
}

void TstOverlays::realAlertClosesOnOk()
{
    bool sawBox = false;
    // The cast also checks that ALERT_CORRECT builds an AlertCorrect with the given title.
    // Clicking OK from inside the poll lets AlertMsg return.
    onNextModal([&](QWidget *box) {
        sawBox = box->windowTitle() == QLatin1String("Hint") && qobject_cast<AlertCorrect *>(box);
        QTest::mouseClick(buttonsOf(box).at(0), Qt::LeftButton);
    });
    KLEM::AlertMsg(ALERT_CORRECT, QStringLiteral("Restore Complete!"), QStringLiteral("Hint"));
    QVERIFY(sawBox);
    // After AlertMsg returns, no modal box may remain.
    QVERIFY(!QApplication::activeModalWidget());
}

void TstOverlays::selectRunsActionAfterBoxIsGone()
{
    int runs = 0;
    bool boxGoneDuringAction = false;
    // order records whether the action ran before AlerSelectMsg returned.
    QStringList order;
    onNextModal([&](QWidget *box) {
        QCOMPARE(box->size(), QSize(240, 140));
        const auto buttons = buttonsOf(box);
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons[0]->text(), QStringLiteral("OK"));
        QCOMPARE(buttons[1]->text(), QStringLiteral("Cancel"));
        // Left to right: OK before Cancel.
        QVERIFY(buttons[0]->x() < buttons[1]->x());
        QTest::mouseClick(buttons[0], Qt::LeftButton);
    });
    // When the action runs, no visible modal box may remain: the box closes first, then the action
    // runs, and only then does AlerSelectMsg return.
    KLEM::AlerSelectMsg(QStringLiteral("Are you sure you want to restore global data"), [&] {
        ++runs;
        QWidget *modal = QApplication::activeModalWidget();
        boxGoneDuringAction = !modal || !modal->isVisible();
        order << QStringLiteral("action");
    }, QString());
    order << QStringLiteral("returned");
    QCOMPARE(runs, 1);
    QVERIFY(boxGoneDuringAction);
    QCOMPARE(order, (QStringList{"action", "returned"}));
}

void TstOverlays::selectCancelAndCloseRunNothing_data()
{
    QTest::addColumn<bool>("useCloseButton");
    QTest::newRow("cancel") << false;
    QTest::newRow("window close") << true;
}

void TstOverlays::selectCancelAndCloseRunNothing()
{
    QFETCH(bool, useCloseButton);
    int runs = 0;
    onNextModal([&](QWidget *box) {
        // Closing the window and clicking Cancel (index 1) must both leave the action unrun and no
        // modal box open.
        if (useCloseButton)
            box->close();
        else
            QTest::mouseClick(buttonsOf(box).at(1), Qt::LeftButton);
    });
    KLEM::AlerSelectMsg(QStringLiteral("Sure?"), [&] { ++runs; }, QString());
    QCOMPARE(runs, 0);
    QVERIFY(!QApplication::activeModalWidget());
}

void TstOverlays::selectWithEmptyActionOnlyCloses()
{
    onNextModal([](QWidget *box) { QTest::mouseClick(buttonsOf(box).at(0), Qt::LeftButton); });
    // A null action is accepted; OK then only closes the box.
    KLEM::AlerSelectMsg(QStringLiteral("Sure?"), nullptr, QString());
    QVERIFY(!QApplication::activeModalWidget());
}

void TstOverlays::selectHookDecides()
{
    int runs = 0;
    QStringList asked;
    bool answer = false;
    // With a select hook set, the test never answers a box. The hook gets the text and title, and
    // its bool alone decides whether the action runs. The first call answers false and the second
    // true, so runs ends at 1. The empty title shows as "Q1|".
    UiSeams::setSelectHook([&](const QString &text, const QString &title) {
        asked << text + QLatin1Char('|') + title;
        return answer;
    });
    KLEM::AlerSelectMsg(QStringLiteral("Q1"), [&] { ++runs; }, QString());
    answer = true;
    KLEM::AlerSelectMsg(QStringLiteral("Q2"), [&] { ++runs; }, QStringLiteral("T"));
    QCOMPARE(runs, 1);
    QCOMPARE(asked, (QStringList{"Q1|", "Q2|T"}));
}

void TstOverlays::colorSelectFollowsLive()
{
    QList<QColor> received;
    QColor start;
    QString title;
    // The hook gets the configured dialog. It reads the start colour and title, then plays a drag
    // by setting three colours in turn. AlertColorSelect returns after the hook is done.
    KLEM::setColorDialogHook([&](ColorSelect &dialog) {
        start = dialog.currentColor();
        title = dialog.windowTitle();
        QVERIFY(dialog.testOption(QColorDialog::NoButtons));
        // A desktop's own dialog would bring buttons back and report late.
        QVERIFY(dialog.testOption(QColorDialog::DontUseNativeDialog));
        // A drag through colours: every intermediate one reaches the caller.
        dialog.setCurrentColor(QColor(10, 20, 30));
        dialog.setCurrentColor(QColor(11, 22, 33));
        dialog.setCurrentColor(QColor(200, 100, 0));
    });
    // Each colour change reaches this callback as r, g, b bytes, in order, not only the last one.
    // The start colour (1,2,3) comes from the first three arguments.
    KLEM::AlertColorSelect(1, 2, 3, [&](unsigned char r, unsigned char g, unsigned char b) {
        received.append(QColor(r, g, b));
    });
    QCOMPARE(start, QColor(1, 2, 3));
    QCOMPARE(title, QStringLiteral("Color selection"));
    QCOMPARE(received, (QList<QColor>{QColor(10, 20, 30), QColor(11, 22, 33), QColor(200, 100, 0)}));
}

void TstOverlays::toastTextsAndColours()
{
    QWidget window;
    window.resize(500, 300);
    // Before any message, the toast sits just above its parent, full width and 30 px tall; y = -30
    // keeps it out of view.
    Toast toast(&window);
    QCOMPARE(toast.property("id").toString(), QStringLiteral("toast"));
    QCOMPARE(toast.geometry(), QRect(0, -30, 500, 30));

    // Kind 2 is the failure message with a red background.
    toast.showMessage(2, QStringLiteral("Failed to send data!"));
    QCOMPARE(toast.text(), QStringLiteral("Failed to send data!"));
    QVERIFY(toast.styleSheet().contains(QStringLiteral("rgba(160,10,10,210)")));

    // An empty text keeps the failure text but turns the bar green.
    toast.showMessage(1, QString());
    QCOMPARE(toast.text(), QStringLiteral("Failed to send data!"));
    QVERIFY(toast.styleSheet().contains(QStringLiteral("rgba(10,160,10,210)")));

    // An unknown kind keeps the colour of the previous message.
    toast.showMessage(5, QStringLiteral("Other"));
    QCOMPARE(toast.text(), QStringLiteral("Other"));
    QVERIFY(toast.styleSheet().contains(QStringLiteral("rgba(10,160,10,210)")));

    toast.showMessage(0, QStringLiteral("Neutral"));
    // Kind 0 replaces the whole sheet with one keyed on the id property checked above, giving a
    // dark background.
    QCOMPARE(toast.styleSheet(), QStringLiteral("QWidget[id='toast'] {background-color:rgba(10,10,10,210)}"));
}

void TstOverlays::toastSlidesInStaysAndSlidesOut()
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    Toast toast(&window);
    QElapsedTimer clock;
    // The clock starts just before showMessage, so every elapsed check is measured from the call.
    clock.start();
    toast.showMessage(1, QStringLiteral("Export successfully!"));
    QVERIFY(toast.isVisible());
    // QTRY keeps the event loop running, so the animation advances. (0,0) means fully slid in.
    QTRY_COMPARE_WITH_TIMEOUT(toast.pos(), QPoint(0, 0), 2000);
    // A 400 ms floor shows an animation took place rather than an immediate move.
    QVERIFY(clock.elapsed() >= 400); // it slides, it does not jump
    // It stays fully shown until the four seconds are over: the first move
    // away comes no sooner (a busy machine may only make it later).
    QTRY_VERIFY_WITH_TIMEOUT(toast.pos().y() < 0, 15000);
    // 3900 ms leaves 100 ms of slack against timer rounding for a four-second stay.
    QVERIFY2(clock.elapsed() >= 3900, qPrintable(QString::number(clock.elapsed())));
    // It ends back at y = -30, the position it started from.
    QTRY_COMPARE_WITH_TIMEOUT(toast.pos(), QPoint(0, -30), 5000);
}

void TstOverlays::toastSecondMessageGetsFullTime()
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    Toast toast(&window);
    toast.showMessage(2, QStringLiteral("first"));
    QTRY_COMPARE_WITH_TIMEOUT(toast.pos(), QPoint(0, 0), 5000);
    // After about 2 s of the first message's stay, a second message must restart the timing rather
    // than hide at the first deadline.
    QTest::qWait(2000); // part of the first message's time has gone
    QElapsedTimer clock;
    clock.start();
    toast.showMessage(1, QStringLiteral("second"));
    // It slides in again from above the top edge.
    QVERIFY(toast.pos().y() < 0);
    QTRY_COMPARE_WITH_TIMEOUT(toast.pos(), QPoint(0, 0), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(toast.pos().y() < 0, 15000);
    // Measured from the second call, the stay must again last about four seconds. Hiding at the
    // first deadline would come after roughly 2000 ms and fail here.
    QVERIFY2(clock.elapsed() >= 3900, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(toast.text(), QStringLiteral("second"));
}

void TstOverlays::toastTakesParentWidthEachTime()
{
    QWidget window;
    window.resize(400, 300);
    Toast toast(&window);
    toast.showMessage(1, QStringLiteral("a"));
    QCOMPARE(toast.width(), 400);
    // Width is read from the parent at each showMessage, so a resize between messages is followed;
    // height stays 30.
    window.resize(700, 300);
    toast.showMessage(1, QStringLiteral("b"));
    QCOMPARE(toast.width(), 700);
    QCOMPARE(toast.height(), 30);
}

void TstOverlays::maskCoversParentAndSwapsContent()
{
    QWidget window;
    window.resize(640, 480);
    window.show();
    MaskWidget mask(&window);
    // A new mask starts hidden, with its dark translucent sheet already set.
    QVERIFY(mask.isHidden());
    QCOMPARE(mask.styleSheet(), QStringLiteral("background-color:rgba(10,10,10,210)"));

    auto *first = new QLabel(QStringLiteral("Wait for the device to reconnect!"));
    // showWidget shows the mask over the whole parent and makes it the content's parent.
    mask.showWidget(first);
    QVERIFY(mask.isVisible());
    QCOMPARE(mask.geometry(), QRect(0, 0, 640, 480));
    QVERIFY(first->isVisible());
    QCOMPARE(first->parentWidget(), &mask);

    auto *second = new QLabel(QStringLiteral("panel"));
    // The window is resized before the next showWidget, to check the mask takes the parent's size
    // again when shown: 800x600 afterwards.
    window.resize(800, 600);
    mask.showWidget(second);
    QVERIFY(mask.isVisible());
    // The previous content is hidden. The test still reads it, so it must stay alive.
    QVERIFY(!first->isVisible());
    QVERIFY(second->isVisible());
    QCOMPARE(mask.geometry(), QRect(0, 0, 800, 600));
    // The content is centred.
    QTRY_VERIFY(qAbs(second->geometry().center().x() - 400) <= 2);
    QTRY_VERIFY(qAbs(second->geometry().center().y() - 300) <= 2);

    // The same content again is shown again.
    mask.showWidget(second);
    QVERIFY(second->isVisible());
    // Hiding the mask hides its child content with it.
    mask.hide();
    QVERIFY(!second->isVisible());
}

void TstOverlays::maskShowsEmptyCover()
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    MaskWidget mask(&window);
    auto *label = new QLabel(QStringLiteral("x"));
    mask.showWidget(label);
    // nullptr clears the content. The earlier label is hidden and content() becomes null, while
    // the mask still covers the parent as an empty cover.
    mask.showWidget(nullptr);
    QVERIFY(mask.isVisible());
    QVERIFY(!label->isVisible());
    QCOMPARE(mask.content(), nullptr);
    QCOMPARE(mask.geometry(), QRect(0, 0, 300, 200));
}

void TstOverlays::maskSurvivesDeletedContent()
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    // The mask is on the heap so the test can delete it at the end, together with its content.
    auto *mask = new MaskWidget(&window);
    // A window shows a panel and deletes it itself once it is done with it.
    auto *panel = new QLabel(QStringLiteral("panel"));
    mask->showWidget(panel);
    mask->hide();
    // The panel is deleted from outside the mask. This must reset content() to null rather than
    // leave it pointing at the deleted panel.
    delete panel;
    QCOMPARE(mask->content(), nullptr);

    // The reconnect notice then goes up over the same mask.
    auto *notice = new QLabel(QStringLiteral("Wait for the device to reconnect!"));
    mask->showWidget(notice);
    QVERIFY(mask->isVisible());
    QVERIFY(notice->isVisible());
    QCOMPARE(mask->content(), notice);
    delete mask; // takes the notice with it
}

void TstOverlays::progressCaptions_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("caption");
    // Each progress type number pairs with the caption the overlay must show. The numbers are cast
    // to EProgressType.
    QTest::newRow("write") << 1002 << "Writing data";
    QTest::newRow("read") << 1003 << "In the read data";
    QTest::newRow("erase") << 1004 << "Erasing data";
    QTest::newRow("recover") << 1005 << "In recovery";
}

void TstOverlays::progressCaptions()
{
    QFETCH(int, type);
    QFETCH(QString, caption);
    QWidget window;
    window.resize(400, 300);
    window.show();
    ShowProgressDialog progress(&window);
    QVERIFY(progress.isHidden());
    ProgressNotify event(static_cast<EProgressType>(type), 37);
    // sendEvent delivers at once, so the checks right after it see the result; a hidden overlay
    // becomes visible on the first event.
    QCoreApplication::sendEvent(&progress, &event);
    QVERIFY(progress.isVisible());
    QCOMPARE(progress.caption(), caption);
    QCOMPARE(progress.value(), 37);
}

void TstOverlays::progressHidesAtHundredAndIgnoresOthers()
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    ShowProgressDialog progress(&window);
    // Posted, as the link does during a transfer.
    for (int v = 0; v < 100; v += 11)
        QCoreApplication::postEvent(&progress, new ProgressNotify(PROGRESS_WRITE, v));
    // Values 0, 11, ..., 99 are posted and then flushed here in order. The last is 99, below 100,
    // so the overlay stays up showing 99.
    QCoreApplication::sendPostedEvents(&progress);
    QVERIFY(progress.isVisible());
    QCOMPARE(progress.value(), 99);
    QCOMPARE(progress.caption(), QStringLiteral("Writing data"));

    // Types 1006 and 1001 lie on either side of the progress types. Together with the bare event
    // below, they must change neither caption, value nor visibility.
    QEvent other(static_cast<QEvent::Type>(1006));
    QCoreApplication::sendEvent(&progress, &other);
    QEvent below(static_cast<QEvent::Type>(1001));
    QCoreApplication::sendEvent(&progress, &below);
    // An event that only carries the number of a progress type has no value.
    QEvent bare(static_cast<QEvent::Type>(PROGRESS_ERASE));
    QCoreApplication::sendEvent(&progress, &bare);
    QVERIFY(progress.isVisible());
    QCOMPARE(progress.caption(), QStringLiteral("Writing data"));
    QCOMPARE(progress.value(), 99);
}

void TstOverlays::progressHundredHides()
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    ShowProgressDialog progress(&window);
    // Many jobs in a row: each ends hidden, whatever came before.
    for (int job = 0; job < 100; ++job) {
        // job % 4 steps through four types starting at PROGRESS_WRITE. job % 100 gives mid values
        // 0..99, all below the 100 that hides.
        const auto type = static_cast<EProgressType>(PROGRESS_WRITE + job % 4);
        ProgressNotify mid(type, job % 100);
        QCoreApplication::sendEvent(&progress, &mid);
        QVERIFY(progress.isVisible());
        ProgressNotify done(type, 100);
        QCoreApplication::sendEvent(&progress, &done);
        // The job number printed on failure shows which iteration left the overlay visible.
        QVERIFY2(progress.isHidden(), qPrintable(QString::number(job)));
    }
}

// The window is disabled while a transfer's overlay covers it; the overlay
// itself must not turn grey with it.
void TstOverlays::progressLooksTheSameOverDisabledWindow()
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    ShowProgressDialog progress(&window);
    ProgressNotify event(PROGRESS_WRITE, 40);
    QCoreApplication::sendEvent(&progress, &event);
    QVERIFY(progress.isVisible());
    // grab() renders the overlay into an image. Comparing the renders taken before and after
    // disabling the window checks, pixel for pixel, that disabling does not change its look.
    const QImage enabled = progress.grab().toImage();
    window.setEnabled(false);
    // Disabling the window disables the overlay as its child, so the second render really shows
    // the disabled state.
    QVERIFY(!progress.isEnabled());
    const QImage disabled = progress.grab().toImage();
    QCOMPARE(disabled, enabled);
}

// QTEST_MAIN builds the QApplication the windows and modal boxes need, then runs each private slot
// with its data rows.
QTEST_MAIN(TstOverlays)
#include "tst_overlays.moc"
