/*
 * A wrapping layout that keeps items in insertion order. Each setGeometry pass walks them left to
 * right and starts a new line when an item would pass the right content edge. Spacing is the
 * constructor's value when non-negative; otherwise it is the parent's style metric, and failing
 * that the item widget's style. sizeHint and minimumSize report the largest single item plus
 * margins, not the wrapped extent.
 */
#include "views/common/controls/flowlayout.h"

#include <QApplication>
#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpace(hSpacing)
    , m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items. takeAt removes each one from the list, and the loop ends when it
    // returns null on the empty list.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_itemList.append(item);
}

int FlowLayout::horizontalSpacing() const
{
    // Negative spacing means follow the style; smartSpacing gives -1 when there is no parent.
    return m_hSpace >= 0 ? m_hSpace : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalSpacing() const
{
    return m_vSpace >= 0 ? m_vSpace : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

int FlowLayout::count() const
{
    return int(m_itemList.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_itemList.size() ? m_itemList.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    // An out-of-range index yields null, which ends the destructor's loop.
    return index >= 0 && index < m_itemList.size() ? m_itemList.takeAt(index) : nullptr;
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect);
}

QSize FlowLayout::sizeHint() const
{
    QSize size(-1, -1);
    for (const QLayoutItem *item : m_itemList)
        size = size.expandedTo(item->sizeHint());
    const QMargins m = contentsMargins();
    // Adds twice the bottom margin on both axes, e.g. margin 9 turns a largest item of 80 x 30
    // into 98 x 48. The other margins are not read.
    size += QSize(2 * m.bottom(), 2 * m.bottom());
    return size;
}

QSize FlowLayout::minimumSize() const
{
    QSize size(-1, -1);
    for (const QLayoutItem *item : m_itemList)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    size += QSize(2 * m.bottom(), 2 * m.bottom());
    return size;
}

void FlowLayout::doLayout(const QRect &rect)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const int x0 = rect.x() + left;
    int x = x0;
    int y = rect.y() + top;
    const int rightEdge = rect.right() - right;
    int lineHeight = 0;

    for (QLayoutItem *item : std::as_const(m_itemList)) {
        QWidget *wid = item->widget();
        const QSize hint = item->sizeHint();
        // Items without a widget (spacers, nested layouts) use the layout's own style.
        QStyle *style = wid ? wid->style() : nullptr;
        int spaceX = horizontalSpacing();
        if (spaceX == -1)
            spaceX = style ? style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal)
                           : 0;
        int spaceY = verticalSpacing();
        if (spaceY == -1)
            spaceY = style ? style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical)
                           : 0;
        // A hidden widget reports no size and gets no spacing either.
        const bool visible = wid ? !wid->isHidden() : !item->isEmpty();
        int nextX = x + hint.width() + (visible ? spaceX : 0);
        // Wraps when the item's right edge (nextX minus spacing) passes rightEdge, but not while
        // lineHeight is 0, so a line's first item is never pushed on. E.g. x0 10, rightEdge 200, x
        // 150, width 60, spacing 6: nextX is 216, and 210 > 200, so the item moves to x 10 on the
        // next line.
        if (nextX - spaceX > rightEdge && lineHeight > 0) {
            x = x0;
            y = y + lineHeight + spaceY;
            nextX = x0 + hint.width() + spaceX;
            lineHeight = 0;
        }
        item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        // A line is as tall as its tallest item hint.
        lineHeight = qMax(lineHeight, hint.height());
    }
}

int FlowLayout::smartSpacing(QStyle::PixelMetric pm) const
{
    QObject *parent = this->parent();
    if (!parent)
        return -1;
    if (parent->isWidgetType()) {
        // isWidgetType makes the static_cast sound; the widget's own style can differ from the
        // application's.
        auto *pw = static_cast<QWidget *>(parent);
        return pw->style()->pixelMetric(pm, nullptr, pw);
    }
    return QApplication::style()->pixelMetric(pm);
}
