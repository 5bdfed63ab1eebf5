/*
 * Computes the magnitude response, in dB, of a chain of biquad filters at a fixed table of
 * frequencies, behind an opaque handle. eq_resp_init allocates the handle, fills in default
 * parameters and the logarithmic frequency table, and computes the coefficients once. The caller
 * gets a pointer to the parameters through eq_response_ctrl, edits them in place, sends
 * EQ_RESP_UPDATE_COEFFS, then calls eq_resp_process and reads the response table. Coefficients
 * change only on that command, so edited frequencies, gains or Q take effect only after it. The
 * enable flags are read directly by eq_resp_process.
 */
#include "views/common/eq/eqresponse.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Where a Butterworth design has sqrt(2); the curve has always been drawn with
// this value, so keep it.
const float kC = 1.4144272f;
const float kTwoPi = 6.2831855f;

// Transcendentals in double on float arguments, rounded back to float.
inline float ftan(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
inline float fcos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
inline float fsin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float fpow(float x, float y) { return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y))); }
inline float flog10(float x) { return static_cast<float>(std::log10(static_cast<double>(x))); }

// Every buffer below belongs to the handle and is released together by freeAll.
struct EqResp
{
    // Filter j owns coeffs[5 * j] to coeffs[5 * j + 4].
    float *coeffs;     // 5 per filter: b0, b1, b2, a1, a2
    float *freqs;
    float *response;
    EqRespParams params;
    int sampleRate;
    int points;
    int bands;
    // Per filter: 0 when its coefficients cannot be computed (Q 0, a frequency
    // at or above half the sample rate, no sample rate); such a filter is left
    // out instead of turning the whole curve into NaN.
    uint8_t *usable;
};

// With 5 bands the chain has 9 filters and 45 coefficients.
int filterCount(const EqResp *e) { return e->bands + 4; }

// K = tan(pi F / fs), the prewarped frequency.
float prewarp(float f, int fs) { return ftan(f * kTwoPi / static_cast<float>(fs) * 0.5f); }

// Half the sample rate is excluded: 24000 Hz at 48000 Hz fails because 48000 is not below 48000.
bool frequencyUsable(unsigned f, int fs) { return fs > 0 && 2.0 * f < static_cast<double>(fs); }

// b0 + b1 + b2 is zero, so the numerator vanishes at DC and low frequencies are cut.
void lowCut(float *c, float K)
{
    const float N = 1.0f / (1.0f + kC * K + K * K);
    c[0] = N;
    c[1] = -2.0f * N;
    c[2] = N;
    c[3] = 2.0f * (K * K - 1.0f) * N;
    c[4] = (1.0f - kC * K + K * K) * N;
}

// b0 - b1 + b2 is zero, so the numerator vanishes at half the sample rate; the denominator matches
// lowCut's.
void highCut(float *c, float K)
{
    const float N = 1.0f / (1.0f + kC * K + K * K);
    c[0] = K * K * N;
    c[1] = 2.0f * K * K * N;
    c[2] = K * K * N;
    c[3] = 2.0f * (K * K - 1.0f) * N;
    c[4] = (1.0f - kC * K + K * K) * N;
}

// At 0 dB, V, s and t are all 1, the numerator equals the denominator and the filter passes
// everything unchanged.
void lowShelf(float *c, float K, float gainDb)
{
    const float V = fpow(10.0f, gainDb * 0.05f);
    const float s = std::sqrt(V);
    const float t = std::sqrt(s);
    const float D = 1.0f + kC * K / t + K * K / s;
    c[0] = (1.0f + kC * K * t + K * K * s) / D;
    c[1] = 2.0f * (K * K * s - 1.0f) / D;
    c[2] = (1.0f - kC * K * t + K * K * s) / D;
    c[3] = 2.0f * (K * K / s - 1.0f) / D;
    c[4] = (1.0f - kC * K / t + K * K / s) / D;
}

// At 0 dB, s and t are 1 and each numerator coefficient equals its denominator partner, giving
// unity.
void highShelf(float *c, float K, float gainDb)
{
    const float V = fpow(10.0f, gainDb * 0.05f);
    const float s = std::sqrt(V);
    const float t = std::sqrt(s);
    const float N = 1.0f / (1.0f + kC * K * t + s * K * K);
    c[0] = s * (s + kC * K * t + K * K) * N;
    c[1] = 2.0f * s * (K * K - s) * N;
    c[2] = s * (s - kC * K * t + K * K) * N;
    c[3] = 2.0f * (s * K * K - 1.0f) * N;
    c[4] = (1.0f - kC * K * t + s * K * K) * N;
}

