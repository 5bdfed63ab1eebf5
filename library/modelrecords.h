#pragma once
// Amp-model and cabinet records exactly as the device keeps them in its model
// memory. Multi-byte fields are little-endian; floats are IEEE-754 single.

#include <cstddef>
#include <cstdint>

constexpr int AMX_HEADER_SIZE = 60;
constexpr int AMX_DATA_SIZE = 14336;
constexpr int AMX_IMAGE_SIZE = AMX_HEADER_SIZE + AMX_DATA_SIZE;   // 14,396
constexpr int IR_LENGTH = 2048;                                     // samples per IR
constexpr int CAB_HEADER_SIZE = 20;
constexpr int CAB_IMAGE_SIZE = CAB_HEADER_SIZE + 3 * IR_LENGTH;    // 6,164

// The largest files the library folders take in. A model file holds one
// image; a WAV gives at most IR_LENGTH samples, but a long, wide or
// high-rate recording of them is still far below this.
constexpr long long MODEL_FILE_MAX_BYTES = 1LL << 20;   // 1 MiB
constexpr long long WAV_FILE_MAX_BYTES = 16LL << 20;    // 16 MiB

struct AmxEqBand
{
    float freq;    // centre frequency, Hz
    float minDb;
    float maxDb;
};

struct AmxHeader
{
    uint8_t tag[2];      // 'A', 'M'
    uint8_t version;     // version character, '2'
    uint8_t nul;
    uint8_t name[14];    // UTF-8, NUL-terminated within the field
    uint8_t mix;
    uint8_t level;
    uint8_t gainMax;
    uint8_t gainMin;
    uint8_t reserved[2];
    AmxEqBand eq[3];
};
static_assert(sizeof(AmxHeader) == AMX_HEADER_SIZE, "amp-model header is 60 bytes");
static_assert(offsetof(AmxHeader, name) == 4, "name at 4");
static_assert(offsetof(AmxHeader, level) == 19, "level at 19");
static_assert(offsetof(AmxHeader, gainMax) == 20, "gain maximum at 20");
static_assert(offsetof(AmxHeader, gainMin) == 21, "gain minimum at 21");
static_assert(offsetof(AmxHeader, eq) == 24, "EQ bands at 24");

struct AmxImage
{
    AmxHeader header;
    uint8_t data[AMX_DATA_SIZE];
};
static_assert(sizeof(AmxImage) == AMX_IMAGE_SIZE, "amp-model image is 14,396 bytes");
static_assert(offsetof(AmxImage, data) == 60, "model data at 60");

struct CabHeader
{
    uint8_t tag[4];      // "CAB" and NUL
    uint8_t name[14];    // UTF-8, NUL-terminated within the field
    uint8_t kind;        // this program writes 1
    uint8_t level;       // 0..127
};
static_assert(sizeof(CabHeader) == CAB_HEADER_SIZE, "cabinet header is 20 bytes");
static_assert(offsetof(CabHeader, name) == 4, "name at 4");
static_assert(offsetof(CabHeader, kind) == 18, "kind at 18");
static_assert(offsetof(CabHeader, level) == 19, "level at 19");

struct CabImage
{
    CabHeader header;
    uint8_t samples[3 * IR_LENGTH];   // signed 24-bit little-endian
};
static_assert(sizeof(CabImage) == CAB_IMAGE_SIZE, "cabinet image is 6,164 bytes");
