// The single-precision EQ response against a double-precision model of the
// same filters, its frequency table, and the cases where a filter cannot be
// computed.

#include "eqreference.h"
#include "views/common/eq/eqresponse.h"

#include <QtTest>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

namespace {

// Sample rate for every calculation that passes none of its own. Half of it, 24000 Hz, is the
// limit the unusable-filter rows are set against, and it is also where the frequency table ends.
const int kFs = 48000;

// Sets up the parameter block of a 4-band calculation.
using Setup = std::function<void(EqRespParams *)>;

// One row of matchesReference. setup writes the parameter block. reference is the double-precision
// eqref chain that the single-precision curve must follow. toleranceDb caps the worst error at
// every point not covered by looseBelowHz.
struct Scenario
{
    Setup setup;
    eqref::Chain reference;
    // The default of 0.01 dB holds for most rows. The "all filters off" row sets 0.0, so there
    // every point must equal the reference exactly.
    double toleranceDb = 0.01;
    // The low cut's coefficients lose its deep low end in single precision:
    // below this frequency it is compared within 0.5 dB, and only where the
    // curve is on a plot (above -30 dB).
    double looseBelowHz = 0;
};

// Everything off; a scenario switches on what it tests.
void allOff(EqRespParams *p, int bands)
{
    // The enable array holds bands + 4 flags. The scenarios below use them, for 4 bands, as: 0 low
    // cut, 1 low shelf, 2 to 5 the bands, 6 high shelf, 7 high cut.
    for (int j = 0; j < bands + 4; ++j)
        p->enable[j] = 0;
}

// Owns one calculation handle and releases it on scope exit. It fetches three pointers from the
// handle: the parameter block, the frequency table and the response buffer. If init fails, h and
// all three pointers stay null, which is why each test checks c.h first.
struct Calc
{
    void *h = nullptr;
    EqRespParams *p = nullptr;
    float *freqs = nullptr;
    float *resp = nullptr;
    int points = 0;
    // fs defaults to kFs. noSampleRateGivesAFlatCurve passes 0.
    Calc(int bands, int n, int fs = kFs) : points(n)
    {
        h = eq_resp_init(bands, n, fs);
        if (h) {
            // The ctrl argument carries the address of the caller's pointer, widened to uintptr_t.
            // The command writes the buffer address through it.
            eq_response_ctrl(h, EQ_RESP_GET_PARAMS, reinterpret_cast<uintptr_t>(&p));
            eq_response_ctrl(h, EQ_RESP_GET_FREQS, reinterpret_cast<uintptr_t>(&freqs));
            eq_response_ctrl(h, EQ_RESP_GET_RESPONSE, reinterpret_cast<uintptr_t>(&resp));
        }
    }
    // Runs even when init failed. nullHandle shows deinit accepts a null handle.
    ~Calc() { eq_resp_deinit(h); }
    // Parameter edits take effect through the coefficient update. Process then fills resp from the
    // coefficients. Without the update, the curve would still show the coefficients computed at
    // init, as defaultsAfterInit relies on.
    void run()
    {
        eq_response_ctrl(h, EQ_RESP_UPDATE_COEFFS, 0);
        QCOMPARE(eq_resp_process(h), 0);
    }
};

} // namespace

// Lets Scenario travel through a QTest data column. This works because it is default-constructible
// and copyable.
Q_DECLARE_METATYPE(Scenario)

class TestEqResponse : public QObject
{
    Q_OBJECT
private slots:
    void referenceModelIsTheProgramsOwn();
    // Each _data slot adds rows, and QtTest runs the matching slot once per row.
    void matchesReference_data();
    void matchesReference();
    void peakReachesItsGainAtItsFrequency();
    void defaultsAfterInit();
    void frequencyTable_data();
    void frequencyTable();
    void unusableFilterIsLeftOut_data();
    void unusableFilterIsLeftOut();
    void noSampleRateGivesAFlatCurve();
    void nullHandle();
    void emptyTable();
    void ctrlHandsBackFullWidthAddresses();
};

