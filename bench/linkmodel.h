#pragma once
// The modelled USB-MIDI link's lower bounds, shared by the benchmarks that
// compare a transfer with what the wire allows.

#include "core/cmiditranfer.h"
#include "core/cusbconnect.h"

#include <algorithm>
#include <cstdint>

namespace LinkModel {

// Bytes on the wire of one framed packet of n bytes.
inline double wire(uint32_t n)
{
    return double(CMIDITranfer::packedSize(n) + 2);
}

// Per 1,024-byte packet: the latency, the packet and its acknowledgement.
inline double boundWrite(uint32_t length, double latency, double rate)
{
    double s = 0;
    for (uint32_t off = 0; off < length; off += 1024) {
        const uint32_t n = std::min<uint32_t>(1024, length - off);
        s += latency + (wire(n + 15) + wire(8)) / rate;
    }
    return s;
}

// Per read block: the latency, the request and the reply.
inline double boundRead(uint32_t length, double latency, double rate)
{
    double s = 0;
    for (uint32_t off = 0; off < length; off += CUSBConnect::FLASH_READ_BLOCK) {
        const uint32_t n = std::min<uint32_t>(CUSBConnect::FLASH_READ_BLOCK, length - off);
        s += latency + (wire(15) + wire(n + 15)) / rate;
    }
    return s;
}

} // namespace LinkModel
