#pragma once
// Lock-free byte ring between one producer thread (the MIDI input thread) and
// one consumer thread (the GUI thread). Each side writes its bytes first and
// then publishes its own index with a release store; it reads the other
// side's index with an acquire load. It holds at most capacity - 1 bytes and
// never overwrites unread ones: bytes that do not fit are dropped.

#include <atomic>
#include <cstdint>

struct SByteCycleArray
{
    uint8_t *storage = nullptr;
    uint32_t capacity = 0;
    std::atomic<uint32_t> readIndex{0};  // written by the consumer only
    std::atomic<uint32_t> writeIndex{0}; // written by the producer only
    bool borrowed = true;                // storage handed in from outside, not freed here

    SByteCycleArray() = default;
    explicit SByteCycleArray(uint32_t capacity);
    ~SByteCycleArray();
    SByteCycleArray(const SByteCycleArray &) = delete;
    SByteCycleArray &operator=(const SByteCycleArray &) = delete;

    // Adopts outside storage (not freed with the ring); both indices 0. Not
    // thread-safe: call while neither side runs.
    void Init(uint8_t *storage, uint32_t capacity);

    // Producer side. Returns how many bytes were stored (fewer when full).
    uint32_t Write(const uint8_t *bytes, uint32_t count);
    bool Write(uint8_t byte);
    // Moves the unread bytes of other into this ring, as many as fit; this
    // ring's producer and other's consumer.
    uint32_t Write(SByteCycleArray &other);

    // Consumer side.
    bool Read(uint8_t &byte);
    // Pointer to the next unread byte, then advances; null when empty. The
    // byte stays valid only until the producer wraps around to it.
    const uint8_t *Read();
    // Takes up to max unread bytes, in order; returns how many.
    uint32_t Read(uint8_t *out, uint32_t max);
    // Drops every unread byte.
    void Clear();

    // Unread bytes (either side; a snapshot).
    uint32_t length() const;
};
