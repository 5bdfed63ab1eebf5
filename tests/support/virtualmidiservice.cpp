/*
 * Implements the in-process MIDI system: the service hands out input and output clients, keeps
 * ordered lists of source and sink ports, and resolves a client's port index against those lists
 * at open time. An input client attaches itself to a VirtualSource, whose send walks the attached
 * clients and calls each one's dispatch, which filters and forwards to the installed callback. An
 * output client holds a VirtualSink and pushes each message into the sink's receiver. Client calls
 * first pass through maybeThrow, so injected failures surface where the interface's calls throw.
 */
#include "virtualmidiservice.h"

#include <algorithm>

// ---------------------------------------------------------------- clients

class VirtualMidiIn : public MidiIn
{
public:
    // The service must outlive every client: the destructor calls back into it to lower the
    // live-client count.
    VirtualMidiIn(VirtualMidiService *service) : m_service(service) {}
    ~VirtualMidiIn() override
    {
        // Closing first detaches from the source; detach takes the source's lock, so it also waits
        // out a dispatch already running on another thread.
        closePort();
        m_service->clientGone();
    }

    unsigned int getPortCount() override
    {
        // Failure injection is checked before any work, so a PortCount failure throws without
        // reading the list.
        m_service->maybeThrow(VirtualMidiService::Op::PortCount);
        return unsigned(m_service->inputPortNames().size());
    }
    std::string getPortName(unsigned int port) override
    {
        m_service->maybeThrow(VirtualMidiService::Op::PortName);
        // An index past the current list yields a null port and so an empty name; indices move as
        // ports are plugged or removed.
        auto p = m_service->inputAt(port);
        return p ? p->name() : std::string(); // RtMidi only warns on a bad index
    }
    void openPort(unsigned int port, const std::string &) override
    {
        m_service->maybeThrow(VirtualMidiService::Op::OpenPort);
        // A second open on an already open client is ignored, whatever port it names.
        if (m_port)
            return; // RtMidi warns and keeps the open port
        auto p = m_service->inputAt(port);
        // Unlike a name query, a bad index on open throws, e.g. index 3 with two plugged inputs.
        if (!p)
            throw MidiError("VirtualMidiIn::openPort: invalid port number " + std::to_string(port));
        m_port = p;
        // From here on the source's send reaches this client's dispatch.
        p->attach(this);
    }
    void closePort() override
    {
        if (!m_port)
            return;
        // Like RtMidi, closing keeps the callback.
        m_port->detach(this);
        m_port.reset();
    }
    bool isPortOpen() const override { return bool(m_port); }
    // Replugging makes a new port; the one this client holds stays unplugged.
    bool isPortGone() const override { return m_service->tellsPortGone() && m_port && !m_port->plugged(); }
    void setCallback(MidiInCallback callback, void *userData) override
    {
        std::lock_guard<std::mutex> lock(m_cbMutex);
        if (m_callback || !callback)
            return; // RtMidi only warns: a callback is already set, or none given
        m_callback = callback;
        m_userData = userData;
    }
    void cancelCallback() override
    {
        std::lock_guard<std::mutex> lock(m_cbMutex);
        m_callback = nullptr;
        m_userData = nullptr;
    }
    void ignoreTypes(bool midiSysex, bool midiTime, bool midiSense) override
    {
        m_ignoreSysex = midiSysex;
        m_ignoreTime = midiTime;
        m_ignoreSense = midiSense;
    }

    // Called by the port, on the sender's thread, with the port's lock held.
    void dispatch(const std::vector<unsigned char> &message)
    {
        // An empty message has no status byte to filter on and is dropped.
        if (message.empty())
            return;
        const unsigned char status = message[0];
        // The same filters RtMidi applies.
        if ((status == 0xF0 && m_ignoreSysex) || ((status == 0xF8 || status == 0xF1) && m_ignoreTime)
            || (status == 0xFE && m_ignoreSense))
            return;
        // The callback lock is taken after filtering, so setCallback and cancelCallback wait for
        // any delivery in progress.
        std::lock_guard<std::mutex> lock(m_cbMutex);
        if (!m_callback)
            return; // the program never reads queued messages
        // The callback takes a non-const vector pointer, so each client gets its own copy and
        // cannot alter the message the next client sees.
        std::vector<unsigned char> copy = message;
        // The timestamp is always 0.0.
        m_callback(0.0, &copy, m_userData);
    }

private:
    VirtualMidiService *m_service;
    std::shared_ptr<VirtualSource> m_port;
    std::mutex m_cbMutex;
    MidiInCallback m_callback = nullptr;
    void *m_userData = nullptr;
    // Atomic because dispatch reads these on the sender's thread while ignoreTypes sets them on
    // another.
    std::atomic<bool> m_ignoreSysex{false};
    std::atomic<bool> m_ignoreTime{false};
    std::atomic<bool> m_ignoreSense{false};
};

