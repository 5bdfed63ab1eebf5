// The fixed-point GRU bias block: tables, lookups, saturation, the tag guard, and
// a whole image checked against an independent reference implementation of the
// fixed-point network below (it shares no code with the product).

#include "library/calcbiasgru.h"
#include "library/modelrecords.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace ref {

// ---- tables: T[k] = trunc(2^23 f(-16 + k/16)), D[k] = next point - T[k] ----
struct Tab
{
    // Checks the product's fixed-point GRU pieces against a reference written here: the Q23
    // sigmoid and tanh tables with their deltas, the interpolating lookups, float to Q21
    // saturation, the strided matrix multiply and dot products, single network steps with and
    // without biases, and calc_bias_gru on a whole image. The ref namespace rebuilds the tables
    // from the formula, runs the same Q-format GRU and yields the hidden state the image must
    // receive. The anonymous helpers write and read little-endian floats and build a random image
    // with the parameters in place. Each test then compares the product's words or bytes with the
    // reference exactly.
    std::vector<int64_t> t, d;
};

Tab makeTab(bool sigm)
{
    // Sigmoid or tanh in double precision, sampled at 512 points spaced 1/16 apart, from -16 up to
    // 15.9375.
    auto f = [sigm](double x) { return sigm ? 1.0 / (1.0 + std::exp(-x)) : std::tanh(x); };
    Tab tab;
    for (int k = 0; k < 512; ++k) {
        const double a = std::trunc(8388608.0 * f(-16.0 + k / 16.0));
        // The point after k, so d[511] reaches f(16.0); the asserts below expect tanh's last delta
        // to be 0 and the sigmoid's to be 1.
        const double b = std::trunc(8388608.0 * f(-16.0 + (k + 1) / 16.0));
        tab.t.push_back(int64_t(a));
        tab.d.push_back(int64_t(b) - int64_t(a));
    }
    return tab;
}

const Tab &sigmTab()
{
    static const Tab t = makeTab(true);
    return t;
}
const Tab &tanhTab()
{
    static const Tab t = makeTab(false);
    return t;
}

// Interpolated lookup of a Q21 argument: shift by 16.0, clamp, pick the cell from the top bits,
// add the delta scaled by the low 17 bits, then divide by 4 to go from Q23 to Q21. Example: x = 0
// gives a = 2^25, k = 256, frac = 0, so v = T[256] = 4194304 and the result is 1048576, the "sigm
// 0" row.
int32_t look(const Tab &tab, int32_t x)
{
    int64_t a = int64_t(x) + 33554432;   // + 16.0
    // Anything past ±16.0 uses the end cells, so INT_MIN and INT_MAX give the results of -16 and
    // of just under 16; 67108863 is 32.0 in Q21 less one, which keeps k at most 511.
    a = std::min<int64_t>(std::max<int64_t>(a, 0), 67108863);
    // One cell is 1/16 in Q21, 2^21 / 16 = 131072, so k is the cell and frac the position inside
    // it.
    const int64_t k = a / 131072;
    const int64_t frac = a % 131072;
    int64_t prod = frac * tab.d[k];
    // C++ division truncates toward zero, so negatives are adjusted to round toward minus infinity
    // like an arithmetic shift; prod = -1 gives -1, not 0.
    prod = prod >= 0 ? prod / 131072 : -((-prod + 131071) / 131072);   // floor division
    const int64_t v = tab.t[k] + prod;
    // Same floor rounding for the final Q23 to Q21 step.
    return int32_t(v >= 0 ? v / 4 : -((-v + 3) / 4));
}

