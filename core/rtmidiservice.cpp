#include "core/rtmidiservice.h"

#include <rtmidi/RtMidi.h>

#ifdef KTORV_QUIET_ALSA
#include <alsa/asoundlib.h>
#endif
#ifdef KTORV_QUIET_JACK
#include <jack/jack.h>
#endif

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <streambuf>

namespace {

// Every RtMidi call of the program goes through here, one at a time, so the
// library's error stream can be switched off without racing its other users.
std::recursive_mutex g_libraryMutex;

// The MIDI library and the sound system below it print their own complaint on
// standard error whenever a client cannot be made, and the port watcher keeps
// retrying. The first failure is printed; the same failure again is made
// quietly until a client could be made (the text still reaches the caller).
bool g_creationFailed = false; // under g_libraryMutex

class NullBuffer : public std::streambuf
{
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
};

#ifdef KTORV_QUIET_ALSA
void dropAlsaError(const char *, int, const char *, int, const char *, ...) {}
#endif
#ifdef KTORV_QUIET_JACK
void dropJackMessage(const char *) {}
#endif

class QuietLibraries
{
public:
    explicit QuietLibraries(bool quiet) : m_quiet(quiet)
    {
        if (!m_quiet)
            return;
        m_cerr = std::cerr.rdbuf(&m_null);
#ifdef KTORV_QUIET_ALSA
        snd_lib_error_set_handler(dropAlsaError);
#endif
#ifdef KTORV_QUIET_JACK
        jack_set_error_function(dropJackMessage);
        jack_set_info_function(dropJackMessage);
#endif
    }
    ~QuietLibraries()
    {
        if (!m_quiet)
            return;
        std::cerr.rdbuf(m_cerr);
#ifdef KTORV_QUIET_ALSA
        snd_lib_error_set_handler(nullptr);
#endif
#ifdef KTORV_QUIET_JACK
        jack_set_error_function(nullptr);
        jack_set_info_function(nullptr);
#endif
    }
    QuietLibraries(const QuietLibraries &) = delete;
    QuietLibraries &operator=(const QuietLibraries &) = delete;

private:
    bool m_quiet;
    NullBuffer m_null;
    std::streambuf *m_cerr = nullptr;
};

RtMidi::Api apiFromEnvironment()
{
    const char *name = std::getenv("K_TORV_MIDI_API");
    if (!name || !*name)
        return RtMidi::UNSPECIFIED;
    const RtMidi::Api api = RtMidi::getCompiledApiByName(name);
    return api;
}

// Runs an RtMidi call, turning its errors into MidiError.
template <typename F>
auto guarded(F &&f) -> decltype(f())
{
    std::lock_guard<std::recursive_mutex> lock(g_libraryMutex);
    try {
        return f();
    } catch (const RtMidiError &e) {
        throw MidiError(e.getMessage());
    }
}

// Makes a client, printing the library's complaint only the first time.
template <typename F>
auto created(F &&make) -> decltype(make())
{
    std::lock_guard<std::recursive_mutex> lock(g_libraryMutex);
    const QuietLibraries quiet(g_creationFailed);
    try {
        auto client = guarded(make);
        g_creationFailed = false;
        return client;
    } catch (const MidiError &) {
        g_creationFailed = true;
        throw;
    }
}

// RtMidi does not pass on the system's notice that an opened port went away,
// so isPortGone keeps its default: the link then goes by the port names.
class RtIn : public MidiIn
{
public:
    explicit RtIn(std::unique_ptr<RtMidiIn> in) : m_in(std::move(in)) {}
    unsigned int getPortCount() override { return guarded([&] { return m_in->getPortCount(); }); }
    std::string getPortName(unsigned int port) override
    {
        return guarded([&] { return m_in->getPortName(port); });
    }
    void openPort(unsigned int port, const std::string &portName) override
    {
        guarded([&] { m_in->openPort(port, portName); });
    }
    void closePort() override { guarded([&] { m_in->closePort(); }); }
    bool isPortOpen() const override { return m_in->isPortOpen(); }
    void setCallback(MidiInCallback callback, void *userData) override
    {
        guarded([&] { m_in->setCallback(callback, userData); });
    }
    void cancelCallback() override { guarded([&] { m_in->cancelCallback(); }); }
    void ignoreTypes(bool sysex, bool time, bool sense) override
    {
        guarded([&] { m_in->ignoreTypes(sysex, time, sense); });
    }

private:
    std::unique_ptr<RtMidiIn> m_in;
};

class RtOut : public MidiOut
{
public:
    explicit RtOut(std::unique_ptr<RtMidiOut> out) : m_out(std::move(out)) {}
    unsigned int getPortCount() override { return guarded([&] { return m_out->getPortCount(); }); }
    std::string getPortName(unsigned int port) override
    {
        return guarded([&] { return m_out->getPortName(port); });
    }
    void openPort(unsigned int port, const std::string &portName) override
    {
        guarded([&] { m_out->openPort(port, portName); });
    }
    void closePort() override { guarded([&] { m_out->closePort(); }); }
    bool isPortOpen() const override { return m_out->isPortOpen(); }
    void sendMessage(const unsigned char *message, size_t size) override
    {
        guarded([&] { m_out->sendMessage(message, size); });
    }

private:
    std::unique_ptr<RtMidiOut> m_out;
};

} // namespace

int RtMidiService::selectedApi()
{
    return int(apiFromEnvironment());
}

std::unique_ptr<MidiIn> RtMidiService::createIn(const std::string &clientName, unsigned int queueLimit)
{
    return created([&]() -> std::unique_ptr<MidiIn> {
        auto in = std::make_unique<RtMidiIn>(apiFromEnvironment(), clientName, queueLimit);
        if (in->getCurrentApi() == RtMidi::RTMIDI_DUMMY)
            throw MidiError("No MIDI service is available");
        in->ignoreTypes(false, false, false);
        return std::make_unique<RtIn>(std::move(in));
    });
}

std::unique_ptr<MidiOut> RtMidiService::createOut(const std::string &clientName)
{
    return created([&]() -> std::unique_ptr<MidiOut> {
        auto out = std::make_unique<RtMidiOut>(apiFromEnvironment(), clientName);
        if (out->getCurrentApi() == RtMidi::RTMIDI_DUMMY)
            throw MidiError("No MIDI service is available");
        return std::make_unique<RtOut>(std::move(out));
    });
}
