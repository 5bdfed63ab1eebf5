// Line-wrapping layout of the knob panels.

#include "views/common/controls/flowlayout.h"

#include <QLabel>
#include <QTest>
#include <QWidget>

class TestFlowLayout : public QObject
{
    Q_OBJECT

private slots:
    void wraps_data();
    void wraps();
    void indexAccessOutsideRange();
    void sizeHintUsesLargestItem();
    void ownsItsItems();
};

namespace {
QLabel *box(QWidget *parent, int w, int h)
{
    auto *l = new QLabel(parent);
    l->setFixedSize(w, h);
    return l;
}
} // namespace

void TestFlowLayout::wraps_data()
{
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<int>("hidden"); // index of a hidden item, -1 none
    QTest::addColumn<QList<QPoint>>("places");

    const QList<QSize> three{{100, 40}, {100, 40}, {100, 40}};
    // 300 wide, margins 9, spacing 6: two fit (9 and 115), the third wraps.
    QTest::newRow("third wraps") << three << -1 << QList<QPoint>{{9, 9}, {115, 9}, {9, 55}};
    // A hidden knob takes no room and adds no spacing.
    QTest::newRow("hidden middle") << three << 1 << QList<QPoint>{{9, 9}, {115, 9}, {115, 9}};
    // The line height is the tallest item of the line.
    QTest::newRow("tall first")
        << QList<QSize>{{100, 70}, {100, 40}, {100, 40}} << -1 << QList<QPoint>{{9, 9}, {115, 9}, {9, 85}};
    // An item wider than the line still gets a line of its own, not an endless wrap.
    QTest::newRow("too wide") << QList<QSize>{{400, 40}, {100, 40}} << -1 << QList<QPoint>{{9, 9}, {9, 55}};
}

void TestFlowLayout::wraps()
{
    QFETCH(QList<QSize>, sizes);
    QFETCH(int, hidden);
    QFETCH(QList<QPoint>, places);

    QWidget host;
    auto *layout = new FlowLayout(nullptr, 9, 6, 6);
    QList<QLabel *> items;
    for (const QSize &s : sizes) {
        items << box(&host, s.width(), s.height());
        layout->addWidget(items.last());
    }
    host.setLayout(layout);
    if (hidden >= 0)
        items[hidden]->hide();
    layout->setGeometry(QRect(0, 0, 300, 300));
    for (int i = 0; i < items.size(); ++i) {
        if (i == hidden)
            continue;
        QCOMPARE(items[i]->pos(), places[i]);
        QCOMPARE(items[i]->size(), sizes[i]);
    }
}

void TestFlowLayout::indexAccessOutsideRange()
{
    QWidget host;
    auto *layout = new FlowLayout(&host, 0, 0, 0);
    layout->addWidget(box(&host, 10, 10));
    QCOMPARE(layout->count(), 1);
    QVERIFY(layout->itemAt(0) != nullptr);
    QVERIFY(layout->itemAt(1) == nullptr);
    QVERIFY(layout->itemAt(-1) == nullptr);
    QVERIFY(layout->takeAt(5) == nullptr);
    QLayoutItem *item = layout->takeAt(0);
    QVERIFY(item != nullptr);
    QCOMPARE(layout->count(), 0);
    delete item;
}

void TestFlowLayout::sizeHintUsesLargestItem()
{
    QWidget host;
    auto *layout = new FlowLayout(&host, 9, 6, 6);
    layout->addWidget(box(&host, 100, 40));
    layout->addWidget(box(&host, 60, 90));
    QCOMPARE(layout->sizeHint(), QSize(100 + 18, 90 + 18));
    QCOMPARE(layout->minimumSize(), QSize(100 + 18, 90 + 18));
}

void TestFlowLayout::ownsItsItems()
{
    auto *layout = new FlowLayout;
    QWidget host;
    QPointer<QLabel> label = box(&host, 10, 10);
    layout->addWidget(label);
    QCOMPARE(layout->count(), 1);
    delete layout; // deletes the items, not the widgets they carry
    QVERIFY(!label.isNull());
}

QTEST_MAIN(TestFlowLayout)
#include "tst_flowlayout.moc"
