#pragma once
// Small modal message boxes and the live colour chooser. Callers go through the
// KLEM wrappers at the bottom, which ask the test hooks of uiseams.h first and
// build a real box only when no hook is set.

#include "views/common/window/alerttype.h"

#include <QColorDialog>
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;

// Builds the common layout of a box: word-wrapped text, a stretch and a centred
// row of buttons, with the colours of the given kind. The box is 240 x 140, or
// taller when its text needs more room.
class AlertBase : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 140;
    static constexpr int kButtonWidth = 100;

    static QString styleFor(AlertType kind);
    static QString iconFor(AlertType kind);

protected:
    AlertBase(AlertType kind, const QString &text, const QString &title, QWidget *parent);
    // isDefault: the confirming button, pressed by Return.
    QPushButton *addButton(const QString &caption, bool isDefault);

private:
    // Keeps the width and grows the height until the whole text shows.
    void fitHeightToText();

    QLabel *m_label;
    class QHBoxLayout *m_buttons;
};

class AlertInfo : public AlertBase
{
    Q_OBJECT
public:
    AlertInfo(const QString &text, const QString &title, QWidget *parent = nullptr);
};

class AlertCorrect : public AlertBase
{
    Q_OBJECT
public:
    AlertCorrect(const QString &text, const QString &title, QWidget *parent = nullptr);
};

class AlertErr : public AlertBase
{
    Q_OBJECT
public:
    AlertErr(const QString &text, const QString &title, QWidget *parent = nullptr);
};

// "OK" closes the box first and then runs the action inside the box's modal
// loop, so the action ends before KLEM::AlerSelectMsg returns.
class AlertSelect : public AlertBase
{
    Q_OBJECT
public:
    AlertSelect(const QString &text, std::function<void()> onOk, const QString &title, QWidget *parent = nullptr);

private:
    std::function<void()> m_onOk;
};

// Every change of the current colour reaches the receiver at once; there is no
// OK or Cancel.
class ColorSelect : public QColorDialog
{
    Q_OBJECT
public:
    using Receiver = std::function<void(unsigned char, unsigned char, unsigned char)>;
    ColorSelect(unsigned char r, unsigned char g, unsigned char b, Receiver onColor, QWidget *parent = nullptr);

private:
    Receiver m_onColor;
};

namespace KLEM {
// Shows the box of the kind modally; a kind other than 0, 1 or 2 shows nothing.
void AlertMsg(AlertType kind, const QString &text, const QString &title);
// Asks; the action runs on "OK" before this returns.
void AlerSelectMsg(const QString &text, std::function<void()> onOk, const QString &title);
// Live colour chooser starting at r, g, b.
void AlertColorSelect(unsigned char r, unsigned char g, unsigned char b, ColorSelect::Receiver onColor);

// Lets tests drive the colour chooser: when set, it is called with the dialog
// instead of running it modally.
using ColorDialogHook = std::function<void(ColorSelect &dialog)>;
void setColorDialogHook(ColorDialogHook hook);
} // namespace KLEM
