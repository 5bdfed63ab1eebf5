#pragma once
// Rotary control shared by every editor window. It reports a user change only
// once the dial has stood still for 200 ms, and its owner can set it without
// any report going back to the device.

#include <QColor>
#include <cstdint>
#include <QDial>
#include <QFont>
#include <QPen>
#include <QString>
#include <functional>

class QTimer;

class BaseKnob : public QDial
{
    Q_OBJECT
public:
    explicit BaseKnob(QWidget *parent = nullptr);

    // Sets the knob on behalf of its owner; emits nothing.
    void setKnobValue(int value);
    void initKnob(const QString &caption, int min, int max, int step);

    // Settle interval of a user turn, in milliseconds.
    static constexpr int SettleMs = 200;

    bool m_rangeEnable = true;
    QString m_caption;
    bool m_inverted = false;
    QPen m_pen;
    int16_t m_spanAngle = 4800;
    int16_t m_valueStartAngle = 3840;
    int16_t m_startAngle = -960;
    QColor m_valueColor{255, 170, 0};
    QColor m_backColor{53, 53, 53};
    QColor m_textColor{255, 255, 255};
    QFont m_font;
    QTimer *m_settleTimer = nullptr;
    int16_t m_state = 0;
    int16_t m_value = 0;
    int16_t m_sectionSize = 44;
    int16_t m_sectionLast = 39;
    std::function<void(int)> m_changeFun;
    std::function<QString(int)> m_textFun;
    int16_t m_offset = 1;
    QColor m_sectionColors[4] = {QColor(255, 170, 0), QColor(170, 255, 0), QColor(0, 255, 170),
                                 QColor(0, 170, 255)};
    bool m_active = true;

signals:
    void change(int val);
    void en_change(bool en);

protected:
    // Dial position that shows the given device value.
    int dialPositionFor(int value) const;
    // Value arc colour with the dimming of an inactive or disabled knob.
    QColor arcColor(const QColor &base) const;
    // Sets up the painter's 200 x 200 logical square and draws the background arc.
    void beginPaint(class QPainter &p);
    void drawTexts(class QPainter &p, const QString &valueText);

private slots:
    void onDialValueChanged(int v);
    void onSettled();
};
