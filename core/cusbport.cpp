/*
 * Wraps the MIDI transfer object with an open or closed mode and a copy of its last error text.
 * open splits the port pair and sets the transfer's 8-bit sysex flag from the mode. Every write
 * and read first refuses a closed port, then judges success from the byte count and, on failure,
 * copies the transfer's error text into m_lastError.
 */
#include "core/cusbport.h"

CUSBPort::~CUSBPort() = default;

bool CUSBPort::open(uint32_t portPair, EUsbTransferMode mode, bool unused)
{
    // Example: 0x00030001 opens output 3 and input 1. On failure the mode stays as it was, so a
    // closed port stays closed.
    if (!m_transfer.open(portPair >> 16, portPair & 0xFFFF, unused)) {
        m_lastError = m_transfer.lastError();
        return false;
    }
    m_mode = mode;
    m_transfer.set_sysex_8_bit_valid(mode == USB_MODE_SYSEX_8BIT ? 1 : 0);
    return true;
}

void CUSBPort::close()
{
    m_transfer.close();
    m_mode = USB_MODE_CLOSED;
}

bool CUSBPort::Write(const uint8_t *packet, unsigned length, unsigned &written, bool clearFirst)
{
    if (m_mode == USB_MODE_CLOSED)
        return false;
    if (clearFirst)
        m_transfer.clear_midi_in_buffer();
    written = m_transfer.write(packet, length);
    // A zero-length packet counts as a failure even though every requested byte went out.
    if (written == length && written != 0)
        return true;
    m_lastError = m_transfer.lastError();
    return false;
}

bool CUSBPort::write_sysex(const uint8_t *bytes, unsigned length, bool clearFirst)
{
    if (m_mode == USB_MODE_CLOSED)
        return false;
    if (clearFirst)
        m_transfer.clear_midi_in_buffer();
    const unsigned written = m_transfer.write_sysex(bytes, length);
    if (written == length && written != 0)
        return true;
    m_lastError = m_transfer.lastError();
    return false;
}

bool CUSBPort::Read(uint8_t *buffer, unsigned size, unsigned &got, unsigned polls)
{
    if (m_mode == USB_MODE_CLOSED)
        return false;
    got = m_transfer.read(buffer, size, polls);
    // Zero bytes after all polls means no reply came; the transfer's error text is kept for the
    // caller.
    if (got != 0)
        return true;
    m_lastError = m_transfer.lastError();
    return false;
}

bool CUSBPort::readMidiData(uint8_t *buffer, unsigned &length, unsigned maxLength)
{
    if (m_mode == USB_MODE_CLOSED)
        return false;
    length = m_transfer.readMidi(buffer, maxLength);
    return length != 0;
}

bool CUSBPort::set_transfer_mode(EUsbTransferMode mode)
{
    // Switching needs an open port and accepts only one of the two sysex modes, which also resets
    // the transfer's 8-bit flag.
    if (m_mode == USB_MODE_CLOSED || m_mode == 0)
        return false;
    if (mode != USB_MODE_SYSEX_8BIT && mode != USB_MODE_SYSEX_RAW)
        return false;
    m_mode = mode;
    m_transfer.set_sysex_8_bit_valid(mode == USB_MODE_SYSEX_8BIT ? 1 : 0);
    return true;
}
