// WAV impulse-response conversion: byte-exact output against speexdsp driven
// directly here, the container walk, and every refused file.

#include "library/irutils.h"
#include "library/modelrecords.h"
#include "core/klemwait.h"
#include "badfiles.h"
#include "wavfixture.h"

#include <QtTest>

#include <speex/speex_resampler.h>

#include <cmath>

using namespace WavFixture;

namespace {

// The first channel as floats, the way the device format defines the scale.
std::vector<float> firstChannel(const std::vector<int32_t> &interleaved, int channels, int bits)
{
    // Checks IRUtils, which reads a WAV impulse response and converts it to the device format,
    // against a reference that drives speexdsp directly here. firstChannel and reference produce
    // the expected bytes: the first channel as floats, resampled to 44,100 Hz at quality 10, the
    // filter delay cut, then packed as 24-bit little-endian. Tests cover byte-exact output at
    // rates from 8 kHz to 384 kHz, chunk walking and clamping of the data size, sparse files of
    // about 1 GB read only in part, each refusal with its exact message and the earlier load kept,
    // and the other output accessors. Message boxes are captured by a hook set in init.
    std::vector<float> out;
    for (size_t i = 0; i < interleaved.size(); i += size_t(channels)) {
        const double v = interleaved[i];
        // 24-bit samples are divided by 2^23, 16-bit ones multiplied by 1/32767, so 16-bit -32768
        // lands just below -1.0.
        out.push_back(bits == 24 ? float(v / 8388608.0) : float(v * (1.0 / 32767.0)));
    }
    return out;
}

// Resample to 44,100 Hz with quality 10, drop the filter delay, pack 24-bit.
QByteArray reference(const std::vector<float> &in, uint32_t rate, int L = IR_LENGTH)
{
    int err = 0;
    // One channel only, since only the first channel is converted; a null state returns an empty
    // array, which fails the size check.
    SpeexResamplerState *st = speex_resampler_init(1, rate, 44100, 10, &err);
    if (!st)
        return {};
    const int lat = speex_resampler_get_input_latency(st);
    // z is the input latency in output samples, trunc(44100 x lat / rate): at 44,100 Hz it equals
    // lat, at 22,050 Hz it is 2 lat.
    const int z = int(std::trunc((44100.0f * float(2 * lat) * 0.5f) / float(rate)));
    // L + z outputs are wanted so that L remain once the delay is cut.
    size_t nIn = size_t(L + z);
    if (rate > 44100)
        nIn = size_t(std::ceil(double(L + z) * rate / 44100.0)) + size_t(4 * lat) + 100;
    std::vector<float> input(nIn, 0.0f);
    for (size_t i = 0; i < std::min(nIn, in.size()); ++i)
        input[i] = in[i];
    std::vector<float> out(size_t(L + z), 0.0f);
    spx_uint32_t inLen = spx_uint32_t(nIn);
    spx_uint32_t outLen = spx_uint32_t(L + z);
    speex_resampler_process_float(st, 0, input.data(), &inLen, out.data(), &outLen);
    speex_resampler_destroy(st);

    QByteArray packed(3 * L, '\0');
    // Fewer than L usable outputs leave the rest of packed at zero.
    const int avail = std::min<int>(int(outLen) - z, L);
    for (int i = 0; i < avail; ++i) {
        // Scaled by 8388607, clamped to the 24-bit range, truncated toward zero, then stored low
        // byte first.
        float p = out[size_t(z + i)] * 8388607.0f;
        p = std::min(8388607.0f, std::max(-8388608.0f, p));
        const int32_t v = int32_t(p);
        packed[3 * i] = char(v & 0xFF);
        packed[3 * i + 1] = char((v >> 8) & 0xFF);
        packed[3 * i + 2] = char((v >> 16) & 0xFF);
    }
    return packed;
}

QByteArray convert(IRUtils &ir)
{
    if (!ir.buildIrFormat(deviceIrFormat(), IR_LENGTH))
        return {};
    // The 0x5A filler makes any byte the conversion leaves unwritten show up in the comparison.
    QByteArray out(3 * IR_LENGTH, char(0x5A));
    ir.getUInt8SamplesDataByBit(reinterpret_cast<uint8_t *>(out.data()), 24);
    return out;
}

int32_t sampleAt(const QByteArray &packed, int i)
{
    uint32_t v = uint8_t(packed[3 * i]) | (uint32_t(uint8_t(packed[3 * i + 1])) << 8) | (uint32_t(uint8_t(packed[3 * i + 2])) << 16);
    // Sign-extends bit 23, so 0xFFFFFF reads as -1.
    if (v & 0x800000)
        v |= 0xFF000000u;
    return int32_t(v);
}

} // namespace

