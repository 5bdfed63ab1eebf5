// Every family window and the drum editor, opened on its simulated device at
// its form's size: each label and button shows its whole text with the fonts
// this machine has.

#include "app/productviewregistry.h"
#include "core/devicecatalog.h"
#include "core/globpath.h"
#include "drum/editdrum.h"
#include "library/flieselectlist.h"
#include "library/modelrecords.h"
#include "support/simdrum.h"
#include "support/simfamilies.h"
#include "support/simpanel.h"
#include "support/simpanel_knobpanel.h"
#include "support/simsession.h"
#include "support/uirecorder.h"
#include "views/common/window/baseproductview.h"
#include "views/common/window/textfit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Texts a person can see that do not fit, one line each.
QStringList clippedTexts(QWidget *window)
{
    QStringList out;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisible() || (!qobject_cast<QLabel *>(w) && !qobject_cast<QAbstractButton *>(w)))
            continue;
        if (!TextFit::fits(w))
            out << QStringLiteral("%1 \"%2\": %3 px in %4 px (%5 px font)")
                       .arg(w->objectName(), TextFit::shownText(w))
                       .arg(TextFit::textWidth(w))
                       .arg(TextFit::room(w))
                       .arg(QFontInfo(w->font()).pixelSize());
    }
    return out;
}

// Looks at every page of every tab widget, as a person clicking through.
QStringList clippedOnEveryPage(QWidget *window)
{
    QStringList out = clippedTexts(window);
    const QList<QTabWidget *> tabs = window->findChildren<QTabWidget *>();
    for (QTabWidget *tab : tabs) {
        if (!tab->isVisible())
            continue;
        const int shown = tab->currentIndex();
        for (int i = 0; i < tab->count(); ++i) {
            if (i == shown)
                continue;
            tab->setCurrentIndex(i);
            QCoreApplication::processEvents();
            for (const QString &line : clippedTexts(tab->widget(i)))
                out << tab->tabText(i) + QStringLiteral(": ") + line;
        }
        tab->setCurrentIndex(shown);
    }
    out.removeDuplicates();
    return out;
}

// How a family's device is stepped to a preset before its window opens.
enum PresetStep { NoPresets, StatusByte, BankAndSlot };
// Not the first preset: a chooser showing it has had the device's answer.
constexpr int kShownPreset = 5;

// The width a one-line text needs at px pixels in widget's font: its advance,
// widened by ink that reaches out at either end.
int neededWidth(const QWidget *widget, const QString &text, int px)
{
    QFont font = widget->font();
    font.setPixelSize(px);
    const QFontMetrics metrics(font);
    const QRect ink = metrics.tightBoundingRect(text);
    return std::max(metrics.horizontalAdvance(text), ink.right() + 1) - std::min(0, ink.left());
}

// The largest pixel size from full down to the floor whose text fits room;
// the floor when none does.
int largestFitting(const QWidget *widget, const QString &text, int full, int room)
{
    int px = full;
    while (px > TextFit::kMinPixelSize && neededWidth(widget, text, px) > room)
        --px;
    return px;
}

// The width a button's style gives its text.
int buttonTextRoom(const QPushButton *button)
{
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button).width();
}

enum Placement { Pinned, CappedInLayout, LayoutSized };

// A window with one label or button whose sheet asks for full pixels: pinned
// at width; in a row with a stretch and at most width wide; or in a panel that
// takes its layout's size, as the overlay dialogs do, as wide as its size hint
// (at most width wide when width is not 0).
std::unique_ptr<QWidget> textWindow(bool button, const QString &text, int full, int placement, int width,
                                    bool fitted, QWidget *&widget)
{
    auto window = std::make_unique<QWidget>();
    window->setStyleSheet(QStringLiteral("QLabel, QPushButton { font-size: %1px; }").arg(full));
    window->resize(400, 100);
    auto *panel = new QWidget(window.get());
    if (button)
        widget = new QPushButton(text, panel);
    else
        widget = new QLabel(text, panel);
    if (placement == Pinned) {
        panel->setGeometry(0, 0, 400, 100);
        widget->setGeometry(10, 10, width, 40);
    } else {
        auto *row = new QHBoxLayout(panel);
        row->addWidget(widget);
        if (width > 0)
            widget->setMaximumWidth(width);
        if (placement == CappedInLayout) {
            row->addStretch();
            panel->setGeometry(0, 0, 400, 100);
        } else {
            row->setSizeConstraint(QLayout::SetFixedSize);
        }
    }
    if (fitted)
        TextFit::install(window.get());
    return window;
}