class VirtualMidiOut : public MidiOut
{
public:
    VirtualMidiOut(VirtualMidiService *service) : m_service(service) {}
    ~VirtualMidiOut() override
    {
        closePort();
        m_service->clientGone();
    }

    unsigned int getPortCount() override
    {
        m_service->maybeThrow(VirtualMidiService::Op::PortCount);
        return unsigned(m_service->outputPortNames().size());
    }
    std::string getPortName(unsigned int port) override
    {
        m_service->maybeThrow(VirtualMidiService::Op::PortName);
        auto p = m_service->outputAt(port);
        return p ? p->name() : std::string();
    }
    void openPort(unsigned int port, const std::string &) override
    {
        m_service->maybeThrow(VirtualMidiService::Op::OpenPort);
        if (m_port)
            return;
        auto p = m_service->outputAt(port);
        if (!p)
            throw MidiError("VirtualMidiOut::openPort: invalid port number " + std::to_string(port));
        m_port = p;
        // The sink counts its open clients itself; openCount reads this atomic without a lock.
        ++p->m_openCount;
    }
    void closePort() override
    {
        if (!m_port)
            return;
        // Balanced with the increment in openPort; the early return above keeps a repeated close
        // from lowering it twice.
        --m_port->m_openCount;
        m_port.reset();
    }
    bool isPortOpen() const override { return bool(m_port); }
    bool isPortGone() const override { return m_service->tellsPortGone() && m_port && !m_port->plugged(); }
    void sendMessage(const unsigned char *message, size_t size) override
    {
        // A Send failure throws even when no port is open.
        m_service->maybeThrow(VirtualMidiService::Op::Send);
        // A message to a closed or vanished port is lost, as RtMidi only warns.
        std::shared_ptr<VirtualSink> port = m_port;
        // The pointer was copied first so the check and the delivery use one port object; a
        // removed port reports unplugged and gets nothing.
        if (port && port->plugged())
            port->receive(message, size);
    }

private:
    VirtualMidiService *m_service;
    std::shared_ptr<VirtualSink> m_port;
};

// ---------------------------------------------------------------- ports

void VirtualSource::send(const std::vector<unsigned char> &message)
{
    // The plugged flag is read without the lock, so a message is dropped outright once the port is
    // removed or the service is destroyed.
    if (!m_plugged.load())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Clients are called one by one with the port's lock held, so attach and detach from other
    // threads wait until the message has reached every client.
    for (VirtualMidiIn *c : m_clients)
        c->dispatch(message);
}

void VirtualSource::send(const unsigned char *data, size_t size)
{
    // Copies the bytes into a vector and takes the same path.
    send(std::vector<unsigned char>(data, data + size));
}

int VirtualSource::openCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts attached input clients; a client that opened the port stays counted until it closes,
    // even after the port is removed.
    return int(m_clients.size());
}

void VirtualSource::attach(VirtualMidiIn *client)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clients.push_back(client);
}

void VirtualSource::detach(VirtualMidiIn *client)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Removes every entry for the client; a client not attached leaves the list unchanged.
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
}

void VirtualSink::receive(const unsigned char *data, size_t size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Deliveries are serialised by the sink's lock; after disconnect the receiver is empty and
    // messages stop here.
    if (m_receiver)
        m_receiver(data, size);
}

void VirtualSink::disconnect()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Taking the lock lets a delivery already inside the receiver finish before it is cleared.
    m_receiver = nullptr;
}

std::vector<std::vector<unsigned char>> RecordingSink::messages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy taken under the lock, so a test can inspect it while messages keep arriving.
    return m_messages;
}

void RecordingSink::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.clear();
}

VirtualSink::Receiver RecordingSink::receiver()
{
    // The receiver keeps a raw pointer to this recorder, so the recorder must outlive every sink
    // holding it.
    return [this](const unsigned char *data, size_t size) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.emplace_back(data, data + size);
    };
}

// ---------------------------------------------------------------- service

VirtualMidiService::VirtualMidiService() = default;

// Marks every registered port unplugged so sources and sinks still held elsewhere stop delivering
// once the service is gone.
VirtualMidiService::~VirtualMidiService()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto &p : m_inputs)
        p->m_plugged = false;
    for (auto &p : m_outputs)
        p->m_plugged = false;
}

std::unique_ptr<MidiIn> VirtualMidiService::createIn(const std::string &, unsigned int)
{
    maybeThrow(Op::CreateClient);
    // clientsCreated only grows, while liveClients drops again in each client's destructor through
    // clientGone.
    ++m_clientsCreated;
    ++m_liveClients;
    return std::make_unique<VirtualMidiIn>(this);
}