class TestIrUtils : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void convertsByteExact_data();
    void convertsByteExact();
    void chunksBetweenFmtAndData_data();
    void chunksBetweenFmtAndData();
    void oversizedDataIsClamped();
    void hugeDataChunkIsReadOnlyInPart();
    void refusedFiles_data();
    void refusedFiles();
    void openFailureIsReported();
    void notRegularFilesAreRefused_data();
    void notRegularFilesAreRefused();
    void hugeHeaderWithOddAlignmentIsRefused();
    void manyChannelsKeepOnlyTheFirst();
    void otherWidthOnlyZeroes();
    void otherOutputForms();

private:
    QString writeWav(const QByteArray &bytes, const QString &name = QStringLiteral("ir.wav"));
    QTemporaryDir m_dir;
    QStringList m_messages;
};

void TestIrUtils::init()
{
    m_messages.clear();
    // Collects message box text instead of showing it, so tests can compare exact messages.
    KLEM::setMessageBoxHook([this](const QString &text, const QString &) { m_messages << text; });
}

void TestIrUtils::cleanup()
{
    // An empty hook restores normal message boxes for the next test.
    KLEM::setMessageBoxHook({});
}

QString TestIrUtils::writeWav(const QByteArray &bytes, const QString &name)
{
    const QString path = m_dir.filePath(name);
    if (!writeFile(path, bytes))
        return {};
    return path;
}

void TestIrUtils::convertsByteExact_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("square");
    QTest::newRow("16-bit mono 44.1 kHz") << 44100 << 1 << 16 << 3000 << false;
    QTest::newRow("24-bit stereo 22.05 kHz") << 22050 << 2 << 24 << 1500 << false;
    QTest::newRow("24-bit mono 48 kHz") << 48000 << 1 << 24 << 4000 << false;
    QTest::newRow("16-bit mono 96 kHz") << 96000 << 1 << 16 << 6000 << false;
    QTest::newRow("24-bit stereo 96 kHz") << 96000 << 2 << 24 << 6000 << false;
    QTest::newRow("16-bit mono 8 kHz") << 8000 << 1 << 16 << 600 << false;
    QTest::newRow("24-bit mono 384 kHz") << 384000 << 1 << 24 << 20000 << false;
    QTest::newRow("16-bit stereo 352.8 kHz, short") << 352800 << 2 << 16 << 5000 << false;
    QTest::newRow("100 samples") << 44100 << 1 << 16 << 100 << false;
    // Far longer than a conversion uses: only the start is read.
    QTest::newRow("24-bit stereo 96 kHz, 10 s") << 96000 << 2 << 24 << 960000 << false;
    QTest::newRow("16-bit mono 8 kHz, 10 s") << 8000 << 1 << 16 << 80000 << false;
    QTest::newRow("24-bit mono 384 kHz, 3 s") << 384000 << 1 << 24 << 1152000 << false;
    // This row replaces the left channel with full-scale values alternating every 40 frames, to
    // force clamping.
    QTest::newRow("full-scale square clamps") << 44100 << 1 << 24 << 3000 << true;
}