// Runs the event loop until three rounds in a row change no size or sheet
// under window: a layout answers each font change with a posted request.
void settle(QWidget *window)
{
    auto state = [window] {
        QStringList out;
        const QList<QWidget *> widgets = window->findChildren<QWidget *>();
        for (const QWidget *w : widgets)
            out << QStringLiteral("%1 %2x%3 %4").arg(w->objectName()).arg(w->width()).arg(w->height()).arg(w->styleSheet());
        return out;
    };
    for (int round = 0, still = 0; round < 200 && still < 3; ++round) {
        const QStringList before = state();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        still = state() == before ? still + 1 : 0;
    }
}

} // namespace

class TstTextFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void familyWindowTextsFit_data();
    void familyWindowTextsFit();
    void drumEditorTextsFit();
    void changedTextFitsAgain();
    void sheetFontIsShrunkWithFloor();
    void largestSizeThatFits_data();
    void largestSizeThatFits();
    void laterWidgetsFitted_data();
    void laterWidgetsFitted();
};

void TstTextFit::initTestCase()
{
    registerFamilyViews();
}

void TstTextFit::familyWindowTextsFit_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("identity");
    QTest::addColumn<int>("step");
    QTest::newRow("ZO10") << 0 << "VORN-G_10" << int(BankAndSlot);
    QTest::newRow("VornB") << 1 << "VORN-B_10" << int(BankAndSlot);
    QTest::newRow("ZE34") << 2 << "TU-01_10" << int(NoPresets);
    QTest::newRow("DravikImportDa2") << 3 << "DRAVIKII_10" << int(StatusByte);
    QTest::newRow("RA40") << 4 << "NOKBAR_20" << int(StatusByte);
    QTest::newRow("VornMini") << 5 << "Vorn Mini_7" << int(StatusByte);
    QTest::newRow("ZU1") << 6 << "ZU1_12" << int(StatusByte);
    QTest::newRow("XRV") << 7 << "DE300_55" << int(StatusByte);
    QTest::newRow("VornPro") << 8 << "WSNPRO_1" << int(StatusByte);
    QTest::newRow("QL39") << 9 << "RZ20_10" << int(StatusByte);
}

void TstTextFit::familyWindowTextsFit()
{
    QFETCH(int, code);
    QFETCH(QString, identity);
    QFETCH(int, step);
    SimSession session(identity, SimFamilies::forFamily(code), [step](SimDevice &dev) {
        if (step == StatusByte)
            SimPanel::stepPreset(dev, kShownPreset);
        else if (step == BankAndSlot)
            SimKnobPanel::stepPreset(dev, kShownPreset);
    });
    QVERIFY(session.opened);
    UiRecorder ui;
    GLOB_PATH::setFromAppDir(session.dir.path());

    DeviceInfo info = KLEM::deviceCatalogRow(KLEM::CompDeviceName(identity.section(QLatin1Char('_'), 0, 0)));
    info.type = code;
    info.version = identity.section(QLatin1Char('_'), 1).toInt();
    std::unique_ptr<BaseProductView> view(ProductViewRegistry::instance().create(DeviceFamily(code), session.link.get(), info));
    QVERIFY(view);
    const QSize formSize = view->size();
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QCOMPARE(view->size(), formSize);
    // The readouts show the device's preset once the chooser does: one refresh
    // fills both. ZE34 reads nothing from the device when it opens.
    if (step == NoPresets) {
        QVERIFY(session.dev->reads().isEmpty());
    } else {
        auto *chooser = view->findChild<QComboBox *>(QStringLiteral("combox_preset"));
        QVERIFY(chooser);
        QTRY_COMPARE_WITH_TIMEOUT(chooser->currentIndex(), kShownPreset, 5000);
    }

    const QStringList clipped = clippedOnEveryPage(view.get());
    QVERIFY2(clipped.isEmpty(), qPrintable(QLatin1Char('\n') + clipped.join(QLatin1Char('\n'))));
}

