#pragma once
// Starts and stops the drum editor's playback timer. The ticks arrive as
// QTimerEvents on the target; tests put in a clock they tick by hand.

class QObject;

class StepClock
{
public:
    virtual ~StepClock() = default;
    // Starts a repeating timer for target; its id (never 0).
    virtual int start(QObject *target, int intervalMs) = 0;
    virtual void stop(QObject *target, int id) = 0;

    // The wall-clock one: QObject timers of the coarse kind.
    static StepClock *system();
};
