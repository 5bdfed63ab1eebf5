#pragma once
// The on/off symbol of a block: grey when off, orange when on.

#include <QLabel>
#include <QPixmap>

class IconSwitchButton : public QLabel
{
    Q_OBJECT
public:
    explicit IconSwitchButton(int width, int height, QWidget *parent = nullptr);

    // Shows the state; emits nothing.
    void setChecked(int on);
    bool isChecked() const { return m_checked; }

signals:
    void toggled(bool checked);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_checked = false;
    QPixmap m_pixmap;
};
