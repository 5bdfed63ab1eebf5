/*
 * Computes the block that prepareUpload adds to a model image. A fixed-point gated recurrent unit
 * with 16 hidden values is built from the image's float parameters, fed a fixed input sequence,
 * and its final hidden state is written behind an "LMT" tag. Values are Q21 integers, and sigmoid
 * and tanh are read from shared Q23 tables by linear interpolation. ANN_Unit_init converts the
 * parameters, ANN_Unit_proc advances the hidden state in place by one input, and ANN_Unit_free
 * releases the unit.
 */
#include "library/calcbiasgru.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Each table pairs a value with its difference to the next entry, so lookup interpolates with one
// multiply.
int32_t g_sigm[GRU_TAB_SIZE];
int32_t g_sigm_d[GRU_TAB_SIZE];
int32_t g_tanh[GRU_TAB_SIZE];
int32_t g_tanh_d[GRU_TAB_SIZE];

double sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }

// Entry k samples f at -16 + k/16, scaled by 2^23 and truncated toward zero, e.g. k = 256 samples
// f(0). delta[k] is the step to entry k + 1.
void fillTable(double (*f)(double), int32_t *tab, int32_t *delta)
{
    const double scale = 8388608.0;   // 2^23
    for (int k = 0; k < GRU_TAB_SIZE; ++k) {
        const int32_t here = static_cast<int32_t>(std::trunc(scale * f(-16.0 + k / 16.0)));
        const int32_t next = static_cast<int32_t>(std::trunc(scale * f(-16.0 + (k + 1) / 16.0)));
        tab[k] = here;
        delta[k] = next - here;
    }
}

double tanhD(double x) { return std::tanh(x); }

// The tables are generated once, before first use, from their defining rule.
bool buildTables()
{
    fillTable(sigmoid, g_sigm, g_sigm_d);
    fillTable(tanhD, g_tanh, g_tanh_d);
    return true;
}

void ensureTables()
{
    // A function-local static, so buildTables runs exactly once even when first callers race.
    static const bool ready = buildTables();
    (void)ready;
}

// Builds the tables during start-up as well, so lookups normally skip the build.
[[maybe_unused]] const bool g_tablesAtStart = (ensureTables(), true);

// Shifts the Q21 input by 16.0 and clamps it to 0..2^26-1, so inputs outside -16..16 read the end
// entries. The top bits give k in 0..511, each step being 1/16, and the low 17 bits interpolate.
// The Q23 result is shifted right by 2 to give Q21. E.g. x = 0: a = 2^25, k = 256, frac = 0,
// sigmoid gives 2^22, and >> 2 gives 2^20, which is 0.5 in Q21.
int32_t lookup(int32_t x, const int32_t *tab, const int32_t *delta)
{
    ensureTables();
    int64_t a = static_cast<int64_t>(x) + 0x2000000;   // +16.0 in Q21
    if (a < 0)
        a = 0;
    if (a > 0x3FFFFFF)
        a = 0x3FFFFFF;
    const int k = static_cast<int>(a >> 17);
    const int64_t frac = a & 0x1FFFF;
    const int64_t v = static_cast<int64_t>(tab[k]) + ((frac * delta[k]) >> 17);
    return static_cast<int32_t>(v >> 2);
}

// Products are exact in 64 bits; the running sum wraps instead of overflowing, which is
// what a two's-complement accumulator does and keeps saturated weights well defined.
int32_t shiftDown(uint64_t acc, int shift)
{
    // Reinterprets the wrapped sum as signed, shifts it arithmetically, and keeps the low 32 bits.
    return static_cast<int32_t>(static_cast<int64_t>(acc) >> shift);
}