// Guards the model itself: these values follow from the formulas alone.
void TestEqResponse::referenceModelIsTheProgramsOwn()
{
    using namespace eqref;
    // A peak reaches exactly its set gain at its own centre frequency.
    QVERIFY(std::abs(Chain{{peak(1000, 0.7, 6, kFs)}}.db(1000, kFs) - 6.0) < 1e-9);
    // The low cut's -3.01 dB comes from c, not from sqrt(2).
    QVERIFY(std::abs(Chain{{lowCut(20, kFs)}}.db(20, kFs) - 20 * std::log10(1 / kC)) < 1e-6);
    // The high cut sits at the same 1/kC level at its corner as the low cut does.
    QVERIFY(std::abs(Chain{{highCut(20000, kFs)}}.db(20000, kFs) - 20 * std::log10(1 / kC)) < 1e-6);
    // Low shelf: full gain at DC, half the dB gain at the corner (+3 dB for +6), and nothing at
    // half the sample rate.
    const Chain ls{{lowShelf(100, 6, kFs)}};
    QVERIFY(std::abs(ls.db(0, kFs) - 6.0) < 1e-9);
    QVERIFY(std::abs(ls.db(100, kFs) - 3.0) < 0.01);
    QVERIFY(std::abs(ls.db(kFs / 2, kFs)) < 1e-6);
    // High shelf: the mirror of the low shelf, with nothing at DC and the full gain at half the
    // sample rate.
    const Chain hs{{highShelf(1000, 6, kFs)}};
    QVERIFY(std::abs(hs.db(0, kFs)) < 1e-9);
    QVERIFY(std::abs(hs.db(kFs / 2, kFs) - 6.0) < 1e-6);
}

