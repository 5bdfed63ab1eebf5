/*
 * Shrinks a label's font until its text fits the room it is shown in. fitToWidth remembers the
 * label's first style sheet and appends a font-size only when the requested size is too wide. A
 * FitTextLabel refits itself when shown, when its parent changes and when that parent resizes,
 * using the parent's width minus both side margins.
 */
#include "views/common/window/fittextlabel.h"
#include "views/common/window/restyle.h"

#include <QEvent>
#include <QFontMetrics>

namespace {
// Dynamic property holding the style sheet as it was before any size was added.
const char *const kBaseStyle = "fitTextBaseStyle";
}

FitTextLabel::FitTextLabel(const QString &text, const QString &style, int pixelSize, QWidget *parent)
    : QLabel(text, parent)
    , m_pixelSize(pixelSize)
{
    setStyleSheet(style);
    setAlignment(Qt::AlignCenter);
}

void FitTextLabel::fitToWidth(QLabel *label, int pixelSize, int width)
{
    if (!label)
        return;
    // The style the label came with; the size we add goes after it and wins.
    QVariant base = label->property(kBaseStyle);
    // Only the first call records the sheet, so later calls never stack one added font-size on
    // another.
    if (!base.isValid()) {
        QString sheet = label->styleSheet().trimmed();
        // A trailing ';' keeps the appended font-size a declaration of its own.
        if (!sheet.isEmpty() && !sheet.endsWith(QLatin1Char(';')))
            sheet += QLatin1Char(';');
        base = sheet;
        label->setProperty(kBaseStyle, base);
    }
    label->ensurePolished();
    QFont font = label->font();
    int size = pixelSize;
    // Counts down from pixelSize to the first size that fits; below kMinPixelSize it stops, even
    // if the text is still too wide.
    for (; size > kMinPixelSize; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(label->text()) <= width)
            break;
    }
    // At the full size the plain base sheet is restored, undoing an earlier shrink once the room
    // has grown.
    const QString sheet = size == pixelSize
        ? base.toString()
        : base.toString() + QStringLiteral("font-size:%1px;").arg(size);
    restyle(label, sheet);
}

void FitTextLabel::refit()
{
    const QWidget *room = parentWidget();
    const int width = room ? room->width() : this->width();
    // A 500-pixel parent leaves 460 pixels for the text.
    fitToWidth(this, m_pixelSize, width - 2 * kSideMargin);
}

bool FitTextLabel::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        // Follow the widget it is shown in: a mask is sized to its window
        // only when it shows.
        if (m_watched)
            m_watched->removeEventFilter(this);
        // The filter moves to the new parent, so its resizes reach eventFilter.
        m_watched = parentWidget();
        if (m_watched)
            m_watched->installEventFilter(this);
        refit();
        break;
    case QEvent::Show:
        refit();
        break;
    default:
        break;
    }
    return QLabel::event(event);
}

bool FitTextLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched && event->type() == QEvent::Resize)
        refit();
    return QLabel::eventFilter(watched, event);
}
