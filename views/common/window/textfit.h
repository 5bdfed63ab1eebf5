#pragma once
// Keeps the texts of a window's labels and buttons inside their widgets. The
// forms pin sizes chosen for one machine's fonts; where the installed font is
// wider, the widget gets a smaller font-size in its own style sheet (a sheet
// above it would override a plain setFont), down to a readable floor.

#include <QString>

class QWidget;

namespace TextFit {

// Never smaller than this.
constexpr int kMinPixelSize = 9;

// Fits every label and button under window when the window first shows, and
// each of them again when its text, size or style sheet changes later; those
// made or moved in after that are fitted when first drawn. A widget laid out
// at its size hint is fitted to the width it has with its own font.
void install(QWidget *window);

// Fits one label or button now; other widgets are left alone.
void fit(QWidget *widget);

// The text of a label or button as shown (mnemonics removed); empty for
// other widgets, pictures and empty texts.
QString shownText(const QWidget *widget);

// Whether widget's text fits its room with its current font: one line within
// the width; a word-wrapped label also within the height.
bool fits(const QWidget *widget);

// The room for the text and the width the text needs, for messages.
int room(const QWidget *widget);
int textWidth(const QWidget *widget);

} // namespace TextFit
