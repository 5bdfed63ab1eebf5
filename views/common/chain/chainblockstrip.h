#pragma once
// The band of blocks at the top of a chain editor, over the signal line.
// Item m belongs to module m for the strip's whole life; only slots change.

#include <QList>
#include <QWidget>
#include <cstdint>

class ChainBlockItem;

class ChainBlockStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int StripHeight = 115;

    // Width of a strip holding n blocks.
    static int stripWidthFor(int n) { return 85 * n + 50; }

    void setSelect(uint8_t index);
    int count() const { return int(m_items.size()); }
    ChainBlockItem *item(int m) const { return m_items.value(m); }
    // Slot of each module, in module order.
    QList<uint8_t> slotList() const;

signals:
    void permute(QList<uint8_t> list);
    void selectChange(uint8_t index);

protected:
    ChainBlockStrip(const QList<ChainBlockItem *> &items, QWidget *parent, uint8_t select);

    void paintEvent(QPaintEvent *event) override;

private:
    void onItemPos(int k, uint8_t s);

    uint8_t m_dragFrom = 0;
    QList<ChainBlockItem *> m_items;
};
