/*
 * Creates the process-wide signal hub on first use and registers AmxType for its signals.
 */
#include "library/singleton.h"

Singleton::Singleton()
    : QObject(nullptr)
{
    // Registering the name lets AmxType arguments pass through queued signal connections.
    qRegisterMetaType<AmxType>("AmxType");
}

Singleton *Singleton::instance()
{
    static Singleton hub;
    return &hub;
}
