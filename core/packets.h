#pragma once
// Packet layout of the device protocol (before framing, little-endian):
//   00 59 | command | payload length N (3) | payload (N) | checksum
// The checksum is 0xFF minus the 8-bit sum of the payload (0xFF when empty);
// head, command and length are not covered. A packet is N + 7 bytes.

#include <cstdint>

inline constexpr uint8_t s_arrSysexHead[2] = {0x00, 0x59};

enum EPacketCmd : uint8_t {
    CMD_RESPONDS = 0x00,       // acknowledgement, 1-byte result
    CMD_FLASH_ERASE = 0x21,    // erase one 4,096-byte sector
    CMD_FLASH_WRITE = 0x22,    // write; with no data it is the commit
    CMD_FLASH_READ = 0x23,     // read, answered with the same command
    CMD_FLASH_CHECKSUM = 0x24, // 16-bit sum of a range
    CMD_FLASH_UPDATE = 0x30,   // device asks for data / host sends it
};

enum EQueryCmd : uint8_t {
    QUERY_NAME_VERSION = 0x11, // identity query
};

constexpr uint8_t RESPONDS_OK = 0;
// Bytes of a memory packet besides its data: head 2, command 1, length 3,
// space 1, address 4, data length 3, checksum 1.
constexpr uint32_t FLASH_PACKET_OVERHEAD = 15;
constexpr uint32_t PACKET_OVERHEAD = 7;
constexpr uint32_t QUERY_REPLY_SIZE = 34;
constexpr uint32_t RESPONDS_REPLY_SIZE = 8;
constexpr uint32_t CHECKSUM_REPLY_SIZE = 18;
constexpr uint32_t LREQUEST_SIZE = 15;

namespace Packets {
inline uint32_t le24(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }
inline uint32_t le32(const uint8_t *p) { return le24(p) | uint32_t(p[3]) << 24; }
// 8-bit sum of the bytes.
inline uint8_t sum8(const uint8_t *p, uint32_t n)
{
    uint8_t s = 0;
    for (uint32_t i = 0; i < n; ++i)
        s = uint8_t(s + p[i]);
    return s;
}
} // namespace Packets
