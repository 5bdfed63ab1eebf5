// The pen cache the EQ curve paints with, and the icon font.

#include "core/cglobaldata.h"
#include "views/common/controls/fontawesomeicons.h"

#include <QFontDatabase>
#include <QPen>
#include <QPushButton>
#include <QtTest>

class TestPaintCache : public QObject
{
    Q_OBJECT
private slots:
    void oneInstance();
    void samePenForSameKey_data();
    void samePenForSameKey();
    void penAttributes();
    void iconFont();
    void iconLeading();
};

void TestPaintCache::oneInstance()
{
    // Each call returns the same non-null object. The pen cache in the tests below relies on that.
    QVERIFY(CGlobalData::get_instance());
    QCOMPARE(CGlobalData::get_instance(), CGlobalData::get_instance());
    QCOMPARE(&FontAwesomeIcons::Instance(), &FontAwesomeIcons::Instance());
}

void TestPaintCache::samePenForSameKey_data()
{
    // Each row changes exactly one part of the key (width, colour, style or alpha) against an
    // orange, 1-wide solid pen.
    QTest::addColumn<QColor>("otherColour");
    QTest::addColumn<uint>("otherWidth");
    QTest::addColumn<int>("otherStyle");
    QTest::newRow("another width") << QColor(255, 170, 0) << 2u << int(Qt::SolidLine);
    QTest::newRow("another colour") << QColor(125, 85, 0) << 1u << int(Qt::SolidLine);
    QTest::newRow("another style") << QColor(255, 170, 0) << 1u << int(Qt::DashLine);
    QTest::newRow("another alpha") << QColor(255, 170, 0, 100) << 1u << int(Qt::SolidLine);
}

void TestPaintCache::samePenForSameKey()
{
    QFETCH(QColor, otherColour);
    QFETCH(uint, otherWidth);
    QFETCH(int, otherStyle);
    CGlobalData *g = CGlobalData::get_instance();
    QPen *a = g->get_pen(QColor(255, 170, 0), 1, Qt::SolidLine);
    QVERIFY(a);
    // A repeated request returns the same pointer, not a new pen.
    QCOMPARE(g->get_pen(QColor(255, 170, 0), 1, Qt::SolidLine), a);
    // The same colour given another way is the same key.
    QCOMPARE(g->get_pen(QColor(QStringLiteral("#ffaa00")), 1, Qt::SolidLine), a);
    QPen *b = g->get_pen(otherColour, otherWidth, otherStyle);
    // Changing any single part of the key, alpha included, must give a different pen. That pen is
    // then itself cached.
    QVERIFY(b != a);
    QCOMPARE(g->get_pen(otherColour, otherWidth, otherStyle), b);
    // A hit never changes the cached pen.
    QCOMPARE(a->color(), QColor(255, 170, 0));
    QCOMPARE(a->width(), 1);
}

void TestPaintCache::penAttributes()
{
    // Besides colour, width and style, every cached pen has a solid brush, square caps and bevel
    // joins.
    QPen *p = CGlobalData::get_instance()->get_pen(QColor(60, 40, 0), 3, Qt::DotLine);
    QCOMPARE(p->color(), QColor(60, 40, 0));
    QCOMPARE(p->brush().style(), Qt::SolidPattern);
    QCOMPARE(p->width(), 3);
    QCOMPARE(p->style(), Qt::DotLine);
    QCOMPARE(p->capStyle(), Qt::SquareCap);
    QCOMPARE(p->joinStyle(), Qt::BevelJoin);
}

void TestPaintCache::iconFont()
{
    const QFont f = FontAwesomeIcons::Instance().getFont();
    // The font is 16 px whether or not the icon family is installed.
    QCOMPARE(f.pixelSize(), 16);
    if (QFontDatabase::families().contains(QStringLiteral("FontAwesome"))) {
        QCOMPARE(f.family(), QStringLiteral("FontAwesome"));
        QCOMPARE(f.hintingPreference(), QFont::PreferNoHinting);
    } else {
        // When FontAwesome is not installed, the font falls back to the application default
        // family.
        QCOMPARE(f.family(), QFont().family());
    }
    QCOMPARE(FontAwesomeIcons::Instance().getIconChar(FontAwesomeIcons::icon_save), QChar(0xf0c7));
}

void TestPaintCache::iconLeading()
{
    QPushButton button(QStringLiteral("Save"));
    // The button text becomes the icon character, a space and the old text. The button also takes
    // the icon font.
    FontAwesomeIcons::Instance().setIconleading(&button, FontAwesomeIcons::icon_upload);
    QCOMPARE(button.text(), QString(QChar(0xf093)) + QStringLiteral(" Save"));
    QCOMPARE(button.font().family(), FontAwesomeIcons::Instance().getFont().family());
    QCOMPARE(button.font().pixelSize(), 16);
}

// A full application is created here, because iconLeading builds a push button.
QTEST_MAIN(TestPaintCache)
#include "tst_paintcache.moc"
