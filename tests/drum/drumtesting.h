#pragma once
// Mouse events with the held buttons a real drag carries, and a cell's
// picture drawn over black.

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

namespace DrumTesting {

inline void mouse(QWidget *w, QEvent::Type type, QPoint pos)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void press(QWidget *w, QPoint pos) { mouse(w, QEvent::MouseButtonPress, pos); }
inline void move(QWidget *w, QPoint pos) { mouse(w, QEvent::MouseMove, pos); }
inline void release(QWidget *w, QPoint pos) { mouse(w, QEvent::MouseButtonRelease, pos); }
inline void click(QWidget *w)
{
    const QPoint c = w->rect().center();
    press(w, c);
    release(w, c);
}

// The widget alone (no window background) drawn over black.
inline QImage renderOverBlack(QWidget *w)
{
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(Qt::black);
    w->render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    return img;
}

inline bool near(const QColor &a, const QColor &b, int tol = 3)
{
    return qAbs(a.red() - b.red()) <= tol && qAbs(a.green() - b.green()) <= tol && qAbs(a.blue() - b.blue()) <= tol;
}

} // namespace DrumTesting
