#pragma once
// Where things live in device memory. A location is a memory space (one byte
// in every memory packet) plus a 32-bit address whose top nibble selects the
// region; the low 28 bits are an offset or a command argument.

#include <QString>
#include <cstddef>
#include <cstdint>

enum EFlashType : int {
    FLASH_TYPE_PARAM = 4,   // presets, edit buffer, globals, tuner, preset names, commands
    FLASH_TYPE_MODEL = 5,   // amp-model / IR data, their name tables, factory amp/IR image
    FLASH_TYPE_DRUM = 6,    // drum sounds and patterns
    FLASH_TYPE_GAME = 7,    // one game ROM
};

// Space 4.
constexpr uint32_t PARAM_ADDR_PRESETS = 0x00000000;       // + offset: stored preset table
constexpr uint32_t PARAM_ADDR_EDIT = 0x10000000;          // + offset: edit buffer (current preset)
constexpr uint32_t PARAM_ADDR_GLOBAL = 0x20000000;        // + offset: global settings and status
constexpr uint32_t PARAM_ADDR_TUNER = 0x70100000;         // + offset: 6-byte tuner state
constexpr uint32_t PARAM_ADDR_PRESET_NAMES = 0x70200000;  // PresetNameTable, read only
constexpr uint32_t PARAM_CMD_RESET_GLOBAL = 0x70300000;   // write 1 byte 0: factory globals
constexpr uint32_t PARAM_ADDR_LOOPBACK = 0xD0000000;      // 1 byte: 0 off, 1 on
constexpr uint32_t PARAM_CMD_SELECT_PRESET = 0xE0000000;  // + n: select preset n (1-byte write)
constexpr uint32_t PARAM_SELECT_BYPASS_FLAG = 0x01000000; // added to a select address for bypass
constexpr uint32_t PARAM_CMD_COMMIT = 0xF0000000;         // commit packet: store the preset table

// Space 5.
constexpr uint32_t MODEL_ADDR_DATA_A = 0x00000000;   // upload buffer A
constexpr uint32_t MODEL_ADDR_HEAD_A = 0x10000000;   // 60-byte header (level byte at +19)
constexpr uint32_t MODEL_ADDR_DATA_B = 0x20000000;   // upload buffer B
constexpr uint32_t MODEL_ADDR_HEAD_B = 0x30000000;   // 60-byte header of buffer B (level at +19)
constexpr uint32_t MODEL_ADDR_DATA_C = 0x40000000;   // 20-byte cabinet record
constexpr uint32_t MODEL_ADDR_FACTORY = 0x70000000;  // factory amp/IR image (erase and write)
constexpr uint32_t MODEL_ADDR_IR_NAMES = 0x80000000; // SlotNameTable of the IR slots
constexpr uint32_t MODEL_ADDR_AMP_NAMES = 0x90000000; // SlotNameTable of the amp-model slots
constexpr uint32_t MODEL_ADDR_DS_NAMES = 0xA0000000; // SlotNameTable of the drive slots (40), read
constexpr uint32_t MODEL_CMD_REFRESH = 0xA0000000;   // write 1 byte: take up the uploaded data
constexpr uint32_t MODEL_ADDR_OUT_MODE = 0xC0000000; // 1 byte
constexpr uint32_t MODEL_ADDR_EFFECT_ON = 0xC0000001; // 1 byte
constexpr uint32_t MODEL_CMD_STORE_A = 0xF0000000;   // + slot
constexpr uint32_t MODEL_CMD_STORE_IR = 0xF0000100;  // + slot
constexpr uint32_t MODEL_CMD_STORE_B = 0xF0000200;   // + slot
constexpr uint32_t MODEL_CMD_STORE_C = 0xF0000400;   // + slot

// Space 6.
constexpr uint32_t DRUM_ADDR_PATTERNS = 0x00000000; // 512-byte header, pattern n at (n + 1) x 512
constexpr uint32_t DRUM_ADDR_SOUNDS = 0x20000000;   // drum-sound bank (erase and write)

// Space 7.
constexpr uint32_t GAME_ADDR_ROM = 0x00000000; // one GameRecord (erase and write)

constexpr int SLOT_NAME_LEN = 14;
constexpr int PRESET_NAME_LEN = 17;

namespace MemoryMap {
// A fixed-width, NUL-terminated UTF-8 field. The last byte always counts as
// NUL, so a full field yields at most width - 1 bytes.
inline QString fieldText(const uint8_t *field, int width)
{
    int n = 0;
    while (n < width - 1 && field[n] != 0)
        ++n;
    return QString::fromUtf8(reinterpret_cast<const char *>(field), n);
}
} // namespace MemoryMap

// Count entries of a fixed width, entry i at i x Width; mirrors device memory.
template <int Count, int Width>
struct NameTable
{
    static constexpr int count = Count;
    static constexpr int width = Width;
    uint8_t entries[Count][Width];

    QString name(int i) const
    {
        return (i >= 0 && i < Count) ? MemoryMap::fieldText(entries[i], Width) : QString();
    }
    uint8_t *data() { return &entries[0][0]; }
    const uint8_t *data() const { return &entries[0][0]; }
};

// Slot names of amp-model, IR and drive slots: Count x 14 bytes.
template <int Count>
using SlotNameTable = NameTable<Count, SLOT_NAME_LEN>;
// Names of the stored presets: Count x 17 bytes.
template <int Count>
using PresetNameTable = NameTable<Count, PRESET_NAME_LEN>;

static_assert(sizeof(SlotNameTable<40>) == 40 * 14, "slot names are packed");
static_assert(sizeof(PresetNameTable<160>) == 2720, "preset names are packed");