// float -> Q21 with the ends saturated.
int32_t q21(float p)
{
    // The scale is 2097151 rather than 2^21, so 1.0 maps to 2097151 and 0.5 to 1048575.5,
    // truncated to 1048575.
    const float s = p * 2097151.0f;
    // NaN is the only value unequal to itself; it maps to 0.
    if (s != s)
        return 0;
    // Values at or past ±2^31 saturate here, before a cast that could not hold them.
    if (s >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (s <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return int32_t(std::trunc(s));
}

// Arithmetic shift right by 21 of a 64-bit sum, then keep the low 32 bits.
int32_t down21(int64_t s)
{
    // Floor division by 2^21, the rounding of >> 21 on a signed value; the cast chain then wraps
    // the quotient to 32 bits rather than saturating it.
    const int64_t q = s >= 0 ? s / 2097152 : -((-s + 2097151) / 2097152);
    return int32_t(uint32_t(uint64_t(q)));
}

// One reference network: a GRU step in Q-format integers with saturating
// lookups; biases only when the flag is set.
struct Net
{
    // Parameters as floats; W converts one to Q21 on every read.
    std::vector<float> p;
    bool bias = false;
    // Hidden state, held in 64 bits, but every update below wraps it to a 32-bit value.
    std::vector<int64_t> h = std::vector<int64_t>(16, 0);

    int64_t W(int k) const { return int64_t(q21(p[size_t(k)])); }
    // Bias set s (0 to 5) sits at 816 + 16 s, so with biases the six sets fill 816 to 911 and the
    // output weights move to 912; without them the output weights start at 816.
    int64_t B(int set, int i) const { return bias ? W(816 + 16 * set + i) : 0; }

    // One time step; returns the output word (before scaling to float).
    int32_t step(float x)
    {
        const int H = 16;
        const int64_t xq = q21(x);
        const int outBase = bias ? 912 : 816;
        // The output uses the state before this step's update, so a first step from a zero state
        // outputs 0.
        int64_t y = 0;
        for (int j = 0; j < H; ++j)
            y += W(outBase + j) * h[size_t(j)];
        std::vector<int64_t> r(H), z(H), u(H);
        for (int i = 0; i < H; ++i) {
            // Layout read here: input weights for r at 0, z at 16 and the candidate at 32, then 16
            // x 16 recurrent blocks at 48 (r), 304 (z) and 560 (candidate), row i holding unit i's
            // weights.
            int64_t sr = W(0 + i) * xq, sz = W(16 + i) * xq, su = 0;
            for (int j = 0; j < H; ++j) {
                sr += W(48 + 16 * i + j) * h[size_t(j)];
                sz += W(304 + 16 * i + j) * h[size_t(j)];
                su += W(560 + 16 * i + j) * h[size_t(j)];
            }
            // Biases are added after down21 and the sum wraps to 32 bits before the lookup; r
            // takes sets 0 and 3, z sets 1 and 4.
            r[size_t(i)] = look(sigmTab(), int32_t(uint32_t(uint64_t(down21(sr) + B(0, i) + B(3, i)))));
            z[size_t(i)] = look(sigmTab(), int32_t(uint32_t(uint64_t(down21(sz) + B(1, i) + B(4, i)))));
            // u keeps the recurrent candidate term plus bias set 5, with no lookup; it is
            // multiplied by r below.
            u[size_t(i)] = int32_t(uint32_t(uint64_t(down21(su) + B(5, i))));
        }
        // A second loop, so every r, z and u comes from the old state before any unit of h
        // changes.
        for (int i = 0; i < H; ++i) {
            const int32_t c = int32_t(uint32_t(uint64_t(down21(xq * W(32 + i) + r[size_t(i)] * u[size_t(i)]) + B(2, i))));
            const int64_t n = look(tanhTab(), c);
            const int32_t diff = int32_t(uint32_t(uint64_t(h[size_t(i)] - n)));
            // n + z(h - n) equals z h + (1 - z) n in Q21, with the difference and the result each
            // wrapped to 32 bits.
            h[size_t(i)] = int32_t(uint32_t(uint64_t(n + down21(z[size_t(i)] * int64_t(diff)))));
        }
        return down21(y);
    }
};

// Runs the network over the decaying input and returns the final hidden state.
std::vector<int32_t> finalState(const std::vector<float> &p)
{
    // Aggregate initialisation leaves bias false, the layout calc_bias_gru is compared against.
    Net net{p};
    // 44100 steps with an exponentially decaying input; only the final state is kept.
    for (int step = 0; step < 44100; ++step)
        net.step(std::exp((-6.9077554f * float(step)) * 4.5351473e-5f));
    return std::vector<int32_t>(net.h.begin(), net.h.end());
}

} // namespace ref

namespace {

// Little-endian byte order whatever the host, the order the image stores floats in.
void putFloat(std::vector<uint8_t> &img, int offset, float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    for (int i = 0; i < 4; ++i)
        img[size_t(offset + i)] = uint8_t(b >> (8 * i));
}

float getFloat(const std::vector<uint8_t> &img, int offset)
{
    uint32_t b = 0;
    for (int i = 0; i < 4; ++i)
        b |= uint32_t(img[size_t(offset + i)]) << (8 * i);
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

// An image with random bytes everywhere and the given parameters in place.
std::vector<uint8_t> imageWith(const std::vector<float> &params, unsigned seed)
{
    // Random filler, so any write outside the expected block shows up as a byte difference.
    std::mt19937 rng(seed);
    std::vector<uint8_t> img(AMX_IMAGE_SIZE);
    for (auto &b : img)
        b = uint8_t(rng());
    img[LMT_OFFSET] = 0;   // make sure no tag is there by chance
    for (size_t k = 0; k < params.size(); ++k)
        putFloat(img, GRU_PARAM_OFFSET + 4 * int(k), params[k]);
    return img;
}

} // namespace

class TestGru : public QObject
{
    Q_OBJECT
private slots:
    void tablesFollowTheRule();
    void lookups_data();
    void lookups();
    void floatToFixedSaturates_data();
    void floatToFixedSaturates();
    void zeroParametersGiveTagAndZeros();
    void secondCallIsRefusedAndChangesNothing();
    void wholeImageMatchesReference_data();
    void wholeImageMatchesReference();
    void stepOutputAndBiases_data();
    void stepOutputAndBiases();
    void onlySixteenHiddenUnits();
    void matrixMulFollowsStrides();
};

void TestGru::tablesFollowTheRule()
{
    // Spot values before the full comparison: T[256] is the point 0, where the sigmoid is one half
    // of 2^23.
    QCOMPARE(sigm_tab_q23[0], 0);
    QCOMPARE(sigm_tab_q23[1], 1);
    QCOMPARE(sigm_tab_q23[2], 1);
    QCOMPARE(sigm_tab_q23[256], 4194304);
    QCOMPARE(sigm_tab_q23_deta[511], 1);
    QCOMPARE(tanh_tab_deta_q23[511], 0);
    const ref::Tab &s = ref::sigmTab();
    const ref::Tab &t = ref::tanhTab();
    // Every entry of all four product tables must equal the reference built from the formula.
    for (int k = 0; k < 512; ++k) {
        QCOMPARE(int64_t(sigm_tab_q23[k]), s.t[size_t(k)]);
        QCOMPARE(int64_t(sigm_tab_q23_deta[k]), s.d[size_t(k)]);
        QCOMPARE(int64_t(tanh_tab_q23[k]), t.t[size_t(k)]);
        QCOMPARE(int64_t(tanh_tab_deta_q23[k]), t.d[size_t(k)]);
    }
}

void TestGru::lookups_data()
{
    QTest::addColumn<bool>("sigm");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("expected");
    QTest::newRow("sigm 16.0") << true << 33554432 << 2097151;
    QTest::newRow("tanh 16.0") << false << 33554432 << 2097151;
    QTest::newRow("sigm max") << true << std::numeric_limits<int>::max() << 2097151;
    QTest::newRow("tanh max") << false << std::numeric_limits<int>::max() << 2097151;
    QTest::newRow("sigm below -16") << true << -33554433 << 0;
    QTest::newRow("tanh below -16") << false << -33554433 << -2097152;
    QTest::newRow("sigm min") << true << std::numeric_limits<int>::min() << 0;
    QTest::newRow("tanh min") << false << std::numeric_limits<int>::min() << -2097152;
    QTest::newRow("sigm 0") << true << 0 << 1048576;
    QTest::newRow("tanh 0") << false << 0 << 0;
    // Between two table points: interpolated, not snapped.
    QTest::newRow("sigm 0.5+") << true << 1048576 + 12345 << ref::look(ref::sigmTab(), 1048576 + 12345);
    QTest::newRow("tanh -1.3") << false << -2726297 << ref::look(ref::tanhTab(), -2726297);
}

void TestGru::lookups()
{
    QFETCH(bool, sigm);
    QFETCH(int, x);
    QFETCH(int, expected);
    QCOMPARE(sigm ? k_sigm_tab_q23(x) : k_tanh_tab_q23(x), expected);
}

void TestGru::floatToFixedSaturates_data()
{
    QTest::addColumn<float>("p");
    QTest::addColumn<int>("expected");
    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("one") << 1.0f << 2097151;
    QTest::newRow("minus one") << -1.0f << -2097151;
    QTest::newRow("half truncates") << 0.5f << 1048575;
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << 0;
    QTest::newRow("+inf") << inf << std::numeric_limits<int>::max();
    QTest::newRow("-inf") << -inf << std::numeric_limits<int>::min();
    QTest::newRow("too large") << 1.0e6f << std::numeric_limits<int>::max();
    QTest::newRow("too small") << -1.0e6f << std::numeric_limits<int>::min();
}

void TestGru::floatToFixedSaturates()
{
    QFETCH(float, p);
    QFETCH(int, expected);
    QCOMPARE(ann_float_to_q21(p), expected);
}

void TestGru::zeroParametersGiveTagAndZeros()
{
    // All-zero parameters keep the state at zero, which pins the tag and layout without depending
    // on the arithmetic.
    std::vector<uint8_t> img = imageWith(std::vector<float>(GRU_PARAM_COUNT, 0.0f), 7);
    const std::vector<uint8_t> before = img;
    QCOMPARE(calc_bias_gru(img.data()), 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(img.data() + LMT_OFFSET), 4), QByteArray("LMT\0", 4));
    for (int j = 0; j < 16; ++j) {
        // The block is the 4-byte tag followed by 16 floats: 4 + 16 x 4 = 68 bytes.
        QCOMPARE(getFloat(img, LMT_OFFSET + 4 + 4 * j), 0.0f);
        // Comparing with 0.0f also accepts -0.0, so the sign bit is checked separately.
        QVERIFY(!std::signbit(getFloat(img, LMT_OFFSET + 4 + 4 * j)));
    }
    // Nothing outside the 68-byte block changes.
    for (int i = 0; i < AMX_IMAGE_SIZE; ++i)
        if (i < LMT_OFFSET || i >= LMT_OFFSET + 68)
            QCOMPARE(img[size_t(i)], before[size_t(i)]);
}

void TestGru::secondCallIsRefusedAndChangesNothing()
{
    std::mt19937 rng(11);
    std::normal_distribution<float> nd(0.0f, 0.3f);
    std::vector<float> p(GRU_PARAM_COUNT);
    for (auto &v : p)
        v = nd(rng);
    std::vector<uint8_t> img = imageWith(p, 12);
    QCOMPARE(calc_bias_gru(img.data()), 0);
    const std::vector<uint8_t> once = img;
    // The tag left by the first call makes the second return -1 and leave every byte as it was.
    QCOMPARE(calc_bias_gru(img.data()), -1);
    QVERIFY(img == once);
}

void TestGru::wholeImageMatchesReference_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("small weights") << 0;
    QTest::newRow("large weights") << 1;
    QTest::newRow("saturating values") << 2;
}

