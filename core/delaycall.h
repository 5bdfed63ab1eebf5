#pragma once
// Runs a function once after a delay, tied to a context object: when the
// context is destroyed first, the function never runs.

#include <functional>

class QObject;

// Runs a copy of fn once on the context's thread, ms milliseconds from now.
// Without a context the function runs on the calling thread's event loop.
void DelayCall(QObject *context, std::function<void()> fn, int ms);
