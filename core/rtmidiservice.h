#pragma once
// The real MIDI backend: a thin adapter over RtMidi. The platform's default
// API unless K_TORV_MIDI_API names another compiled one ("alsa", "jack").
// Clients receive every kind of message (SysEx, timing, active sensing).
// Every RtMidi error is rethrown as MidiError with the library's text.

#include "core/midiservice.h"

class RtMidiService : public MidiService
{
public:
    std::unique_ptr<MidiIn> createIn(const std::string &clientName, unsigned int queueLimit) override;
    std::unique_ptr<MidiOut> createOut(const std::string &clientName) override;

    // The API chosen from K_TORV_MIDI_API; 0 (RtMidi's "unspecified") for the default.
    static int selectedApi();
};
