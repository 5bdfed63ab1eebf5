#pragma once
// Process-wide pen cache: painting code asks for a pen by colour, width and
// style instead of building one per paint. Pens live until the process ends.

#include <QColor>
#include <map>
#include <tuple>

class QPen;

class CGlobalData
{
public:
    // The one instance, created on the first call and never freed.
    static CGlobalData *get_instance();

    // The cached pen for this key; on a miss a pen with a solid brush of the
    // colour, square cap and bevel join is made and kept.
    QPen *get_pen(const QColor &colour, unsigned int width, int style);

private:
    CGlobalData() = default;
    CGlobalData(const CGlobalData &) = delete;
    CGlobalData &operator=(const CGlobalData &) = delete;

    using PenKey = std::tuple<quint64, unsigned int, int>;
    // Never destroyed, like its pens: a paint during shutdown still finds it.
    static std::map<PenKey, QPen *> &m_mapPen;
};