void TestIrUtils::convertsByteExact()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(int, frames);
    QFETCH(bool, square);

    std::vector<int32_t> samples;
    const std::vector<int32_t> left = impulse(frames, bits, 1);
    const std::vector<int32_t> right = impulse(frames, bits, 2);
    for (int i = 0; i < frames; ++i) {
        int32_t l = left[size_t(i)];
        if (square)
            l = ((i / 40) % 2) ? -8388608 : 8388607;
        samples.push_back(l);
        if (channels == 2)
            samples.push_back(right[size_t(i)]);
    }
    Format f;
    f.rate = uint32_t(rate);
    f.channels = uint16_t(channels);
    f.bits = uint16_t(bits);
    const QString path = writeWav(wav(f, pcm(samples, bits)));

    IRUtils ir;
    QVERIFY(ir.Load(path));
    QVERIFY(m_messages.isEmpty());
    const QByteArray got = convert(ir);
    QCOMPARE(got.size(), 3 * IR_LENGTH);
    // The reference sees only the first channel, so the right one must have no effect.
    const QByteArray want = reference(firstChannel(samples, channels, bits), uint32_t(rate));
    QCOMPARE(want.size(), 3 * IR_LENGTH);
    QCOMPARE(got, want);

    // Every rate yields the whole IR; a file long enough leaves no silent tail.
    QCOMPARE(int(ir.outputCount()), IR_LENGTH);
    const double seconds = double(frames) / rate;
    // The tail check runs only if the file covers more than IR_LENGTH + 200 output samples; 600
    // frames at 8 kHz give 600 / 8000 x 44100 = 3307.5.
    if (seconds * 44100 > IR_LENGTH + 200) {
        bool tailHasSound = false;
        for (int i = IR_LENGTH - 64; i < IR_LENGTH; ++i)
            tailHasSound |= sampleAt(got, i) != 0;
        QVERIFY(tailHasSound);
    }
    if (frames == 100) {
        // The short file is followed by silence once the filter has run out.
        for (int i = 600; i < IR_LENGTH; ++i)
            QCOMPARE(sampleAt(got, i), 0);
        QVERIFY(sampleAt(got, 10) != 0);
    }
    if (square) {
        int clamped = 0;
        for (int i = 0; i < IR_LENGTH; ++i)
            clamped += sampleAt(got, i) == 8388607 || sampleAt(got, i) == -8388608;
        // At least one sample must sit at 8388607 or -8388608.
        QVERIFY(clamped > 0);
    }
}

void TestIrUtils::chunksBetweenFmtAndData_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<bool>("beforeFmt");
    // Odd-length chunks are followed by a pad byte, which the walk must skip to reach the next
    // chunk id.
    QTest::newRow("LIST, even") << chunk("LIST", QByteArray("INFOabcd", 8)) << false;
    QTest::newRow("LIST, odd with pad") << chunk("LIST", QByteArray("INFOa", 5)) << false;
    QTest::newRow("odd chunk before fmt") << chunk("junk", QByteArray("xyz", 3)) << true;
    QTest::newRow("two odd chunks") << chunk("abcd", QByteArray("1", 1)) + chunk("LIST", QByteArray("INFOabc", 7)) << false;
}

void TestIrUtils::chunksBetweenFmtAndData()
{
    QFETCH(QByteArray, extra);
    QFETCH(bool, beforeFmt);
    Format f;
    const std::vector<int32_t> s = impulse(2500, 16, 5);
    const QByteArray fmt = chunk("fmt ", fmtBody(f));
    const QByteArray data = chunk("data", pcm(s, 16));
    const QString plain = writeWav(riff(fmt + data), QStringLiteral("plain.wav"));
    const QString with = writeWav(beforeFmt ? riff(extra + fmt + data) : riff(fmt + extra + data), QStringLiteral("with.wav"));

    IRUtils a, b;
    QVERIFY(a.Load(plain));
    QVERIFY(b.Load(with));
    QVERIFY(m_messages.isEmpty());
    // The data size counts only the data chunk, 2 bytes per 16-bit sample, nothing of the extra
    // chunk.
    QCOMPARE(b.rawByteCount(), uint32_t(2 * s.size()));
    QCOMPARE(convert(b), convert(a));
}

void TestIrUtils::oversizedDataIsClamped()
{
    Format f;
    const std::vector<int32_t> s = impulse(3000, 16, 9);
    QByteArray data = pcm(s, 16);
    QByteArray bytes = riff(chunk("fmt ", fmtBody(f)) + chunk("data", data));
    // Declare far more data than the file holds.
    const int sizeAt = bytes.indexOf("data") + 4;
    // Little-endian 0x000186A0 against 6,000 real bytes.
    bytes[sizeAt] = char(0xA0);
    bytes[sizeAt + 1] = char(0x86);
    bytes[sizeAt + 2] = char(0x01);
    bytes[sizeAt + 3] = char(0x00);   // 100,000
    const QString path = writeWav(bytes);

    IRUtils ir;
    QVERIFY(ir.Load(path));
    // The declared size is clamped to the bytes the file holds.
    QCOMPARE(ir.rawByteCount(), uint32_t(data.size()));
    QCOMPARE(convert(ir), reference(firstChannel(s, 1, 16), 44100));
}

