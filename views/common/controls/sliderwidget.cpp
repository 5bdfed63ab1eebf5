/*
 * A captioned slider with a spin box, both ranged 0..100. A spin box edit moves the slider and
 * restarts a single-shot 300 ms timer, whose timeout reports the spin box value. A slider move
 * copies into the spin box with its signals blocked, so it starts no timer; the value is reported
 * on handle release instead.
 */
#include "views/common/controls/sliderwidget.h"

#include "views/common/controls/wheeldisabledslider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

SliderWidget::SliderWidget(const QString &caption, QWidget *parent)
    : QWidget(parent)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(DebounceMs);
    m_label = new QLabel(caption, this);
    m_spinBox = new QSpinBox(this);
    m_spinBox->setRange(0, 100);
    m_slider = new WheelDisabledSlider(Qt::Horizontal, this);
    m_slider->setRange(0, 100);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_spinBox);
    layout->addWidget(m_slider);

    connect(m_spinBox, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        m_slider->setValue(v);
        m_timer->start();
    });
    connect(m_timer, &QTimer::timeout, this, [this] { emit valuerChange(m_spinBox->value()); });
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        // Blocked so the echo back into the spin box does not restart the debounce timer and
        // report a second time.
        const QSignalBlocker blocker(m_spinBox);
        m_spinBox->setValue(v);
    });
    connect(m_slider, &QSlider::sliderReleased, this, &SliderWidget::onSliderReleased);
}

void SliderWidget::onSliderReleased()
{
    // Reports the value the handle was released at.
    emit valuerChange(m_slider->value());
}
