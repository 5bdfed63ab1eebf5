// Sending is off for a while after every refresh so that the refresh's own
// echoes stay off the wire. What the player changes in that pause still
// reaches the device when it ends, once with its last value; a preset chosen
// in it is selected then; a refresh alone writes nothing. On VornPro a save or
// swap made in the pause shows the device's new preset in the chooser at once.

#include "effectchain/chainfixture.h"

#include "support/simpanel_effectchain.h"
#include "views/common/chain/paramadjust.h"
#include "views/common/controls/knobcomp.h"
#include "views/common/controls/switchbutton.h"
#include "views/common/dialogs/savetodialog.h"
#include "views/common/dialogs/swapdialog.h"

#include <QComboBox>
#include <QMetaObject>
#include <QSpinBox>

namespace {

// The four families' numbers, from the devices' description; the knob values
// of a record start at `params`, six 16-bit values per block.
const ChainFamily kZu1 = kFamilies[0];
const ChainFamily kVornMini = kFamilies[1];
const ChainFamily kRa40 = kFamilies[2];
const ChainFamily kVornPro = kFamilies[3];

struct Family
{
    const ChainFamily *chain;
    int params; // first knob value in the record
    int types;  // first block type in the record
};

const Family kAll[] = {
    {&kZu1, 20, 14},
    {&kVornMini, 20, 14},
    {&kRa40, 20, 14},
    {&kVornPro, 24, 16},
};

void addRows(std::initializer_list<int> which)
{
    QTest::addColumn<int>("family");
    for (int i : which)
        QTest::newRow(kAll[i].chain->tag) << i;
}

const Family &fetch()
{
    QFETCH(int, family);
    return kAll[family];
}

QString writeOf(quint32 address, const QByteArray &bytes)
{
    return QStringLiteral("write 4:%1 [%2]").arg(hex8(address), QString::fromLatin1(bytes.toHex(' ').toUpper()));
}

int statusReads(const ChainFixture &f)
{
    int n = 0;
    for (const SimRequest &r : f.dev->reads(4))
        n += r.address == SimPanel::kStatus;
    return n;
}

// Waits until sending is back on and the poll has read the status twice more:
// by then anything the pause held back would have gone out.
bool pauseOver(ChainFixture &f)
{
    if (!QTest::qWaitFor([&] { return f.view->m_sendEnable; }, 10000))
        return false;
    const int before = statusReads(f);
    return QTest::qWaitFor([&] { return statusReads(f) >= before + 2; }, 10000);
}

// A player's turn of knob k of block b that settles now, inside the pause.
KnobComp *turnKnob(ChainFixture &f, int block, int k)
{
    KnobComp *knob = f.view->m_paramAdjust->m_effList.at(block).knobList.at(k);
    knob->setValue(knob->value() == knob->minimum() ? knob->maximum() : knob->minimum());
    QMetaObject::invokeMethod(knob, "onSettled");
    return knob;
}

} // namespace

class TstSendPause : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { UiSeams::clearHooks(); }

    void knobInPauseReachesDevice_data() { addRows({0, 1, 2, 3}); }
    void knobInPauseReachesDevice();
    void knobAfterTypeChangeReachesDevice_data() { addRows({0, 3}); }
    void knobAfterTypeChangeReachesDevice();
    void lastValueWrittenOnce_data() { addRows({0, 3}); }
    void lastValueWrittenOnce();
    void refreshAloneWritesNothing_data() { addRows({0, 1, 2, 3}); }
    void refreshAloneWritesNothing();
    void switchesAndSettingsInPause_data();
    void switchesAndSettingsInPause();
    void presetChosenInPauseSelectedAtEnd_data() { addRows({0, 1, 2, 3}); }
    void presetChosenInPauseSelectedAtEnd();
    void vornProSaveOrSwapInPause_data();
    void vornProSaveOrSwapInPause();
};

// A knob turned right after a refresh is held back, then written once.
void TstSendPause::knobInPauseReachesDevice()
{
    const Family &fam = fetch();
    ChainFixture f(*fam.chain);
    QVERIFY(f.settle());
    f.view->PresetChange();
    QVERIFY(!f.view->m_sendEnable);
    const int before = f.view->editParam(1, 0);
    turnKnob(f, 1, 0);
    const int after = f.view->editParam(1, 0);
    QVERIFY(after != before);
    QCOMPARE(f.traffic(), QStringList());

    QVERIFY(pauseOver(f));
    const quint32 at = 0x10000000u + quint32(fam.params + 2 * 6);
    QCOMPARE(f.traffic(), QStringList{writeOf(at, SimPanel::word(after))});
    QCOMPARE(f.dev->editBuffer().mid(fam.params + 12, 2), SimPanel::word(after));
    QCOMPARE(f.view->editParam(1, 0), after);
}

