#include "app/imagetextwidget.h"

#include "views/common/window/restyle.h"

#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
// The name's style at a pixel size, hovered or not.
QString nameStyle(bool hover, int pixels)
{
    return QStringLiteral(" color:%1;font-size: %2px; font-weight: bold;"
                          "border-bottom-left-radius:10px;border-bottom-right-radius:10px")
        .arg(hover ? QStringLiteral("rgb(255, 170, 0)") : QStringLiteral("#c0c0c0"))
        .arg(pixels);
}

QFont nameFont(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}
} // namespace

ImageTextWidget::ImageTextWidget(const QString &picPath, const QString &name, QWidget *parent)
    : QWidget(parent)
    , m_picPath(picPath)
    , m_name(name)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_image = new QLabel(this);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setStyleSheet(QStringLiteral("border-top-left-radius:10px;border-top-right-radius:10px"));
    // Let the layout shrink the picture label; the pixmap follows its size.
    m_image->setMinimumSize(1, 1);
    m_image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    m_text = new QLabel(name, this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignCenter);
    // The row gives every tile the same width; a long name is elided to it
    // instead of widening its tile.
    m_text->setMinimumWidth(1);
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_text->installEventFilter(this);
    m_text->setStyleSheet(nameStyle(false, kNamePixels));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_image, 3);
    layout->addWidget(m_text, 1);

    // Painted as a plain widget: the sheet reaches the two labels, which draw
    // the rounded panels; the tile itself draws nothing.
    setStyleSheet(QStringLiteral("background-color: rgba(36,36,36,210);"));
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    showPicture();
}

QString ImageTextWidget::text() const
{
    return m_name;
}

QString ImageTextWidget::shownText() const
{
    return m_text->text();
}

bool ImageTextWidget::nameFits(int tileWidth) const
{
    m_text->ensurePolished();
    const QMargins m = layout()->contentsMargins();
    const int room = tileWidth - m.left() - m.right();
    return QFontMetrics(nameFont(m_text->font(), kNamePixels)).horizontalAdvance(m_name) <= room;
}

void ImageTextWidget::elideName()
{
    // Many tiles share the row: a smaller name before a cut one.
    const int room = m_text->contentsRect().width();
    int pixels = kNamePixels;
    while (pixels > kMinNamePixels
           && QFontMetrics(nameFont(m_text->font(), pixels)).horizontalAdvance(m_name) > room)
        --pixels;
    if (pixels != m_namePixels) {
        m_namePixels = pixels;
        restyle(m_text, nameStyle(m_hover, m_namePixels));
    }
    const QString shown = m_text->fontMetrics().elidedText(m_name, Qt::ElideRight, m_text->contentsRect().width());
    if (shown != m_text->text())
        m_text->setText(shown);
    setToolTip(shown == m_name ? QString() : m_name);
}

bool ImageTextWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The hover styles are style sheets; each one polishes the label anew.
    if (watched == m_text && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange
                              || event->type() == QEvent::StyleChange))
        elideName();
    return QWidget::eventFilter(watched, event);
}

bool ImageTextWidget::hasPicture() const
{
    return !m_image->pixmap().isNull();
}

void ImageTextWidget::showPicture()
{
    const QPixmap pic(m_picPath);
    if (pic.isNull()) {
        m_image->clear();
        return;
    }
    const QSize room = (m_image->size() - QSize(10, 10)).expandedTo(QSize(1, 1));
    m_image->setPixmap(pic.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ImageTextWidget::setHover(bool hover)
{
    m_hover = hover;
    restyle(m_text, nameStyle(hover, m_namePixels));
}

void ImageTextWidget::syncHoverWithCursor()
{
    // A tile laid out after it was created under the cursor got an enter but
    // never a leave; look where the cursor really is.
    if (m_hover && isVisible() && !rect().contains(mapFromGlobal(QCursor::pos())))
        setHover(false);
}

void ImageTextWidget::enterEvent(QEnterEvent *event)
{
    setHover(true);
    QWidget::enterEvent(event);
}

void ImageTextWidget::leaveEvent(QEvent *event)
{
    setHover(false);
    QWidget::leaveEvent(event);
}

void ImageTextWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void ImageTextWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    const bool wasPressed = m_pressed;
    m_pressed = false;
    // The receiver is connected queued: it may run a modal window and a rescan
    // that deletes this tile, which must not happen under this handler.
    if (wasPressed && inside)
        emit connectClick();
}

void ImageTextWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showPicture();
    syncHoverWithCursor();
}

void ImageTextWidget::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    syncHoverWithCursor();
}
