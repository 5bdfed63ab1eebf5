#pragma once
// The records the model-data sender keeps and writes into model memory, and
// what tells its amp, drive and cabinet groups apart.

#include "core/memorymap.h"
#include "library/modelrecords.h"

#include <cstddef>
#include <cstdint>

constexpr int DA2_DATA_MAX = 14080;
constexpr int DA2_RECORD_MAX = AMX_HEADER_SIZE + DA2_DATA_MAX;   // 14,140

// Written to MODEL_CMD_REFRESH after a record reached its data address; each
// is the top digit of that address.
constexpr uint8_t MODEL_REFRESH_DS = 0;
constexpr uint8_t MODEL_REFRESH_AMP = 2;
constexpr uint8_t MODEL_REFRESH_CAB = 4;

// An amp or drive model: header, then dataLen bytes of opaque model data.
// Sent, stored and exported as one block of 60 + dataLen bytes.
struct Da2Record
{
    AmxHeader head;
    uint8_t data[DA2_DATA_MAX];
    uint16_t dataLen;

    uint8_t *bytes() { return reinterpret_cast<uint8_t *>(this); }
    const uint8_t *bytes() const { return reinterpret_cast<const uint8_t *>(this); }
    int size() const { return AMX_HEADER_SIZE + dataLen; }
};
static_assert(offsetof(Da2Record, data) == AMX_HEADER_SIZE, "model data follows the header");
static_assert(offsetof(Da2Record, dataLen) == DA2_RECORD_MAX, "the count is not part of the block");

// Where one group's record goes and how the device takes it up.
struct Ze34GroupLayout
{
    uint32_t dataAddress;
    uint32_t headAddress;      // header-only writes; the cabinet has none
    uint8_t refresh;
    bool refreshBeforeStore;   // the cabinet is refreshed on save, the models on send
    uint32_t storeBase;        // + slot, a zero-length write
    int slotCount;
};

constexpr Ze34GroupLayout ZE34_AMP{MODEL_ADDR_DATA_B, MODEL_ADDR_HEAD_B, MODEL_REFRESH_AMP, false, MODEL_CMD_STORE_B, 120};
constexpr Ze34GroupLayout ZE34_DS{MODEL_ADDR_DATA_A, MODEL_ADDR_HEAD_A, MODEL_REFRESH_DS, false, MODEL_CMD_STORE_A, 80};
constexpr Ze34GroupLayout ZE34_CAB{MODEL_ADDR_DATA_C, 0, MODEL_REFRESH_CAB, true, MODEL_CMD_STORE_C, 100};

// The kind byte this window always gives the cabinet header.
constexpr uint8_t ZE34_CAB_KIND = 2;
