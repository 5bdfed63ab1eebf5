#pragma once
// The image a game import writes into memory space 7 at address 0: a 40-byte
// head followed by the ROM bytes. Multi-byte fields are little-endian.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct GameRecord
{
    static constexpr int NAME_LEN = 32;
    // Ten 4,096-byte sectors.
    static constexpr int MAX_ROM_SIZE = 40960;

    uint8_t name[NAME_LEN]; // base name, UTF-8, NUL-terminated, zero-filled
    uint32_t size;          // ROM length in bytes
    uint8_t tag[4];         // "nes" and a NUL
    // `size` ROM bytes follow.
};
#pragma pack(pop)

static_assert(sizeof(GameRecord) == 40, "game record head mirrors device memory");
static_assert(offsetof(GameRecord, size) == 32, "size follows the name");
static_assert(offsetof(GameRecord, tag) == 36, "tag follows the size");

// The whole record (head and ROM) for a ROM whose file base name is baseName.
QByteArray makeGameRecord(const QString &baseName, const QByteArray &rom);
