#pragma once
// A one-line label for a text laid over a whole window ("Wait for the device
// to reconnect!"). Its style asks for a large font; when the font the machine
// actually has would make the text wider than the widget the label is shown
// in, the label takes a smaller pixel size, so the text never runs past the
// window's edges.

#include <QLabel>

class FitTextLabel : public QLabel
{
    Q_OBJECT
public:
    // style: the label's style sheet, which asks for pixelSize.
    FitTextLabel(const QString &text, const QString &style, int pixelSize, QWidget *parent = nullptr);

    // Gives label, whose style sheet asks for pixelSize, a smaller font when
    // its text would be wider than width. Also for labels made by forms.
    static void fitToWidth(QLabel *label, int pixelSize, int width);

    // Room kept free on each side of the text.
    static constexpr int kSideMargin = 20;
    // Never smaller than this, however narrow the window.
    static constexpr int kMinPixelSize = 10;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refit();

    int m_pixelSize;
    QWidget *m_watched = nullptr;
};
