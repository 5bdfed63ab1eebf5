/*
 * Gives the small preset panels one look and builds their shared pieces: the style sheet, the
 * title label, the OK/Cancel row and the dark full-window cover. A panel calls apply first, then
 * builds its title, content and button row and connects OK itself. The full-window panels size and
 * centre themselves with showCovering and paint their dark layer with paintCover from their paint
 * handler.
 */
#include "views/common/dialogs/presetpanelstyle.h"

#include "core/klemutils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

namespace PresetPanelStyle {

namespace {
const char *kSheet =
    "QWidget[id='aw']{background-color:#000000;border-radius:5px;border:1px solid #353535;}"
    "QPushButton{background-color:#353535;height:20px;padding-bottom:1px;border-radius:3px;"
    "border:1px solid #000000;}"
    "QPushButton:hover{background-color:#575757;}"
    "QPushButton:checked{background-color:#0664c3;color:#ffffff;}"
    "QPushButton:checked:hover{background-color:#0070e0;}"
    "QPushButton:disabled{color:#8f8f8f;background-color:#353535;border:none;}"
    "QPushButton:flat{background-color:transparent;color:#c0c0c0;}"
    "QPushButton:flat:hover{color:#ffffff;background-color:#353535;}"
    "QPushButton:flat:disabled{color:#575757;}";
} // namespace

void apply(QWidget *panel)
{
    // The "aw" id matches the sheet's QWidget[id='aw'] selector, so only the panel itself gets the
    // black rounded frame, not the widgets inside it. A plain QWidget paints no style-sheet
    // background without WA_StyledBackground.
    panel->setProperty("id", "aw");
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setMaximumSize(300, 200);
    panel->setStyleSheet(QString::fromLatin1(kSheet));
}

QHBoxLayout *buttonRow(QWidget *panel, QWidget *mask, QPushButton **ok)
{
    // The row has no parent; the caller must add it to a layout, which then owns it. The buttons
    // belong to the panel.
    auto *row = new QHBoxLayout;
    *ok = new QPushButton(QStringLiteral("OK"), panel);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), panel);
    for (QPushButton *b : {*ok, cancel}) {
        b->setFixedWidth(100);
        b->setCursor(Qt::PointingHandCursor);
        row->addWidget(b);
    }
    // Without a mask, Cancel is left unconnected and does nothing here.
    if (mask)
        QObject::connect(cancel, &QPushButton::clicked, mask, &QWidget::hide);
    return row;
}

QLabel *title(QWidget *panel, const QString &text)
{
    auto *label = new QLabel(text, panel);
    label->setStyleSheet(QStringLiteral("font-size:24px;  font-weight: bold;color:#ffffff"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QString currentStyle()
{
    return QStringLiteral("font-size:20px;  font-weight: bold;color:#ffffff");
}

// The overlay is resized only when a cover is given. The panel is centred in the overlay: an 800 x
// 600 overlay and a 300 x 200 panel put the panel at (250, 200). Raising first puts the overlay
// above its siblings.
void showCovering(QWidget *overlay, QWidget *cover, QWidget *panel)
{
    if (cover)
        overlay->setGeometry(0, 0, cover->width(), cover->height());
    panel->move((overlay->width() - panel->width()) / 2, (overlay->height() - panel->height()) / 2);
    overlay->raise();
    overlay->show();
}

// Black at alpha 200 of 255 darkens the window below. This uses a QPainter on the overlay, so it
// must be called from the overlay's paint event.
void paintCover(QWidget *overlay)
{
    QPainter painter(overlay);
    painter.fillRect(overlay->rect(), QColor(0, 0, 0, 200));
}

QString caption(const QString &name, int index)
{
    return KLEM::add_index_character(name, index);
}

} // namespace PresetPanelStyle
