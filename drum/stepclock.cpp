/*
 * Supplies the default StepClock: one shared instance that starts and kills coarse QObject timers
 * on the given target.
 */
#include "drum/stepclock.h"

#include <QObject>

namespace {
class SystemStepClock : public StepClock
{
public:
    int start(QObject *target, int intervalMs) override { return target->startTimer(intervalMs, Qt::CoarseTimer); }
    void stop(QObject *target, int id) override { target->killTimer(id); }
};
} // namespace

StepClock *StepClock::system()
{
    static SystemStepClock clock;
    return &clock;
}