void TestEqResponse::matchesReference_data()
{
    using namespace eqref;
    QTest::addColumn<Scenario>("scenario");

    QTest::newRow("peak 1 kHz q0.7 +6 dB")
        << Scenario{[](EqRespParams *p) {
                        allOff(p, 4);
                        p->enable[2] = 1;
                        // Values are stored as integers. q is in tenths (7 is Q 0.7), gain is in
                        // tenths of a dB (60 is +6 dB), and hz is plain Hz.
                        p->hz[0] = 1000, p->q[0] = 7, p->gain[0] = 60;
                    },
                    Chain{{peak(1000, 0.7, 6, kFs)}}};
    QTest::newRow("peaks, narrow and negative")
        << Scenario{[](EqRespParams *p) {
                        allOff(p, 4);
                        // Enable 3 and 5 are bands 1 and 3. Bands 0 and 2 stay off, so their
                        // default settings don't count.
                        p->enable[3] = p->enable[5] = 1;
                        p->hz[1] = 250, p->q[1] = 40, p->gain[1] = -120;
                        p->hz[3] = 8000, p->q[3] = 15, p->gain[3] = 180;
                    },
                    Chain{{peak(250, 4.0, -12, kFs), peak(8000, 1.5, 18, kFs)}}};
    QTest::newRow("low shelf 100 Hz +6 dB")
        << Scenario{[](EqRespParams *p) {
                        allOff(p, 4);
                        p->enable[1] = 1;
                        // lsGain 60 is +6 dB. The shelves use the same tenths-of-a-dB scale as the
                        // bands.
                        p->lsHz = 100, p->lsGain = 60;
                    },
                    Chain{{lowShelf(100, 6, kFs)}}};
    QTest::newRow("high shelf 3 kHz -9 dB")
        << Scenario{[](EqRespParams *p) {
                        allOff(p, 4);
                        p->enable[6] = 1;
                        p->hsHz = 3000, p->hsGain = -90;
                    },
                    Chain{{highShelf(3000, -9, kFs)}}};
    QTest::newRow("high cut 20 kHz")
        << Scenario{[](EqRespParams *p) {
                        allOff(p, 4);
                        p->enable[7] = 1;
                        // The cuts take only a corner frequency, with no gain or Q.
                        p->hcHz = 20000;
                    },
                    Chain{{highCut(20000, kFs)}}};
    QTest::newRow("high cut 5 kHz")
        << Scenario{[](EqRespParams *p) {
                        allOff(p, 4);
                        p->enable[7] = 1;
                        p->hcHz = 5000;
                    },
                    Chain{{highCut(5000, kFs)}}};
    // Single precision loses the low cut's deep low end; the shape must still hold.
    QTest::newRow("low cut 20 Hz")
        << Scenario{[](EqRespParams *p) {
                        allOff(p, 4);
                        p->enable[0] = 1;
                        p->lcHz = 20;
                    },
                    Chain{{lowCut(20, kFs)}}, 0.01, 100};
    QTest::newRow("low cut 150 Hz")
        << Scenario{[](EqRespParams *p) {
                        allOff(p, 4);
                        p->enable[0] = 1;
                        p->lcHz = 150;
                    },
                    Chain{{lowCut(150, kFs)}}, 0.01, 100};
    QTest::newRow("all filters off")
        << Scenario{[](EqRespParams *p) { allOff(p, 4); }, Chain{}, 0.0};
    QTest::newRow("whole chain, in filter order")
        << Scenario{[](EqRespParams *p) {
                        // No allOff here, so all eight enables keep their init value of 1 and
                        // every filter is in the chain.
                        p->lcHz = 60;
                        p->lsHz = 200, p->lsGain = -40;
                        const uint16_t hz[4] = {120, 900, 3500, 11000};
                        // Q 10, 7, 25 and 5 are 1.0, 0.7, 2.5 and 0.5. Gain 50, -30, 90 and -150
                        // are +5, -3, +9 and -15 dB.
                        const uint8_t q[4] = {10, 7, 25, 5};
                        const int16_t g[4] = {50, -30, 90, -150};
                        for (int i = 0; i < 4; ++i)
                            p->hz[i] = hz[i], p->q[i] = q[i], p->gain[i] = g[i];
                        p->hsHz = 9000, p->hsGain = 30;
                        p->hcHz = 15000;
                    },
                    Chain{{lowCut(60, kFs), lowShelf(200, -4, kFs), peak(120, 1.0, 5, kFs), peak(900, 0.7, -3, kFs),
                           peak(3500, 2.5, 9, kFs), peak(11000, 0.5, -15, kFs), highShelf(9000, 3, kFs),
                           highCut(15000, kFs)}},
                    0.01, 100};
}

void TestEqResponse::matchesReference()
{
    QFETCH(Scenario, scenario);
    // 4 bands and 1070 points, the largest table that frequencyTable checks.
    Calc c(4, 1070);
    QVERIFY(c.h);
    scenario.setup(c.p);
    c.run();
    double worst = 0;
    int worstAt = -1;
    for (int k = 0; k < c.points; ++k) {
        // A NaN or infinity at any point fails at once, naming its index.
        QVERIFY2(std::isfinite(c.resp[k]), qPrintable(QString::number(k)));
        // The reference is evaluated at the table's own float frequency, so errors in the table
        // itself don't count here.
        const double want = scenario.reference.db(c.freqs[k], kFs);
        double err = std::abs(c.resp[k] - want);
        // Points in the loose region are checked on their own and never feed the worst-error
        // figure.
        if (c.freqs[k] < scenario.looseBelowHz) {
            if (want < -30)
                continue;
            QVERIFY2(err <= 0.5, qPrintable(QStringLiteral("%1 dB off at %2 Hz").arg(err).arg(c.freqs[k])));
            continue;
        }
        // Only the largest strict error is kept. worstAt stays -1 when every point was loose or
        // skipped, and the message then reports 0 Hz.
        if (err > worst)
            worst = err, worstAt = k;
    }
    QVERIFY2(worst <= scenario.toleranceDb,
             qPrintable(QStringLiteral("%1 dB off at %2 Hz").arg(worst).arg(worstAt >= 0 ? c.freqs[worstAt] : 0)));
}