void TstTextFit::drumEditorTextsFit()
{
    SimSession session(QStringLiteral("DE300_55"), SimFamilies::xrv());
    QVERIFY(session.opened);
    SimDrum::fillPatterns(*session.dev);
    EditDrum editor(session.link.get(), nullptr);
    editor.initData();
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const QStringList clipped = clippedTexts(&editor);
    QVERIFY2(clipped.isEmpty(), qPrintable(QLatin1Char('\n') + clipped.join(QLatin1Char('\n'))));
    // The dark look reaches the editor's own background.
    const QImage image = editor.grab().toImage();
    QVERIFY(image.pixelColor(QPoint(5, 5) * image.devicePixelRatio()).lightness() < 64);
}

void TstTextFit::changedTextFitsAgain()
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("QLabel { font-size: 20px; }"));
    auto *label = new QLabel(QStringLiteral("Gain"), &window);
    label->setGeometry(10, 10, 61, 30);
    auto *button = new QPushButton(QStringLiteral("Play"), &window);
    button->setGeometry(10, 50, 61, 30);
    TextFit::install(&window);
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(QFontInfo(label->font()).pixelSize(), 20);

    // A readout that grows is drawn smaller, and full size again once short.
    label->setText(QStringLiteral("Gain Max"));
    QTRY_VERIFY(TextFit::fits(label));
    QVERIFY(QFontInfo(label->font()).pixelSize() < 20);
    label->setText(QStringLiteral("Gain"));
    QTRY_COMPARE(QFontInfo(label->font()).pixelSize(), 20);

    button->setText(QStringLiteral("Play again"));
    QTRY_VERIFY(TextFit::fits(button));
    QVERIFY(QFontInfo(button->font()).pixelSize() < QFontInfo(window.font()).pixelSize());

    // A sheet the program sets later keeps its rules and still gets the fit.
    label->setText(QStringLiteral("Gain Max"));
    label->setStyleSheet(QStringLiteral("color: red;"));
    QTRY_VERIFY(TextFit::fits(label));
    QVERIFY(label->styleSheet().startsWith(QStringLiteral("color: red;")));
}

void TstTextFit::sheetFontIsShrunkWithFloor()
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("* { font-size: 30px; }"));
    auto *label = new QLabel(QStringLiteral("A text far too long for any room this small"), &window);
    label->setGeometry(0, 0, 40, 30);
    TextFit::install(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // It cannot fit; it stops at the floor instead of vanishing.
    QCOMPARE(QFontInfo(label->font()).pixelSize(), TextFit::kMinPixelSize);
}

void TstTextFit::largestSizeThatFits_data()
{
    QTest::addColumn<bool>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("full");
    QTest::addColumn<int>("placement");
    QTest::addColumn<int>("width");
    QTest::newRow("label pinned at 80 px") << false << "Tempo Sync" << 24 << int(Pinned) << 80;
    QTest::newRow("label at most 80 px in a row") << false << "Tempo Sync" << 24 << int(CappedInLayout) << 80;
    QTest::newRow("label at most 40 px in a row") << false << "Cutoff" << 24 << int(CappedInLayout) << 40;
    QTest::newRow("label in a layout-sized panel") << false << "Cutoff" << 24 << int(LayoutSized) << 0;
    QTest::newRow("label at most 80 px in a layout-sized panel") << false << "Tempo Sync" << 24 << int(LayoutSized) << 80;
    QTest::newRow("button pinned at 90 px") << true << "Delete select" << 24 << int(Pinned) << 90;
    QTest::newRow("button at most 160 px in a layout-sized panel") << true << "Delete select" << 40 << int(LayoutSized) << 160;
}

