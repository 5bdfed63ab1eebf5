#pragma once
// Helpers to check what a control painted by sampling its grabbed pixels.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <QtMath>

namespace PixelProbe {

inline QImage grabImage(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Point on a knob's arc (radius 80 in its 200 x 200 logical square) at a Qt
// angle in degrees (0 at three o'clock, counter-clockwise).
inline QPoint knobArcPoint(const QWidget *w, double degrees)
{
    const double s = qMin(w->width(), w->height()) / 200.0;
    const double r = 80 * s;
    const double a = qDegreesToRadians(degrees);
    return QPoint(qRound(w->width() * 0.5 + r * qCos(a)), qRound(w->height() / 2 - r * qSin(a)));
}

inline bool near(const QColor &a, const QColor &b, int tol = 12)
{
    return qAbs(a.red() - b.red()) <= tol && qAbs(a.green() - b.green()) <= tol && qAbs(a.blue() - b.blue()) <= tol;
}

// What a colour with the given alpha looks like painted over background.
inline QColor blend(const QColor &over, int alpha, const QColor &background)
{
    auto mix = [alpha](int o, int b) { return (o * alpha + b * (255 - alpha)) / 255; };
    return QColor(mix(over.red(), background.red()), mix(over.green(), background.green()),
                  mix(over.blue(), background.blue()));
}

// Colour of the first fully opaque pixel of a pixmap, or invalid.
inline QColor firstOpaque(const QPixmap &pm)
{
    const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).alpha() == 255)
                return img.pixelColor(x, y);
    return QColor();
}

inline QString describe(const QColor &c)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace PixelProbe