void TestEqResponse::peakReachesItsGainAtItsFrequency()
{
    // A dense table puts points within 0.1 % of 1 kHz, where the top is flat.
    Calc c(1, 8000);
    QVERIFY(c.h);
    // With one band, only 5 enables exist. Index 2 is that band.
    allOff(c.p, 1);
    c.p->enable[2] = 1;
    c.p->hz[0] = 1000, c.p->q[0] = 7, c.p->gain[0] = 60;
    c.run();
    int top = 0;
    // Strict > keeps the first point of a tie, so a flat top reports its lowest frequency.
    for (int k = 1; k < c.points; ++k)
        if (c.resp[k] > c.resp[top])
            top = k;
    QVERIFY(std::abs(c.freqs[top] - 1000.0f) < 2.0f);
    QVERIFY2(std::abs(c.resp[top] - 6.0f) < 0.01f, qPrintable(QString::number(c.resp[top])));
}

void TestEqResponse::defaultsAfterInit()
{
    Calc c(3, 500);
    QVERIFY(c.h);
    // After init, every enable is on: 3 bands plus the four fixed filters.
    for (int j = 0; j < 3 + 4; ++j)
        QCOMPARE(int(c.p->enable[j]), 1);
    for (int b = 0; b < 3; ++b) {
        // The band defaults are 1000 Hz, Q 0.7 (stored as 7) and 0 dB.
        QCOMPARE(int(c.p->hz[b]), 1000);
        QCOMPARE(int(c.p->q[b]), 7);
        QCOMPARE(int(c.p->gain[b]), 0);
    }
    QCOMPARE(int(c.p->lsHz), 50);
    QCOMPARE(int(c.p->lsGain), 0);
    QCOMPARE(int(c.p->hsHz), 16000);
    QCOMPARE(int(c.p->hsGain), 0);
    QCOMPARE(int(c.p->hcHz), 20000);
    QCOMPARE(int(c.p->lcHz), 20);
    // The response stays zero until it is computed.
    for (int k = 0; k < c.points; ++k)
        QCOMPARE(c.resp[k], 0.0f);
    // The coefficients were computed at init: processing without command 3
    // already shows the default low and high cut.
    QCOMPARE(eq_resp_process(c.h), 0);
    // resp[0] is at 10 Hz, below the default 20 Hz low cut, so it lies more than 3 dB down.
    QVERIFY(c.resp[0] < -3.0f);
    // The midpoint, 250 of 500, lies at 10·2400^0.5 ≈ 490 Hz. That is far from both default cuts,
    // and all gains are 0, so the curve is flat there.
    QVERIFY(std::abs(c.resp[c.points / 2]) < 0.05f);
}

void TestEqResponse::frequencyTable_data()
{
    QTest::addColumn<int>("points");
    // With one point the loop never runs. Only the 10 Hz start and the end check apply, and
    // 24000/2400^1 is also 10 Hz.
    QTest::newRow("1") << 1;
    QTest::newRow("304") << 304;
    QTest::newRow("1000") << 1000;
    QTest::newRow("1070") << 1070;
}

void TestEqResponse::frequencyTable()
{
    QFETCH(int, points);
    Calc c(4, points);
    QVERIFY(c.h);
    // The table starts at exactly 10 Hz whatever the point count.
    QCOMPARE(c.freqs[0], 10.0f);
    for (int k = 1; k < points; ++k) {
        QVERIFY(c.freqs[k] > c.freqs[k - 1]);
        // Point k lies at 10·2400^(k/points), a log spacing from 10 Hz up to, but never reaching,
        // 24 kHz. For 1000 points, k = 500 is about 490 Hz.
        const double want = 10.0 * std::pow(2400.0, double(k) / points);
        // The check is relative, within 2e-4, so float rounding at high frequencies still passes.
        QVERIFY2(std::abs(c.freqs[k] / want - 1.0) < 2e-4, qPrintable(QString::number(k)));
    }
    // The last entry lies one step below 24 kHz.
    const double last = c.freqs[points - 1];
    QVERIFY(last < 24000.0);
    QVERIFY(std::abs(last - 24000.0 / std::pow(2400.0, 1.0 / points)) < 24000.0 * 2e-4);
}

