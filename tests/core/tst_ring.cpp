// The receive ring: ordering, wrap-around, a full ring never overwriting
// unread bytes, Clear, borrowed storage and moves between rings.
#include "core/sbytecyclearray.h"

#include <QtTest>
#include <vector>

class TestRing : public QObject
{
    Q_OBJECT

private:
    // Reads single bytes until Read reports the ring empty, which shows both the order and the
    // count of what was stored.
    static std::vector<uint8_t> drain(SByteCycleArray &ring)
    {
        std::vector<uint8_t> out;
        uint8_t b;
        while (ring.Read(b))
            out.push_back(b);
        return out;
    }

private slots:
    void emptyRing()
    {
        SByteCycleArray ring(8);
        uint8_t b = 0x55;
        QCOMPARE(ring.length(), 0u);
        // A failed Read leaves its out-parameter as it was, and the pointer form returns null.
        QVERIFY(!ring.Read(b));
        QCOMPARE(b, uint8_t(0x55));
        QVERIFY(ring.Read() == nullptr);
        QVERIFY(!ring.borrowed);
    }

    void defaultRingHoldsNothing()
    {
        // A default ring has no storage, so it stores nothing, and it counts as borrowed, so there
        // is nothing of its own to free.
        SByteCycleArray ring;
        const uint8_t data[3] = {1, 2, 3};
        QCOMPARE(ring.Write(data, 3), 0u);
        uint8_t b;
        QVERIFY(!ring.Read(b));
        QVERIFY(ring.borrowed);
    }

    // Writes in chunks of different sizes across the wrap point; everything
    // comes out once and in order.
    void wrapKeepsOrder_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("chunk");
        QTest::newRow("cap 8, 1-byte writes") << 8 << 1;
        QTest::newRow("cap 8, 5-byte writes") << 8 << 5;
        // A capacity of 7 holds at most 6 unread bytes, so each write fills the ring completely.
        QTest::newRow("cap 7, 6-byte writes (full each time)") << 7 << 6;
        QTest::newRow("cap 64, 33-byte writes") << 64 << 33;
    }
    void wrapKeepsOrder()
    {
        QFETCH(int, capacity);
        QFETCH(int, chunk);
        SByteCycleArray ring{uint32_t(capacity)};
        uint8_t next = 0;
        uint8_t expect = 0;
        // Fifty rounds carry the write point around the ring many times. The 8-bit counters may
        // wrap too, and they still match as long as every byte comes out exactly once.
        for (int round = 0; round < 50; ++round) {
            std::vector<uint8_t> data(static_cast<size_t>(chunk));
            for (auto &b : data)
                b = next++;
            QCOMPARE(ring.Write(data.data(), uint32_t(chunk)), uint32_t(chunk));
            QCOMPARE(ring.length(), uint32_t(chunk));
            for (uint8_t got : drain(ring))
                QCOMPARE(got, expect++);
            QCOMPARE(ring.length(), 0u);
        }
        QCOMPARE(expect, next);
    }

    void fullRingDropsWhatDoesNotFit()
    {
        SByteCycleArray ring(8);
        const uint8_t a[5] = {1, 2, 3, 4, 5};
        const uint8_t b[5] = {6, 7, 8, 9, 10};
        QCOMPARE(ring.Write(a, 5), 5u);
        // A capacity of 8 keeps one slot free, so 7 bytes at most: after 5 bytes only 2 of the
        // next 5 fit, and the rest are dropped, not written over unread data.
        QCOMPARE(ring.Write(b, 5), 2u); // capacity - 1 unread at most
        QVERIFY(!ring.Write(uint8_t(11)));
        QCOMPARE(ring.length(), 7u);
        QCOMPARE(drain(ring), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
        // Room again after reading.
        QVERIFY(ring.Write(uint8_t(12)));
        QCOMPARE(drain(ring), std::vector<uint8_t>{12});
    }

    void clearDropsUnread()
    {
        SByteCycleArray ring(16);
        const uint8_t a[6] = {1, 2, 3, 4, 5, 6};
        ring.Write(a, 6);
        uint8_t b;
        QVERIFY(ring.Read(b));
        // Clear drops the unread bytes, and later writes start a fresh sequence.
        ring.Clear();
        QCOMPARE(ring.length(), 0u);
        QVERIFY(!ring.Read(b));
        ring.Write(a + 3, 2);
        QCOMPARE(drain(ring), (std::vector<uint8_t>{4, 5}));
    }

    void pointerReadAdvances()
    {
        SByteCycleArray ring(4);
        const uint8_t a[2] = {0xAA, 0xBB};
        ring.Write(a, 2);
        const uint8_t *p = ring.Read();
        QVERIFY(p);
        QCOMPARE(*p, uint8_t(0xAA));
        p = ring.Read();
        QVERIFY(p);
        QCOMPARE(*p, uint8_t(0xBB));
        QVERIFY(!ring.Read());
    }

    void bulkReadAcrossWrap()
    {
        // After 7 written and 5 read, the 6 new bytes run past the end of the 10-byte storage and
        // continue at its start. A single bulk Read still returns all 8 in order.
        SByteCycleArray ring(10);
        const uint8_t a[7] = {1, 2, 3, 4, 5, 6, 7};
        ring.Write(a, 7);
        uint8_t out[16];
        QCOMPARE(ring.Read(out, 5), 5u);
        const uint8_t b[6] = {8, 9, 10, 11, 12, 13};
        QCOMPARE(ring.Write(b, 6), 6u); // wraps
        QCOMPARE(ring.Read(out, 16), 8u);
        QCOMPARE(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{6, 7, 8, 9, 10, 11, 12, 13}));
        QCOMPARE(ring.Read(out, 16), 0u);
    }

    // Borrowed storage is used in place (never beyond its capacity) and not freed.
    void borrowedStorage()
    {
        uint8_t storage[6 + 2];
        storage[6] = 0xEE;
        storage[7] = 0xEE;
        {
            SByteCycleArray ring;
            // With 6 bytes of storage, 5 of the 9 fit each round. The two 0xEE bytes past the end
            // must survive both the writes and the ring's destruction.
            ring.Init(storage, 6);
            QVERIFY(ring.borrowed);
            for (int round = 0; round < 10; ++round) {
                const uint8_t data[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
                QCOMPARE(ring.Write(data, 9), 5u);
                QCOMPARE(drain(ring), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
            }
        }
        QCOMPARE(storage[6], uint8_t(0xEE));
        QCOMPARE(storage[7], uint8_t(0xEE));
    }

    void moveFromOtherRing()
    {
        SByteCycleArray from(16);
        SByteCycleArray to(4);
        const uint8_t a[6] = {1, 2, 3, 4, 5, 6};
        from.Write(a, 6);
        // Writing from another ring moves bytes out of it: 3 fit into the capacity-4 ring and 3
        // stay in the source for the next call.
        QCOMPARE(to.Write(from), 3u); // only three fit
        QCOMPARE(drain(to), (std::vector<uint8_t>{1, 2, 3}));
        QCOMPARE(from.length(), 3u);
        QCOMPARE(to.Write(from), 3u);
        QCOMPARE(drain(to), (std::vector<uint8_t>{4, 5, 6}));
        QCOMPARE(from.length(), 0u);
    }
};

QTEST_APPLESS_MAIN(TestRing)
#include "tst_ring.moc"
