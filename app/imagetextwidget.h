#pragma once
// One device tile of the main window: the device picture above its name.
// Emits connectClick() for a completed left click inside the tile.

#include <QWidget>

class QLabel;

class ImageTextWidget : public QWidget
{
    Q_OBJECT
public:
    ImageTextWidget(const QString &picPath, const QString &name, QWidget *parent = nullptr);

    QString picPath() const { return m_picPath; }
    // The full name; shownText() is what fits the tile (elided at the end).
    QString text() const;
    QString shownText() const;
    bool hasPicture() const;
    // Whether the whole name fits at full size in a tile of tileWidth.
    bool nameFits(int tileWidth) const;

    // The name's pixel size, and the smallest it takes before it is cut.
    static constexpr int kNamePixels = 24;
    static constexpr int kMinNamePixels = 15;

signals:
    void connectClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void showPicture();
    void setHover(bool hover);
    void syncHoverWithCursor();
    void elideName();

    QString m_picPath;
    QString m_name;
    QLabel *m_image;
    QLabel *m_text;
    int m_namePixels = kNamePixels;
    bool m_hover = false;
    bool m_pressed = false;
};