void TestGru::wholeImageMatchesReference()
{
    QFETCH(int, kind);
    std::mt19937 rng(1234 + unsigned(kind));
    // Row 0 draws weights with sigma 0.25; rows 1 and 2 use 2.5, large enough to drive the lookups
    // into their clamped ends.
    std::normal_distribution<float> nd(0.0f, kind == 0 ? 0.25f : 2.5f);
    std::vector<float> p(GRU_PARAM_COUNT);
    for (auto &v : p)
        v = nd(rng);
    if (kind == 2) {
        // Values no fixed-point word can hold must saturate, not misbehave.
        p[3] = std::numeric_limits<float>::quiet_NaN();
        p[20] = std::numeric_limits<float>::infinity();
        p[40] = -std::numeric_limits<float>::infinity();
        p[48 + 5] = 1.0e9f;
        p[304 + 17] = -1.0e9f;
        p[560 + 33] = 3.0e4f;
        // With biases off, 816 to 831 are the output weights step reads; the other entries land in
        // the input weights and in each recurrent block.
        p[816 + 2] = std::numeric_limits<float>::quiet_NaN();
    }
    std::vector<uint8_t> img = imageWith(p, 99 + unsigned(kind));
    std::vector<uint8_t> expected = img;
    const std::vector<int32_t> h = ref::finalState(p);
    expected[LMT_OFFSET] = 'L';
    expected[LMT_OFFSET + 1] = 'M';
    expected[LMT_OFFSET + 2] = 'T';
    expected[LMT_OFFSET + 3] = 0;
    for (int j = 0; j < 16; ++j)
        putFloat(expected, LMT_OFFSET + 4 + 4 * j, float(h[size_t(j)]) * 4.76837158203125e-7f);

    QCOMPARE(calc_bias_gru(img.data()), 0);
    if (kind == 0) {
        // A meaningful state, not a degenerate one.
        int nonzero = 0;
        for (int j = 0; j < 16; ++j)
            nonzero += h[size_t(j)] != 0;
        // More than half of the 16 units must end non-zero.
        QVERIFY(nonzero > 8);
    }
    // Byte-by-byte comparison, naming the first offset that differs.
    for (int i = 0; i < AMX_IMAGE_SIZE; ++i)
        if (img[size_t(i)] != expected[size_t(i)])
            QFAIL(qPrintable(QStringLiteral("byte %1 differs: %2 vs %3").arg(i).arg(img[size_t(i)]).arg(expected[size_t(i)])));
}

