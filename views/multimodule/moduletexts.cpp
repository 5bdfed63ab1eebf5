/*
 * Turns knob values into the strings the module knobs show. It also gives the speed knob's range
 * and Sync defaults, computed only from the value and a SpeedScale.
 */
#include "views/multimodule/moduletexts.h"

#include <QtGlobal>

namespace ModuleTexts {

QString number(double v)
{
    return QStringLiteral("%1").arg(v);
}

QString speedText(int v, bool synced, const ModuleCatalogue::SpeedScale &scale)
{
    if (synced) {
        // Out-of-range values clamp to the ends of the list. With 13 divisions, 20 reads index 12,
        // "1/16".
        const int i = qBound(0, v, scale.divisionCount - 1);
        return QString::fromLatin1(scale.divisions[i]);
    }
    // For example, 25 with divisor 10 reads "2.5".
    return number(double(v) / scale.divisor);
}

int rangeMin(bool synced, const ModuleCatalogue::SpeedScale &scale)
{
    return synced ? 0 : scale.freeMin;
}

int rangeMax(bool synced, const ModuleCatalogue::SpeedScale &scale)
{
    return synced ? scale.divisionCount - 1 : scale.freeMax;
}

int syncDefault(bool on, const ModuleCatalogue::SpeedScale &scale)
{
    return on ? scale.syncOnDefault : scale.syncOffDefault;
}

QString eqText(int v)
{
    return number(v * 0.5);
}

QString kiloText(int v)
{
    return number(v * 0.1) + QLatin1Char('K');
}

QString onOffText(int v)
{
    return v == 0 ? QStringLiteral("OFF") : QStringLiteral("ON");
}

} // namespace ModuleTexts