std::unique_ptr<MidiOut> VirtualMidiService::createOut(const std::string &)
{
    maybeThrow(Op::CreateClient);
    ++m_clientsCreated;
    ++m_liveClients;
    return std::make_unique<VirtualMidiOut>(this);
}

// A port already in the list stays where it is; otherwise a position from 0 to the size inserts
// there and anything else appends. Example: [A, B] with C at 1 gives [A, C, B]; at 5 it gives [A,
// B, C].
template <typename T>
static void insertAt(std::vector<std::shared_ptr<T>> &list, const std::shared_ptr<T> &port, int position)
{
    if (std::find(list.begin(), list.end(), port) != list.end())
        return;
    if (position < 0 || position > int(list.size()))
        list.push_back(port);
    else
        list.insert(list.begin() + position, port);
}

std::shared_ptr<VirtualSource> VirtualMidiService::addInputPort(const std::string &name, int position)
{
    // The port is shared between the service's list and the caller, who needs it to send, remove
    // or re-plug.
    auto port = std::make_shared<VirtualSource>(name);
    plugInputPort(port, position);
    return port;
}

std::shared_ptr<VirtualSink> VirtualMidiService::addOutputPort(const std::string &name, VirtualSink::Receiver receiver,
                                                               int position)
{
    auto port = std::make_shared<VirtualSink>(name, std::move(receiver));
    plugOutputPort(port, position);
    return port;
}

void VirtualMidiService::plugInputPort(const std::shared_ptr<VirtualSource> &port, int position)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    insertAt(m_inputs, port, position);
    // The plugged flag is set even when the port was already listed.
    port->m_plugged = true;
}

void VirtualMidiService::plugOutputPort(const std::shared_ptr<VirtualSink> &port, int position)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    insertAt(m_outputs, port, position);
    port->m_plugged = true;
}

void VirtualMidiService::removeInputPort(const std::shared_ptr<VirtualSource> &port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inputs.erase(std::remove(m_inputs.begin(), m_inputs.end(), port), m_inputs.end());
    // Clearing the flag is what cuts off clients still holding the port: their sends are dropped
    // and the source's sends do nothing.
    port->m_plugged = false;
}

void VirtualMidiService::removeOutputPort(const std::shared_ptr<VirtualSink> &port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outputs.erase(std::remove(m_outputs.begin(), m_outputs.end(), port), m_outputs.end());
    port->m_plugged = false;
}

std::vector<std::string> VirtualMidiService::inputPortNames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> names;
    // Names come out in list order, so name i belongs to the port a client opens with index i.
    for (auto &p : m_inputs)
        names.push_back(p->name());
    return names;
}

std::vector<std::string> VirtualMidiService::outputPortNames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> names;
    for (auto &p : m_outputs)
        names.push_back(p->name());
    return names;
}

int VirtualMidiService::inputIndexOf(const std::shared_ptr<VirtualSource> &port) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find(m_inputs.begin(), m_inputs.end(), port);
    return it == m_inputs.end() ? -1 : int(it - m_inputs.begin());
}

int VirtualMidiService::outputIndexOf(const std::shared_ptr<VirtualSink> &port) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find(m_outputs.begin(), m_outputs.end(), port);
    return it == m_outputs.end() ? -1 : int(it - m_outputs.begin());
}

std::shared_ptr<VirtualSource> VirtualMidiService::inputAt(unsigned int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An out-of-range index gives null; the callers decide whether that means an empty name or a
    // thrown error.
    return index < m_inputs.size() ? m_inputs[index] : nullptr;
}

std::shared_ptr<VirtualSink> VirtualMidiService::outputAt(unsigned int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return index < m_outputs.size() ? m_outputs[index] : nullptr;
}

void VirtualMidiService::failNext(Op op, const std::string &text, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Entries keep their call order; maybeThrow uses the first one for the operation, so several
    // queued failures of one op apply one after another.
    m_failures.push_back({op, text, times});
}

void VirtualMidiService::clearFailures()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures.clear();
}

void VirtualMidiService::maybeThrow(Op op)
{
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the first entry matching op counts.
        auto it = std::find_if(m_failures.begin(), m_failures.end(), [op](const Failure &f) { return f.op == op; });
        if (it == m_failures.end())
            return;
        text = it->text;
        // A positive count is decremented and the entry removed on reaching zero; a count of zero
        // or below never changes, so it throws until clearFailures. Example: failNext(Send, "x",
        // 2) makes two sends throw and the third go through.
        if (it->times > 0 && --it->times == 0)
            m_failures.erase(it);
    }
    // Thrown after the lock's scope ends, so the service mutex is free while the exception
    // unwinds.
    throw MidiError(text);
}
