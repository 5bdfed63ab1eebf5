#include "library/irutils.h"

#include "core/klemutils.h"
#include "core/klemwait.h"
#include "core/le16.h"
#include "core/regularfile.h"

#include <QDebug>
#include <QFile>

#include <speex/speex_resampler.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

uint32_t le32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int32_t le24s(const uint8_t *p)
{
    uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    if (v & 0x800000)
        v |= 0xFF000000u;
    return static_cast<int32_t>(v);
}

// Reads exactly n bytes; false at the end of the file.
bool readExact(QFile *file, void *dest, qint64 n)
{
    return file->read(static_cast<char *>(dest), n) == n;
}

// float -> int32 with the ends kept (NaN reads as 0).
int32_t saturateToInt32(float v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483648.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

QString formatTagName(uint16_t tag)
{
    switch (tag) {
    case 3:
        return QStringLiteral("floating-point");
    case 0xFFFE:
        return QStringLiteral("extensible-format");
    default:
        return QStringLiteral("format %1").arg(tag);
    }
}

} // namespace

SWaveFormatRecord deviceIrFormat()
{
    SWaveFormatRecord f{};
    f.fmt.wFormatTag = 1;
    f.fmt.nChannels = 1;
    f.fmt.nSamplesPerSec = 44100;
    f.fmt.nAvgBytesPerSec = 132300;
    f.fmt.nBlockAlign = 3;
    f.fmt.wBitsPerSample = 24;
    f.cbSize = 20;
    f.reserved = 0;
    return f;
}

bool IRUtils::refuse(const QString &format, const QString &fileName)
{
    // The name is shown as Latin-1, as the box has always shown it; it fills the
    // first placeholder and is never used as a format itself.
    KLEM::AfxMessageBox(format.arg(QString::fromLatin1(fileName.toLatin1())));
    return false;
}

bool IRUtils::checkFormat(const SWaveFormatRecord &rec, const QString &fileName)
{
    const SWaveFormatex &f = rec.fmt;
    if (f.wBitsPerSample != 16 && f.wBitsPerSample != 24)
        return refuse(QStringLiteral("Wave file '%1' uses %2-bit samples; only 16-bit and 24-bit PCM can be converted")
                          .replace(QLatin1String("%2"), QString::number(f.wBitsPerSample)),
                      fileName);
    // A frame is one sample per channel, nothing more: any other alignment
    // would be decoded at the wrong stride, or stand for data that is not there.
    if (f.nChannels == 0 || f.nBlockAlign != uint32_t(f.nChannels) * (f.wBitsPerSample / 8u))
        return refuse(QStringLiteral("Wave file '%1' has an invalid block alignment"), fileName);
    if (f.nSamplesPerSec < MIN_RATE || f.nSamplesPerSec > MAX_RATE)
        return refuse(QStringLiteral("Wave file '%1' has an unsupported sample rate of %2 Hz")
                          .replace(QLatin1String("%2"), QString::number(f.nSamplesPerSec)),
                      fileName);
    return true;
}

bool IRUtils::Load(const QString &path)
{
    QFile file;
    // Unbuffered: the data is read in its own chunks or, for wide frames, a
    // sample at a time, and a 16 KiB buffer fill per frame would read it all.
    switch (KLEM::openRegularFile(file, path, QIODevice::Unbuffered)) {
    case KLEM::FileOpen::Ok:
        break;
    case KLEM::FileOpen::NotRegular:
        return refuse(QStringLiteral("Wave file '%1' is not a regular file"), path);
    default:
        KLEM::AfxMessageBox(KLEM::openFailedText(path));
        return false;
    }
    qDebug() << "IR file size:" << file.size();
    return parse(&file, path);
}

bool IRUtils::Load(QFile *file)
{
    if (!file)
        return false;
    // A pipe or device has no size to bound the data by, and may never end.
    if (file->isSequential())
        return refuse(QStringLiteral("Wave file '%1' is not a regular file"), file->fileName());
    return parse(file, file->fileName());
}

