#include "core/cglobaldata.h"

#include <QBrush>
#include <QPen>

std::map<CGlobalData::PenKey, QPen *> &CGlobalData::m_mapPen = *new std::map<CGlobalData::PenKey, QPen *>;

CGlobalData *CGlobalData::get_instance()
{
    static CGlobalData *instance = new CGlobalData;
    return instance;
}

QPen *CGlobalData::get_pen(const QColor &colour, unsigned int width, int style)
{
    // Key on the colour's RGBA value, so equal colours given in other specs share a pen.
    const PenKey key(static_cast<quint64>(colour.rgba64()), width, style);
    auto it = m_mapPen.find(key);
    if (it != m_mapPen.end())
        return it->second;
    QPen *pen = new QPen(QBrush(colour, Qt::SolidPattern), static_cast<qreal>(width),
                         static_cast<Qt::PenStyle>(style), Qt::SquareCap, Qt::BevelJoin);
    m_mapPen.emplace(key, pen);
    return pen;
}
