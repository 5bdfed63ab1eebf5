// The tuner button and window against a simulated ZU1: what the window shows
// for the device's tuner state, what it writes, and when it closes.

#include "chainfixture.h"

#include "views/common/controls/switchbutton.h"
#include "views/effectchain/tunerdialog.h"

#include <QSpinBox>

namespace {
// Counts channel-4 reads of address 0x70100000 on the simulated device. The tests treat each one
// as one poll of the tuner by the dialog.
int tunerReads(const SimDevice &dev)
{
    int n = 0;
    for (const SimRequest &r : dev.reads(4))
        if (r.address == 0x70100000)
            ++n;
    return n;
}
} // namespace

class TstTuner : public QObject
{
    Q_OBJECT
private slots:
    void display_data();
    void display();
    void openingWritesOnThenEchoesSettings();
    void referenceWrite();
    void referenceOutOfRangeWrittenBackClamped();
    void closesAfterFiveIdlePolls();
    void waitsForTheDeviceToEnter();
    void switchMode();
    void buttonInBothWindows_data() { addFamilyRows(); }
    void buttonInBothWindows();
};

// Each row gives the note and pitch bytes the device reports, and the name, status and lit bar the
// window should show. Pitch 117 is Low on bar 6, 118 to 136 is Perfect on bar 7, and 137 is High
// on bar 8. Pitch 0 and 255 show no name or status, on bars 0 and 15. Note 0x83 reads as 3 (C)
// because bit 7 is ignored. Notes 12 and 127 have no name, but their pitch still sets a status.
void TstTuner::display_data()
{
    QTest::addColumn<int>("note");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<QString>("noteText");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("bar");
    QTest::newRow("117 flat") << 3 << 117 << "C" << "Low" << 6;
    QTest::newRow("118 in tune") << 3 << 118 << "C" << "Perfect" << 7;
    QTest::newRow("136 in tune") << 3 << 136 << "C" << "Perfect" << 7;
    QTest::newRow("137 sharp") << 3 << 137 << "C" << "High" << 8;
    QTest::newRow("0 no pitch") << 3 << 0 << "" << "" << 0;
    QTest::newRow("255 no pitch") << 3 << 255 << "" << "" << 15;
    QTest::newRow("bit 7 ignored") << 0x83 << 120 << "C" << "Perfect" << 7;
    QTest::newRow("G#") << 11 << 60 << "G#" << "Low" << 3;
    QTest::newRow("note 12") << 12 << 50 << "" << "Low" << 2;
    QTest::newRow("note 127") << 127 << 200 << "" << "High" << 11;
}

void TstTuner::display()
{
    QFETCH(int, note);
    QFETCH(int, pitch);
    QFETCH(QString, noteText);
    QFETCH(QString, status);
    QFETCH(int, bar);
    ChainFixture f(kFamilies[0]);
    SimPanel::setTunerReading(*f.dev, quint8(note), quint8(pitch));

    // Mode 0 is the volume layout. The dialog polls without being shown, so one read is enough
    // before its state can be checked.
    ToneTurningDialog dialog(f.link.get(), nullptr, 0);
    QVERIFY(QTest::qWaitFor([&] { return tunerReads(*f.dev) >= 1; }, 5000));
    QCOMPARE(int(dialog.m_state[TUNER_PITCH]), pitch);
    QCOMPARE(dialog.noteText(), noteText);
    QCOMPARE(dialog.statusText(), status);
    QCOMPARE(dialog.activeBar(), bar);
    dialog.show();
    // Showing and repainting makes every row's state go through the paint code.
    dialog.repaint(); // draws every case without fault
}

void TstTuner::openingWritesOnThenEchoesSettings()
{
    ChainFixture f(kFamilies[0]);
    QVERIFY(f.settle());
    // The reference byte is an offset from 440 Hz, so 3 shows as 443 below. The volume is 30.
    SimPanel::setTunerSettings(*f.dev, 3, 30);

    auto dialog = std::make_unique<ToneTurningDialog>(f.link.get(), nullptr, 0);
    // The on byte goes out at once, during construction, before any poll.
    QCOMPARE(f.traffic(), QStringList{QStringLiteral("write 4:70100002 [01]")});
    // The first poll brings two more writes: the reference 03 and the volume 1E (30), echoed back
    // as the boxes take the device's values.
    QVERIFY(QTest::qWaitFor([&] { return f.traffic().size() >= 3; }, 5000));
    // The boxes start at 430 Hz and 0, so the first poll writes back what it shows.
    QCOMPARE(f.traffic(), (QStringList{QStringLiteral("write 4:70100002 [01]"), QStringLiteral("write 4:70100001 [03]"),
                                       QStringLiteral("write 4:70100000 [1E]")}));
    QCOMPARE(dialog->m_referenceBox->value(), 443);
    QCOMPARE(dialog->m_volumeBox->value(), 30);

    // Destroying the dialog writes the off byte, and the simulated tuner state then reads 0 at
    // index 3.
    dialog.reset();
    QCOMPARE(f.traffic().last(), QStringLiteral("write 4:70100002 [00]"));
    QCOMPARE(quint8(SimPanel::tunerState(*f.dev).at(3)), quint8(0));
}

