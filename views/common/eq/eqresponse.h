#pragma once
// Magnitude response, in dB, of the EQ chain the curve editor draws: low cut,
// low shelf, n peaking bands, high shelf, high cut, evaluated at a table of
// logarithmically spaced frequencies from 10 Hz to just below 24 kHz.
// Plain C interface: the caller holds an opaque handle.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The parameter block the caller edits in place (obtained with EQ_RESP_GET_PARAMS).
// Filter numbering of `enable`: 0 low cut, 1 low shelf, 2 .. n + 1 peaking
// bands 0 .. n - 1, n + 2 high shelf, n + 3 high cut.
typedef struct EqRespParams
{
    uint8_t *enable;  // n + 4 entries, 0 leaves the filter out
    uint16_t *hz;     // peaking band frequencies in Hz
    uint8_t *q;       // peaking band Q in tenths (7 = 0.7)
    int16_t *gain;    // peaking band gains in tenths of dB
    uint16_t lsHz;
    int8_t lsGain;    // tenths of dB
    uint16_t hsHz;
    int8_t hsGain;    // tenths of dB
    uint16_t hcHz;
    uint16_t lcHz;
} EqRespParams;

enum EqRespCmd
{
    EQ_RESP_GET_PARAMS = 0,    // arg: address of an EqRespParams*
    EQ_RESP_GET_FREQS = 1,     // arg: address of a float*
    EQ_RESP_GET_RESPONSE = 2,  // arg: address of a float*
    EQ_RESP_UPDATE_COEFFS = 3  // recompute the coefficients from the parameters
};

// Null when an allocation fails.
void *eq_resp_init(int bands, int points, int sampleRate);
// A null handle is ignored.
void eq_resp_deinit(void *handle);
// Always 0. `arg` is pointer-sized so addresses survive where long is 32 bits.
int eq_response_ctrl(void *handle, unsigned cmd, uintptr_t arg);
// -1 for a null handle, else 0.
int eq_resp_process(void *handle);

#ifdef __cplusplus
}
#endif
