/*
 * Implements the single-producer, single-consumer byte ring. The producer's Write calls copy bytes
 * into the free space after writeIndex and then publish the new index. The consumer's Read calls
 * copy bytes out from readIndex and publish theirs. length and Clear work from a snapshot of both
 * indices. Both indices stay in 0..capacity-1 and wrap by subtracting capacity once. Storage is
 * owned when it comes from the sized constructor and borrowed after Init, and it is freed only
 * when owned.
 */
#include "core/sbytecyclearray.h"

#include <cstring>

SByteCycleArray::SByteCycleArray(uint32_t cap)
    : storage(cap ? new uint8_t[cap] : nullptr), capacity(cap), borrowed(false)
{
}

SByteCycleArray::~SByteCycleArray()
{
    if (!borrowed)
        delete[] storage;
}

void SByteCycleArray::Init(uint8_t *outside, uint32_t cap)
{
    if (!borrowed)
        delete[] storage;
    storage = outside;
    // A null buffer leaves capacity 0, which every Read and Write then treats as empty.
    capacity = outside ? cap : 0;
    borrowed = true;
    readIndex.store(0, std::memory_order_relaxed);
    writeIndex.store(0, std::memory_order_release);
}

uint32_t SByteCycleArray::Write(const uint8_t *bytes, uint32_t count)
{
    // A capacity of 1 can hold nothing, since one slot is always kept free.
    if (capacity < 2 || count == 0)
        return 0;
    const uint32_t w = writeIndex.load(std::memory_order_relaxed);
    const uint32_t r = readIndex.load(std::memory_order_acquire);
    // One slot stays free so that full and empty differ.
    const uint32_t used = w >= r ? w - r : w + capacity - r;
    const uint32_t room = capacity - 1 - used;
    const uint32_t n = count < room ? count : room;
    // Worked case: capacity 8, w 6 and r 2 give used 4 and room 3. Writing 5 bytes stores n = 3:
    // first = 2 bytes at slots 6 and 7, then 1 byte at slot 0, and writeIndex becomes 1.
    const uint32_t first = n < capacity - w ? n : capacity - w;
    std::memcpy(storage + w, bytes, first);
    std::memcpy(storage, bytes + first, n - first);
    uint32_t next = w + n;
    if (next >= capacity)
        next -= capacity;
    writeIndex.store(next, std::memory_order_release);
    return n;
}

bool SByteCycleArray::Write(uint8_t byte)
{
    return Write(&byte, 1) == 1;
}

uint32_t SByteCycleArray::Write(SByteCycleArray &other)
{
    uint32_t moved = 0;
    uint8_t b;
    // length() + 1 < capacity means at least one free byte remains, so each Write(b) below
    // succeeds and moved counts only bytes really stored.
    while (length() + 1 < capacity && other.Read(b)) {
        Write(b);
        ++moved;
    }
    return moved;
}

bool SByteCycleArray::Read(uint8_t &byte)
{
    if (capacity == 0)
        return false;
    const uint32_t r = readIndex.load(std::memory_order_relaxed);
    const uint32_t w = writeIndex.load(std::memory_order_acquire);
    if (r == w)
        return false;
    byte = storage[r];
    // The release store comes after the byte was copied out, so the producer can reuse the slot
    // only once it has been read.
    readIndex.store(r + 1 == capacity ? 0 : r + 1, std::memory_order_release);
    return true;
}

const uint8_t *SByteCycleArray::Read()
{
    if (capacity == 0)
        return nullptr;
    const uint32_t r = readIndex.load(std::memory_order_relaxed);
    const uint32_t w = writeIndex.load(std::memory_order_acquire);
    if (r == w)
        return nullptr;
    const uint8_t *p = storage + r;
    readIndex.store(r + 1 == capacity ? 0 : r + 1, std::memory_order_release);
    return p;
}

uint32_t SByteCycleArray::Read(uint8_t *out, uint32_t max)
{
    if (capacity == 0 || max == 0)
        return 0;
    const uint32_t r = readIndex.load(std::memory_order_relaxed);
    const uint32_t w = writeIndex.load(std::memory_order_acquire);
    const uint32_t unread = w >= r ? w - r : w + capacity - r;
    const uint32_t n = unread < max ? unread : max;
    const uint32_t first = n < capacity - r ? n : capacity - r;
    std::memcpy(out, storage + r, first);
    std::memcpy(out + first, storage, n - first);
    uint32_t next = r + n;
    if (next >= capacity)
        next -= capacity;
    readIndex.store(next, std::memory_order_release);
    return n;
}

void SByteCycleArray::Clear()
{
    // Consumer side: readIndex jumps to the producer's index as loaded here, so bytes written
    // after that load stay unread.
    readIndex.store(writeIndex.load(std::memory_order_acquire), std::memory_order_release);
}

uint32_t SByteCycleArray::length() const
{
    const uint32_t r = readIndex.load(std::memory_order_acquire);
    const uint32_t w = writeIndex.load(std::memory_order_acquire);
    return w >= r ? w - r : w + capacity - r;
}
