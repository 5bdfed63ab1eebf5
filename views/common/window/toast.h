#pragma once
// A one-line message bar that slides in from the top edge of its window and
// slides out again four seconds after the last message.

#include <QWidget>

class QLabel;
class QVBoxLayout;
class QTimer;
class QPropertyAnimation;

class Toast : public QWidget
{
    Q_OBJECT
public:
    explicit Toast(QWidget *parent);

    // kind: 0 neutral, 1 success (green), 2 failure (red); another kind keeps
    // the present colour. An empty text keeps the previous text.
    void showMessage(int kind, const QString &text);
    void showMask();
    void removeMask();

    QString text() const;

    static constexpr int kHeight = 30;
    static constexpr int kShowMs = 4000;
    static constexpr int kSlideMs = 500;

private:
    QWidget *m_parent;
    QVBoxLayout *m_layout;
    QLabel *m_label;
    QTimer *m_timer;
    QPropertyAnimation *m_animation;
};
