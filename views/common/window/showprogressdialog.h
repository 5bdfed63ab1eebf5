#pragma once
// A dark cover with a caption and a progress bar that follows the progress
// events a long device transfer posts to it. Whoever starts the job places and
// shows it; a value of 100 hides it.

#include <QWidget>

class QLabel;
class QProgressBar;
class QVBoxLayout;

class ShowProgressDialog : public QWidget
{
    Q_OBJECT
public:
    explicit ShowProgressDialog(QWidget *parent);

    QString caption() const;
    int value() const;

    // Caption shown for a progress event type, or an empty text for others.
    static QString captionFor(int eventType);

protected:
    void customEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_caption;
    QProgressBar *m_bar;
    QWidget *m_parent;
    QVBoxLayout *m_layout;
};
