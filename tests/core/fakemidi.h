#pragma once
// A scripted MIDI service for unit tests of the link layers: one port pair,
// every sent message recorded, and replies handed to the input callback
// synchronously from inside sendMessage by a script the test provides.

#include "core/midiservice.h"

#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

class FakeMidiService : public MidiService
{
public:
    // Returns the messages the "device" answers with (each delivered whole).
    std::function<std::vector<Bytes>(const Bytes &sent)> responder;
    // Each message given to sendMessage, in order, appended before responder runs; nothing here
    // clears it, so tests clear it themselves.
    std::vector<Bytes> sent;
    std::vector<std::string> portNames{"Fake Device"};
    // Makes both createIn and createOut throw before their counters move.
    bool failCreate = false;
    // sendMessage throws before recording, so sent and responder are left untouched.
    bool failSend = false;
    // One slot shared by every FakeIn: the last setCallback wins, and destroying or cancelling any
    // FakeIn empties it.
    MidiInCallback callback = nullptr;
    void *userData = nullptr;
    int createdIn = 0;
    int createdOut = 0;
    // Stays -1 until an openPort call with a valid index succeeds; later opens overwrite it.
    int openedIn = -1;  // index of the last input port opened
    int openedOut = -1; // index of the last output port opened

    // Delivers a message to the open input as the input thread would.
    void deliver(const Bytes &message)
    {
        if (callback) {
            // The callback takes a pointer to a mutable vector, so it gets a local copy and the
            // caller's reply stays as it was; the timestamp is always 0.0.
            Bytes copy = message;
            callback(0.0, &copy, userData);
        }
    }

    std::unique_ptr<MidiIn> createIn(const std::string &, unsigned int) override;
    std::unique_ptr<MidiOut> createOut(const std::string &) override;
};

class FakeIn : public MidiIn
{
public:
    explicit FakeIn(FakeMidiService *s) : m_s(s) {}
    // Clearing the callback here means a reply sent after the input object is gone reaches nobody.
    ~FakeIn() override { m_s->callback = nullptr; }
    unsigned int getPortCount() override { return unsigned(m_s->portNames.size()); }
    // An index past the list yields an empty name instead of an exception.
    std::string getPortName(unsigned int p) override { return p < m_s->portNames.size() ? m_s->portNames[p] : ""; }
    void openPort(unsigned int p, const std::string &) override
    {
        // With the default single port name, only index 0 opens.
        if (p >= m_s->portNames.size())
            throw MidiError("no such input port");
        m_s->openedIn = int(p);
        m_open = true;
    }
    // Only the flag changes; a registered callback keeps receiving replies.
    void closePort() override { m_open = false; }
    bool isPortOpen() const override { return m_open; }
    void setCallback(MidiInCallback cb, void *ud) override
    {
        m_s->callback = cb;
        m_s->userData = ud;
    }
    void cancelCallback() override { m_s->callback = nullptr; }
    // Filtering is ignored, so every delivered message reaches the callback.
    void ignoreTypes(bool, bool, bool) override {}

private:
    FakeMidiService *m_s;
    bool m_open = false;
};

class FakeOut : public MidiOut
{
public:
    explicit FakeOut(FakeMidiService *s) : m_s(s) {}
    unsigned int getPortCount() override { return unsigned(m_s->portNames.size()); }
    std::string getPortName(unsigned int p) override { return p < m_s->portNames.size() ? m_s->portNames[p] : ""; }
    void openPort(unsigned int p, const std::string &) override
    {
        if (p >= m_s->portNames.size())
            throw MidiError("no such output port");
        m_s->openedOut = int(p);
        m_open = true;
    }
    void closePort() override { m_open = false; }
    bool isPortOpen() const override { return m_open; }
    void sendMessage(const unsigned char *message, size_t size) override
    {
        if (m_s->failSend)
            throw MidiError("send failed");
        // The message is recorded before the responder runs, so a responder that inspects sent
        // already sees it.
        Bytes msg(message, message + size);
        m_s->sent.push_back(msg);
        // Replies arrive inside this call, so the link under test has its answer before
        // sendMessage returns and never waits on another thread.
        if (m_s->responder)
            for (const Bytes &reply : m_s->responder(msg))
                m_s->deliver(reply);
    }

private:
    FakeMidiService *m_s;
    bool m_open = false;
};

inline std::unique_ptr<MidiIn> FakeMidiService::createIn(const std::string &, unsigned int)
{
    if (failCreate)
        throw MidiError("no MIDI service");
    ++createdIn;
    // The port gets this service's address and writes its state back into this object.
    return std::make_unique<FakeIn>(this);
}

inline std::unique_ptr<MidiOut> FakeMidiService::createOut(const std::string &)
{
    if (failCreate)
        throw MidiError("no MIDI service");
    ++createdOut;
    return std::make_unique<FakeOut>(this);
}

// An independent, slow-but-obvious 7-bit codec for checking the product's.
inline Bytes refFrame(const Bytes &packet)
{
    // Bits are taken least significant first from each byte.
    Bytes bits;
    for (uint8_t b : packet)
        for (int j = 0; j < 8; ++j)
            bits.push_back((b >> j) & 1);
    Bytes out{0xF0};
    // Each group of seven bits fills one data byte from bit 0 up, and the last group is padded
    // with zero bits; one byte 0xFF gives eight ones, so the groups are 0x7F and 0x01 and the
    // frame is F0 7F 01 F7.
    for (size_t g = 0; g < bits.size(); g += 7) {
        uint8_t v = 0;
        for (size_t i = 0; i < 7 && g + i < bits.size(); ++i)
            v |= uint8_t(bits[g + i] << i);
        out.push_back(v);
    }
    out.push_back(0xF7);
    return out;
}

inline Bytes refUnframe(const Bytes &msg)
{
    Bytes bits;
    // The first and last bytes are skipped as the F0 and F7 markers; each byte in between yields
    // seven bits.
    for (size_t i = 1; i + 1 < msg.size(); ++i)
        for (int j = 0; j < 7; ++j)
            bits.push_back((msg[i] >> j) & 1);
    Bytes out;
    // Only whole bytes are rebuilt and leftover padding bits are dropped: three data bytes give 21
    // bits, which make two bytes with five bits left over.
    for (size_t k = 0; k + 8 <= bits.size(); k += 8) {
        uint8_t v = 0;
        for (int j = 0; j < 8; ++j)
            v |= uint8_t(bits[k + j] << j);
        out.push_back(v);
    }
    return out;
}

// Builds a protocol packet: head, command, payload length, payload, checksum.
inline Bytes refPacket(uint8_t cmd, const Bytes &payload)
{
    // The length is 24-bit little-endian, so a payload of 0x1000000 bytes or more does not fit in
    // it.
    Bytes p{0x00, 0x59, cmd, uint8_t(payload.size()), uint8_t(payload.size() >> 8), uint8_t(payload.size() >> 16)};
    uint8_t sum = 0;
    for (uint8_t b : payload) {
        p.push_back(b);
        sum = uint8_t(sum + b);
    }
    // Only payload bytes are summed, modulo 256: payload 04 00 00 00 F0 00 00 00 sums to 0xF4,
    // giving a checksum of 0x0B.
    p.push_back(uint8_t(0xFF - sum));
    return p;
}
