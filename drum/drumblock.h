#pragma once
// One cell of the drum pattern grid: how hard one instrument sounds at one
// step (0 silent .. 15). Quick mode toggles off / 12 on a click; fine mode
// takes the level from the pointer height. Every finished change is
// announced with progressChange; the cell knows nothing of the device.

#include <QColor>
#include <QPen>
#include <QSize>
#include <QWidget>

class DrumBlock : public QWidget
{
    Q_OBJECT
public:
    explicit DrumBlock(QWidget *parent);

    void setProgress(int progress); // clamped to 0..maximum, no signal
    void setBan(bool ban);
    void setIsStep(bool step);      // true: fine mode
    void setColor(const QColor &color);
    void setIndex(int index) { m_index = index; }
    void playAnimation();

    int progress() const { return m_progress; }
    int maxProgress() const { return m_maxProgress; }
    bool isBanned() const { return m_ban; }
    bool isStep() const { return m_isStep; }
    int index() const { return m_index; }
    QColor color() const { return m_color; }
    int animSize() const { return m_animSize; }
    int animStart() const { return m_animStart; }
    int animTimerId() const { return m_animTimerId; } // 0 when no animation runs

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Fill colour for a value and ban state; the line position in fine mode.
    static QColor fillColor(const QColor &color, int progress, bool ban);
    static int lineY(int progress, int maxProgress, int height);

signals:
    void progressChange(int value, int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    int valueAt(double y) const;

    int m_animStart = 30;
    int m_progress = 12;
    int m_maxProgress = 15;
    QColor m_color = Qt::white;
    QPen m_pen;
    bool m_isStep = false;
    int m_height = 0;
    int m_width = 0;
    bool m_pressed = false;
    bool m_ban = false;
    int m_animTimerId = 0;
    int m_animSize = 0;
    int m_index = 0;
};
