#pragma once
// The link's transport handle: a port pair given as one number (output index
// in the high 16 bits, input index in the low 16 bits), the transfer mode and
// the last error text.

#include "core/cmiditranfer.h"

#include <cstdint>
#include <string>

enum EUsbTransferMode : int {
    USB_MODE_SYSEX_8BIT = 1, // packed framing; the one the link uses
    USB_MODE_SYSEX_RAW = 2,  // packet bytes unchanged between F0 and F7
    USB_MODE_CLOSED = 3,     // writes and reads fail
};

class CUSBPort
{
public:
    CUSBPort() = default;
    virtual ~CUSBPort();

    bool open(uint32_t portPair, EUsbTransferMode mode, bool unused = false);
    void close();

    // Sends one packet, clearing the receive ring first when asked. False at
    // once when closed (written untouched); true when every byte went out.
    bool Write(const uint8_t *packet, unsigned length, unsigned &written, bool clearFirst);
    bool write_sysex(const uint8_t *bytes, unsigned length, bool clearFirst);
    // Waits for and decodes one reply of at most size bytes; true when any
    // byte arrived. False at once when closed, without touching the ring.
    bool Read(uint8_t *buffer, unsigned size, unsigned &got, unsigned polls);
    // Monitor drain into buffer (at most maxLength bytes); true when any.
    bool readMidiData(uint8_t *buffer, unsigned &length, unsigned maxLength);
    // Only 1 or 2, only while open.
    bool set_transfer_mode(EUsbTransferMode mode);

    EUsbTransferMode mode() const { return m_mode; }
    const std::string &lastError() const { return m_lastError; }
    CMIDITranfer &transfer() { return m_transfer; }

private:
    CMIDITranfer m_transfer;
    EUsbTransferMode m_mode = USB_MODE_CLOSED;
    std::string m_lastError;
};