// Q sets the bandwidth through T = tan(w / 2Q). A gain of 6 dB gives V of about 1.995 and S of
// about 1.413; at 0 dB, b0 = a0-normalised 1, b2 = a2 and b1 = a1, so the band is flat.
void peak(float *c, float f, float Q, float gainDb, int fs)
{
    const float V = fpow(10.0f, gainDb * 0.05f);
    const float S = std::sqrt(V);
    const float w = f * kTwoPi / static_cast<float>(fs);
    const float T = ftan(w / Q * 0.5f);
    const float C = fcos(w);
    const float I = 1.0f / (T + S);
    c[0] = (S + V * T) * I;
    c[1] = -2.0f * S * C * I;
    c[2] = (S - V * T) * I;
    c[3] = -2.0f * S * C * I;
    c[4] = (S - T) * I;
}

// Catches infinities or NaN from tan near its pole or from a zero divisor.
bool finiteCoeffs(const float *c)
{
    for (int i = 0; i < 5; ++i)
        if (!std::isfinite(c[i]))
            return false;
    return true;
}

// Walks the filters in enable order. With 5 bands: 0 low cut, 1 low shelf, 2 to 6 bands 0 to 4, 7
// high shelf, 8 high cut.
void eq_resp_coeffs(EqResp *e)
{
    const EqRespParams &p = e->params;
    const int fs = e->sampleRate;
    const int n = e->bands;
    for (int j = 0; j < filterCount(e); ++j) {
        float *c = e->coeffs + 5 * j;
        bool ok = true;
        if (j == 0) {
            ok = frequencyUsable(p.lcHz, fs);
            if (ok)
                lowCut(c, prewarp(p.lcHz, fs));
        } else if (j == 1) {
            ok = frequencyUsable(p.lsHz, fs);
            if (ok)
                lowShelf(c, prewarp(p.lsHz, fs), p.lsGain * 0.1f);
        } else if (j <= n + 1) {
            const int b = j - 2;
            // Q 0 is excluded because peak divides w by Q.
            ok = frequencyUsable(p.hz[b], fs) && p.q[b] != 0;
            if (ok)
                peak(c, p.hz[b], p.q[b] * 0.1f, p.gain[b] * 0.1f, fs);
        } else if (j == n + 2) {
            ok = frequencyUsable(p.hsHz, fs);
            if (ok)
                highShelf(c, prewarp(p.hsHz, fs), p.hsGain * 0.1f);
        } else {
            ok = frequencyUsable(p.hcHz, fs);
            if (ok)
                highCut(c, prewarp(p.hcHz, fs));
        }
        if (!ok || !finiteCoeffs(c)) {
            // Unity pass-through, so a stale set never leaks into a later use.
            c[0] = 1.0f;
            c[1] = c[2] = c[3] = c[4] = 0.0f;
            ok = false;
        }
        e->usable[j] = ok ? 1 : 0;
    }
}

// std::free ignores null, so this also releases a handle whose allocations failed partway.
void freeAll(EqResp *e)
{
    std::free(e->coeffs);
    std::free(e->freqs);
    std::free(e->response);
    std::free(e->params.enable);
    std::free(e->params.hz);
    std::free(e->params.q);
    std::free(e->params.gain);
    std::free(e->usable);
    std::free(e);
}

// calloc with room for at least one element, so empty tables are still valid.
void *zeroed(int count, size_t size) { return std::calloc(count > 0 ? static_cast<size_t>(count) : 1, size); }

} // namespace

