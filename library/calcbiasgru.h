#pragma once
// Fixed-point GRU (1 input, 16 hidden units, dense 16-to-1 output) that computes the
// bias block some devices expect behind an amp-model image. All network arithmetic is
// integer (Q21 values, 64-bit accumulation); the two nonlinearities are Q23 tables with
// linear interpolation, so the result is bit-exact on every machine.

#include <cstdint>

// Byte offsets inside a 14,396-byte amp-model image.
constexpr int GRU_PARAM_OFFSET = 1084;   // 1,280 little-endian floats
constexpr int GRU_PARAM_COUNT = 1280;
constexpr int LMT_OFFSET = 6204;         // "LMT\0" followed by 16 floats
constexpr int GRU_HIDDEN = 16;
constexpr int GRU_BIAS_STEPS = 44100;

constexpr int GRU_TAB_SIZE = 512;

struct ANN_Unit {
    int32_t reset_rows[GRU_HIDDEN][GRU_HIDDEN + 1];   // recurrent weights, then input weight
    int32_t update_rows[GRU_HIDDEN][GRU_HIDDEN + 1];
    int32_t cand_rec[GRU_HIDDEN][GRU_HIDDEN];
    int32_t cand_in[GRU_HIDDEN];
    int32_t out_w[GRU_HIDDEN];
    int32_t r[GRU_HIDDEN];
    int32_t z[GRU_HIDDEN];
    int32_t u[GRU_HIDDEN];
    int32_t v[GRU_HIDDEN + 1];                         // hidden state before the step, then input
    int32_t h[GRU_HIDDEN];
    int32_t bias_flag;
    int32_t bias[6][GRU_HIDDEN];
};
static_assert(sizeof(ANN_Unit) == 1010 * sizeof(int32_t), "unit is 1,010 words");

// Q23 lookup tables, 512 entries each, sampled at -16 + k/16.
extern const int32_t *const sigm_tab_q23;
extern const int32_t *const sigm_tab_q23_deta;
extern const int32_t *const tanh_tab_q23;
extern const int32_t *const tanh_tab_deta_q23;

// float -> Q21, saturating (NaN gives 0, out-of-range values the nearest end).
int32_t ann_float_to_q21(float p);
// Q21 -> float.
float ann_q21_to_float(int32_t q);

int32_t k_sigm_tab_q23(int32_t x);
int32_t k_tanh_tab_q23(int32_t x);

// dst[r] = (sum_{c<width} row_r[c] * src[c]) >> shift for r < height.
// Steps are in bytes: between source elements, between matrix rows, between destination elements.
void ann_matrix_mul(int32_t *dst, const int32_t *rows, const int32_t *src, int16_t width, int16_t height,
                    int16_t src_step, int16_t row_step, int16_t dst_step, int shift);
int32_t ann_dot16(const int32_t *vec, const int32_t *weights);
int32_t ann_dot17(const int32_t *vec, const int32_t *weights);

// params points at the first network parameter (host floats). Returns null for a
// hidden count other than 16 or when the allocation fails.
ANN_Unit *ANN_Unit_init(const float *params, int hidden, int bias_flag);
float ANN_Unit_proc(ANN_Unit *unit, float x);
void ANN_Unit_free(ANN_Unit *unit);

// Adds the bias block to an amp-model image in place. 0 when written, -1 when
// refused (the tag is already there, or the unit could not be made); a refused
// image is left untouched.
int calc_bias_gru(uint8_t *image);