void TstTuner::referenceWrite()
{
    ChainFixture f(kFamilies[0]);
    QVERIFY(f.settle());
    ToneTurningDialog dialog(f.link.get(), nullptr, 0);
    // Waits until a poll has filled the box with the device's default of 440.
    QVERIFY(QTest::qWaitFor([&] { return dialog.m_referenceBox->value() == 440; }, 5000));

    // 430 is 10 below 440, so it goes out as the signed byte F6 (-10). Volume 64 goes out as 40.
    dialog.m_referenceBox->setValue(430);
    QCOMPARE(f.traffic().last(), QStringLiteral("write 4:70100001 [F6]"));
    QCOMPARE(quint8(SimPanel::tunerState(*f.dev).at(1)), quint8(0xF6));
    dialog.m_volumeBox->setValue(64);
    QCOMPARE(f.traffic().last(), QStringLiteral("write 4:70100000 [40]"));
}

void TstTuner::referenceOutOfRangeWrittenBackClamped()
{
    ChainFixture f(kFamilies[0]);
    QVERIFY(f.settle());
    // 460 Hz is above what the box allows, so the box clamps to 450 and writes back 450 - 440 =
    // 10, sent as 0A.
    SimPanel::setTunerSettings(*f.dev, 20, 0); // 460 Hz

    ToneTurningDialog dialog(f.link.get(), nullptr, 0);
    QVERIFY(QTest::qWaitFor([&] { return quint8(SimPanel::tunerState(*f.dev).at(1)) == 10; }, 5000));
    QCOMPARE(dialog.m_referenceBox->value(), 450);
    QVERIFY(f.traffic().contains(QStringLiteral("write 4:70100001 [0A]")));
}

void TstTuner::closesAfterFiveIdlePolls()
{
    ChainFixture f(kFamilies[0]);
    QVERIFY(f.settle());
    // The device never enters tuner mode, so the window hides itself after exactly five idle
    // reads.
    SimPanel::setTunerEntry(*f.dev, SimPanel::TunerEntry::Never);

    auto dialog = std::make_unique<ToneTurningDialog>(f.link.get(), nullptr, 0);
    dialog->show();
    QVERIFY(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000));
    QCOMPARE(tunerReads(*f.dev), 5);
    dialog.reset();
    // A window that closed on its own still writes the off byte when destroyed.
    QCOMPARE(f.traffic().last(), QStringLiteral("write 4:70100002 [00]"));
}

void TstTuner::waitsForTheDeviceToEnter()
{
    ChainFixture f(kFamilies[0]);
    QVERIFY(f.settle());
    // The device enters tuner mode after four polls. The first active poll resets the idle count,
    // so the window stays open.
    SimPanel::setTunerEntry(*f.dev, SimPanel::TunerEntry::AfterPolls, 4);

    ToneTurningDialog dialog(f.link.get(), nullptr, 0);
    dialog.show();
    // Four idle polls and then an active one: the count starts again.
    QVERIFY(QTest::qWaitFor([&] { return tunerReads(*f.dev) >= 8; }, 5000));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.m_idlePolls, 0);

    const int before = tunerReads(*f.dev);
    SimPanel::setTunerEntry(*f.dev, SimPanel::TunerEntry::Never);
    // Once the device leaves tuner mode for good, the window must close within six more reads.
    SimPanel::setTunerActive(*f.dev, false);
    QVERIFY(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000));
    QVERIFY(tunerReads(*f.dev) - before <= 6);
}

void TstTuner::switchMode()
{
    ChainFixture f(kFamilies[0]);
    QVERIFY(f.settle());
    SimPanel::setTunerSettings(*f.dev, 0, 7);

    // Mode 1 shows a bypass switch in place of the volume box. With the second setting at 7, the
    // switch turns checked after a poll.
    ToneTurningDialog dialog(f.link.get(), nullptr, 1);
    dialog.show();
    QVERIFY(dialog.m_bypassSwitch->isVisible());
    QVERIFY(!dialog.m_volumeBox->isVisible());
    QVERIFY(QTest::qWaitFor([&] { return dialog.m_bypassSwitch->isChecked(); }, 5000));
    // The switch writes 00 or 01 to the same address the volume uses.
    emit dialog.m_bypassSwitch->toggled(false);
    QCOMPARE(f.traffic().last(), QStringLiteral("write 4:70100000 [00]"));
    emit dialog.m_bypassSwitch->toggled(true);
    QCOMPARE(f.traffic().last(), QStringLiteral("write 4:70100000 [01]"));
}

void TstTuner::buttonInBothWindows()
{
    const ChainFamily &fam = fetchFamily();
    ChainFixture f(fam);
    QVERIFY(f.settle());
    // The tuner button must fill the whole "tone" widget in each family's window.
    QWidget *tone = f.view->findChild<QWidget *>(QStringLiteral("tone"));
    QVERIFY(tone);
    auto *tuner = tone->findChild<ToneTurningButon *>();
    QVERIFY(tuner);
    QCOMPARE(tuner->text(), QStringLiteral("Tuner"));
    QCOMPARE(tuner->geometry(), QRect(QPoint(0, 0), tone->size()));

    // The device never enters tuner mode: the modal window closes by itself.
    SimPanel::setTunerEntry(*f.dev, SimPanel::TunerEntry::Never);
    // The click opens the modal window and returns only after it has closed itself. By then the
    // traffic starts with the on write and ends with the off write.
    tuner->click();
    const QStringList traffic = f.traffic();
    QCOMPARE(traffic.first(), QStringLiteral("write 4:70100002 [01]"));
    QCOMPARE(traffic.last(), QStringLiteral("write 4:70100002 [00]"));
}

QTEST_MAIN(TstTuner)
#include "tst_tuner.moc"