void TestGru::stepOutputAndBiases_data()
{
    QTest::addColumn<bool>("bias");
    QTest::newRow("no biases") << false;
    QTest::newRow("biases") << true;
}

void TestGru::stepOutputAndBiases()
{
    QFETCH(bool, bias);
    std::mt19937 rng(bias ? 77 : 78);
    std::normal_distribution<float> nd(0.0f, 0.6f);
    std::vector<float> p(GRU_PARAM_COUNT);
    for (auto &v : p)
        v = nd(rng);
    // The third argument selects the bias layout; ref::Net gets the same flag.
    ANN_Unit *unit = ANN_Unit_init(p.data(), 16, bias ? 1 : 0);
    QVERIFY(unit);
    ref::Net net{p, bias};
    const float inputs[] = {1.0f, 0.75f, -0.5f, 0.0f, 0.3f, -1.0f, 0.9f, 0.1f};
    bool outputSeen = false;
    for (float x : inputs) {
        const float y = ANN_Unit_proc(unit, x);
        const int32_t want = net.step(x);
        QCOMPARE(y, float(want) * 4.76837158203125e-7f);
        outputSeen |= want != 0;
        for (int j = 0; j < 16; ++j)
            QCOMPARE(unit->h[j], int32_t(net.h[size_t(j)]));
    }
    // The first step's output uses the state before it, which is zero.
    QVERIFY(outputSeen);
    ANN_Unit_free(unit);
}

