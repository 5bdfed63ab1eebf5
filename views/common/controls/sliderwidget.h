#pragma once
// Captioned slider with a number box. Typing is reported 300 ms after the last
// edit, dragging once on release.

#include <QWidget>

class QLabel;
class QSpinBox;
class QTimer;
class WheelDisabledSlider;

class SliderWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SliderWidget(const QString &caption, QWidget *parent = nullptr);

    static constexpr int DebounceMs = 300;

    QTimer *m_timer = nullptr;
    QLabel *m_label = nullptr;
    QSpinBox *m_spinBox = nullptr;
    WheelDisabledSlider *m_slider = nullptr;

signals:
    void valuerChange(int value);

private slots:
    void onSliderReleased();
};
