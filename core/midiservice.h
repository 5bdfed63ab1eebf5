#pragma once
// The one door to MIDI ports. Every MIDI client of the program (the port
// transfer, the port-change watcher, the main window's scan) gets its clients
// from the installed service, so tests and demos can put simulated devices
// behind it and the real RtMidi backend stays in one file.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A MIDI library error, carrying the library's own text.
class MidiError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Same shape as RtMidi's input callback: called on the input thread with one
// whole message.
using MidiInCallback = void (*)(double timeStamp, std::vector<unsigned char> *message, void *userData);

class MidiIn
{
public:
    virtual ~MidiIn() = default;
    virtual unsigned int getPortCount() = 0;
    virtual std::string getPortName(unsigned int port) = 0;
    virtual void openPort(unsigned int port, const std::string &portName) = 0;
    virtual void closePort() = 0;
    virtual bool isPortOpen() const = 0;
    // True once the system said the port this client opened went away, even
    // when a port of the same name is listed again (a replugged device is a
    // new port). False while it is there, and when the backend cannot tell.
    virtual bool isPortGone() const { return false; }
    virtual void setCallback(MidiInCallback callback, void *userData) = 0;
    virtual void cancelCallback() = 0;
    virtual void ignoreTypes(bool midiSysex, bool midiTime, bool midiSense) = 0;
};

class MidiOut
{
public:
    virtual ~MidiOut() = default;
    virtual unsigned int getPortCount() = 0;
    virtual std::string getPortName(unsigned int port) = 0;
    virtual void openPort(unsigned int port, const std::string &portName) = 0;
    virtual void closePort() = 0;
    virtual bool isPortOpen() const = 0;
    // As MidiIn::isPortGone.
    virtual bool isPortGone() const { return false; }
    virtual void sendMessage(const unsigned char *message, size_t size) = 0;
};

// Creates clients. All members may throw MidiError.
class MidiService
{
public:
    virtual ~MidiService() = default;
    virtual std::unique_ptr<MidiIn> createIn(const std::string &clientName, unsigned int queueLimit) = 0;
    virtual std::unique_ptr<MidiOut> createOut(const std::string &clientName) = 0;
};

// The installed service; the RtMidi one unless another was installed.
// Safe to call from any thread.
MidiService *midiService();
// Installs another service (nullptr restores the RtMidi one). The caller keeps
// ownership and must keep it alive while clients made by it exist.
void setMidiService(MidiService *service);