bool IRUtils::parse(QFile *file, const QString &name)
{
    uint8_t mark[4];
    if (!readExact(file, mark, 4) || std::memcmp(mark, "RIFF", 4) != 0)
        return refuse(QStringLiteral("Wave file '%1' has no RIFF flag"), name);
    if (!readExact(file, mark, 4) || !readExact(file, mark, 4) || std::memcmp(mark, "WAVE", 4) != 0)
        return refuse(QStringLiteral("Wave file '%1' has no WAVE flat"), name);

    SWaveFormatRecord fmt{};
    bool fmtSeen = false;
    while (readExact(file, m_chunkHeader, 8)) {
        const uint32_t size = le32(m_chunkHeader + 4);
        const qint64 body = file->pos();
        // RIFF pads every odd-sized chunk to an even length.
        const qint64 next = body + qint64(size) + (size & 1);

        if (std::memcmp(m_chunkHeader, "fmt ", 4) == 0) {
            SWaveFormatRecord rec{};
            const qint64 want = std::min<qint64>(size, sizeof rec);
            const qint64 got = file->read(reinterpret_cast<char *>(&rec), want);
            if (got < want)
                std::memset(reinterpret_cast<char *>(&rec) + std::max<qint64>(got, 0), 0, size_t(want - std::max<qint64>(got, 0)));
            fmt = rec;
            fmtSeen = true;
            if (fmt.fmt.wFormatTag != 1)
                return refuse(QStringLiteral("Wave file '%1' holds %2 samples; only 16-bit and 24-bit integer PCM "
                                             "can be converted")
                                  .replace(QLatin1String("%2"), formatTagName(fmt.fmt.wFormatTag)),
                              name);
            if (!file->seek(next))
                break;
        } else if (std::memcmp(m_chunkHeader, "data", 4) == 0) {
            if (!fmtSeen)
                break;
            if (!checkFormat(fmt, name))
                return false;
            const uint16_t align = fmt.fmt.nBlockAlign;
            const int sampleBytes = fmt.fmt.wBitsPerSample / 8;
            // A declared size beyond the end of the file counts only the bytes present.
            const qint64 present = std::max<qint64>(0, file->size() - body);
            const uint32_t dataSize = uint32_t(std::min<qint64>(size, present));
            const uint32_t frames = dataSize / align;

            // Only the start of a long file reaches the output, and only its
            // first channel: that is all that is kept, whatever the frame size.
            const uint32_t kept = std::min(frames, framesToRead(fmt.fmt.nSamplesPerSec));

            m_inFormat = fmt;
            m_raw.clear();
            setBuffSizeByNumSamples(kept, sampleBytes);
            m_rawCount = dataSize;
            const uint32_t read = readFirstChannel(file, body, kept, align, sampleBytes);
            if (read < kept) {
                // The file ended early (it shrank while read): the rest stays silent.
                std::memset(m_raw.data() + size_t(read) * size_t(sampleBytes), 0, size_t(kept - read) * size_t(sampleBytes));
                m_rawCount = read * align;
            }
            return true;
        } else {
            if (!file->seek(next))
                break;
        }
    }

    if (fmtSeen)
        return refuse(QStringLiteral("Wave file '%1' has no data chunk"), name);
    return refuse(QStringLiteral("Wave file '%1' has no format chunk"), name);
}

uint32_t IRUtils::readFirstChannel(QFile *file, qint64 start, uint32_t frames, int align, int sampleBytes)
{
    uint32_t done = 0;
    if (align <= kChunkedAlign) {
        // Narrow frames: whole frames in chunks, each frame's first sample kept.
        std::vector<uint8_t> chunk(size_t(kChunkFrames) * size_t(align));
        while (done < frames) {
            const uint32_t want = std::min<uint32_t>(frames - done, kChunkFrames);
            const qint64 got = file->read(reinterpret_cast<char *>(chunk.data()), qint64(want) * align);
            const uint32_t whole = got > 0 ? uint32_t(got / align) : 0;
            for (uint32_t i = 0; i < whole; ++i)
                std::memcpy(m_raw.data() + size_t(done + i) * size_t(sampleBytes), chunk.data() + size_t(i) * size_t(align),
                            size_t(sampleBytes));
            done += whole;
            if (whole < want)
                break;
        }
        return done;
    }
    // Wide frames: only the first sample of each is read.
    for (; done < frames; ++done) {
        uint8_t *dest = m_raw.data() + size_t(done) * size_t(sampleBytes);
        if (!file->seek(start + qint64(done) * align) || !readExact(file, dest, sampleBytes))
            break;
    }
    return done;
}