// The player changes a block's type (written, then a refresh) and turns one of
// its knobs at once: the knob follows the type when the pause ends.
void TstSendPause::knobAfterTypeChangeReachesDevice()
{
    const Family &fam = fetch();
    ChainFixture f(*fam.chain);
    QVERIFY(f.settle());
    const int type = quint8(f.dev->editBuffer().at(fam.types + 1)) == 1 ? 2 : 1;
    emit f.view->m_paramAdjust->effChildChange(1, uint8_t(type));
    QVERIFY(!f.view->m_sendEnable);
    const QStringList typeWrite{writeOf(0x10000000u + quint32(fam.types + 1), QByteArray(1, char(type)))};
    QCOMPARE(f.traffic(), typeWrite);

    turnKnob(f, 1, 0);
    const int value = f.view->editParam(1, 0);
    QCOMPARE(f.traffic(), typeWrite);
    QVERIFY(pauseOver(f));
    QCOMPARE(f.traffic(), typeWrite + QStringList{writeOf(0x10000000u + quint32(fam.params + 12), SimPanel::word(value))});
    QCOMPARE(f.dev->editBuffer().mid(fam.params + 12, 2), SimPanel::word(value));
    QCOMPARE(quint8(f.dev->editBuffer().at(fam.types + 1)), quint8(type));
}

// Turned twice, and another knob turned and back: only the last value of the
// one that differs goes out.
void TstSendPause::lastValueWrittenOnce()
{
    const Family &fam = fetch();
    ChainFixture f(*fam.chain);
    QVERIFY(f.settle());
    f.view->PresetChange();
    QVERIFY(!f.view->m_sendEnable);
    KnobComp *knob = f.view->m_paramAdjust->m_effList.at(2).knobList.at(1);
    const int was = knob->value();
    turnKnob(f, 2, 1);
    const int turned = knob->value();
    int second = knob->minimum() + 1;
    while (second == was || second == turned)
        ++second;
    knob->setValue(second);
    QMetaObject::invokeMethod(knob, "onSettled");
    const int last = f.view->editParam(2, 1);
    KnobComp *other = f.view->m_paramAdjust->m_effList.at(3).knobList.at(0);
    const int otherWas = other->value();
    turnKnob(f, 3, 0);
    other->setValue(otherWas);
    QMetaObject::invokeMethod(other, "onSettled");
    QCOMPARE(f.traffic(), QStringList());

    QVERIFY(pauseOver(f));
    QCOMPARE(f.traffic(), QStringList{writeOf(0x10000000u + quint32(fam.params + 2 * (2 * 6 + 1)), SimPanel::word(last))});
}

// A refresh that shows other values than before (a knob, the chooser's own
// echo, VornPro's settings) writes nothing, in the pause or after it.
void TstSendPause::refreshAloneWritesNothing()
{
    const Family &fam = fetch();
    ChainFixture f(*fam.chain);
    QVERIFY(f.settle());
    const int before = f.view->editParam(1, 0);
    SimPanel::setEditBytes(*f.dev, fam.params + 12, SimPanel::word(before == 7 ? 8 : 7));
    f.view->PresetChange();
    QCOMPARE(f.view->editParam(1, 0), before == 7 ? 8 : 7);
    QVERIFY(pauseOver(f));
    QCOMPARE(f.traffic(), QStringList());

    // A step on the device: the chooser follows it without selecting.
    SimPanel::stepPreset(*f.dev, 2);
    QTRY_COMPARE_WITH_TIMEOUT(f.view->m_presetIndex, 2, 5000);
    QVERIFY(pauseOver(f));
    // The volume knob's settled write may follow where the pause is shorter
    // than the knob's settling; VornPro's outlasts it.
    for (const QString &op : f.traffic())
        QVERIFY2(fam.chain->volumeEchoes > 0 && op.startsWith(QStringLiteral("write 4:10000000 [")), qPrintable(op));
    QVERIFY(f.dev->selects().isEmpty());
}

void TstSendPause::switchesAndSettingsInPause_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("what");
    QTest::newRow("ZU1 loopback") << 0 << "loopback";
    QTest::newRow("ZU1 bypass") << 0 << "bypass";
    QTest::newRow("ZU1 colour") << 0 << "colour";
    QTest::newRow("VornPro loopback") << 3 << "loopback";
    QTest::newRow("VornPro tempo") << 3 << "tempo";
    QTest::newRow("VornPro EXT maximum") << 3 << "ext";
}

