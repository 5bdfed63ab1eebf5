// DelayCall: one run, later, on the context's thread, and none once the
// context is gone.

#include "core/delaycall.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

class TestDelayCall : public QObject
{
    Q_OBJECT

private slots:
    void runsOnceAfterTheDelay_data();
    void runsOnceAfterTheDelay();
    void contextDeletedFirstNeverRuns();
    void runsOnTheContextThread();
    void withoutContextStillRuns();
};

void TestDelayCall::runsOnceAfterTheDelay_data()
{
    QTest::addColumn<int>("ms");
    QTest::newRow("100 ms") << 100;
    QTest::newRow("500 ms") << 500;
    QTest::newRow("0 ms") << 0;
}

void TestDelayCall::runsOnceAfterTheDelay()
{
    QFETCH(int, ms);
    QObject context;
    int runs = 0;
    qint64 at = -1;
    QElapsedTimer clock;
    clock.start();
    DelayCall(&context, [&] { ++runs; at = clock.elapsed(); }, ms);
    QCOMPARE(runs, 0); // never inside the call

    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, ms + 5000);
    // Coarse timers may fire up to 5% early; the clock reads whole milliseconds.
    QVERIFY2(at >= ms * 9 / 10, qPrintable(QStringLiteral("ran after %1 ms").arg(at)));

    // The timer removes itself and the function does not run again.
    QTRY_COMPARE_WITH_TIMEOUT(context.findChildren<QTimer *>().size(), 0, 5000);
    QTest::qWait(ms + 200);
    QCOMPARE(runs, 1);
}

void TestDelayCall::contextDeletedFirstNeverRuns()
{
    int runs = 0;
    auto context = std::make_unique<QObject>();
    DelayCall(context.get(), [&] { ++runs; }, 100);
    context.reset();

    // A second call on a live context proves the loop ran past the first's time.
    QObject witness;
    int witnessRuns = 0;
    DelayCall(&witness, [&] { ++witnessRuns; }, 300);
    QTRY_COMPARE_WITH_TIMEOUT(witnessRuns, 1, 5000);
    QCOMPARE(runs, 0);
}

void TestDelayCall::runsOnTheContextThread()
{
    QThread worker;
    worker.start();
    QObject *context = new QObject;
    context->moveToThread(&worker);

    std::atomic<QThread *> ranOn{nullptr};
    std::atomic<int> runs{0};
    DelayCall(context, [&] { ranOn = QThread::currentThread(); ++runs; }, 100);

    QTRY_COMPARE_WITH_TIMEOUT(runs.load(), 1, 5000);
    QCOMPARE(ranOn.load(), &worker);

    QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::BlockingQueuedConnection);
    worker.quit();
    QVERIFY(worker.wait(5000));
}

void TestDelayCall::withoutContextStillRuns()
{
    int runs = 0;
    DelayCall(nullptr, [&] { ++runs; }, 50);
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 5000);
    DelayCall(nullptr, std::function<void()>(), 10); // an empty function is ignored
}

QTEST_MAIN(TestDelayCall)
#include "tst_delaycall.moc"
