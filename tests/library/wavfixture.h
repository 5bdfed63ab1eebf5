/*
 * Each helper returns bytes that the next one wraps: impulse gives samples for pcm, fmtBody and
 * the sample bytes become chunks, and riff puts the chunks behind the RIFF header. Tests can
 * therefore drop, reorder or mis-size chunks before writeFile stores the result.
 */
#pragma once
// Builds small WAV files in memory for the tests: any rate, width, channel count
// and chunk order, including broken ones.

#include <QByteArray>
#include <QString>
#include <QFile>

#include <cmath>
#include <cstdint>
#include <vector>

namespace WavFixture {

// Little-endian: 0x1234 appends 34, then 12.
inline void put16(QByteArray &b, uint16_t v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

inline void put32(QByteArray &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// The size field keeps the unpadded length. An odd body gets one NUL after it unless pad is false,
// which builds an unpadded file.
inline QByteArray chunk(const char *id, const QByteArray &body, bool pad = true)
{
    QByteArray c(id, 4);
    put32(c, uint32_t(body.size()));
    c += body;
    if (pad && (body.size() & 1))
        c.append('\0');
    return c;
}

struct Format
{
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    int blockAlignOverride = -1;   // -1: channels x bits / 8
};

inline QByteArray fmtBody(const Format &f)
{
    // Stereo 16-bit gives align 4 and a byte rate of 44100 x 4 = 176400. An override feeds both
    // fields.
    const uint16_t align = f.blockAlignOverride >= 0 ? uint16_t(f.blockAlignOverride) : uint16_t(f.channels * f.bits / 8);
    QByteArray b;
    put16(b, f.tag);
    put16(b, f.channels);
    put32(b, f.rate);
    put32(b, f.rate * align);
    put16(b, align);
    put16(b, f.bits);
    return b;
}

// Interleaved integer samples, little-endian, of the given width.
inline QByteArray pcm(const std::vector<int32_t> &interleaved, int bits)
{
    QByteArray b;
    // Only the low bytes of each value are kept, so -1 at 24 bits becomes FF FF FF.
    const int bytes = bits / 8;
    for (int32_t v : interleaved)
        for (int i = 0; i < bytes; ++i)
            b.append(char((uint32_t(v) >> (8 * i)) & 0xFF));
    return b;
}

inline QByteArray riff(const QByteArray &chunks)
{
    QByteArray w("RIFF");
    // The size counts the WAVE tag plus every chunk.
    put32(w, uint32_t(4 + chunks.size()));
    w += "WAVE";
    w += chunks;
    return w;
}

inline QByteArray wav(const Format &f, const QByteArray &data)
{
    return riff(chunk("fmt ", fmtBody(f)) + chunk("data", data));
}

// A decaying, slightly noisy impulse response, full scale of the given width.
inline std::vector<int32_t> impulse(int frames, int bits, unsigned seed, double scale = 0.9)
{
    std::vector<int32_t> v(static_cast<size_t>(frames));
    // Every width other than 24 uses the 16-bit full scale.
    const double full = bits == 24 ? 8388607.0 : 32767.0;
    uint32_t s = seed * 2654435761u + 1;
    for (int i = 0; i < frames; ++i) {
        s = s * 1664525u + 1013904223u;
        // The top 24 bits of the state map to noise in [-1, 1).
        const double noise = (double(s >> 8) / double(1u << 24)) * 2.0 - 1.0;
        const double env = std::exp(-double(i) / (frames / 6.0 + 1.0));
        v[size_t(i)] = int32_t(std::lround(full * scale * env * (0.6 * std::sin(i * 0.07) + 0.4 * noise)));
    }
    return v;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

} // namespace WavFixture
