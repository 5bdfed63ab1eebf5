/*
 * Declares the switch, whose thumb rectangle is exposed as the m_sliderRect property so a
 * QPropertyAnimation can move it. The on and off end rectangles are computed on resize, and a
 * toggled signal fires only for mouse clicks.
 */
#pragma once
// Animated on/off switch. Only a mouse click reports a change; setToggle is silent.

#include <QRect>
#include <QWidget>

class QPropertyAnimation;

class SwitchButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QRect m_sliderRect READ sliderRect WRITE setSliderRect)
public:
    explicit SwitchButton(QWidget *parent = nullptr);

    bool isChecked() const { return m_checked; }
    QRect sliderRect() const { return m_sliderRect; }
    void setSliderRect(const QRect &r);
    QRect onRect() const { return m_onRect; }
    QRect offRect() const { return m_offRect; }
    QPropertyAnimation *animation() const { return m_animation; }

signals:
    void toggled(bool checked);

public slots:
    void animateSlider();
    void setToggle(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_checked = false;
    // The gap in pixels between the thumb and the track edge.
    int m_margin = 5;
    QPropertyAnimation *m_animation = nullptr;
    QRect m_sliderRect;
    QRect m_onRect;
    QRect m_offRect;
};
