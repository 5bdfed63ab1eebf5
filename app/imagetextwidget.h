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
    QString text() const;
    bool hasPicture() const;

signals:
    void connectClick();

protected:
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

    QString m_picPath;
    QLabel *m_image;
    QLabel *m_text;
    bool m_hover = false;
    bool m_pressed = false;
};
