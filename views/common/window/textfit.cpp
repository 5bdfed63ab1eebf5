#include "views/common/window/textfit.h"

#include "views/common/window/fittextlabel.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
const char *const kFitBase = "textFitBase";   // the widget's own sheet, without our size
const char *const kFitFull = "textFitFull";   // its pixel size under that sheet
const char *const kFitSheet = "textFitSheet"; // the sheet we set last
const char *const kFitKey = "textFitKey";     // text and size we fitted last
const char *const kFitWatched = "textFitWatched"; // on a window: its watcher is in place

struct TextRoom
{
    int width = 0;
    int height = 0;
    bool wrap = false;
};

bool isFitTarget(const QWidget *widget)
{
    // Overlay texts size themselves to the window instead.
    if (qobject_cast<const FitTextLabel *>(widget))
        return false;
    return qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget);
}

bool isRichLabel(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

TextRoom buttonRoom(const QAbstractButton *button, QStyle::SubElement element)
{
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    if (auto *push = qobject_cast<const QPushButton *>(button)) {
        if (push->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        if (push->autoDefault() || push->isDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
    }
    const QRect r = button->style()->subElementRect(element, &opt, button);
    int width = r.width();
    // The icon sits left of the text with a small gap.
    if (!button->icon().isNull())
        width -= button->iconSize().width() + 4;
    return {width, r.height(), false};
}

TextRoom roomOf(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        const int m = label->margin();
        QRect r = label->contentsRect().adjusted(m, m, -m, -m);
        if (label->indent() > 0 && (label->alignment() & (Qt::AlignLeft | Qt::AlignRight)))
            r.setWidth(r.width() - label->indent());
        return {r.width(), r.height(), label->wordWrap()};
    }
    if (auto *check = qobject_cast<const QCheckBox *>(widget))
        return buttonRoom(check, QStyle::SE_CheckBoxContents);
    if (auto *radio = qobject_cast<const QRadioButton *>(widget))
        return buttonRoom(radio, QStyle::SE_RadioButtonContents);
    if (auto *push = qobject_cast<const QPushButton *>(widget))
        return buttonRoom(push, QStyle::SE_PushButtonContents);
    const QRect r = widget->contentsRect();
    return {r.width(), r.height(), false};
}

// The size the text takes with font in a room of room.width (wrapped lines
// for word-wrapped labels). Without inkEnds, only what the size hint counts.
QSize textSize(const QWidget *widget, const QString &text, const QFont &font, const TextRoom &room,
               bool inkEnds = true)
{
    if (auto *label = qobject_cast<const QLabel *>(widget); label && isRichLabel(label)) {
        QTextDocument doc;
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        if (room.wrap)
            doc.setTextWidth(room.width);
        return QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
    }
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | (room.wrap ? Qt::TextWordWrap : 0);
    const QFontMetrics metrics(font);
    QSize size = metrics.boundingRect(QRect(0, 0, std::max(room.width, 1), 1 << 20), flags, text).size();
    // The layout counts advances; a glyph at either end may reach past its
    // advance ("x", "f") and would lose its edge to the label's clip.
    if (inkEnds && !room.wrap && !text.isEmpty())
        size.rwidth() += std::max(0, -metrics.leftBearing(text.front())) + std::max(0, -metrics.rightBearing(text.back()));
    return size;
}

// A widget laid out at its size hint narrows as its font shrinks: its room is
// the width it would be given with its full font, within its maximum width.
int roomWithFont(const QWidget *widget, const QString &text, const QFont &full, const TextRoom &room)
{
    if (room.wrap || !widget->testAttribute(Qt::WA_LaidOut) || widget->width() != widget->sizeHint().width())
        return room.width;
    const int growth = textSize(widget, text, full, room, false).width()
                     - textSize(widget, text, widget->font(), room, false).width();
    return room.width + std::clamp(growth, 0, widget->maximumWidth() - widget->width());
}

bool fitsRoom(const QSize &size, const TextRoom &room)
{
    return size.width() <= room.width && (!room.wrap || size.height() <= room.height);
}

int pixelSizeOf(const QWidget *widget)
{
    const QFont font = widget->font();
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return std::max(1, int(std::lround(font.pointSizeF() * widget->logicalDpiY() / 72.0)));
}

QString sizedSheet(const QString &base, int pixelSize)
{
    const QString size = QStringLiteral("font-size:%1px;").arg(pixelSize);
    // A sheet of rules needs a rule for the size; a bare one takes it as is.
    if (base.contains(QLatin1Char('{')))
        return base + QStringLiteral("\n* {") + size + QLatin1Char('}');
    QString sheet = base.trimmed();
    if (!sheet.isEmpty() && !sheet.endsWith(QLatin1Char(';')))
        sheet += QLatin1Char(';');
    return sheet + size;
}

QString fitKey(const QWidget *widget, const QString &text)
{
    return text + QLatin1Char('\x1f') + QString::number(widget->width()) + QLatin1Char('x')
         + QString::number(widget->height());
}

class TextFitWatcher : public QObject
{
public:
    explicit TextFitWatcher(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (watched == m_window) {
                m_shown = true;
                watch(m_window, true);
            }
            break;
        case QEvent::ChildPolished:
            // Made or moved in after the window first showed (a list's new
            // rows): watched like the rest, fitted when first drawn.
            if (m_shown) {
                if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                    watch(child, false);
            }
            break;
        case QEvent::Paint:
        case QEvent::Resize: {
            // Value readouts change their text at run time: fit again before
            // the new text is drawn. Unchanged ones cost one comparison.
            auto *widget = static_cast<QWidget *>(watched);
            if (isFitTarget(widget)
                && (widget->property(kFitKey).toString() != fitKey(widget, TextFit::shownText(widget))
                    || widget->property(kFitSheet).toString() != widget->styleSheet()))
                TextFit::fit(widget);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    // Every widget under root is watched, so that children added later are
    // seen; its labels and buttons are fitted now if fitNow.
    void watch(QWidget *root, bool fitNow)
    {
        QList<QWidget *> widgets = root->findChildren<QWidget *>();
        if (root != m_window)
            widgets.prepend(root);
        for (QWidget *widget : std::as_const(widgets)) {
            widget->installEventFilter(this);
            if (fitNow && isFitTarget(widget))
                TextFit::fit(widget);
        }
    }

    QWidget *m_window;
    bool m_shown = false;
};
} // namespace

namespace TextFit {

void install(QWidget *window)
{
    if (!window || window->property(kFitWatched).toBool())
        return;
    window->setProperty(kFitWatched, true);
    new TextFitWatcher(window);
}

QString shownText(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    auto *button = qobject_cast<const QAbstractButton *>(widget);
    if (!button)
        return QString();
    // "&&" shows one ampersand, "&x" an underlined x.
    const QString text = button->text();
    QString shown;
    shown.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

int room(const QWidget *widget)
{
    return roomOf(widget).width;
}

int textWidth(const QWidget *widget)
{
    const TextRoom r = roomOf(widget);
    return textSize(widget, shownText(widget), widget->font(), r).width();
}

bool fits(const QWidget *widget)
{
    const QString text = shownText(widget);
    if (text.isEmpty())
        return true;
    const TextRoom r = roomOf(widget);
    return fitsRoom(textSize(widget, text, widget->font(), r), r);
}

void fit(QWidget *widget)
{
    if (!widget || !isFitTarget(widget))
        return;
    widget->ensurePolished();
    const QString text = shownText(widget);
    const QString sheet = widget->styleSheet();
    // A sheet set by someone else since our last one is the new base.
    if (widget->property(kFitSheet).toString() != sheet || !widget->property(kFitBase).isValid()) {
        widget->setProperty(kFitBase, sheet);
        widget->setProperty(kFitFull, pixelSizeOf(widget));
        widget->setProperty(kFitSheet, sheet);
    }
    widget->setProperty(kFitKey, fitKey(widget, text));
    if (text.isEmpty())
        return;
    const QString base = widget->property(kFitBase).toString();
    const int full = widget->property(kFitFull).toInt();
    QFont font = widget->font();
    font.setPixelSize(full);
    TextRoom r = roomOf(widget);
    r.width = roomWithFont(widget, text, font, r);
    int size = full;
    for (; size > kMinPixelSize; --size) {
        font.setPixelSize(size);
        if (fitsRoom(textSize(widget, text, font, r), r))
            break;
    }
    const QString want = size >= full ? base : sizedSheet(base, size);
    widget->setProperty(kFitSheet, want);
    if (widget->styleSheet() != want)
        widget->setStyleSheet(want);
}

} // namespace TextFit