void TestIrUtils::hugeDataChunkIsReadOnlyInPart()
{
    // A data chunk of about 1 GB, of which only the start holds sound; the
    // rest of the file is a hole that costs no disk space.
    Format f;
    f.rate = 96000;
    f.bits = 24;
    f.channels = 2;
    // 1,000,000,002 = 6 x 166,666,667, whole frames of 24-bit stereo.
    const quint32 declared = 1000000002u; // whole frames of 6 bytes
    std::vector<int32_t> samples;
    const std::vector<int32_t> left = impulse(8000, 24, 6);
    for (int32_t v : left) {
        samples.push_back(v);
        // The right channel is the negation, so any mixing in of it would change the output.
        samples.push_back(-v);
    }
    QByteArray bytes = riff(chunk("fmt ", fmtBody(f)) + chunk("data", pcm(samples, 24)));
    const int sizeAt = bytes.indexOf("data") + 4;
    for (int i = 0; i < 4; ++i)
        bytes[sizeAt + i] = char((declared >> (8 * i)) & 0xFF);
    const QString path = writeWav(bytes, QStringLiteral("huge.wav"));
    QFile file(path);
    // Extending the file makes the declared size true; the added part reads as zeros.
    QVERIFY(file.resize(qint64(sizeAt + 4) + declared));
    file.close();

    IRUtils ir;
    QVERIFY(ir.Load(path));
    QVERIFY(m_messages.isEmpty());
    // The reported size is the declared one, yet the buffer holds at most framesToRead(96000)
    // frames of 6 bytes and under 1 MiB.
    QCOMPARE(ir.rawByteCount(), declared);
    QVERIFY2(ir.bufferedBytes() <= size_t(IRUtils::framesToRead(96000)) * 6, qPrintable(QString::number(ir.bufferedBytes())));
    QVERIFY(ir.bufferedBytes() < 1024 * 1024);
    std::vector<float> first = firstChannel(samples, 2, 24);
    QCOMPARE(convert(ir), reference(first, 96000));
}