// The size chosen is the largest whose text fits the room the widget has with
// its own font, also where its width follows its font.
void TstTextFit::largestSizeThatFits()
{
    QFETCH(bool, button);
    QFETCH(QString, text);
    QFETCH(int, full);
    QFETCH(int, placement);
    QFETCH(int, width);

    // The room: the same window without fitting.
    QWidget *plain = nullptr;
    const std::unique_ptr<QWidget> unfitted = textWindow(button, text, full, placement, width, false, plain);
    unfitted->show();
    QVERIFY(QTest::qWaitForWindowExposed(unfitted.get()));
    settle(unfitted.get());
    QCOMPARE(QFontInfo(plain->font()).pixelSize(), full);
    const int room = button ? buttonTextRoom(static_cast<QPushButton *>(plain)) : plain->contentsRect().width();

    QWidget *widget = nullptr;
    const std::unique_ptr<QWidget> window = textWindow(button, text, full, placement, width, true, widget);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    settle(window.get());

    const int best = largestFitting(widget, text, full, room);
    const int chosen = QFontInfo(widget->font()).pixelSize();
    const QString why = QStringLiteral("chose %1 px, %2 px fits the %3 px room").arg(chosen).arg(best).arg(room);
    QVERIFY2(chosen <= best && chosen >= best - 1, qPrintable(why));
}

void TstTextFit::laterWidgetsFitted_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("label in a new panel") << "label";
    QTest::newRow("button moved in") << "button";
    QTest::newRow("file list rows") << "rows";
}

// Labels and buttons made after the window first shows are fitted too.
void TstTextFit::laterWidgetsFitted()
{
    QFETCH(QString, what);
    constexpr int kFull = 30;
    QWidget window;
    window.setStyleSheet(QStringLiteral("* { font-size: %1px; }").arg(kFull));
    auto *holder = new QWidget(&window);
    holder->setGeometry(0, 0, 700, 500);
    QTemporaryDir folder;
    auto *list = new FlieSelectList(QStringLiteral("Cab"), folder.path(), {QStringLiteral("*.wav")},
                                    QStringLiteral("Select"), WAV_FILE_MAX_BYTES, holder);
    list->setGeometry(0, 0, 700, 500);
    TextFit::install(&window);
    window.resize(700, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // All texts made later; the first is too wide for its room at full size.
    QList<QWidget *> later;
    if (what == QLatin1String("label")) {
        auto *panel = new QWidget(holder);
        panel->setGeometry(10, 10, 200, 60);
        later << new QLabel(QStringLiteral("Tempo Sync"), panel);
        later.last()->setGeometry(0, 0, 80, 40);
        panel->show();
    } else if (what == QLatin1String("button")) {
        auto *button = new QPushButton(QStringLiteral("Delete select"));
        button->ensurePolished();
        button->setParent(holder);
        button->setGeometry(10, 10, 90, 40);
        button->show();
        later << button;
    } else {
        QFile file(folder.filePath(QStringLiteral("an_impulse_response_with_a_long_name.wav")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        list->refreshList(list->folder(), {QStringLiteral("*.wav")}, QString());
        QCOMPARE(list->listWidget()->count(), 1);
        QWidget *row = list->rowWidget(0);
        later << row->findChild<QLabel *>(QStringLiteral("lbl_file_path"))
              << row->findChild<QPushButton *>(QStringLiteral("selectBtn"))
              << row->findChild<QPushButton *>(QStringLiteral("deleteBtn"));
        QVERIFY(!later.contains(nullptr));
    }

    for (QWidget *w : std::as_const(later)) {
        QTRY_VERIFY2(TextFit::fits(w), qPrintable(QStringLiteral("\"%1\": %2 px in %3 px")
                                                      .arg(TextFit::shownText(w))
                                                      .arg(TextFit::textWidth(w))
                                                      .arg(TextFit::room(w))));
    }
    QVERIFY(QFontInfo(later.first()->font()).pixelSize() < kFull);
}

QTEST_MAIN(TstTextFit)
#include "tst_textfit.moc"
