/*
 * Each filter builder returns a Biquad with its coefficients already divided by the leading
 * denominator term, so a0 is 1 and not stored. Biquad::magnitude evaluates the transfer function
 * at a frequency on the unit circle. Chain::db multiplies those gains and converts to decibels
 * once. The cut and shelf builders share the prewarp K, while peak works from its own angle w.
 */
#pragma once
// An independent double-precision model of the EQ chain the curve draws, with
// the program's own constants (c = 1.4144272, peak T = tan(w / Q * 0.5)), to
// check the single-precision calculation against.

#include <cmath>
#include <complex>
#include <vector>

namespace eqref {

const double kC = 1.4144272;
const double kPi = 3.14159265358979323846;

struct Biquad
{
    // The defaults pass the signal through unchanged: a gain of 1, or 0 dB, at every frequency.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double magnitude(double f, double fs) const
    {
        const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / fs);
        const std::complex<double> z2 = z1 * z1;
        return std::abs((b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2));
    }
};

inline double prewarp(double f, double fs) { return std::tan(kPi * f / fs); }

inline Biquad lowCut(double f, double fs)
{
    // N divides by the denominator's constant term; at f = fs / 4, K = 1 and N = 1 / (2 + kC).
    const double K = prewarp(f, fs), N = 1 / (1 + kC * K + K * K);
    // The numerator N(1 - 2z + z²) is zero at DC, where z = 1.
    return {N, -2 * N, N, 2 * (K * K - 1) * N, (1 - kC * K + K * K) * N};
}

inline Biquad highCut(double f, double fs)
{
    const double K = prewarp(f, fs), N = 1 / (1 + kC * K + K * K);
    // The numerator K²N(1 + 2z + z²) is zero at Nyquist, where z = -1.
    return {K * K * N, 2 * K * K * N, K * K * N, 2 * (K * K - 1) * N, (1 - kC * K + K * K) * N};
}

inline Biquad lowShelf(double f, double db, double fs)
{
    // V is the linear gain, and s and t are its square and fourth roots: +12 dB gives V ≈ 3.98, s
    // ≈ 2, t ≈ 1.41.
    const double K = prewarp(f, fs), V = std::pow(10, db / 20), s = std::sqrt(V), t = std::sqrt(s);
    const double D = 1 + kC * K / t + K * K / s;
    return {(1 + kC * K * t + K * K * s) / D, 2 * (K * K * s - 1) / D, (1 - kC * K * t + K * K * s) / D,
            2 * (K * K / s - 1) / D, (1 - kC * K / t + K * K / s) / D};
}

inline Biquad highShelf(double f, double db, double fs)
{
    const double K = prewarp(f, fs), V = std::pow(10, db / 20), s = std::sqrt(V), t = std::sqrt(s);
    const double N = 1 / (1 + kC * K * t + s * K * K);
    return {s * (s + kC * K * t + K * K) * N, 2 * s * (K * K - s) * N, s * (s - kC * K * t + K * K) * N,
            2 * (s * K * K - 1) * N, (1 - kC * K * t + s * K * K) * N};
}

inline Biquad peak(double f, double q, double db, double fs)
{
    const double V = std::pow(10, db / 20), S = std::sqrt(V), w = 2 * kPi * f / fs;
    const double T = std::tan(w / q * 0.5), C = std::cos(w), I = 1 / (T + S);
    return {(S + V * T) * I, -2 * S * C * I, (S - V * T) * I, -2 * S * C * I, (S - T) * I};
}

// A chain of filters; the response in dB is the sum of theirs.
struct Chain
{
    std::vector<Biquad> filters;
    double db(double f, double fs) const
    {
        double g = 1;
        for (const Biquad &b : filters)
            g *= b.magnitude(f, fs);
        // An empty chain gives 0 dB; a zero gain gives -infinity.
        return 20 * std::log10(g);
    }
};

} // namespace eqref
