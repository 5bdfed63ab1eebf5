/*
 * Draws one chain tile: a 75-pixel square symbol label above a name label, on a rounded background
 * whose colour depends on the selected and on flags. Tinting recolours the symbol pixmap in place
 * while keeping its shape. setSlot and setShift slide the tile along the strip with a 200 ms
 * position animation. The mouse handlers emit pos_change in three stages, 0 on press, 1 while
 * dragging and 2 on release, for the strip to turn into slots. A press and release within 4 pixels
 * of each other also emits selected with the opposite of m_selected.
 */
#include "views/common/chain/chainblockitem.h"

#include "core/klemutils.h"
#include "views/common/window/restyle.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyleOption>

namespace {
QString nameStyle(const QColor &c)
{
    return QStringLiteral("color:%1;font-size:14px;font-weight: bold;").arg(c.name(QColor::HexRgb));
}
} // namespace

ChainBlockItem::ChainBlockItem(uint8_t slot, const QString &name, const QColor &color, bool selected, bool on,
                               QWidget *parent, bool draggable, int dragRightMargin)
    : QWidget(parent)
    , m_selected(selected)
    , m_on(on)
    , m_color(color)
    , m_name(name)
    , m_draggable(draggable)
    , m_slot(slot)
    , m_dragRightMargin(dragRightMargin)
    , m_tint(color)
{
    m_iconLabel = new QLabel(this);
    // The symbol takes the top 75×75 square and the name gets the 20 pixels below it (Height −
    // Width).
    m_iconLabel->setGeometry(0, 0, Width, Width);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel = new QLabel(name, this);
    m_nameLabel->setGeometry(0, Width, Width, Height - Width);
    m_nameLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel->setStyleSheet(nameStyle(color));
    setIcon();
    resize(Width, Height);
    setCursor(Qt::PointingHandCursor);

    m_anim = new QPropertyAnimation(this, "pos", this);
    m_anim->setDuration(200);
    // A tile raised for a drag is lowered again once its slide ends.
    connect(m_anim, &QPropertyAnimation::finished, this, &QWidget::lower);
}

void ChainBlockItem::setIcon()
{
    // The pixmap is rebuilt from m_name in the base colour m_color, which discards any tint
    // applied earlier.
    m_icon = KLEM::svg_to_pixmap(m_name, m_color, 65, 65);
    m_iconLabel->setPixmap(m_icon);
}

void ChainBlockItem::setColor(const QColor &c)
{
    m_tint = c;
    if (!m_icon.isNull()) {
        QPainter p(&m_icon);
        // SourceIn keeps each pixel's alpha and replaces its colour with c, so the symbol keeps
        // its shape and can be tinted again later.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(m_icon.rect(), c);
    }
    m_iconLabel->setPixmap(m_icon);
    restyle(m_nameLabel, nameStyle(c));
}

void ChainBlockItem::tintByState()
{
    setColor(m_on ? m_color : QColor(33, 33, 33));
}

void ChainBlockItem::setSlot(uint8_t slot)
{
    // The shift is cleared because a new home slot replaces it. Stopping the animation makes
    // animateTo start a fresh slide from where the tile stands now.
    m_shift = 0;
    m_slot = slot;
    m_anim->stop();
    animateTo(slotX(slot));
}

void ChainBlockItem::setShift(int8_t shift)
{
    // Returning on an unchanged shift avoids resetting the slide every time the pointer moves
    // within the same slot.
    if (shift == m_shift)
        return;
    m_shift = shift;
    // A slide still under way just gets the new end.
    animateTo(slotX(m_slot + shift));
}

void ChainBlockItem::animateTo(int x)
{
    m_anim->setStartValue(pos());
    m_anim->setEndValue(QPoint(x, this->y()));
    // The animation is started only when it is not already running.
    if (m_anim->state() != QAbstractAnimation::Running)
        m_anim->start();
}

int ChainBlockItem::stripWidth() const
{
    // A tile without a parent clamps against its own width.
    return parentWidget() ? parentWidget()->width() : width();
}

void ChainBlockItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint local = event->position().toPoint();
    // The grab offset keeps the point under the pointer fixed while dragging. The press point is
    // kept in the strip's coordinates for the click test on release.
    m_grabX = local.x();
    m_pressPos = mapToParent(local);
    if (m_draggable) {
        // Raising the tile keeps it painted above the others while it moves.
        raise();
        emit pos_change(0, 0);
    }
}

void ChainBlockItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_draggable)
        return;
    const int stripX = mapToParent(event->position().toPoint()).x();
    // The left edge follows the pointer, less the grab offset, and is clamped to 0 … stripWidth −
    // m_dragRightMargin. With a strip of 400, a margin of 75, a grab of 10 and the pointer at 450,
    // x = min(440, 325) = 325.
    const int x = qMax(0, qMin(stripX - m_grabX, stripWidth() - m_dragRightMargin));
    emit pos_change(x, 1);
    move(x, y());
}

void ChainBlockItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint stripPos = mapToParent(event->position().toPoint());
    // The click test is measured over the whole press-to-release distance, so a tile can also emit
    // selected after a short drag.
    if ((stripPos - m_pressPos).manhattanLength() <= 4)
        emit selected(!m_selected);
    if (m_draggable) {
        // On release the clamp uses the tile width instead of the drag margin, and the final x
        // goes out as stage 2.
        const int x = qMax(0, qMin(stripPos.x() - m_grabX, stripWidth() - Width));
        move(x, y());
        emit pos_change(x, 2);
    }
}

void ChainBlockItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    // PE_Widget paints the style-sheet background before the rounded tile is drawn over it.
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);

    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor fill(53, 53, 53);
    // An unselected tile is dark grey. A selected tile is orange when on and mid grey when off.
    if (m_selected)
        fill = m_on ? QColor(255, 170, 0) : QColor(82, 82, 82);
    p.setBrush(fill);
    p.drawRoundedRect(rect(), 8, 8);
}