void TestIrUtils::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");   // with %1 for the path; empty: no message

    Format pcm16;
    const QByteArray data = chunk("data", pcm(impulse(500, 16, 3), 16));
    const QByteArray fmt = chunk("fmt ", fmtBody(pcm16));

    QByteArray noRiff = wav(pcm16, pcm(impulse(500, 16, 3), 16));
    // Byte 3 is the last letter of the RIFF id; noWave restores it and breaks byte 10, inside the
    // WAVE id.
    noRiff[3] = 'X';
    QByteArray noWave = noRiff;
    noWave[3] = 'F';
    noWave[10] = 'X';

    auto withFmt = [&](Format f) { return riff(chunk("fmt ", fmtBody(f)) + data); };
    Format tag3 = pcm16;
    tag3.tag = 3;
    Format extensible = pcm16;
    extensible.tag = 0xFFFE;
    Format adpcm = pcm16;
    adpcm.tag = 2;
    Format align0 = pcm16;
    align0.blockAlignOverride = 0;
    Format rate0 = pcm16;
    rate0.rate = 0;
    Format rateLow = pcm16;
    rateLow.rate = 7999;
    Format rateHigh = pcm16;
    rateHigh.rate = 384001;
    Format bits8 = pcm16;
    bits8.bits = 8;
    bits8.channels = 2;   // block alignment 2, like 16-bit mono
    Format bits32 = pcm16;
    bits32.bits = 32;
    // A frame is exactly one sample per channel; anything else is refused.
    Format align5 = pcm16;
    align5.bits = 24;
    // 24-bit mono needs 3 bytes per frame, so 5 is refused.
    align5.blockAlignOverride = 5;
    Format alignMax = pcm16;
    alignMax.blockAlignOverride = 65535;
    Format alignShort = pcm16;
    alignShort.channels = 2;
    // 16-bit stereo needs 4 bytes per frame.
    alignShort.blockAlignOverride = 2;
    Format noChannels = pcm16;
    noChannels.channels = 0;
    noChannels.blockAlignOverride = 2;
    Format noChannelsNoAlign = pcm16;
    noChannelsNoAlign.channels = 0;

    // Each message has %1 where the refused file's path goes.
    QTest::newRow("no RIFF") << noRiff << "Wave file '%1' has no RIFF flag";
    QTest::newRow("no WAVE") << noWave << "Wave file '%1' has no WAVE flat";
    QTest::newRow("no data chunk") << riff(fmt) << "Wave file '%1' has no data chunk";
    QTest::newRow("nothing after WAVE") << riff(QByteArray()) << "Wave file '%1' has no format chunk";
    QTest::newRow("data before fmt") << riff(data + fmt) << "Wave file '%1' has no format chunk";
    QTest::newRow("float") << withFmt(tag3)
                           << "Wave file '%1' holds floating-point samples; only 16-bit and 24-bit integer PCM can be converted";
    QTest::newRow("extensible") << withFmt(extensible)
                                << "Wave file '%1' holds extensible-format samples; only 16-bit and 24-bit integer PCM "
                                   "can be converted";
    QTest::newRow("compressed") << withFmt(adpcm)
                                << "Wave file '%1' holds format 2 samples; only 16-bit and 24-bit integer PCM can be converted";
    QTest::newRow("block alignment 0") << withFmt(align0) << "Wave file '%1' has an invalid block alignment";
    QTest::newRow("24-bit mono, alignment 5") << withFmt(align5) << "Wave file '%1' has an invalid block alignment";
    QTest::newRow("alignment 65,535, 32 data bytes")
        << riff(chunk("fmt ", fmtBody(alignMax)) + chunk("data", QByteArray(32, '\x11')))
        << "Wave file '%1' has an invalid block alignment";
    QTest::newRow("16-bit stereo, alignment 2") << withFmt(alignShort) << "Wave file '%1' has an invalid block alignment";
    QTest::newRow("no channels, alignment 2") << withFmt(noChannels) << "Wave file '%1' has an invalid block alignment";
    QTest::newRow("no channels, alignment 0") << withFmt(noChannelsNoAlign) << "Wave file '%1' has an invalid block alignment";
    // Rates from 8,000 to 384,000 Hz convert in the rows above; one below and one above are
    // refused.
    QTest::newRow("rate 0") << withFmt(rate0) << "Wave file '%1' has an unsupported sample rate of 0 Hz";
    QTest::newRow("rate 7,999") << withFmt(rateLow) << "Wave file '%1' has an unsupported sample rate of 7999 Hz";
    QTest::newRow("rate 384,001") << withFmt(rateHigh) << "Wave file '%1' has an unsupported sample rate of 384001 Hz";
    QTest::newRow("8-bit") << withFmt(bits8) << "Wave file '%1' uses 8-bit samples; only 16-bit and 24-bit PCM can be converted";
    QTest::newRow("32-bit") << withFmt(bits32) << "Wave file '%1' uses 32-bit samples; only 16-bit and 24-bit PCM can be converted";
}

void TestIrUtils::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    // A good file first: a refused one must leave its state in place.
    Format good;
    good.rate = 22050;
    const QString goodPath = writeWav(wav(good, pcm(impulse(1800, 16, 4), 16)), QStringLiteral("good.wav"));
    IRUtils ir;
    QVERIFY(ir.Load(goodPath));
    const QByteArray before = convert(ir);

    const QString path = writeWav(bytes, QStringLiteral("bad.wav"));
    // The refused load must report exactly one message and keep the 22,050 Hz format and output of
    // the good file.
    QVERIFY(!ir.Load(path));
    if (message.isEmpty()) {
        QVERIFY(m_messages.isEmpty());
    } else {
        QCOMPARE(m_messages, QStringList{message.arg(path)});
    }
    QCOMPARE(ir.inputFormat().fmt.nSamplesPerSec, 22050u);
    QCOMPARE(convert(ir), before);
}

void TestIrUtils::openFailureIsReported()
{
    IRUtils ir;
    QVERIFY(!ir.Load(m_dir.filePath(QStringLiteral("missing.wav"))));
    // This message names the file only, where the other messages carry the full path.
    QCOMPARE(m_messages, QStringList{QStringLiteral("Open file 'missing.wav' failed, it may be occupied by other process")});
    // Nothing was loaded, so nothing can be converted.
    QVERIFY(!ir.buildIrFormat(deviceIrFormat(), IR_LENGTH));
}

