#pragma once
// A test that needs an outside tool (Xvfb, xdotool, a JACK server) skips with
// a clear message on a developer's machine that lacks it, but fails under CI,
// where the install script provides it: the suite must not shrink unnoticed.

#include <QTest>
#include <QtGlobal>

inline bool ktorvUnderCi()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

#define KTORV_TOOL_MISSING(message)                                                                                    \
    do {                                                                                                               \
        if (ktorvUnderCi())                                                                                            \
            QFAIL(message);                                                                                            \
        else                                                                                                           \
            QSKIP(message);                                                                                            \
    } while (false)
