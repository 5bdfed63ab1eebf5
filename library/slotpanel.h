#pragma once
// Pieces the amp-model and IR panels share.

#include "core/klemutils.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace SlotPanel {

// The captions the save panel offers: the device's slot names, or " 1 ", " 2 ", ...
// when the device keeps none. Never empty: the save panel needs a slot to offer.
inline QStringList slotCaptions(const void *table, int width, int count, bool useNames)
{
    QStringList names;
    if (useNames && table)
        names = KLEM::ArrToStringList(table, width, count);
    else
        for (int i = 1; i <= count; ++i)
            names << QStringLiteral(" %1 ").arg(i);
    if (names.isEmpty())
        names << QStringLiteral(" 1 ");
    return names;
}

// Sizes an overlay to cover its parent and puts it on top.
inline void coverParent(QWidget *overlay)
{
    if (QWidget *p = overlay->parentWidget())
        overlay->setGeometry(0, 0, p->width(), p->height());
    overlay->raise();
}

} // namespace SlotPanel
