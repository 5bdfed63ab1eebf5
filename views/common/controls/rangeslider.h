#pragma once
// Two-handle range slider. Handles can meet but never pass each other; the
// pair is reported once per mouse release.

#include <QWidget>

class RangeSlider : public QWidget
{
    Q_OBJECT
public:
    explicit RangeSlider(const QString &caption = QString(), QWidget *parent = nullptr);

    // Sets both handles without a signal, each clamped into the range.
    void setValues(int lower, int upper);
    int lower() const { return m_lower; }
    int upper() const { return m_upper; }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }

    // Centre x of a handle showing value v, and the value under pointer x.
    int valueToX(int v) const;
    int xToValue(int x) const;

signals:
    void rangeChanged(int min, int max);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int trackLength() const { return width() - m_left - 30; }

    int m_pressX = 0;
    bool m_same = false;
    int m_min = 0;
    int m_max = 100;
    int m_lower = 20;
    int m_upper = 80;
    QString m_caption;
    int m_left = 10;
    int m_dragHandle = 0;
};