void TestIrUtils::notRegularFilesAreRefused_data()
{
    BadFiles::addRows();
}

void TestIrUtils::notRegularFilesAreRefused()
{
    QFETCH(QString, kind);
    Format good;
    good.rate = 22050;
    IRUtils ir;
    QVERIFY(ir.Load(writeWav(wav(good, pcm(impulse(1800, 16, 4), 16)), QStringLiteral("good.wav"))));
    const QByteArray before = convert(ir);

    const QString path = BadFiles::make(m_dir.path(), QStringLiteral("bad.wav"), kind);
    QVERIFY(!path.isEmpty());
    // Watches the open; stop() returning true means the reader blocked on a FIFO.
    BadFiles::OpenGuard guard(path);
    QVERIFY(!ir.Load(path));
    QVERIFY2(!guard.stop(), "the reader waited on the FIFO");
    // Every kind gets the same message and leaves the earlier load in place.
    QCOMPARE(m_messages, QStringList{QStringLiteral("Wave file '%1' is not a regular file").arg(path)});
    QCOMPARE(ir.inputFormat().fmt.nSamplesPerSec, 22050u);
    QCOMPARE(convert(ir), before);
}

// A 44-byte header claiming 1 GiB of data in frames of 65,535 bytes, the rest
// of the file a hole: refused before anything is allocated for it.
void TestIrUtils::hugeHeaderWithOddAlignmentIsRefused()
{
    Format f;
    f.rate = 384000;
    f.blockAlignOverride = 65535;
    const quint32 declared = 1u << 30;
    QByteArray bytes = riff(chunk("fmt ", fmtBody(f)) + chunk("data", QByteArray()));
    // fmt plus an empty data chunk make 44 bytes before the size is patched to 1 GiB.
    QCOMPARE(bytes.size(), 44);
    const int sizeAt = bytes.indexOf("data") + 4;
    for (int i = 0; i < 4; ++i)
        bytes[sizeAt + i] = char((declared >> (8 * i)) & 0xFF);
    const QString path = writeWav(bytes, QStringLiteral("claims.wav"));
    QFile file(path);
    QVERIFY(file.resize(qint64(bytes.size()) + declared));
    file.close();

    IRUtils ir;
    QVERIFY(!ir.Load(path));
    // 16-bit mono needs alignment 2, so 65,535 is refused and nothing is buffered.
    QCOMPARE(m_messages, QStringList{QStringLiteral("Wave file '%1' has an invalid block alignment").arg(path)});
    QCOMPARE(ir.bufferedBytes(), size_t(0));
}

// Frames of 65,535 bytes are right for 21,845 channels of 24 bits, yet only
// the first channel is converted: only its samples are held, however large
// the frames and the data chunk.
void TestIrUtils::manyChannelsKeepOnlyTheFirst()
{
    Format f;
    f.rate = 384000;
    f.bits = 24;
    f.channels = 21845;
    // 21,845 x 3 = 65,535.
    const int align = 65535;
    const int written = 200;   // frames with sound; the rest is a hole
    const std::vector<int32_t> first = impulse(written, 24, 14);
    QByteArray data(qsizetype(written) * align, '\0');
    for (int i = 0; i < written; ++i) {
        // Only the first two channels of each frame carry values; the first is the one converted.
        const QByteArray frameStart = pcm({first[size_t(i)], -first[size_t(i)]}, 24);
        data.replace(qsizetype(i) * align, frameStart.size(), frameStart);
    }
    // 16,384 frames of 65,535 bytes.
    const quint32 declared = quint32(16384) * align;   // about 1 GiB
    QByteArray bytes = riff(chunk("fmt ", fmtBody(f)) + chunk("data", data));
    const int sizeAt = bytes.indexOf("data") + 4;
    for (int i = 0; i < 4; ++i)
        bytes[sizeAt + i] = char((declared >> (8 * i)) & 0xFF);
    const QString path = writeWav(bytes, QStringLiteral("wide.wav"));
    // Frees the roughly 13 MB of test buffers before the load.
    data.clear();
    bytes.clear();
    QFile file(path);
    QVERIFY(file.resize(qint64(sizeAt + 4) + declared));
    file.close();

    IRUtils ir;
    QVERIFY(ir.Load(path));
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(ir.rawByteCount(), declared);
    // Only the first channel is buffered: 3 bytes for each of the 16,384 declared frames.
    QCOMPARE(ir.bufferedBytes(), size_t(16384) * 3);
    std::vector<float> firstFloats(static_cast<size_t>(written), 0.0f);
    for (int i = 0; i < written; ++i)
        firstFloats[size_t(i)] = float(first[size_t(i)] / 8388608.0);
    QCOMPARE(convert(ir), reference(firstFloats, 384000));
}

