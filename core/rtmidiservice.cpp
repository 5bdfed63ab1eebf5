#include "core/rtmidiservice.h"

#include <rtmidi/RtMidi.h>

#include <cstdlib>

namespace {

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
    try {
        return f();
    } catch (const RtMidiError &e) {
        throw MidiError(e.getMessage());
    }
}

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
    return guarded([&]() -> std::unique_ptr<MidiIn> {
        auto in = std::make_unique<RtMidiIn>(apiFromEnvironment(), clientName, queueLimit);
        if (in->getCurrentApi() == RtMidi::RTMIDI_DUMMY)
            throw MidiError("No MIDI service is available");
        in->ignoreTypes(false, false, false);
        return std::make_unique<RtIn>(std::move(in));
    });
}

std::unique_ptr<MidiOut> RtMidiService::createOut(const std::string &clientName)
{
    return guarded([&]() -> std::unique_ptr<MidiOut> {
        auto out = std::make_unique<RtMidiOut>(apiFromEnvironment(), clientName);
        if (out->getCurrentApi() == RtMidi::RTMIDI_DUMMY)
            throw MidiError("No MIDI service is available");
        return std::make_unique<RtOut>(std::move(out));
    });
}
