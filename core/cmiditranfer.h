#pragma once
// One MIDI input and one MIDI output client, the SysEx framing of packets
// (8-bit bytes packed into 7-bit groups) and the receive ring that the MIDI
// input thread fills. Everything except midi_in_callback runs on the GUI thread.

#include "core/midiservice.h"
#include "core/sbytecyclearray.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMIDITranfer
{
public:
    static constexpr uint32_t STAGING_SIZE = 51200;
    static constexpr uint32_t RING_SIZE = 51200;
    // Longest packet that frames into the staging buffer in packed mode.
    static constexpr uint32_t MAX_PACKED_PACKET = 44798;

    CMIDITranfer();
    ~CMIDITranfer();
    CMIDITranfer(const CMIDITranfer &) = delete;
    CMIDITranfer &operator=(const CMIDITranfer &) = delete;

    // Opens output then input; on success the ring is cleared. On failure both
    // ports are closed. Clients are created on first use and kept.
    bool open(unsigned outPort, unsigned inPort, bool unused = false);
    bool OpenMidiOut(unsigned port, bool unused = false);
    bool OpenMidiIn(unsigned port, bool unused = false);
    void close();
    void CloseMidiOut();
    void CloseMidiIn();

    void clear_midi_in_buffer();
    // Drops incoming bytes until none came for quietMs, or maxMs passed;
    // returns how many were dropped. Processes no events.
    unsigned drainUntilQuiet(unsigned quietMs, unsigned maxMs);

    // False once the open ports went: no longer in the port lists, or a
    // client says the port it opened went away (a device plugged back in has
    // new ports of the same names; the opened ones stay dead). True while
    // they are there, or when the lists cannot be read.
    bool portsPresent();
    // Set when a wait ended because the ports went; cleared by open.
    bool portsGone() const { return m_portsGone; }
    // Names of the ports opened last (empty when the name could not be read).
    const std::string &inPortName() const { return m_inName; }
    const std::string &outPortName() const { return m_outName; }
    // Indices of the listed ports of those names; false when either is not
    // listed, or the lists cannot be read (the clients of an earlier open list them).
    bool findPorts(const std::string &inName, const std::string &outName, unsigned &inPort, unsigned &outPort);

    // Frames and sends one packet; the length on success, 0 on failure.
    unsigned write(const uint8_t *packet, unsigned length);
    bool send_long_event(const uint8_t *packet, unsigned length);
    // Sends bytes as they are (caller supplies F0 ... F7); at most STAGING_SIZE.
    unsigned write_sysex(const uint8_t *bytes, unsigned length);

    // Frames a packet into out (F0, groups or raw bytes, F7) in the current
    // mode; the framed length, or 0 when the output port is not open or it
    // does not fit in outSize.
    unsigned prepare_sysex_out_buffer(const uint8_t *packet, unsigned length, uint8_t *out,
                                      unsigned outSize) const;

    // Waits up to polls x 1 ms (each poll that finds no end waits 1 ms) for
    // one reply and decodes at most maxLength bytes of it into out; then
    // clears the ring. Returns the bytes stored.
    unsigned read(uint8_t *out, unsigned maxLength, unsigned polls);
    // Waits for one whole message as read does, but leaves what follows it in
    // the ring; polls is what is left of the wait, counted down. Bytes past
    // maxLength are skipped up to the message's end.
    unsigned readMessage(uint8_t *out, unsigned maxLength, unsigned &polls);

    // A wait checks the port lists this often, so that a request to an
    // unplugged device ends soon instead of after its whole time-out.
    static constexpr unsigned PORT_CHECK_MS = 100;

    // Monitor drain: unread bytes of the ring, at most maxLength, in packed
    // mode (raw mode drops them); 0 while a read is in progress.
    unsigned readMidi(uint8_t *out, unsigned maxLength);

    // Non-zero: packed framing; 0: raw. Clears the ring.
    void set_sysex_8_bit_valid(int packed);
    int packedMode() const { return m_packed; }

    // Appends a received message to the ring, as the input callback does.
    void ReceiveEvent(const std::vector<unsigned char> &message);

    const std::string &lastError() const { return m_lastError; }
    bool isIdle() const { return m_idle; }
    bool isOutOpen() const;
    bool isInOpen() const;
    SByteCycleArray &ring() { return m_ring; }

    // Pure codec, shared by the framing and the link's helpers.
    // Packed size of an n-byte packet: ceil(8n / 7).
    static constexpr uint32_t packedSize(uint32_t n) { return uint32_t((uint64_t(n) * 8 + 6) / 7); }
    // Writes F0, the 7-bit groups and F7; 0 when it does not fit.
    static unsigned framePacked(const uint8_t *packet, unsigned length, uint8_t *out, unsigned outSize);

private:
    std::unique_ptr<uint8_t[]> m_staging;
    SByteCycleArray m_ring;
    int m_packed = 1;
    std::unique_ptr<MidiOut> m_out;
    std::unique_ptr<MidiIn> m_in;
    std::string m_lastError;
    std::string m_inName;
    std::string m_outName;
    unsigned m_inIndex = 0;
    unsigned m_outIndex = 0;
    bool m_portsGone = false;
    bool m_idle = true;

    // Called between polls of a wait: true when the wait must end because
    // the ports went (checked every PORT_CHECK_MS from since).
    bool portsWentDuringWait(std::chrono::steady_clock::time_point &lastCheck);
};

// RtMidi-shaped input callback: appends a non-empty message to the ring of the
// CMIDITranfer given as userData. Runs on the MIDI input thread.
void midi_in_callback(double timeStamp, std::vector<unsigned char> *message, void *userData);
