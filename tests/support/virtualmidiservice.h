#pragma once
// An in-process MIDI system for tests and the demo. Ports are registered by
// simulated devices (SimDevice) and by plain test ports; port indices are
// positions in the current lists, so plugging and unplugging shifts them as on
// a real system. All members are thread-safe: the port-change watcher counts
// ports from its own thread while the GUI thread opens and sends.
//
// Usage:
//   VirtualMidiService midi;
//   setMidiService(&midi);             // every MIDI client of the program now lands here
//   SimDevice dev(midi, "DE300_55");   // a device behind a same-named in/out pair
//   ...
//   setMidiService(nullptr);           // before `midi` goes away
//
// Direction words are the host's: an "input port" is one the program reads
// from (a device's transmitter), an "output port" one it sends to.

#include "core/midiservice.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class VirtualMidiIn;
class VirtualMidiOut;
class VirtualMidiService;

// A port the program can open as an input: whatever is sent through it reaches
// the callback of every input client that has it open.
class VirtualSource
{
public:
    explicit VirtualSource(std::string name) : m_name(std::move(name)) {}
    const std::string &name() const { return m_name; }

    // Delivers one message (on the calling thread) to every client that has
    // this port open and a callback installed. Does nothing once unplugged.
    void send(const std::vector<unsigned char> &message);
    void send(const unsigned char *data, size_t size);

    // Number of input clients that have this port open.
    int openCount() const;
    bool plugged() const { return m_plugged.load(); }

private:
    friend class VirtualMidiIn;
    friend class VirtualMidiService;
    void attach(VirtualMidiIn *client);
    void detach(VirtualMidiIn *client);

    const std::string m_name;
    std::atomic<bool> m_plugged{false};
    mutable std::mutex m_mutex;
    std::vector<VirtualMidiIn *> m_clients;
};

// A port the program can open as an output: each message sent to it is handed
// to the receiver (on the sender's thread).
class VirtualSink
{
public:
    using Receiver = std::function<void(const unsigned char *data, size_t size)>;
    VirtualSink(std::string name, Receiver receiver) : m_name(std::move(name)), m_receiver(std::move(receiver)) {}
    const std::string &name() const { return m_name; }
    bool plugged() const { return m_plugged.load(); }
    int openCount() const { return m_openCount.load(); }
    // Drops the receiver for good: later messages go nowhere, even from
    // clients that still hold the port.
    void disconnect();

private:
    friend class VirtualMidiOut;
    friend class VirtualMidiService;
    void receive(const unsigned char *data, size_t size);

    const std::string m_name;
    std::atomic<bool> m_plugged{false};
    std::atomic<int> m_openCount{0};
    std::mutex m_mutex; // serialises deliveries into the receiver
    Receiver m_receiver;
};

// A plain output port that records every message sent to it.
class RecordingSink
{
public:
    std::vector<std::vector<unsigned char>> messages() const;
    void clear();
    VirtualSink::Receiver receiver();

private:
    mutable std::mutex m_mutex;
    std::vector<std::vector<unsigned char>> m_messages;
};

class VirtualMidiService : public MidiService
{
public:
    // Operations that can be made to throw MidiError, as RtMidi does when the
    // system's MIDI service misbehaves.
    enum class Op {
        CreateClient, // createIn / createOut
        PortCount,    // getPortCount
        PortName,     // getPortName
        OpenPort,     // openPort (input or output)
        Send,         // sendMessage
    };

    VirtualMidiService();
    ~VirtualMidiService() override;

    std::unique_ptr<MidiIn> createIn(const std::string &clientName, unsigned int queueLimit) override;
    std::unique_ptr<MidiOut> createOut(const std::string &clientName) override;

    // Registers ports. position < 0 appends; otherwise the port is inserted at
    // that index (clamped), shifting the ones behind it.
    std::shared_ptr<VirtualSource> addInputPort(const std::string &name, int position = -1);
    std::shared_ptr<VirtualSink> addOutputPort(const std::string &name, VirtualSink::Receiver receiver,
                                               int position = -1);
    // Puts a port that was removed back into the list.
    void plugInputPort(const std::shared_ptr<VirtualSource> &port, int position = -1);
    void plugOutputPort(const std::shared_ptr<VirtualSink> &port, int position = -1);
    // Takes a port out of the list. Clients that had it open stay "open" on a
    // dead port: their sends are dropped, nothing more arrives, and they say
    // isPortGone(), as a system tells its clients (a port plugged back in is
    // another one, even under the same name).
    void removeInputPort(const std::shared_ptr<VirtualSource> &port);
    void removeOutputPort(const std::shared_ptr<VirtualSink> &port);

    // Whether clients answer isPortGone(); a library that cannot tell (RtMidi)
    // always answers false, and the program then goes by port names alone.
    void setTellsPortGone(bool tells) { m_tellsPortGone.store(tells); }
    bool tellsPortGone() const { return m_tellsPortGone.load(); }

    std::vector<std::string> inputPortNames() const;
    std::vector<std::string> outputPortNames() const;
    int inputIndexOf(const std::shared_ptr<VirtualSource> &port) const;  // -1 when not plugged
    int outputIndexOf(const std::shared_ptr<VirtualSink> &port) const;   // -1 when not plugged

    // Fault injection: the next `times` calls of op (any client) throw MidiError
    // with the text; times < 0 means every call until cleared.
    void failNext(Op op, const std::string &text = "virtual MIDI failure", int times = 1);
    void clearFailures();

    // Counters, for tests that check what the program did.
    int clientsCreated() const { return m_clientsCreated.load(); }
    int liveClients() const { return m_liveClients.load(); }

    // Internal, used by the clients.
    std::shared_ptr<VirtualSource> inputAt(unsigned int index) const;
    std::shared_ptr<VirtualSink> outputAt(unsigned int index) const;
    void maybeThrow(Op op);
    void clientGone() { --m_liveClients; }

private:
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<VirtualSource>> m_inputs;
    std::vector<std::shared_ptr<VirtualSink>> m_outputs;
    struct Failure
    {
        Op op;
        std::string text;
        int times;
    };
    std::vector<Failure> m_failures;
    std::atomic<int> m_clientsCreated{0};
    std::atomic<int> m_liveClients{0};
    std::atomic<bool> m_tellsPortGone{true};
};
