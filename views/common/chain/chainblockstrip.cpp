/*
 * Lays tiles along an arrowed strip and turns their drag reports into a new slot order. The
 * constructor takes the tiles over, places tile k at slot k, and wires each tile's signals to
 * handlers that know its index k. A drag runs in three stages: stage 0 records the slot it started
 * from, stage 1 shifts the tiles it passes, and stage 2 commits every slot and emits permute with
 * each tile's slot, listed in tile order. A click selects the tile that was clicked and emits
 * selectChange with its index.
 */
#include "views/common/chain/chainblockstrip.h"

#include "views/common/chain/chainblockitem.h"

#include <QPainter>
#include <QStyleOption>

ChainBlockStrip::ChainBlockStrip(const QList<ChainBlockItem *> &items, QWidget *parent, uint8_t select)
    : QWidget(parent)
    , m_items(items)
{
    // The id property lets the style-sheet selector give only the strip its rounded translucent
    // background, not the tiles inside it.
    setProperty("id", QStringLiteral("dlw"));
    setStyleSheet(QStringLiteral("QWidget[id='dlw'] {border-top-left-radius: 8px; border-top-right-radius: 8px; "
                                 "background-color: rgba(36, 36, 36, 210);}"));
    for (int k = 0; k < m_items.size(); ++k) {
        ChainBlockItem *item = m_items.at(k);
        // The lambda ignores the signal's value, so clicking a tile always selects it and never
        // clears the selection.
        connect(item, &ChainBlockItem::selected, this, [this, k](bool) {
            setSelect(uint8_t(k));
            emit selectChange(uint8_t(k));
        });
        connect(item, &ChainBlockItem::pos_change, this, [this, k](int, uint8_t s) { onItemPos(k, s); });
        item->setParent(this);
        item->move(ChainBlockItem::slotX(k), ChainBlockItem::SlotY);
    }
    const int w = stripWidthFor(int(m_items.size()));
    const int parentW = parent ? parent->width() : w;
    // The strip is centred horizontally in its parent, at the top edge.
    setGeometry((parentW - w) / 2, 0, w, StripHeight);
    setSelect(select);
}

QList<uint8_t> ChainBlockStrip::slotList() const
{
    QList<uint8_t> out;
    for (const ChainBlockItem *item : m_items)
        out.append(item->slot());
    return out;
}

void ChainBlockStrip::setSelect(uint8_t index)
{
    for (ChainBlockItem *item : std::as_const(m_items)) {
        item->m_selected = false;
        item->tintByState();
        item->update();
    }
    // An index at or past the number of tiles leaves every tile unselected.
    if (index < m_items.size()) {
        ChainBlockItem *item = m_items.at(index);
        item->m_selected = true;
        item->tintByState();
        item->update();
    }
}

void ChainBlockStrip::onItemPos(int k, uint8_t s)
{
    ChainBlockItem *dragged = m_items.at(k);
    const int n = int(m_items.size());
    if (s == 0) {
        m_dragFrom = dragged->slot();
    } else if (s == 1) {
        // Works from where the item stands now, which is where the previous move put it.
        const int d = qBound(0, (dragged->x() - 3) / ChainBlockItem::SlotPitch, n - 1);
        const int lo = qMin<int>(m_dragFrom, d);
        const int hi = qMax<int>(m_dragFrom, d);
        // Tiles between the start and the current slot move one slot toward the start. Dragging
        // from 0 to 2 gives the tiles at 1 and 2 a shift of −1, and every other tile a shift of 0.
        const int8_t step = d >= m_dragFrom ? -1 : 1;
        for (int j = 0; j < n; ++j) {
            if (j == k)
                continue;
            ChainBlockItem *other = m_items.at(j);
            const int slot = other->slot();
            other->setShift(slot < lo || slot > hi ? 0 : step);
        }
    } else if (s == 2) {
        // Slots are claimed in tile order, and each claimed slot is marked so no other tile can
        // take it.
        QList<bool> taken(n, false);
        QList<ChainBlockItem *> homeless;
        for (int j = 0; j < n; ++j) {
            if (j == k)
                continue;
            ChainBlockItem *other = m_items.at(j);
            const int slot = other->slot() + other->shift();
            // Slots shown by a preset that arrived mid-drag no longer match the
            // shifts: an item pushed off the chain or onto a taken slot waits
            // for a free one instead of leaving the chain.
            if (slot < 0 || slot >= n || taken[slot]) {
                homeless.append(other);
                continue;
            }
            other->setSlot(uint8_t(slot));
            taken[slot] = true;
        }
        // The dragged tile goes first, so it takes the lowest free slot, which is the vacated one
        // in a normal drag. In the 0-to-2 example, the others end at 0 and 1 and the dragged tile
        // takes 2.
        homeless.prepend(dragged);
        for (ChainBlockItem *item : std::as_const(homeless)) {
            const int free = int(taken.indexOf(false));
            // When no slot is left, the remaining tiles keep their current slots.
            if (free < 0)
                break;
            item->setSlot(uint8_t(free));
            taken[free] = true;
        }
        emit permute(slotList());
    }
}

void ChainBlockStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);

    p.setRenderHint(QPainter::Antialiasing);
    const QColor orange(255, 170, 0);
    p.setPen(QPen(orange, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(orange);
    const int c = height() / 2;
    const int w = width();
    // Each end gets a 20-pixel arrowhead, with a line between them across the vertical centre.
    const QPoint left[3] = {QPoint(0, c - 8), QPoint(20, c), QPoint(0, c + 9)};
    const QPoint right[3] = {QPoint(w - 20, c - 8), QPoint(w, c), QPoint(w - 20, c + 9)};
    p.drawPolygon(left, 3);
    p.drawPolygon(right, 3);
    p.drawLine(20, c, w - 20, c);
}
