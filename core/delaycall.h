#pragma once
// Runs a function once after a delay, tied to a context object: when the
// context is destroyed first, the function never runs. A thin wrapper over
// QTimer::singleShot that also accepts no context, an empty function and a
// negative delay.

#include <functional>

class QObject;

// Runs fn once on the context's thread, ms milliseconds from now (a negative
// delay counts as 0). Without a context the function runs on the calling
// thread's event loop; an empty function is ignored.
void DelayCall(QObject *context, std::function<void()> fn, int ms);
