#pragma once
// A dark translucent cover over a whole window that shows one content widget
// in its middle (the reconnect notice, a save or swap panel). Callers take it
// away by hiding it.

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

class MaskWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MaskWidget(QWidget *parent);
    ~MaskWidget() override;

    // Covers the parent and shows content (may be null: an empty cover). The
    // previous content is hidden; content shown here becomes the mask's child.
    void showWidget(QWidget *content);

    QWidget *content() const { return m_content; }

private:
    QWidget *m_parent;
    // Guarded: a window may delete a panel it showed here before the next
    // showWidget hides it.
    QPointer<QWidget> m_content;
    QVBoxLayout *m_layout;
};
