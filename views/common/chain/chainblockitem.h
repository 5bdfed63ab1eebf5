#pragma once
// One block of an effect-chain strip: the module's symbol and name on a
// rounded tile. A click selects it; a sideways drag moves it along the chain.
// The strip decides the slots; the item only reports where it is.

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <cstdint>

class QLabel;
class QPropertyAnimation;

class ChainBlockItem : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Width = 75;
    static constexpr int Height = 95;
    static constexpr int SlotPitch = 85;
    static constexpr int FirstSlotX = 30;
    static constexpr int SlotY = 10;

    // Home x of a slot inside the strip.
    static int slotX(int slot) { return FirstSlotX + slot * SlotPitch; }

    void setSlot(uint8_t slot);
    void setShift(int8_t shift);
    // Tints the symbol and the name.
    void setColor(const QColor &c);
    // The tint that tells whether the module is on: its colour, or near-black when off.
    void tintByState();
    void setIcon();

    uint8_t slot() const { return m_slot; }
    int8_t shift() const { return m_shift; }
    QColor tint() const { return m_tint; }
    QPropertyAnimation *animation() const { return m_anim; }

    QLabel *m_iconLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    bool m_selected = false;
    bool m_on = true;
    QColor m_color;

signals:
    void selected(bool checked);
    void pos_change(int x, uint8_t s);

protected:
    // dragRightMargin: a drag stops this far before the strip's right edge.
    ChainBlockItem(uint8_t slot, const QString &name, const QColor &color, bool selected, bool on,
                   QWidget *parent, bool draggable, int dragRightMargin);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int stripWidth() const;
    void animateTo(int x);

    QString m_name;
    QPropertyAnimation *m_anim = nullptr;
    QPixmap m_icon;
    bool m_draggable = true;
    uint8_t m_slot = 0;
    int8_t m_shift = 0;
    int m_grabX = 0;
    QPoint m_pressPos;
    int m_dragRightMargin = 75;
    QColor m_tint;
};