void IRUtils::setBuffSizeByNumSamples(uint32_t count, int bytesPerFrame)
{
    if (count == 0 || bytesPerFrame <= 0)
        return;
    m_raw.assign(size_t(count) * size_t(bytesPerFrame), 0);
}

void IRUtils::getFloateSamples(int extra)
{
    const int n = std::max(0, m_length + extra);
    m_inSamples.assign(size_t(n), 0.0f);
    // The buffer holds the first channel only, one sample after another.
    const uint16_t align = m_inFormat.fmt.nBlockAlign;
    const int step = m_inFormat.fmt.wBitsPerSample / 8;
    if (align == 0 || step == 0)
        return;
    uint32_t frames = m_rawCount / align;
    frames = std::min<uint32_t>(frames, uint32_t(m_raw.size() / size_t(step)));
    const uint32_t count = std::min<uint32_t>(frames, uint32_t(n));
    const uint8_t *raw = m_raw.data();
    if (step == 3) {
        for (uint32_t i = 0; i < count; ++i)
            m_inSamples[i] = float(double(le24s(raw + size_t(i) * 3)) * (1.0 / 8388608.0));
    } else if (step == 2) {
        for (uint32_t i = 0; i < count; ++i)
            m_inSamples[i] = float(double(LE::signedWord(raw + size_t(i) * 2)) * (1.0 / 32767.0));
    }
}

uint32_t IRUtils::framesToRead(uint32_t rate)
{
    // Above 44,100 Hz the resampler takes rate / 44,100 inputs per output.
    // 1,024 samples on each side cover its delay and filter length at any
    // accepted rate (quality 10: at most about 700 and 400 samples).
    const uint64_t outputs = uint64_t(MAX_LENGTH) + 1024;
    const uint64_t inputs = (outputs * std::max<uint32_t>(rate, 44100) + 44099) / 44100;
    return uint32_t(inputs + 1024);
}

int IRUtils::latencyToDrop(uint32_t inRate, int inputLatency)
{
    if (inRate == 0)
        return 0;
    const float filterLen = float(2 * inputLatency);
    return int(std::trunc((44100.0f * filterLen * 0.5f) / float(inRate)));
}

bool IRUtils::buildIrFormat(const SWaveFormatRecord &outFormat, int length)
{
    m_inSamples.clear();
    m_outSamples.clear();
    m_outCount = 0;
    m_length = std::max(0, length);
    m_outFormat = outFormat;
    m_outFormat.fmt.wFormatTag = 1;
    m_outFormat.fmt.nAvgBytesPerSec = m_outFormat.fmt.nSamplesPerSec * m_outFormat.fmt.nBlockAlign;

    const uint32_t inRate = m_inFormat.fmt.nSamplesPerSec;
    const uint32_t outRate = m_outFormat.fmt.nSamplesPerSec;
    if (inRate < MIN_RATE || inRate > MAX_RATE || outRate == 0 || m_length == 0 || m_length > MAX_LENGTH)
        return false;

    int err = 0;
    SpeexResamplerState *st = speex_resampler_init(1, inRate, outRate, RESAMPLER_QUALITY, &err);
    if (!st || err != RESAMPLER_ERR_SUCCESS) {
        if (st)
            speex_resampler_destroy(st);
        return false;
    }

    const int latency = speex_resampler_get_input_latency(st);
    const int z = latencyToDrop(inRate, latency);
    const int want = m_length + z;

    // Up to 44,100 Hz, length + z input samples give all the output. Above it the
    // resampler consumes more than one input per output, so it is fed as much as
    // it needs (zero beyond the file) to deliver every sample.
    int extra = z;
    if (inRate > outRate) {
        const uint64_t needed = (uint64_t(want) * inRate + outRate - 1) / outRate + uint64_t(2 * latency) + 16;
        extra = int(needed) - m_length;
    }
    getFloateSamples(extra);

    std::vector<float> scratch(size_t(want), 0.0f);
    spx_uint32_t inLen = spx_uint32_t(m_inSamples.size());
    spx_uint32_t outLen = spx_uint32_t(want);
    speex_resampler_process_float(st, 0, m_inSamples.data(), &inLen, scratch.data(), &outLen);
    speex_resampler_destroy(st);

    const uint32_t drop = std::min<uint32_t>(outLen, uint32_t(z));
    const uint32_t count = std::min<uint32_t>(outLen - drop, uint32_t(m_length));
    m_outSamples.assign(scratch.begin() + drop, scratch.begin() + drop + count);
    m_outCount = count;
    return true;
}