void TestEqResponse::unusableFilterIsLeftOut_data()
{
    // Each row breaks one filter on top of the base setup.
    QTest::addColumn<Setup>("breakIt");
    QTest::newRow("band with Q 0") << Setup([](EqRespParams *p) { p->q[2] = 0, p->gain[2] = 120; });
    // 24000 Hz is exactly half of kFs. A band there counts as unusable, as it does above.
    QTest::newRow("band at half the sample rate") << Setup([](EqRespParams *p) { p->hz[2] = 24000, p->gain[2] = 60; });
    QTest::newRow("band above half the sample rate")
        << Setup([](EqRespParams *p) { p->hz[2] = 40000, p->gain[2] = 60; });
    QTest::newRow("high cut above half the sample rate") << Setup([](EqRespParams *p) { p->hcHz = 30000; });
    QTest::newRow("high shelf at half the sample rate")
        << Setup([](EqRespParams *p) { p->hsHz = 24000, p->hsGain = 60; });
    QTest::newRow("low shelf above half the sample rate")
        << Setup([](EqRespParams *p) { p->lsHz = 65535, p->lsGain = -60; });
    // For the low cut, only a corner above 24000 Hz counts as unusable. The expected chain below
    // drops it only when lcHz > 24000, while the shelves and high cut are dropped from 24000 Hz
    // up.
    QTest::newRow("low cut above half the sample rate") << Setup([](EqRespParams *p) { p->lcHz = 24001; });
}

// Such a filter would turn the whole curve into NaN; it is left out and the
// others still count.
void TestEqResponse::unusableFilterIsLeftOut()
{
    QFETCH(Setup, breakIt);
    // Band 0 gives a +6 dB peak at 300 Hz. Band 2 is flat at 0 dB unless a row changes it. Bands 1
    // and 3 keep their flat defaults.
    auto base = [](EqRespParams *p) {
        p->lcHz = 40;
        p->hz[0] = 300, p->q[0] = 10, p->gain[0] = 60;
        p->hz[2] = 2000, p->q[2] = 7, p->gain[2] = 0;
        p->hcHz = 18000;
    };
    // good and bad start identical. good becomes the expected chain, and bad keeps the broken
    // filter enabled.
    Calc good(4, 400), bad(4, 400);
    QVERIFY(good.h && bad.h);
    base(good.p);
    base(bad.p);
    breakIt(bad.p);
    // What the broken filter is left out of: the same chain with it disabled.
    for (int j = 0; j < 8; ++j)
        good.p->enable[j] = 1;
    // good gets the same broken values as bad, so the only difference left between them is the
    // enables set below.
    breakIt(good.p);
    // Each fixed filter is disabled in good exactly when bad's value puts it out of range. The
    // thresholds match the rows above.
    good.p->enable[0] = bad.p->lcHz > 24000 ? 0 : 1;
    good.p->enable[1] = bad.p->lsHz >= 24000 ? 0 : 1;
    good.p->enable[4] = 0;  // band 2 is broken or flat in every row
    good.p->enable[6] = bad.p->hsHz >= 24000 ? 0 : 1;
    good.p->enable[7] = bad.p->hcHz >= 24000 ? 0 : 1;
    good.run();
    bad.run();
    for (int k = 0; k < bad.points; ++k) {
        QVERIFY2(std::isfinite(bad.resp[k]), qPrintable(QString::number(k)));
        // Leaving the filter out must match disabling it, to within 1e-4 dB at every point.
        QVERIFY2(std::abs(bad.resp[k] - good.resp[k]) < 1e-4, qPrintable(QString::number(k)));
    }
    // The band at 300 Hz is still there.
    QVERIFY(*std::max_element(bad.resp, bad.resp + bad.points) > 5.0f);
}