extern "C" {

// Negative counts are clamped to 0; a zero count still gets one-element tables from zeroed.
void *eq_resp_init(int bands, int points, int sampleRate)
{
    if (bands < 0)
        bands = 0;
    if (points < 0)
        points = 0;
    // 5 * (bands + 4) must fit in int: the largest allowed, 429496725 bands, gives 2147483645
    // coefficients.
    if (bands > INT_MAX / 5 - 4)
        return nullptr;  // the coefficient count would overflow
    // calloc leaves every pointer null, so freeAll below frees only what was allocated.
    EqResp *e = static_cast<EqResp *>(std::calloc(1, sizeof(EqResp)));
    if (!e)
        return nullptr;
    e->bands = bands;
    e->points = points;
    e->sampleRate = sampleRate;
    const int filters = bands + 4;
    e->coeffs = static_cast<float *>(zeroed(5 * filters, sizeof(float)));
    e->freqs = static_cast<float *>(zeroed(points, sizeof(float)));
    e->response = static_cast<float *>(zeroed(points, sizeof(float)));
    e->params.enable = static_cast<uint8_t *>(zeroed(filters, sizeof(uint8_t)));
    e->params.hz = static_cast<uint16_t *>(zeroed(bands, sizeof(uint16_t)));
    e->params.q = static_cast<uint8_t *>(zeroed(bands, sizeof(uint8_t)));
    e->params.gain = static_cast<int16_t *>(zeroed(bands, sizeof(int16_t)));
    e->usable = static_cast<uint8_t *>(zeroed(filters, sizeof(uint8_t)));
    if (!e->coeffs || !e->freqs || !e->response || !e->params.enable || !e->params.hz || !e->params.q
        || !e->params.gain || !e->usable) {
        freeAll(e);
        return nullptr;
    }

    EqRespParams &p = e->params;
    // Defaults: every filter enabled, every band at 1000 Hz with Q 0.7 and 0 dB, both shelves at 0
    // dB.
    for (int j = 0; j < filters; ++j)
        p.enable[j] = 1;
    for (int b = 0; b < bands; ++b) {
        p.hz[b] = 1000;
        p.q[b] = 7;
        p.gain[b] = 0;
    }
    p.lsHz = 50;
    p.lsGain = 0;
    p.hsHz = 16000;
    p.hsGain = 0;
    p.hcHz = 20000;
    p.lcHz = 20;

    if (points > 0) {
        // Each step multiplies by rho. With 100 points rho is about 1.081 and the last entry, 10 *
        // 2400^(99/100), is about 22200 Hz.
        const float rho = fpow(2400.0f, 1.0f / static_cast<float>(points));
        e->freqs[0] = 10.0f;
        for (int k = 1; k < points; ++k)
            e->freqs[k] = e->freqs[k - 1] * rho;
    }
    // Coefficients are ready so eq_resp_process gives a valid curve right after init.
    eq_resp_coeffs(e);
    return e;
}

void eq_resp_deinit(void *handle)
{
    if (handle)
        freeAll(static_cast<EqResp *>(handle));
}

// The returned pointers alias the handle's own storage and stay valid until eq_resp_deinit;
// unknown commands are ignored.
int eq_response_ctrl(void *handle, unsigned cmd, uintptr_t arg)
{
    if (!handle)
        return 0;
    EqResp *e = static_cast<EqResp *>(handle);
    switch (cmd) {
    case EQ_RESP_GET_PARAMS:
        if (arg)
            *reinterpret_cast<EqRespParams **>(arg) = &e->params;
        break;
    case EQ_RESP_GET_FREQS:
        if (arg)
            *reinterpret_cast<float **>(arg) = e->freqs;
        break;
    case EQ_RESP_GET_RESPONSE:
        if (arg)
            *reinterpret_cast<float **>(arg) = e->response;
        break;
    case EQ_RESP_UPDATE_COEFFS:
        eq_resp_coeffs(e);
        break;
    default:
        break;
    }
    return 0;
}

// Evaluates each filter's H at w = 2 pi f / fs and multiplies the magnitudes, skipping disabled or
// unusable filters.
int eq_resp_process(void *handle)
{
    if (!handle)
        return -1;
    EqResp *e = static_cast<EqResp *>(handle);
    if (e->points <= 0)
        return 0;
    const int filters = filterCount(e);
    // With no sample rate every filter is unusable and the curve is flat.
    const float step = e->sampleRate > 0 ? kTwoPi / static_cast<float>(e->sampleRate) : 0.0f;
    for (int k = 0; k < e->points; ++k) {
        const float w = step * e->freqs[k];
        const float w2 = w + w;
        const float c1 = fcos(w), s1 = fsin(w);
        const float c2 = fcos(w2), s2 = fsin(w2);
        float g = 1.0f;
        for (int j = 0; j < filters; ++j) {
            if (!e->params.enable[j] || !e->usable[j])
                continue;
            const float *c = e->coeffs + 5 * j;
            // Real and imaginary parts of numerator and denominator at z = e^jw; the imaginary
            // sign is dropped because only squares are used.
            const float reN = c[0] + c[1] * c1 + c[2] * c2;
            const float imN = c[1] * s1 + c[2] * s2;
            const float reD = 1.0f + c[3] * c1 + c[4] * c2;
            const float imD = c[3] * s1 + c[4] * s2;
            // The magnitude of each filter is the square root of the ratio of squared magnitudes,
            // multiplied into the running gain.
            g = g * std::sqrt((reN * reN + imN * imN) / (reD * reD + imD * imD));
        }
        // A gain of 2 gives about 6.02 dB; with every filter skipped g stays 1 and the point reads
        // 0 dB.
        e->response[k] = 20.0f * flog10(g);
    }
    return 0;
}

} // extern "C"
