// Waits, event pumping and the "Message" box.
#include "core/klemwait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The message box is replaced through KLEM::setMessageBoxHook, and cleanup sets an empty hook
// after each test, which lets the real box open again.
class TestKlemWait : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { KLEM::setMessageBoxHook({}); }

    void sleepWaitsWithoutDeliveringEvents()
    {
        bool fired = false;
        // The zero-delay timer is queued before sleeping; it must stay unfired through both Sleep
        // calls and fire only once QTRY runs the event loop, up to 5000 ms.
        QTimer::singleShot(0, this, [&] { fired = true; });
        QElapsedTimer t;
        t.start();
        KLEM::Sleep(30);
        QVERIFY(t.elapsed() >= 30);
        QVERIFY2(!fired, "a busy wait must not run timers");
        KLEM::Sleep(1);
        QVERIFY(!fired);
        QTRY_VERIFY_WITH_TIMEOUT(fired, 5000);
    }

    void sleepZeroReturns()
    {
        QElapsedTimer t;
        t.start();
        KLEM::Sleep(0);
        // This only shows that a zero wait returns; the 1000 ms bound is generous.
        QVERIFY(t.elapsed() < 1000);
    }

    void peekAndPumpRunsDueTimersAndPostedEvents()
    {
        bool fired = false;
        QTimer::singleShot(0, this, [&] { fired = true; });
        bool queued = false;
        // The queued call is a posted event, separate from the timer, so one PeekAndPump is
        // checked against both kinds of pending work.
        QMetaObject::invokeMethod(this, [&] { queued = true; }, Qt::QueuedConnection);
        KLEM::Sleep(2); // the timer is due now
        QVERIFY(KLEM::PeekAndPump());
        QVERIFY(fired);
        QVERIFY(queued);
    }

    void formatFormGoesThroughHook_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::newRow("lengths") << QString("Data length error,need 1024 bytes,got 8 bytes");
    }
    void formatFormGoesThroughHook()
    {
        QStringList texts, titles;
        KLEM::setMessageBoxHook([&](const QString &text, const QString &title) {
            texts << text;
            titles << title;
        });
        // printf-style formatting: %.2X prints unsigned values as two uppercase hex digits, so
        // 0x0B becomes "0B"; the UTF-8 format string takes %d the same way.
        KLEM::AfxMessageBox("Data length error,need %d bytes,got %d bytes", 1024, 8);
        KLEM::AfxMessageBox("Checksum error,calc=%.2X, got=%.2X", 0x0Bu, 0xA1u);
        KLEM::AfxMessageBox("读取回复码长度错误,需要%d字节,收到%d字节", 8, 7);
        QCOMPARE(texts, QStringList({"Data length error,need 1024 bytes,got 8 bytes",
                                     "Checksum error,calc=0B, got=A1",
                                     QString::fromUtf8("读取回复码长度错误,需要8字节,收到7字节")}));
        // Each call through the hook gets the same title.
        QCOMPARE(titles, QStringList({"Message", "Message", "Message"}));
    }

    // The text form never treats its text as a format.
    void textAndNumberForms()
    {
        QStringList texts;
        KLEM::setMessageBoxHook([&](const QString &text, const QString &) { texts << text; });
        // A QString with % sequences is shown as written, and the integer form prints signed
        // decimal.
        KLEM::AfxMessageBox(QString("100%s %d %n done"));
        KLEM::AfxMessageBox(-42);
        QCOMPARE(texts, QStringList({"100%s %d %n done", "-42"}));
    }

    // Without a hook the real box opens: modal, titled "Message", one OK
    // button; the call returns only after it is closed.
    void realBoxIsModalAndReturnsWhenClosed()
    {
        QString seenTitle, seenText;
        int buttons = -1;
        bool closedByUs = false;
        // AfxMessageBox blocks in the box's own modal loop, and this timer still fires inside that
        // loop every 20 ms until a modal QMessageBox is active.
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The poll stops first so the box is read and closed only once; clicking Ok lets
            // AfxMessageBox return.
            poll.stop();
            seenTitle = box->windowTitle();
            seenText = box->text();
            buttons = box->buttons().size();
            closedByUs = true;
            box->button(QMessageBox::Ok)->click();
        });
        poll.start();
        KLEM::AfxMessageBox("Data length error,need %d bytes,got %d bytes", 1024, 8);
        QVERIFY(closedByUs);
        QCOMPARE(seenTitle, QString("Message"));
        QCOMPARE(seenText, QString("Data length error,need 1024 bytes,got 8 bytes"));
        QCOMPARE(buttons, 1);
    }
};

QTEST_MAIN(TestKlemWait)
#include "tst_klemwait.moc"
