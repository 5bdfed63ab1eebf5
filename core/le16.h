#pragma once
// 16-bit little-endian words, the one byte order of device memory, packets
// and files. Readers say whether the word is signed; writers keep the low
// 16 bits of the value.

#include <QByteArray>
#include <cstdint>

namespace LE {

inline uint16_t word(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

inline int16_t signedWord(const uint8_t *p)
{
    return int16_t(word(p));
}

inline void putWord(uint8_t *p, int value)
{
    p[0] = uint8_t(value & 0xFF);
    p[1] = uint8_t((value >> 8) & 0xFF);
}

inline uint16_t word(const QByteArray &bytes, int offset)
{
    return uint16_t(uint8_t(bytes.at(offset)) | (uint8_t(bytes.at(offset + 1)) << 8));
}

inline int16_t signedWord(const QByteArray &bytes, int offset)
{
    return int16_t(word(bytes, offset));
}

inline void putWord(QByteArray &bytes, int offset, int value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char((value >> 8) & 0xFF);
}

} // namespace LE
