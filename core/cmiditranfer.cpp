#include "core/cmiditranfer.h"
#include "core/klemwait.h"

#include <chrono>
#include <cstring>
#include <exception>

namespace {
constexpr uint8_t SYSEX_START = 0xF0;
constexpr uint8_t SYSEX_END = 0xF7;

// The port's name, or empty when the library cannot give it: a port that
// cannot be named is never taken for gone.
template <typename Client>
std::string portNameOf(Client &client, unsigned port)
{
    try {
        return client.getPortName(port);
    } catch (const std::exception &) {
        return std::string();
    }
}

// Whether a port of that name is listed; the index it was opened at is
// looked at first, since it has usually not moved.
template <typename Client>
bool listedByName(Client &client, unsigned index, const std::string &name)
{
    const unsigned count = client.getPortCount();
    if (index < count && client.getPortName(index) == name)
        return true;
    for (unsigned i = 0; i < count; ++i) {
        if (i != index && client.getPortName(i) == name)
            return true;
    }
    return false;
}
} // namespace

void midi_in_callback(double, std::vector<unsigned char> *message, void *userData)
{
    if (!message || message->empty() || !userData)
        return;
    static_cast<CMIDITranfer *>(userData)->ring().Write(message->data(), uint32_t(message->size()));
}

CMIDITranfer::CMIDITranfer() : m_staging(new uint8_t[STAGING_SIZE]), m_ring(RING_SIZE) {}

CMIDITranfer::~CMIDITranfer()
{
    // Stop the input thread from reaching the ring before it goes away.
    close();
    m_in.reset();
    m_out.reset();
}

bool CMIDITranfer::isOutOpen() const
{
    return m_out && m_out->isPortOpen();
}

bool CMIDITranfer::isInOpen() const
{
    return m_in && m_in->isPortOpen();
}

bool CMIDITranfer::open(unsigned outPort, unsigned inPort, bool unused)
{
    m_portsGone = false;
    if (OpenMidiOut(outPort, unused) && OpenMidiIn(inPort, unused)) {
        m_ring.Clear();
        return true;
    }
    CloseMidiOut();
    CloseMidiIn();
    return false;
}

bool CMIDITranfer::OpenMidiOut(unsigned port, bool)
{
    try {
        if (!m_out)
            m_out = midiService()->createOut("RtMidi Output Client");
        else if (m_out->isPortOpen())
            m_out->closePort();
        m_out->openPort(port, "RtMidi Output");
        if (!m_out->isPortOpen()) {
            m_lastError = "MIDI output port did not open";
            return false;
        }
        m_outIndex = port;
        m_outName = portNameOf(*m_out, port);
        return true;
    } catch (const std::exception &e) {
        m_lastError = e.what();
        return false;
    }
}

bool CMIDITranfer::OpenMidiIn(unsigned port, bool)
{
    try {
        if (!m_in) {
            m_in = midiService()->createIn("RtMidi Input Client", 100);
            m_in->ignoreTypes(false, false, false);
        } else if (m_in->isPortOpen()) {
            m_in->closePort();
            m_in->cancelCallback();
        }
        m_in->openPort(port, "RtMidi Input");
        if (!m_in->isPortOpen()) {
            m_lastError = "MIDI input port did not open";
            return false;
        }
        m_in->setCallback(&midi_in_callback, this);
        m_inIndex = port;
        m_inName = portNameOf(*m_in, port);
        return true;
    } catch (const std::exception &e) {
        m_lastError = e.what();
        return false;
    }
}

void CMIDITranfer::close()
{
    CloseMidiOut();
    CloseMidiIn();
}

void CMIDITranfer::CloseMidiOut()
{
    try {
        if (m_out && m_out->isPortOpen())
            m_out->closePort();
    } catch (const std::exception &e) {
        m_lastError = e.what();
    }
}

void CMIDITranfer::CloseMidiIn()
{
    try {
        if (m_in && m_in->isPortOpen()) {
            m_in->closePort();
            m_in->cancelCallback();
        }
    } catch (const std::exception &e) {
        m_lastError = e.what();
    }
}

void CMIDITranfer::clear_midi_in_buffer()
{
    m_ring.Clear();
}