void TestEqResponse::noSampleRateGivesAFlatCurve()
{
    // A sample rate of 0 still yields a handle.
    Calc c(4, 200, 0);
    QVERIFY(c.h);
    // A +9 dB band, together with the default cuts, still leaves every point at exactly 0 dB. With
    // no sample rate, no filter shapes the curve.
    c.p->gain[0] = 90;
    c.run();
    for (int k = 0; k < c.points; ++k)
        QCOMPARE(c.resp[k], 0.0f);
}

void TestEqResponse::nullHandle()
{
    // Processing a null handle reports -1.
    QCOMPARE(eq_resp_process(nullptr), -1);
    // A non-null sentinel shows whether a ctrl call on a null handle wrote through its argument.
    // Each call must return 0 and leave the sentinel as it was.
    EqRespParams *p = reinterpret_cast<EqRespParams *>(0x1);
    for (unsigned cmd = 0; cmd <= 4; ++cmd)
        QCOMPARE(eq_response_ctrl(nullptr, cmd, reinterpret_cast<uintptr_t>(&p)), 0);
    QCOMPARE(p, reinterpret_cast<EqRespParams *>(0x1));
    // Deinit of null must simply return.
    eq_resp_deinit(nullptr);
}

void TestEqResponse::emptyTable()
{
    // A point count of zero or less still gives a handle. Processing it and updating its
    // coefficients both return 0.
    for (int points : {0, -5}) {
        void *h = eq_resp_init(2, points, kFs);
        QVERIFY(h);
        QCOMPARE(eq_resp_process(h), 0);
        QCOMPARE(eq_response_ctrl(h, EQ_RESP_UPDATE_COEFFS, 0), 0);
        eq_resp_deinit(h);
    }
    // A band count whose coefficient table cannot be sized is refused.
    QVERIFY(!eq_resp_init(INT_MAX, 10, kFs));
    // No bands at all still gives the four fixed filters.
    Calc c(0, 100);
    QVERIFY(c.h);
    // With no bands, the high cut keeps its index within the four fixed enables, all of which are
    // on after init.
    c.p->hcHz = 2000;
    c.run();
    // The last of 100 points lies at 24000/2400^0.01 ≈ 22.2 kHz. That is far above the 2 kHz high
    // cut, so it must be more than 20 dB down.
    QVERIFY(c.resp[99] < -20.0f);
}

// The addresses come back whole, through an argument as wide as a pointer.
void TestEqResponse::ctrlHandsBackFullWidthAddresses()
{
    static_assert(sizeof(uintptr_t) >= sizeof(void *), "argument must hold a pointer");
    Calc c(2, 64);
    QVERIFY(c.h);
    float *again = nullptr;
    // A second fetch must return the very buffer that the constructor received.
    QCOMPARE(eq_response_ctrl(c.h, EQ_RESP_GET_RESPONSE, reinterpret_cast<uintptr_t>(&again)), 0);
    QCOMPARE(again, c.resp);
    QVERIFY(c.p && c.freqs && c.resp);
    // The frequency table and the response are separate buffers, so processing can't overwrite the
    // frequencies.
    QVERIFY(c.freqs != c.resp);
    // An unknown command changes nothing.
    float *untouched = nullptr;
    // Command 99 returns 0 and leaves the argument's target untouched.
    QCOMPARE(eq_response_ctrl(c.h, 99, reinterpret_cast<uintptr_t>(&untouched)), 0);
    QCOMPARE(untouched, static_cast<float *>(nullptr));
}

// No QApplication is created, since nothing here uses widgets.
QTEST_APPLESS_MAIN(TestEqResponse)
#include "tst_eqresponse.moc"
