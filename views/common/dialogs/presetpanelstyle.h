#pragma once
// The look shared by the small preset panels that windows put into their mask
// (save-to, swap, name input).

#include <QString>

class QWidget;
class QPushButton;
class QHBoxLayout;
class QLabel;

namespace PresetPanelStyle {

// Marks the widget as a small panel ("id" = "aw"), gives it its style sheet,
// a styled background and the 300 x 200 size limit.
void apply(QWidget *panel);

// The "OK" / "Cancel" row under a panel's content; both buttons 100 wide with a
// pointing-hand cursor. "Cancel" hides the mask the panel was given.
QHBoxLayout *buttonRow(QWidget *panel, QWidget *mask, QPushButton **ok);

// A panel's centred title, and the style of its bold caption lines.
QLabel *title(QWidget *panel, const QString &text);
QString currentStyle();

// Full-window panels: cover the whole of `cover`, centre `panel` inside the
// overlay, raise and show it.
void showCovering(QWidget *overlay, QWidget *cover, QWidget *panel);
// The dark translucent layer of a full-window panel.
void paintCover(QWidget *overlay);
// "[n+1]-name", the caption of entry n in preset and slot lists.
QString caption(const QString &name, int index);

} // namespace PresetPanelStyle