void TestGru::onlySixteenHiddenUnits()
{
    std::vector<float> p(GRU_PARAM_COUNT, 0.0f);
    // A hidden size other than 16 is refused with a null unit, as shown for 8.
    QVERIFY(ANN_Unit_init(p.data(), 8, 0) == nullptr);
    ANN_Unit *u = ANN_Unit_init(p.data(), 16, 0);
    QVERIFY(u != nullptr);
    ANN_Unit_free(u);
}

void TestGru::matrixMulFollowsStrides()
{
    // A 3 x 4 matrix stored with a padded row, a source read every other word and
    // a destination written every third word.
    const int32_t rows[3][5] = {{1, 2, 3, 4, 99}, {-5, 6, -7, 8, 99}, {2097152, 0, 0, -2097152, 99}};
    const int32_t src[8] = {10, 77, 20, 77, 30, 77, -40, 77};
    int32_t dst[9] = {0};
    for (int32_t &d : dst)
        d = 555;
    // 8, 20 and 12 match, in bytes, a source step of two words, a row of five words and a
    // destination step of three words; results come out shifted right by one.
    ann_matrix_mul(dst, &rows[0][0], src, 4, 3, 8, 20, 12, 1);
    // Row 0: 10 + 40 + 90 - 160 = -20, shifted right by one to -10.
    QCOMPARE(dst[0], (10 + 40 + 90 - 160) >> 1);
    QCOMPARE(dst[3], (-50 + 120 - 210 - 320) >> 1);
    QCOMPARE(dst[6], int32_t((int64_t(2097152) * 10 + int64_t(-2097152) * -40) >> 1));
    // Words between the strided destinations keep their 555 filler.
    QCOMPARE(dst[1], 555);
    QCOMPARE(dst[8], 555);
    const int32_t v[17] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    int32_t w[17];
    for (int i = 0; i < 17; ++i)
        w[i] = 2097152 * (i % 3 - 1);
    int64_t sum16 = 0, sum17 = 0;
    for (int i = 0; i < 17; ++i) {
        if (i < 16)
            sum16 += int64_t(v[i]) * w[i];
        sum17 += int64_t(v[i]) * w[i];
    }
    QCOMPARE(ann_dot16(v, w), int32_t(sum16 >> 21));
    QCOMPARE(ann_dot17(v, w), int32_t(sum17 >> 21));
}

QTEST_GUILESS_MAIN(TestGru)
#include "tst_gru.moc"