int32_t wrapAdd(int32_t a, int32_t b)
{
    // Adds modulo 2^32 through unsigned arithmetic, so overflow wraps instead of being undefined.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

uint64_t mulAcc(uint64_t acc, int32_t a, int32_t b)
{
    // The product of two int32 values always fits in int64; the accumulation wraps modulo 2^64.
    return acc + static_cast<uint64_t>(static_cast<int64_t>(a) * static_cast<int64_t>(b));
}

// Four bytes including the trailing zero, both checked for and written at LMT_OFFSET.
const uint8_t LMT_TAG[4] = {'L', 'M', 'T', 0};

// Assembles little-endian bytes explicitly, so the result does not depend on the host's byte
// order.
float readFloatLE(const uint8_t *p)
{
    const uint32_t bits = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void writeFloatLE(uint8_t *p, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    p[0] = uint8_t(bits);
    p[1] = uint8_t(bits >> 8);
    p[2] = uint8_t(bits >> 16);
    p[3] = uint8_t(bits >> 24);
}

} // namespace

// These exported pointers give other code the same arrays that ensureTables fills.
const int32_t *const sigm_tab_q23 = g_sigm;
const int32_t *const sigm_tab_q23_deta = g_sigm_d;
const int32_t *const tanh_tab_q23 = g_tanh;
const int32_t *const tanh_tab_deta_q23 = g_tanh_d;

// Scales by 2097151 and truncates, e.g. 1.0 becomes 2097151 and 0.5 becomes 1048575. NaN gives 0,
// and products at or beyond ±2^31 saturate.
int32_t ann_float_to_q21(float p)
{
    const float q = p * 2097151.0f;
    if (std::isnan(q))
        return 0;
    if (q >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (q <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(q);   // truncates toward zero
}

float ann_q21_to_float(int32_t q)
{
    return static_cast<float>(q) * (1.0f / 2097152.0f);
}

int32_t k_sigm_tab_q23(int32_t x)
{
    return lookup(x, g_sigm, g_sigm_d);
}

int32_t k_tanh_tab_q23(int32_t x)
{
    return lookup(x, g_tanh, g_tanh_d);
}

// All three steps are in bytes, so rows, inputs and outputs may be strided. Row elements
// themselves are contiguous, and each row's sum is shifted by shift.
void ann_matrix_mul(int32_t *dst, const int32_t *rows, const int32_t *src, int16_t width, int16_t height,
                    int16_t src_step, int16_t row_step, int16_t dst_step, int shift)
{
    const char *rowBase = reinterpret_cast<const char *>(rows);
    const char *srcBase = reinterpret_cast<const char *>(src);
    char *dstBase = reinterpret_cast<char *>(dst);
    for (int r = 0; r < height; ++r) {
        const int32_t *row = reinterpret_cast<const int32_t *>(rowBase + r * row_step);
        uint64_t acc = 0;
        for (int c = 0; c < width; ++c) {
            const int32_t s = *reinterpret_cast<const int32_t *>(srcBase + c * src_step);
            acc = mulAcc(acc, row[c], s);
        }
        *reinterpret_cast<int32_t *>(dstBase + r * dst_step) = shiftDown(acc, shift);
    }
}

// Two Q21 vectors give a Q21 result after the shift by 21.
int32_t ann_dot16(const int32_t *vec, const int32_t *weights)
{
    uint64_t acc = 0;
    for (int i = 0; i < 16; ++i)
        acc = mulAcc(acc, vec[i], weights[i]);
    return shiftDown(acc, 21);
}

int32_t ann_dot17(const int32_t *vec, const int32_t *weights)
{
    uint64_t acc = 0;
    for (int i = 0; i < 17; ++i)
        acc = mulAcc(acc, vec[i], weights[i]);
    return shiftDown(acc, 21);
}

// Returns null unless hidden equals GRU_HIDDEN, or when allocation fails. calloc starts the hidden
// state at zero. Layout: input weights at 0, 16 and 32; 16x16 blocks at 48, 304 and 560; then
// either six bias rows at 816 with output weights at 912, or output weights at 816.
ANN_Unit *ANN_Unit_init(const float *params, int hidden, int bias_flag)
{
    if (hidden != GRU_HIDDEN) {
        std::printf("TODO : Only support 16 hiddens now\n");
        return nullptr;
    }
    std::printf("GRU Unit init 0 ---- \n");
    ANN_Unit *unit = static_cast<ANN_Unit *>(std::calloc(1, sizeof(ANN_Unit)));
    std::printf("GRU Unit init 1 ---- \n");
    if (!unit) {
        std::printf("GRU Unit alloc failed, %zu bytes\n", sizeof(ANN_Unit));
        return nullptr;
    }
    std::printf("GRU Unit init success ---- \n");

    unit->bias_flag = bias_flag ? 1 : 0;
    const int H = GRU_HIDDEN;
    for (int i = 0; i < H; ++i) {
        for (int j = 0; j < H; ++j) {
            unit->reset_rows[i][j] = ann_float_to_q21(params[48 + H * i + j]);
            unit->update_rows[i][j] = ann_float_to_q21(params[304 + H * i + j]);
            unit->cand_rec[i][j] = ann_float_to_q21(params[560 + H * i + j]);
        }
        // Column H of each gate row holds the input weight; it meets v[H], where ANN_Unit_proc
        // places x.
        unit->reset_rows[i][H] = ann_float_to_q21(params[0 + i]);
        unit->update_rows[i][H] = ann_float_to_q21(params[16 + i]);
        unit->cand_in[i] = ann_float_to_q21(params[32 + i]);
    }
    if (unit->bias_flag) {
        for (int s = 0; s < 6; ++s)
            for (int i = 0; i < H; ++i)
                unit->bias[s][i] = ann_float_to_q21(params[816 + H * s + i]);
        for (int j = 0; j < H; ++j)
            unit->out_w[j] = ann_float_to_q21(params[912 + j]);
    } else {
        for (int j = 0; j < H; ++j)
            unit->out_w[j] = ann_float_to_q21(params[816 + j]);
    }
    return unit;
}

namespace {

#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
// GCC builds an AVX2 version and a default version of the function and picks one at load time;
// other compilers build a single version.
#define KTORV_GRU_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KTORV_GRU_CLONES
#endif

// The three matrix-vector products of one step, each row summed in 64 bits
// (wrapping) and brought back to Q21. Integer only, so every code path the
// machine picks gives the same bits.
KTORV_GRU_CLONES
void stepProducts(const ANN_Unit *unit, int32_t *rPre, int32_t *zPre, int32_t *u)
{
    // The reset and update rows take all 17 entries of v; the candidate rows take only the 16 of
    // h.
    const int H = GRU_HIDDEN;
    for (int i = 0; i < H; ++i) {
        uint64_t ar = 0, az = 0, au = 0;
        for (int c = 0; c < H + 1; ++c) {
            ar += uint64_t(int64_t(unit->reset_rows[i][c]) * unit->v[c]);
            az += uint64_t(int64_t(unit->update_rows[i][c]) * unit->v[c]);
        }
        for (int c = 0; c < H; ++c)
            au += uint64_t(int64_t(unit->cand_rec[i][c]) * unit->h[c]);
        rPre[i] = shiftDown(ar, 21);
        zPre[i] = shiftDown(az, 21);
        u[i] = shiftDown(au, 21);
    }
}

} // namespace

float ANN_Unit_proc(ANN_Unit *unit, float x)
{
    const int H = GRU_HIDDEN;
    const int32_t xq = ann_float_to_q21(x);
    int32_t rPre[GRU_HIDDEN];
    int32_t zPre[GRU_HIDDEN];

    // v is the previous hidden state followed by the input, matching the 17-column gate rows.
    std::memcpy(unit->v, unit->h, sizeof unit->h);
    unit->v[H] = xq;

    // u uses the hidden state before this step, which v also holds.
    stepProducts(unit, rPre, zPre, unit->u);
    // The output is taken from h before this step's update, so the returned value lags the input
    // by one step.
    const int32_t y = ann_dot16(unit->out_w, unit->h);
    if (unit->bias_flag)
        for (int i = 0; i < H; ++i)
            rPre[i] = wrapAdd(rPre[i], wrapAdd(unit->bias[0][i], unit->bias[3][i]));

    for (int i = 0; i < H; ++i)
        unit->r[i] = k_sigm_tab_q23(rPre[i]);
    if (unit->bias_flag)
        for (int i = 0; i < H; ++i)
            zPre[i] = wrapAdd(zPre[i], wrapAdd(unit->bias[1][i], unit->bias[4][i]));

    for (int i = 0; i < H; ++i)
        unit->z[i] = k_sigm_tab_q23(zPre[i]);
    if (unit->bias_flag)
        for (int i = 0; i < H; ++i)
            unit->u[i] = wrapAdd(unit->u[i], unit->bias[5][i]);

    // Each candidate is tanh(x*cand_in + r*u + b2), and the new h is n + z*(h - n); r and z are
    // already Q21 after lookup, so one shift by 21 per product keeps Q21.
    for (int i = 0; i < H; ++i) {
        uint64_t acc = mulAcc(0, xq, unit->cand_in[i]);
        acc = mulAcc(acc, unit->r[i], unit->u[i]);
        const int32_t c = wrapAdd(shiftDown(acc, 21), unit->bias_flag ? unit->bias[2][i] : 0);
        const int32_t n = k_tanh_tab_q23(c);
        // 32-bit difference, wrapping like the device's arithmetic.
        const int32_t diff = wrapAdd(unit->h[i], static_cast<int32_t>(0u - static_cast<uint32_t>(n)));
        unit->h[i] = wrapAdd(n, shiftDown(mulAcc(0, unit->z[i], diff), 21));
    }
    return ann_q21_to_float(y);
}

void ANN_Unit_free(ANN_Unit *unit)
{
    std::free(unit);
}

// Returns -1 for a null image, an image already tagged, or a failed unit; returns 0 after writing
// the tag and 16 floats, which fill 68 bytes from LMT_OFFSET.
int calc_bias_gru(uint8_t *image)
{
    if (!image)
        return -1;
    if (std::memcmp(image + LMT_OFFSET, LMT_TAG, sizeof LMT_TAG) == 0) {
        std::printf("lmt already added, pass...\n");
        return -1;
    }
    // Only the first 832 parameters feed the unit without biases; read them byte-order safe.
    static_assert(GRU_PARAM_OFFSET + GRU_PARAM_COUNT * 4 <= LMT_OFFSET, "parameters end before the bias block");
    float params[GRU_PARAM_COUNT];
    for (int k = 0; k < GRU_PARAM_COUNT; ++k)
        params[k] = readFloatLE(image + GRU_PARAM_OFFSET + 4 * k);

    // Built without biases, which is why only the first 832 parameters are read.
    ANN_Unit *unit = ANN_Unit_init(params, GRU_HIDDEN, 0);
    if (!unit)
        return -1;
    // t falls linearly with i from 0, so the first input is exactly 1.0 and each later one is
    // smaller. Outputs are discarded; only the final hidden state is kept.
    for (int i = 0; i < GRU_BIAS_STEPS; ++i) {
        const float t = (-6.9077554f * static_cast<float>(i)) * 4.5351473e-5f;
        ANN_Unit_proc(unit, std::exp(t));
    }
    // The tag is written only after the run succeeds, and it makes any later call on the same
    // image refuse.
    std::memcpy(image + LMT_OFFSET, LMT_TAG, sizeof LMT_TAG);
    for (int j = 0; j < GRU_HIDDEN; ++j)
        writeFloatLE(image + LMT_OFFSET + 4 + 4 * j, ann_q21_to_float(unit->h[j]));
    ANN_Unit_free(unit);
    return 0;
}
