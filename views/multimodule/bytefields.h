#pragma once
// Little-endian 16-bit fields of the byte copies the window keeps of device memory.

#include <QByteArray>
#include <QtEndian>
#include <cstdint>

namespace MultiModule {

inline uint16_t wordAt(const QByteArray &block, int offset)
{
    return qFromLittleEndian<uint16_t>(block.constData() + offset);
}

inline void setWordAt(QByteArray &block, int offset, int value)
{
    qToLittleEndian<uint16_t>(uint16_t(value), block.data() + offset);
}

} // namespace MultiModule
