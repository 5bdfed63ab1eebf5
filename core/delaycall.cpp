/*
 * Clamps a negative delay to 0 and picks the QTimer::singleShot form with or without a context.
 */
#include "core/delaycall.h"

#include <QObject>
#include <QTimer>

void DelayCall(QObject *context, std::function<void()> fn, int ms)
{
    if (!fn)
        return;
    const int delay = ms < 0 ? 0 : ms;
    if (context)
        QTimer::singleShot(delay, context, std::move(fn));
    else
        QTimer::singleShot(delay, std::move(fn));
}