unsigned CMIDITranfer::drainUntilQuiet(unsigned quietMs, unsigned maxMs)
{
    using clock = std::chrono::steady_clock;
    const clock::time_point start = clock::now();
    clock::time_point lastArrival = start;
    unsigned dropped = 0;
    for (;;) {
        if (const uint32_t n = m_ring.length()) {
            m_ring.Clear();
            dropped += n;
            lastArrival = clock::now();
        }
        const clock::time_point now = clock::now();
        if (now - lastArrival >= std::chrono::milliseconds(quietMs) || now - start >= std::chrono::milliseconds(maxMs))
            return dropped;
        KLEM::Sleep(1);
    }
}

bool CMIDITranfer::portsPresent()
{
    try {
        if ((m_in && m_in->isPortGone()) || (m_out && m_out->isPortGone()))
            return false;
        if (m_in && m_in->isPortOpen() && !m_inName.empty() && !listedByName(*m_in, m_inIndex, m_inName))
            return false;
        if (m_out && m_out->isPortOpen() && !m_outName.empty() && !listedByName(*m_out, m_outIndex, m_outName))
            return false;
    } catch (const std::exception &) {
        // The system cannot be asked now; the wait's own time-out still holds.
    }
    return true;
}

bool CMIDITranfer::findPorts(const std::string &inName, const std::string &outName, unsigned &inPort,
                             unsigned &outPort)
{
    if (!m_in || !m_out || inName.empty() || outName.empty())
        return false;
    auto find = [](auto &client, const std::string &name, unsigned &index) {
        const unsigned count = client.getPortCount();
        for (unsigned i = 0; i < count; ++i) {
            if (client.getPortName(i) == name) {
                index = i;
                return true;
            }
        }
        return false;
    };
    try {
        return find(*m_in, inName, inPort) && find(*m_out, outName, outPort);
    } catch (const std::exception &e) {
        m_lastError = e.what();
        return false;
    }
}

bool CMIDITranfer::portsWentDuringWait(std::chrono::steady_clock::time_point &lastCheck)
{
    const auto now = std::chrono::steady_clock::now();
    if (now - lastCheck < std::chrono::milliseconds(PORT_CHECK_MS))
        return false;
    lastCheck = now;
    if (portsPresent())
        return false;
    m_portsGone = true;
    // No port-change flag is raised here: the main window asks the link
    // (CUSBConnect::devicePresent) and has the watcher count afresh when it
    // does not find the device, so a quick replug is still seen.
    m_lastError = "MIDI port is gone";
    return true;
}

unsigned CMIDITranfer::write(const uint8_t *packet, unsigned length)
{
    return send_long_event(packet, length) ? length : 0;
}

unsigned CMIDITranfer::framePacked(const uint8_t *packet, unsigned length, uint8_t *out, unsigned outSize)
{
    const uint64_t framed = uint64_t(packedSize(length)) + 2;
    if (!out || framed > outSize)
        return 0;
    uint8_t *p = out;
    *p++ = SYSEX_START;
    // Bit j of packet byte k is stream bit 8k + j; every 7 stream bits make
    // one output byte, the last one zero-filled above.
    uint32_t acc = 0;
    unsigned bits = 0;
    for (unsigned k = 0; k < length; ++k) {
        acc |= uint32_t(packet[k]) << bits;
        bits += 8;
        while (bits >= 7) {
            *p++ = uint8_t(acc & 0x7F);
            acc >>= 7;
            bits -= 7;
        }
    }
    if (bits > 0)
        *p++ = uint8_t(acc & 0x7F);
    *p++ = SYSEX_END;
    return unsigned(p - out);
}

unsigned CMIDITranfer::prepare_sysex_out_buffer(const uint8_t *packet, unsigned length, uint8_t *out,
                                                unsigned outSize) const
{
    if (!isOutOpen())
        return 0;
    if (m_packed)
        return framePacked(packet, length, out, outSize);
    if (!out || uint64_t(length) + 2 > outSize)
        return 0;
    out[0] = SYSEX_START;
    if (length)
        std::memcpy(out + 1, packet, length);
    out[length + 1] = SYSEX_END;
    return length + 2;
}

bool CMIDITranfer::send_long_event(const uint8_t *packet, unsigned length)
{
    if (!isOutOpen()) {
        m_lastError = "MIDI output port is not open";
        return false;
    }
    const unsigned framed = prepare_sysex_out_buffer(packet, length, m_staging.get(), STAGING_SIZE);
    if (framed == 0) {
        m_lastError = "Packet too long for one SysEx message";
        return false;
    }
    try {
        m_out->sendMessage(m_staging.get(), framed);
    } catch (const std::exception &e) {
        m_lastError = e.what();
        return false;
    }
    return true;
}

