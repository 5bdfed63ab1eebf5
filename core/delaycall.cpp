#include "core/delaycall.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>

void DelayCall(QObject *context, std::function<void()> fn, int ms)
{
    if (!fn)
        return;
    if (context && context->thread() != QThread::currentThread()) {
        // A timer must be created and started on its parent's thread.
        QMetaObject::invokeMethod(
            context, [context, fn, ms]() { DelayCall(context, fn, ms); }, Qt::QueuedConnection);
        return;
    }
    // Parented to the context: destroying the context takes the timer along,
    // so the function can no longer run.
    auto *timer = new QTimer(context);
    QObject *receiver = context ? context : timer;
    QObject::connect(timer, &QTimer::timeout, receiver, fn);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
    timer->start(ms < 0 ? 0 : ms);
}
