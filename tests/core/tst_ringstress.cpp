// Two threads through one ring: the producer writes a numbered stream in
// uneven chunks as fast as it can; the consumer reads it back. Nothing may be
// lost, duplicated or reordered, and a full ring must refuse rather than
// overwrite. Run under ThreadSanitizer in CI.
#include "core/sbytecyclearray.h"

#include <QtTest>
#include <chrono>
#include <thread>

namespace {
// Waits out a full or empty ring. A few quick re-checks keep both threads
// racing when each has a core; after that the waiting thread sleeps. A yield
// would not do: on a busy core it hands a whole time slice to another
// process, and the stream then crawls a couple of bytes per slice.
void backOff(int &misses)
{
    if (++misses >= 64)
        std::this_thread::sleep_for(std::chrono::microseconds(20));
}
} // namespace

class TestRingStress : public QObject
{
    Q_OBJECT

private slots:
    void stress_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("totalBytes");
        QTest::newRow("tiny ring, always full") << 3 << 200000;
        QTest::newRow("small ring") << 61 << 2000000;
        QTest::newRow("receive ring size") << 51200 << 8000000;
    }
    void stress()
    {
        QFETCH(int, capacity);
        QFETCH(int, totalBytes);
        SByteCycleArray ring{uint32_t(capacity)};
        const uint32_t total = uint32_t(totalBytes);

        std::atomic<bool> overshoot{false};
        std::thread producer([&] {
            uint8_t chunk[97];
            uint32_t sent = 0;
            uint32_t size = 1;
            int misses = 0;
            while (sent < total) {
                const uint32_t n = std::min<uint32_t>(size, total - sent);
                for (uint32_t i = 0; i < n; ++i)
                    chunk[i] = uint8_t((sent + i) * 7 + ((sent + i) >> 8));
                // What the ring refuses is offered again, so every byte goes in once.
                const uint32_t took = ring.Write(chunk, n);
                if (took > n)
                    overshoot = true;
                sent += took;
                size = size % 97 + 1;
                if (took == 0)
                    backOff(misses);
                else
                    misses = 0;
            }
        });

        uint32_t received = 0;
        uint32_t mismatches = 0;
        uint32_t maxSeen = 0;
        int misses = 0;
        while (received < total) {
            const uint32_t len = ring.length();
            maxSeen = std::max(maxSeen, len);
            uint8_t buf[61];
            uint32_t n = 0;
            if (received % 2)
                n = ring.Read(buf[0]) ? 1 : 0;
            else
                n = ring.Read(buf, uint32_t(sizeof buf));
            if (n == 0) {
                backOff(misses);
                continue;
            }
            misses = 0;
            for (uint32_t i = 0; i < n; ++i, ++received)
                if (buf[i] != uint8_t(received * 7 + (received >> 8)))
                    ++mismatches;
        }
        producer.join();
        uint8_t extra;
        QVERIFY2(!ring.Read(extra), "bytes left over: something was duplicated");
        QVERIFY(!overshoot);
        QCOMPARE(mismatches, 0u);
        QCOMPARE(received, total);
        QVERIFY(maxSeen <= uint32_t(capacity) - 1);
    }

    // Clear from the consumer while the producer keeps writing: what is read
    // afterwards is still a contiguous piece of the stream.
    void clearWhileWriting()
    {
        SByteCycleArray ring(257);
        std::atomic<bool> stop{false};
        std::thread producer([&] {
            uint32_t seq = 0;
            int misses = 0;
            while (!stop.load()) {
                const uint8_t b = uint8_t(seq);
                if (ring.Write(b)) {
                    ++seq;
                    misses = 0;
                } else {
                    backOff(misses);
                }
            }
        });
        int gaps = 0;
        for (int round = 0; round < 2000; ++round) {
            ring.Clear();
            uint8_t first, b;
            int misses = 0;
            while (!ring.Read(first))
                backOff(misses);
            uint8_t prev = first;
            for (int i = 0; i < 50; ++i) {
                misses = 0;
                while (!ring.Read(b))
                    backOff(misses);
                if (b != uint8_t(prev + 1))
                    ++gaps;
                prev = b;
            }
        }
        stop = true;
        producer.join();
        QCOMPARE(gaps, 0);
    }
};

QTEST_APPLESS_MAIN(TestRingStress)
#include "tst_ringstress.moc"
