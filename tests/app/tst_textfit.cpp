// Every family window and the drum editor, opened on its simulated device at
// its form's size: each label and button shows its whole text with the fonts
// this machine has.

#include "app/productviewregistry.h"
#include "core/devicecatalog.h"
#include "core/globpath.h"
#include "drum/editdrum.h"
#include "support/simdrum.h"
#include "support/simfamilies.h"
#include "support/simsession.h"
#include "support/uirecorder.h"
#include "views/common/window/baseproductview.h"
#include "views/common/window/textfit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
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
};

void TstTextFit::initTestCase()
{
    registerFamilyViews();
}

void TstTextFit::familyWindowTextsFit_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("identity");
    QTest::newRow("ZO10") << 0 << "VORN-G_10";
    QTest::newRow("VornB") << 1 << "VORN-B_10";
    QTest::newRow("ZE34") << 2 << "TU-01_10";
    QTest::newRow("DravikImportDa2") << 3 << "DRAVIKII_10";
    QTest::newRow("RA40") << 4 << "NOKBAR_20";
    QTest::newRow("VornMini") << 5 << "Vorn Mini_7";
    QTest::newRow("ZU1") << 6 << "ZU1_12";
    QTest::newRow("XRV") << 7 << "DE300_55";
    QTest::newRow("VornPro") << 8 << "WSNPRO_1";
    QTest::newRow("QL39") << 9 << "RZ20_10";
}

void TstTextFit::familyWindowTextsFit()
{
    QFETCH(int, code);
    QFETCH(QString, identity);
    SimSession session(identity, SimFamilies::forFamily(code));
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
    // The first refresh from the device fills the readouts.
    QTest::qWait(300);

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

QTEST_MAIN(TstTextFit)
#include "tst_textfit.moc"
