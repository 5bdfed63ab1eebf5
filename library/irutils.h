#pragma once
// Turns an impulse-response WAV file into the devices' IR format: one channel,
// 44,100 Hz, a fixed number of signed 24-bit little-endian samples. Parses the
// RIFF/WAVE container, converts the first channel to floats, resamples with
// speexdsp and packs the result.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class QFile;

// The first 16 bytes of a WAVE "fmt " chunk body.
struct SWaveFormatex
{
    uint16_t wFormatTag;       // 1 = integer PCM
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;      // bytes per frame, all channels
    uint16_t wBitsPerSample;
};
static_assert(sizeof(SWaveFormatex) == 16, "fmt body head is 16 bytes");

// A format as the loader keeps it: the fmt head and the 4 bytes after it.
struct SWaveFormatRecord
{
    SWaveFormatex fmt;
    uint16_t cbSize;
    uint16_t reserved;
};
static_assert(sizeof(SWaveFormatRecord) == 20, "format record is 20 bytes");

// The format every device takes: PCM, mono, 44,100 Hz, 24 bits.
SWaveFormatRecord deviceIrFormat();

class IRUtils
{
public:
    // Sample rates accepted from a file; anything outside is refused.
    static constexpr uint32_t MIN_RATE = 8000;
    static constexpr uint32_t MAX_RATE = 384000;
    static constexpr int RESAMPLER_QUALITY = 10;
    // The longest IR a conversion makes. Only as much of a file's data as
    // this needs at the file's rate is read, however long the file is.
    static constexpr int MAX_LENGTH = 8192;

    IRUtils() = default;
    IRUtils(const IRUtils &) = delete;
    IRUtils &operator=(const IRUtils &) = delete;

    // Opens the file read-only and parses it; the user is told why a file is
    // refused. Only a regular file is opened, and a frame must be exactly one
    // sample per channel. A refused file leaves the state as it was.
    bool Load(const QString &path);
    bool Load(QFile *file);

    // A count of 0 changes nothing; otherwise the raw buffer becomes count x bytesPerFrame bytes.
    // A loaded file keeps count first-channel samples there.
    void setBuffSizeByNumSamples(uint32_t count, int bytesPerFrame);
    // Fills the input samples: length + extra floats from the first channel, zero-padded.
    void getFloateSamples(int extra);
    // Converts and resamples into length output samples; false when the
    // resampler cannot be made for the loaded rate or length is above MAX_LENGTH.
    bool buildIrFormat(const SWaveFormatRecord &outFormat, int length);
    bool buildIrFormat(int length);
    // Packs the output samples into exactly (bits / 8) x length bytes.
    void getUInt8SamplesDataByBit(uint8_t *dest, uint8_t bits) const;

    // Other output forms.
    void getUInt8SamplesData(uint8_t *dest, float gain) const;
    void getFloateSamplesData(float *dest) const;
    void get_double_samples(std::vector<double> &out) const;
    void get_double_samples(float *dest, double gain) const;

    const SWaveFormatRecord &inputFormat() const { return m_inFormat; }
    const SWaveFormatRecord &outputFormat() const { return m_outFormat; }
    uint32_t rawByteCount() const { return m_rawCount; }
    // Bytes of the data chunk held in memory: the first channel of the frames a conversion can use.
    size_t bufferedBytes() const { return m_raw.size(); }
    // The most frames of a file at this rate that a conversion can use.
    static uint32_t framesToRead(uint32_t rate);
    const std::vector<float> &inputSamples() const { return m_inSamples; }
    const std::vector<float> &outputSamples() const { return m_outSamples; }
    uint32_t outputCount() const { return m_outCount; }
    int length() const { return m_length; }

    // The output-domain delay of the resampler for an input rate, in samples.
    static int latencyToDrop(uint32_t inRate, int inputLatency);

private:
    bool parse(QFile *file, const QString &name);
    // Reads the first channel of frames frames from start into the raw
    // buffer; the number of whole frames that were there.
    uint32_t readFirstChannel(QFile *file, qint64 start, uint32_t frames, int align, int sampleBytes);
    // Frames up to this size are read whole, kChunkFrames at a time.
    static constexpr int kChunkedAlign = 64;
    static constexpr uint32_t kChunkFrames = 4096;
    bool refuse(const QString &format, const QString &fileName);
    bool checkFormat(const SWaveFormatRecord &fmt, const QString &fileName);

    SWaveFormatRecord m_inFormat{};
    SWaveFormatRecord m_outFormat{};
    std::vector<uint8_t> m_raw;
    uint32_t m_rawCount = 0;
    uint8_t m_chunkHeader[8] = {};
    std::vector<float> m_outSamples;
    uint32_t m_outCount = 0;
    int m_length = 0;
    std::vector<float> m_inSamples;
};