// The other live edits take the same road: held in the pause, written after.
void TstSendPause::switchesAndSettingsInPause()
{
    const Family &fam = fetch();
    QFETCH(QString, what);
    ChainFixture f(*fam.chain);
    QVERIFY(f.settle());
    f.view->PresetChange();
    QVERIFY(!f.view->m_sendEnable);
    QString expected;
    if (what == QLatin1String("loopback")) {
        const bool on = !f.view->switch_loopback->isChecked();
        QTest::mouseClick(f.view->switch_loopback, Qt::LeftButton);
        expected = writeOf(SimPanel::kLoopback, QByteArray(1, char(on ? 1 : 0)));
    } else if (what == QLatin1String("bypass")) {
        const bool on = !f.view->switch_bypass->isChecked();
        QTest::mouseClick(f.view->switch_bypass, Qt::LeftButton);
        expected = writeOf(SimPanel::kStatus + 2, QByteArray(1, char(on ? 1 : 0)));
    } else if (what == QLatin1String("colour")) {
        f.view->setColorFun(10, 20, 30);
        expected = writeOf(0x10000000u + 92, QByteArray("\x0A\x14\x1E", 3));
    } else if (what == QLatin1String("tempo")) {
        auto *bpm = f.view->findChild<QSpinBox *>(QStringLiteral("sp_bpm"));
        bpm->setValue(bpm->value() == bpm->maximum() ? bpm->minimum() : bpm->maximum());
        expected = writeOf(SimPanel::kStatus + 12, SimPanel::word(bpm->value()));
    } else {
        auto *ext = f.view->findChild<QSpinBox *>(QStringLiteral("m_ext_max"));
        ext->setValue(ext->value() == ext->maximum() ? ext->minimum() : ext->maximum());
        expected = writeOf(0x10000000u + 114, SimPanel::word(ext->value()));
    }
    QCOMPARE(f.traffic(), QStringList());
    QVERIFY(pauseOver(f));
    QCOMPARE(f.traffic(), QStringList{expected});
}

// A preset chosen in the pause (ZU1's chooser reports it, VornMini's is
// silenced during the pause) is selected when it ends, and shown.
void TstSendPause::presetChosenInPauseSelectedAtEnd()
{
    const Family &fam = fetch();
    ChainFixture f(*fam.chain);
    QVERIFY(f.settle());
    f.view->PresetChange();
    QVERIFY(!f.view->m_sendEnable);
    f.dev->clearLog();
    f.view->combox_preset->setCurrentIndex(5);
    QCOMPARE(f.dev->requestCount(), 0);
    QCOMPARE(f.view->combox_preset->currentIndex(), 5);

    QTRY_COMPARE_WITH_TIMEOUT(f.dev->selects().size(), 1, 5000);
    QCOMPARE(f.dev->selects().at(0).address, 0xE0000000u + 5);
    QCOMPARE(f.dev->currentPreset(), 5);
    QTRY_COMPARE_WITH_TIMEOUT(f.view->m_editPreset, f.dev->presetRecord(5), 5000);
    QVERIFY(pauseOver(f));
    QCOMPARE(f.view->m_presetIndex, 5);
    QCOMPARE(f.view->combox_preset->currentIndex(), 5);
    QCOMPARE(f.dev->selects().size(), 1);
}

void TstSendPause::vornProSaveOrSwapInPause_data()
{
    QTest::addColumn<bool>("swap");
    QTest::newRow("save") << false;
    QTest::newRow("swap") << true;
}

// A save or swap in VornPro's pause selects another preset on the device: the
// chooser shows it at once, and the refresh follows when the pause ends.
void TstSendPause::vornProSaveOrSwapInPause()
{
    QFETCH(bool, swap);
    ChainFixture f(kVornPro);
    QVERIFY(f.settle());
    f.view->PresetChange();
    QVERIFY(!f.view->m_sendEnable);
    const int target = 9;
    if (swap)
        emit f.view->m_swapDialog->swapIndex(0, target);
    else
        emit f.view->m_saveToDialog->saveIndex(target);
    QCOMPARE(f.toastText(), QStringLiteral("Save presets successfully!"));
    QCOMPARE(f.dev->currentPreset(), target);
    QCOMPARE(f.view->m_presetIndex, target);
    QCOMPARE(f.view->combox_preset->currentIndex(), target);

    const QStringList jobTraffic = f.traffic();
    f.dev->clearLog();
    QTRY_VERIFY_WITH_TIMEOUT(f.dev->reads(4).size() > 0 && f.view->m_sendEnable, 5000);
    QVERIFY(pauseOver(f));
    QCOMPARE(f.view->m_editPreset, f.dev->presetRecord(target));
    QCOMPARE(f.view->combox_preset->currentIndex(), target);
    // The refresh is a read; the job's select was the only one.
    QCOMPARE(f.traffic(), QStringList());
    QVERIFY2(jobTraffic.last().startsWith(QStringLiteral("write 4:%1 [").arg(hex8(0xE0000000u + target))),
             qPrintable(jobTraffic.join(QLatin1String(", "))));
}

QTEST_MAIN(TstSendPause)
#include "tst_sendpause.moc"