bool IRUtils::buildIrFormat(int length)
{
    SWaveFormatRecord f{};
    f.fmt.wFormatTag = 1;
    f.fmt.nChannels = 1;
    f.fmt.nSamplesPerSec = 44100;
    f.fmt.wBitsPerSample = 24;
    f.fmt.nBlockAlign = uint16_t(m_outFormat.fmt.nChannels * m_outFormat.fmt.wBitsPerSample / 8);
    f.fmt.nAvgBytesPerSec = f.fmt.nSamplesPerSec * f.fmt.nBlockAlign;
    f.cbSize = 20;
    return buildIrFormat(f, length);
}

void IRUtils::getUInt8SamplesDataByBit(uint8_t *dest, uint8_t bits) const
{
    if (!dest || m_length <= 0)
        return;
    if (bits != 24) {
        std::memset(dest, 0, size_t(bits / 8) * size_t(m_length));
        return;
    }
    const size_t total = 3 * size_t(m_length);
    const uint32_t count = std::min<uint32_t>(m_outCount, uint32_t(m_length));
    for (uint32_t i = 0; i < count; ++i) {
        float p = m_outSamples[i] * 8388607.0f;
        if (std::isnan(p))
            p = 0.0f;
        p = std::clamp(p, -8388608.0f, 8388607.0f);
        const int32_t v = static_cast<int32_t>(p);
        uint8_t *d = dest + 3 * size_t(i);
        d[0] = uint8_t(v);
        d[1] = uint8_t(v >> 8);
        d[2] = uint8_t(v >> 16);
    }
    std::memset(dest + 3 * size_t(count), 0, total - 3 * size_t(count));
}

void IRUtils::getUInt8SamplesData(uint8_t *dest, float gain) const
{
    if (!dest || m_length <= 0)
        return;
    const size_t total = size_t(m_length);
    size_t pos = 0;
    for (uint32_t i = 0; i < m_outCount && pos < total; ++i) {
        const uint32_t w = uint32_t(saturateToInt32(m_outSamples[i] * gain * 2147483648.0f));
        const uint8_t bytes[3] = {uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
        for (int b = 0; b < 3 && pos < total; ++b)
            dest[pos++] = bytes[b];
    }
    std::memset(dest + pos, 0, total - pos);
}

void IRUtils::getFloateSamplesData(float *dest) const
{
    if (!dest || m_length <= 0)
        return;
    const uint32_t count = std::min<uint32_t>(m_outCount, uint32_t(m_length));
    std::copy(m_outSamples.begin(), m_outSamples.begin() + count, dest);
    std::fill(dest + count, dest + m_length, 0.0f);
}

void IRUtils::get_double_samples(std::vector<double> &out) const
{
    const uint32_t count = std::min<uint32_t>(m_outCount, uint32_t(std::max(0, m_length)));
    for (uint32_t i = 0; i < count; ++i)
        out.push_back(double(m_outSamples[i]));
    for (int i = int(count); i < m_length; ++i)
        out.push_back(0.0);
}

void IRUtils::get_double_samples(float *dest, double gain) const
{
    if (!dest || m_length <= 0)
        return;
    const uint32_t count = std::min<uint32_t>(m_outCount, uint32_t(m_length));
    for (uint32_t i = 0; i < count; ++i)
        dest[i] = float(double(m_outSamples[i]) * gain);
    std::fill(dest + count, dest + m_length, 0.0f);
}