void TestIrUtils::otherWidthOnlyZeroes()
{
    Format f;
    const QString path = writeWav(wav(f, pcm(impulse(3000, 16, 8), 16)));
    IRUtils ir;
    QVERIFY(ir.Load(path));
    QVERIFY(ir.buildIrFormat(deviceIrFormat(), IR_LENGTH));
    std::vector<uint8_t> dest(3 * IR_LENGTH, 0x77);
    // With width 16 the first 2 x IR_LENGTH bytes come out zero and the last third keeps its 0x77.
    ir.getUInt8SamplesDataByBit(dest.data(), 16);
    for (int i = 0; i < 2 * IR_LENGTH; ++i)
        QCOMPARE(dest[size_t(i)], uint8_t(0));
    for (int i = 2 * IR_LENGTH; i < 3 * IR_LENGTH; ++i)
        QCOMPARE(dest[size_t(i)], uint8_t(0x77));
}

void TestIrUtils::otherOutputForms()
{
    Format f;
    f.rate = 48000;   // fewer frames than needed would leave a zero tail; this file has enough
    const QString path = writeWav(wav(f, pcm(impulse(4000, 16, 12), 16)));
    IRUtils ir;
    QVERIFY(ir.Load(path));
    QVERIFY(ir.buildIrFormat(deviceIrFormat(), 300));
    const std::vector<float> &out = ir.outputSamples();
    QCOMPARE(int(out.size()), 300);

    std::vector<float> floats(300, 9.0f);
    // Copies the output samples unchanged over the 9.0 filler.
    ir.getFloateSamplesData(floats.data());
    QVERIFY(floats == out);

    std::vector<double> doubles{42.0};
    ir.get_double_samples(doubles);
    // The vector form appends: the existing 42.0 stays first and the 300 samples follow it.
    QCOMPARE(int(doubles.size()), 301);
    QCOMPARE(doubles[0], 42.0);
    QCOMPARE(doubles[300], double(out[299]));

    std::vector<float> scaled(300, 9.0f);
    ir.get_double_samples(scaled.data(), 0.5);
    // The pointer form multiplies each sample by the factor and stores the result as float.
    QCOMPARE(scaled[17], float(double(out[17]) * 0.5));

    // Bits 8..31 of each sample as a 32-bit word, at most `length` bytes in all.
    std::vector<uint8_t> bytes(300, 0xEE);
    // A 300-byte buffer takes 100 samples of 3 bytes each.
    ir.getUInt8SamplesData(bytes.data(), 1.0f);
    for (int i = 0; i < 100; ++i) {
        const float p = out[size_t(i)] * 1.0f * 2147483648.0f;
        // The word saturates at ±2^31, then its bytes 1 to 3 are stored, dropping the low byte.
        const uint32_t w = p >= 2147483648.0f ? 0x7FFFFFFFu : p <= -2147483648.0f ? 0x80000000u : uint32_t(int32_t(p));
        QCOMPARE(bytes[size_t(3 * i)], uint8_t(w >> 8));
        QCOMPARE(bytes[size_t(3 * i + 1)], uint8_t(w >> 16));
        QCOMPARE(bytes[size_t(3 * i + 2)], uint8_t(w >> 24));
    }

    // The length-only form asks for the same device format.
    QVERIFY(ir.buildIrFormat(IR_LENGTH));
    // The device format is 44,100 Hz at 24 bits.
    QCOMPARE(ir.outputFormat().fmt.nSamplesPerSec, 44100u);
    QCOMPARE(ir.outputFormat().fmt.wBitsPerSample, uint16_t(24));
    QCOMPARE(int(ir.outputCount()), IR_LENGTH);
}

QTEST_GUILESS_MAIN(TestIrUtils)
#include "tst_irutils.moc"
