/*
 * Keeps the installed MidiService in an atomic pointer. midiService() falls back to an
 * RtMidiService that is built on the first call, whenever no other service is installed.
 */
#include "core/midiservice.h"
#include "core/rtmidiservice.h"

#include <atomic>

namespace {
std::atomic<MidiService *> g_pInstalledService{nullptr};

MidiService *defaultService()
{
    static RtMidiService service;
    return &service;
}
} // namespace

MidiService *midiService()
{
    MidiService *s = g_pInstalledService.load(std::memory_order_acquire);
    return s ? s : defaultService();
}

void setMidiService(MidiService *service)
{
    g_pInstalledService.store(service, std::memory_order_release);
}