unsigned CMIDITranfer::write_sysex(const uint8_t *bytes, unsigned length)
{
    if (!isOutOpen()) {
        m_lastError = "MIDI output port is not open";
        return 0;
    }
    if (length == 0 || length > STAGING_SIZE) {
        m_lastError = "SysEx message empty or too long";
        return 0;
    }
    std::memcpy(m_staging.get(), bytes, length);
    try {
        m_out->sendMessage(m_staging.get(), length);
    } catch (const std::exception &e) {
        m_lastError = e.what();
        return 0;
    }
    return length;
}

namespace {
// Takes one SysEx message apart byte by byte: skips to its start, unpacks
// 7-bit groups in packed mode, and says when the end byte comes (leftover
// bits are then the zero fill of the last group).
struct SysexUnpacker
{
    bool packed;
    bool inMessage = false;
    uint32_t acc = 0;
    unsigned bits = 0;

    // True at the message's end; a byte past maxLength is dropped.
    bool take(uint8_t b, uint8_t *out, unsigned &stored, unsigned maxLength)
    {
        if (!inMessage) {
            inMessage = (b == SYSEX_START);
            return false;
        }
        if (b == SYSEX_END)
            return true;
        if (packed) {
            acc |= uint32_t(b & 0x7F) << bits;
            bits += 7;
            if (bits >= 8) {
                if (stored < maxLength)
                    out[stored++] = uint8_t(acc & 0xFF);
                acc >>= 8;
                bits -= 8;
            }
        } else if (stored < maxLength) {
            out[stored++] = b;
        }
        return false;
    }
};
} // namespace

unsigned CMIDITranfer::read(uint8_t *out, unsigned maxLength, unsigned polls)
{
    m_idle = false;
    SysexUnpacker unpack{m_packed != 0};
    bool ended = false;
    unsigned stored = 0;
    // Bytes are taken from the ring in chunks; whatever is taken past the
    // end of the reply would be dropped with the ring anyway.
    uint8_t chunk[512];
    auto lastCheck = std::chrono::steady_clock::now();
    for (unsigned poll = 0; poll < polls && !ended && !m_portsGone; ++poll) {
        uint32_t n;
        while (!ended && (n = m_ring.Read(chunk, sizeof chunk)) != 0) {
            for (uint32_t i = 0; i < n; ++i) {
                if (unpack.take(chunk[i], out, stored, maxLength) || stored >= maxLength) {
                    ended = true;
                    break;
                }
            }
        }
        // Every poll that finds no end waits its millisecond, the last one
        // too, so a time-out of R polls lasts at least R ms.
        if (!ended) {
            KLEM::Sleep(1);
            portsWentDuringWait(lastCheck);
        }
    }
    // Whatever is left (the rest of an over-long reply, a later message) is stale.
    m_ring.Clear();
    m_idle = true;
    return stored;
}

unsigned CMIDITranfer::readMessage(uint8_t *out, unsigned maxLength, unsigned &polls)
{
    m_idle = false;
    SysexUnpacker unpack{m_packed != 0};
    bool ended = false;
    unsigned stored = 0;
    auto lastCheck = std::chrono::steady_clock::now();
    for (;;) {
        // Byte by byte: whatever follows the message's end stays in the ring.
        uint8_t b;
        while (!ended && m_ring.Read(b))
            ended = unpack.take(b, out, stored, maxLength);
        if (ended || polls == 0 || m_portsGone)
            break;
        --polls;
        KLEM::Sleep(1);
        portsWentDuringWait(lastCheck);
    }
    m_idle = true;
    return ended ? stored : 0;
}

unsigned CMIDITranfer::readMidi(uint8_t *out, unsigned maxLength)
{
    if (!m_idle)
        return 0;
    unsigned n = 0;
    uint8_t b;
    while (n < maxLength && m_ring.Read(b)) {
        if (m_packed)
            out[n++] = b;
    }
    return n;
}

void CMIDITranfer::set_sysex_8_bit_valid(int packed)
{
    m_packed = packed ? 1 : 0;
    m_ring.Clear();
}

void CMIDITranfer::ReceiveEvent(const std::vector<unsigned char> &message)
{
    if (!message.empty())
        m_ring.Write(message.data(), uint32_t(message.size()));
}
