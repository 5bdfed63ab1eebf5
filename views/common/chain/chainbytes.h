#pragma once
// The chain editor's edits (order, on/off, type) land in a window's copy of
// the edit buffer and go to the device from there. The bytes are stored here;
// the write goes through the window's own writer of that copy, so its send
// gate stays its own, and each family keeps its own rules about which edits
// it accepts and what follows them.

#include <QByteArray>
#include <QList>
#include <cstdint>

namespace ChainBytes {

// Stores bytes at offset of the copy, then has send(offset, length) write
// length bytes from there (all the stored ones when length is -1). Nothing
// is stored or sent when the bytes do not fit the copy.
template<class Send>
bool put(QByteArray &record, int offset, const QList<uint8_t> &bytes, Send send, int length = -1)
{
    const int count = int(bytes.size());
    const int span = length < 0 ? count : length;
    if (offset < 0 || offset + qMax(count, span) > record.size())
        return false;
    for (int i = 0; i < count; ++i)
        record[offset + i] = char(bytes.at(i));
    send(offset, span);
    return true;
}

template<class Send>
bool put(QByteArray &record, int offset, uint8_t byte, Send send)
{
    return put(record, offset, QList<uint8_t>{byte}, send);
}

} // namespace ChainBytes
