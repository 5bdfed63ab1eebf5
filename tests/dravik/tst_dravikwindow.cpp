// The family-3 window: its form after construction, the poll that follows the
// device, the refresh that never writes back, the live edits, and the file
// "Export current preset" writes.

#include "dravikfixture.h"

#include "views/common/controls/knobcomp.h"
#include "views/common/dialogs/savetodialog.h"

#include <QFile>
#include <QPushButton>
#include <QtTest>

namespace {
// The five name lists share one module order (multi, mod, delay, reverb, IR), so index m picks the
// same module's model box, tag, level knob, EQ band and EQ value label across them; the names are
// used as the widgets have them.
const char *const kModelBoxes[] = {"muti_model", "mod_model", "dly_model", "rvb_model", "ir_model"};
const char *const kTags[] = {"multi_tag", "mod_tag", "dly_tag", "rvb_tag", "ir_tag"};
const char *const kKnobs[] = {"mul_lv", "mod_lv", "dly_lv", "rvb_lv", "ir_lv"};
const char *const kEq[] = {"eq_1", "eq_2", "eq_3", "eq_4", "eq_5"};
const char *const kEqValues[] = {"eq_val_1", "eq_val_2", "eq_val_3", "eq_val_4", "eq_val_5"};

// Collects a combo box's item texts in order, giving an empty list for an empty box, so whole
// lists can be compared in one step.
QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}
} // namespace

// Each private slot runs as a test with a fresh fixture; the two slots ending in _data supply the
// rows their partner runs once per row.
class TstDravikWindow : public QObject
{
    Q_OBJECT
private slots:
    void formAfterConstruction();
    void refreshShowsEditRecord();
    void liveEditWritesOneField_data();
    void liveEditWritesOneField();
    void knobWritesOnceAfterSettling();
    void eqDragWritesEveryStep();
    void offModelDimsModuleAndLevelStillWrites();
    void deviceStepShowsPresetAndWritesNothing();
    void nestedRefreshDoesNotEcho();
    void statusBeyondTableIgnored_data();
    void statusBeyondTableIgnored();
    void modelBeyondListIsNotStored();
    void presetChooserSelects();
    void failedSelectStillRefreshes();
    void failedPollAndDisconnectedDevice();
    void reconnectReadsStatusThenRecord();
    void exportCurrentIsDeviceRecord();
};

void TstDravikWindow::formAfterConstruction()
{
    // QVERIFY on opened fails the test early if the fixture could not set up its simulated device,
    // before open() builds the window against it.
    DravikFixture fx;
    QVERIFY(fx.opened);
    DravikImportDa2 *w = fx.open();

    QCOMPARE(w->windowTitle(), QStringLiteral("DRAVIKII [Firmware Version:10]"));
    QCOMPARE(w->size(), QSize(1311, 816));

    // The IR list is OFF followed by Cab 1 to Cab 20, 21 entries in all, so model byte n selects
    // "Cab n" and 0 is off.
    QStringList ir{QStringLiteral("OFF")};
    for (int i = 1; i <= 20; ++i)
        ir << QStringLiteral("Cab %1").arg(i);
    QCOMPARE(items(fx.child<QComboBox>("ir_model")), ir);
    // Only the size, the first entry and the last two entries of the multi list are fixed here;
    // its index 1 entry is checked further down only for being non-empty and not OFF.
    QCOMPARE(items(fx.child<QComboBox>("muti_model")).size(), 4);
    QCOMPARE(items(fx.child<QComboBox>("muti_model")).value(0), QStringLiteral("OFF"));
    QCOMPARE(items(fx.child<QComboBox>("muti_model")).mid(2),
             (QStringList{QStringLiteral("Compress"), QStringLiteral("Boost")}));
    QCOMPARE(items(fx.child<QComboBox>("mod_model")),
             (QStringList{"OFF", "Chorus", "Phaser", "Tremolo", "Flanger", "Auto Wah"}));
    QCOMPARE(items(fx.child<QComboBox>("dly_model")), (QStringList{"OFF", "Analog", "Echo", "Dual", "Tremlo", "Lofi"}));
    QCOMPARE(items(fx.child<QComboBox>("rvb_model")),
             (QStringList{"OFF", "Room", "Hall", "Spring", "Cloud", "Shimmer"}));
    QVERIFY(!items(fx.child<QComboBox>("muti_model")).value(1).isEmpty());
    QVERIFY(items(fx.child<QComboBox>("muti_model")).value(1) != QStringLiteral("OFF"));

    const QStringList presets = items(fx.presetBox());
    // Preset names are zero-padded to two digits and one-based: index 8 is P09 and index 9 is P10,
    // giving P01 to P18 for 18 entries.
    QCOMPARE(presets.size(), 18);
    QCOMPARE(presets.first(), QStringLiteral("P01"));
    QCOMPARE(presets.at(8), QStringLiteral("P09"));
    QCOMPARE(presets.at(9), QStringLiteral("P10"));
    QCOMPARE(presets.last(), QStringLiteral("P18"));

    const QStringList captions{"Mul Lv", "Mod Lv", "Dly Lv", "Rvb Lv", "IR Mix"};
    for (int m = 0; m < 5; ++m) {
        auto *knob = fx.child<KnobComp>(kKnobs[m]);
        QCOMPARE(knob->m_caption, captions[m]);
        QCOMPARE(knob->minimum(), 0);
        QCOMPARE(knob->maximum(), 100);
        QCOMPARE(int(knob->m_offset), 0);
        auto *eq = fx.child<QSlider>(kEq[m]);
        QCOMPARE(eq->minimum(), -120);
        QCOMPARE(eq->maximum(), 120);
    }
    // The master volume slider stops at 99, while the device's volume field can hold more, as the
    // refresh test shows.
    QCOMPARE(fx.child<QSlider>("master_vol")->maximum(), 99);

    // Names, status, edit record; the first refresh writes nothing.
    QCOMPARE(fx.dev->operations(), (QStringList{"read 5:80000000 len 280", "read 4:20000000 len 1",
                                                "read 4:10000000 len 28"}));
    // Sending must be switched back on once the first refresh has filled the controls, or later
    // edits would never reach the device.
    QVERIFY(w->m_sendEnable);
}

void TstDravikWindow::refreshShowsEditRecord()
{
    DravikFixture fx;
    DravikRecord r;
    r.models[0] = 2;   // Compress
    r.models[1] = 0;   // Mod off
    r.models[2] = 4;   // Tremlo
    r.models[3] = 5;
    r.models[4] = 1;   // the first IR slot
    r.levels[0] = 10;
    r.levels[1] = 20;
    r.levels[2] = 30;
    r.levels[3] = 40;
    r.levels[4] = 100;
    r.gains[0] = -120;
    r.gains[2] = -5;
    r.gains[4] = 120;
    // 150 is above the slider's maximum of 99, so the slider clamps to 99 while the text label
    // still prints 150.
    r.volume = 150;   // beyond the slider: shown at its top
    SimPanel::dravikSetEdit(*fx.dev, r);
    fx.open();

    QCOMPARE(fx.child<QComboBox>("muti_model")->currentText(), QStringLiteral("Compress"));
    QCOMPARE(fx.child<QComboBox>("dly_model")->currentText(), QStringLiteral("Tremlo"));
    QCOMPARE(fx.child<QComboBox>("ir_model")->currentText(), QStringLiteral("Cab 1"));
    QCOMPARE(fx.child<QComboBox>("mod_model")->currentIndex(), 0);
    // Model 0 means off: the tag takes the dim #353535 style and the level knob goes inactive,
    // while a module with any model gets the 255, 170, 0 style.
    QVERIFY(fx.child<QLabel>("mod_tag")->styleSheet().contains(QLatin1String("#353535")));
    QVERIFY(!fx.child<KnobComp>("mod_lv")->m_active);
    QVERIFY(fx.child<QLabel>("dly_tag")->styleSheet().contains(QLatin1String("255, 170, 0")));
    QVERIFY(fx.child<KnobComp>("dly_lv")->m_active);
    for (int m = 0; m < 5; ++m)
        QCOMPARE(fx.child<KnobComp>(kKnobs[m])->value(), int(r.levels[m]));
    QCOMPARE(fx.child<QSlider>(kEq[0])->value(), -120);
    QCOMPARE(fx.child<QLabel>(kEqValues[2])->text(), QStringLiteral("-5"));
    QCOMPARE(fx.child<QSlider>(kEq[4])->value(), 120);
    QCOMPARE(fx.child<QSlider>("master_vol")->value(), 99);
    // The number itself is shown as the device has it.
    QCOMPARE(fx.child<QLabel>("master_vol_txt")->text(), QStringLiteral("150"));
    // Filling controls from the record fires their change handlers, so an empty write log shows
    // sending stays off during the refresh.
    QVERIFY(fx.dev->writes().isEmpty());
}

void TstDravikWindow::liveEditWritesOneField_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::addColumn<uint>("address");
    QTest::addColumn<QByteArray>("bytes");

    // The addresses give the record's layout as offsets from 0x10000000: model m at m (one byte),
    // level m at 6 + 2m, EQ gain m at 16 + 2m and volume at 26, each 16-bit value little-endian;
    // the IR level row gives 6 + 8 = 14 = 0x0E and 77 = 0x4D, sent as 4D 00.
    QTest::newRow("IR level") << "knob" << 4 << 77 << 0x1000000Eu << QByteArray("\x4D\x00", 2);
    QTest::newRow("Multi level") << "knob" << 0 << 100 << 0x10000006u << QByteArray("\x64\x00", 2);
    QTest::newRow("EQ band 5") << "eq" << 4 << 12 << 0x10000018u << QByteArray("\x0C\x00", 2);
    // A negative gain goes out as two's complement, low byte first: -5 is 0xFFFB, sent as FB FF.
    QTest::newRow("gain -5") << "eq" << 0 << -5 << 0x10000010u << QByteArray("\xFB\xFF", 2);
    QTest::newRow("volume") << "volume" << 0 << 99 << 0x1000001Au << QByteArray("\x63\x00", 2);
    // For model rows, index picks the box and value is the combo index, which is also the byte
    // written, so IR slot 20 is written as 0x14.
    QTest::newRow("Mod model") << "model" << 1 << 3 << 0x10000001u << QByteArray("\x03", 1);
    QTest::newRow("IR slot 20") << "model" << 4 << 20 << 0x10000004u << QByteArray("\x14", 1);
}

void TstDravikWindow::liveEditWritesOneField()
{
    QFETCH(QString, control);
    QFETCH(int, index);
    QFETCH(int, value);
    QFETCH(uint, address);
    QFETCH(QByteArray, bytes);

    DravikFixture fx;
    // Qt's combo boxes and sliders emit no change signal when set to the value they already show,
    // so each row's value must differ from this all-zero starting record.
    SimPanel::dravikSetEdit(*fx.dev, DravikRecord());   // all zero: every value below is a change
    DravikImportDa2 *w = fx.open();
    // Clearing the log after open() leaves only the edit's own traffic to count.
    fx.dev->clearLog();

    if (control == QLatin1String("knob"))
        fx.child<KnobComp>(kKnobs[index])->setValue(value);
    else if (control == QLatin1String("eq"))
        fx.child<QSlider>(kEq[index])->setValue(value);
    else if (control == QLatin1String("volume"))
        fx.child<QSlider>("master_vol")->setValue(value);
    else
        fx.child<QComboBox>(kModelBoxes[index])->setCurrentIndex(value);

    // Knobs write only after their settle time, so the test keeps the event loop running and
    // retries for up to five seconds rather than checking at once.
    QTRY_COMPARE_WITH_TIMEOUT(fx.dev->writes().size(), 1, 5000);
    const SimRequest wr = fx.dev->writes().first();
    QCOMPARE(wr.space, 4);
    QCOMPARE(wr.address, quint32(address));
    QCOMPARE(wr.data, bytes);
    // The device's edit record and the window's copy agree on the new value.
    const int offset = int(address - 0x10000000u);
    QCOMPARE(fx.dev->editBuffer().mid(offset, bytes.size()), bytes);
    // The window's copy of the record is read as its 28 raw bytes, so its field layout must match
    // the device's byte layout for this comparison to hold.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&w->m_editPreset), 28).mid(offset, bytes.size()), bytes);
    // A live edit changes only the edit record; nothing is committed to a stored preset.
    QCOMPARE(fx.dev->commits().size(), 0);
}

void TstDravikWindow::knobWritesOnceAfterSettling()
{
    DravikFixture fx;
    SimPanel::dravikSetEdit(*fx.dev, DravikRecord());
    fx.open();
    fx.dev->clearLog();
    auto *knob = fx.child<KnobComp>("dly_lv");
    // Three values set within one settle time collapse into a single write of the last one, 40,
    // which is 0x28 at delay level offset 0x0A.
    knob->setValue(10);
    knob->setValue(25);
    knob->setValue(40);
    QTRY_COMPARE_WITH_TIMEOUT(fx.dev->writes().size(), 1, 5000);
    QCOMPARE(fx.traffic(), QStringList{"write 4:1000000A [28 00]"});
    // Standing still, it sends nothing more.
    QTest::qWait(2 * BaseKnob::SettleMs);
    QCOMPARE(fx.dev->writes().size(), 1);
}

void TstDravikWindow::eqDragWritesEveryStep()
{
    DravikFixture fx;
    SimPanel::dravikSetEdit(*fx.dev, DravikRecord());
    fx.open();
    fx.dev->clearLog();
    auto *eq = fx.child<QSlider>("eq_2");
    // Unlike the knobs, the EQ slider writes on every step, at once: the writes are read back with
    // no wait, and step i carries value i + 1 in the low byte with a zero high byte.
    for (int i = 0; i < 10; ++i)
        eq->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    const QList<SimRequest> writes = fx.dev->writes();
    QCOMPARE(writes.size(), 10);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(writes[i].address, 0x10000012u);
        QCOMPARE(writes[i].data, QByteArray(1, char(i + 1)) + QByteArray(1, '\0'));
    }
    QCOMPARE(fx.child<QLabel>("eq_val_2")->text(), QStringLiteral("10"));
}

void TstDravikWindow::offModelDimsModuleAndLevelStillWrites()
{
    DravikFixture fx;
    DravikRecord r;
    r.models[0] = 3;
    r.levels[0] = 50;
    SimPanel::dravikSetEdit(*fx.dev, r);
    fx.open();
    fx.dev->clearLog();

    // Switching a model write goes out at once, without waiting: choosing OFF writes a single 00
    // byte at the multi model's offset 0.
    fx.child<QComboBox>("muti_model")->setCurrentIndex(0);
    QCOMPARE(fx.dev->operations(), QStringList{"write 4:10000000 [00]"});
    QVERIFY(fx.child<QLabel>("multi_tag")->styleSheet().contains(QLatin1String("#353535")));
    auto *knob = fx.child<KnobComp>("mul_lv");
    QVERIFY(!knob->m_active);
    // An off module's knob is drawn inactive but stays enabled, so its level can still be changed
    // and sent.
    QVERIFY(knob->isEnabled());

    knob->setValue(60);
    // The knob's write follows the model write, making two: 60 is 0x3C at the multi level offset
    // 6.
    QTRY_COMPARE_WITH_TIMEOUT(fx.dev->writes().size(), 2, 5000);
    QCOMPARE(fx.dev->writes().last().toString(), QStringLiteral("write 4:10000006 [3C 00]"));

    // Choosing a model lights it again.
    fx.child<QComboBox>("muti_model")->setCurrentIndex(1);
    QVERIFY(fx.child<QLabel>("multi_tag")->styleSheet().contains(QLatin1String("255, 170, 0")));
    QVERIFY(knob->m_active);
}

void TstDravikWindow::deviceStepShowsPresetAndWritesNothing()
{
    DravikFixture fx;
    // Stepping the device by 3 from preset 0 before open() makes the window start on index 3,
    // shown as P04.
    SimPanel::dravikStepPreset(*fx.dev, 3);
    fx.open();
    QCOMPARE(fx.presetBox()->currentText(), QStringLiteral("P04"));
    fx.dev->clearLog();

    SimPanel::dravikStepPreset(*fx.dev, 1);
    QTRY_COMPARE_WITH_TIMEOUT(fx.presetBox()->currentText(), QStringLiteral("P05"), 5000);
    // Index 4 is P05; what the window shows must be that stored preset's record as the device now
    // has it.
    const DravikRecord want = DravikRecord::fromBytes(fx.dev->presetRecord(4));
    QCOMPARE(fx.shown().bytes(), want.bytes());
    QCOMPARE(fx.child<KnobComp>("rvb_lv")->value(), int(want.levels[3]));
    QCOMPARE(fx.child<QSlider>("master_vol")->value(), int(want.volume));
    QCOMPARE(fx.view->m_globData, quint8(4));

    // Not even a knob's settle time later.
    QTest::qWait(2 * BaseKnob::SettleMs);
    // Even after a knob's settle time, values the poll put into the controls produce no traffic,
    // so the settle timers fired by the refresh do not send either.
    QCOMPARE(fx.traffic(), QStringList());
    QVERIFY(fx.view->m_sendEnable);
}

void TstDravikWindow::nestedRefreshDoesNotEcho()
{
    // The chooser's handler refreshes inside the poll's refresh. When its read
    // of the edit record fails, the outer read brings new values to every
    // control, and their handlers must still find sending switched off.
    DravikFixture fx;
    fx.open();
    fx.dev->clearLog();
    // The fault is tied to space 4 at the edit record's address, so the preset chooser's own
    // record read is the one refused.
    fx.dev->addFault(SimFault::nak(), SimMatch::at(4, 0x10000000u), 1, 1);
    SimPanel::dravikStepPreset(*fx.dev, 6);

    QTRY_COMPARE_WITH_TIMEOUT(fx.presetBox()->currentIndex(), 6, 5000);
    // Three space-4 reads are awaited so that the poll's status read, the refused read and the
    // poll's own record read have all taken place before the result is checked.
    QTRY_COMPARE_WITH_TIMEOUT(fx.dev->reads(4).size() >= 3, true, 5000);
    QCOMPARE(fx.shown().bytes(), fx.dev->presetRecord(6));
    QCOMPARE(fx.traffic(), QStringList());
    QVERIFY(fx.view->m_sendEnable);
}

void TstDravikWindow::statusBeyondTableIgnored_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<int>("raw");
    // The preset table has 18 entries, indices 0 to 17, so 18 is the first status byte past its
    // end and 0xFF is far past it.
    QTest::newRow("at construction, 18") << "construction" << 18;
    QTest::newRow("at construction, 0xFF") << "construction" << 0xFF;
    QTest::newRow("in the poll, 18") << "poll" << 18;
    QTest::newRow("in the poll, 200") << "poll" << 200;
    QTest::newRow("on reconnect, 0xFF") << "reconnect" << 0xFF;
}

void TstDravikWindow::statusBeyondTableIgnored()
{
    QFETCH(QString, when);
    QFETCH(int, raw);

    DravikFixture fx;
    SimPanel::dravikStepPreset(*fx.dev, 2);
    if (when == QLatin1String("construction"))
        SimPanel::dravikSetStatus(*fx.dev, quint8(raw));
    // In the construction rows the bad status replaces the stepped preset before open(), so the
    // window never learns of index 2 and keeps its starting 0.
    DravikImportDa2 *w = fx.open();
    const int before = w->m_globData;
    // A byte beyond the table at construction leaves the starting preset 0.
    QCOMPARE(before, when == QLatin1String("construction") ? 0 : 2);
    if (when == QLatin1String("poll")) {
        SimPanel::dravikSetStatus(*fx.dev, quint8(raw));
        const int reads = fx.dev->reads(4).size();
        // Two polls see the byte.
        QTRY_VERIFY_WITH_TIMEOUT(fx.dev->reads(4).size() >= reads + 2, 5000);
    } else if (when == QLatin1String("reconnect")) {
        SimPanel::dravikSetStatus(*fx.dev, quint8(raw));
        // Toggling m_connected off and then on, each followed by ConnectStateChange, runs the
        // reconnect path, which reads the status afresh.
        w->m_connected = false;
        w->ConnectStateChange();
        w->m_connected = true;
        w->ConnectStateChange();
    }

    QVERIFY(w->m_globData < 18);
    QCOMPARE(int(w->m_globData), before);
    QCOMPARE(fx.presetBox()->currentIndex(), before);
    QCOMPARE(fx.traffic(), QStringList());

    // Later table writes stay inside the table.
    fx.dev->clearLog();
    // A save emitted with the held index lands inside the table: with before = 2 the record goes
    // to 2 + 28 * 2 = 58.
    emit w->m_saveToDialog->saveIndex(w->m_globData);
    const QList<SimRequest> writes = fx.dev->writes();
    QVERIFY(!writes.isEmpty());
    QCOMPARE(writes.first().address, quint32(2 + 28 * before));
}

void TstDravikWindow::modelBeyondListIsNotStored()
{
    DravikFixture fx;
    DravikImportDa2 *w = fx.open();
    // Before the change the simulated device's edit record starts with Mod model 1 selected.
    QCOMPARE(fx.child<QComboBox>("mod_model")->currentIndex(), 1);
    // The device's edit record changes on the device itself; the refresh after
    // a reconnect shows it with every handler connected.
    DravikRecord r = DravikRecord::fromBytes(fx.dev->editBuffer());
    r.models[1] = 9;   // the Mod list ends at 5
    SimPanel::dravikSetEdit(*fx.dev, r);
    w->m_connected = false;
    w->ConnectStateChange();
    w->m_connected = true;
    w->ConnectStateChange();

    // Model 9 has no item in the Mod box, so the box shows no selection (-1); the tag is still
    // lit, since the module is not off.
    QCOMPARE(fx.child<QComboBox>("mod_model")->currentIndex(), -1);
    QVERIFY(fx.child<QLabel>("mod_tag")->styleSheet().contains(QLatin1String("255, 170, 0")));
    // The window keeps the device's 9 in its copy rather than taking the box's -1 index, so a
    // later save writes the record unchanged.
    QCOMPARE(w->m_editPreset.models[1], quint8(9));

    // Saving stores the device's number, not a stray 0xFF.
    fx.dev->clearLog();
    emit w->m_saveToDialog->saveIndex(5);
    QCOMPARE(fx.dev->writes().first().data, r.bytes());
    QCOMPARE(fx.dev->presetRecord(5), r.bytes());
}

void TstDravikWindow::presetChooserSelects()
{
    DravikFixture fx;
    fx.open();
    fx.dev->clearLog();

    // Index 0 is already shown, so Qt emits no change and nothing is sent.
    fx.presetBox()->setCurrentIndex(0);   // already shown
    QCOMPARE(fx.dev->operations(), QStringList());
    // No selection at all is not a preset.
    fx.presetBox()->setCurrentIndex(-1);
    QCOMPARE(fx.dev->operations(), QStringList());
    QCOMPARE(fx.view->m_globData, quint8(0));

    fx.presetBox()->setCurrentIndex(4);
    // Selecting writes a 00 byte at 0xE0000000 plus the preset index, then reads the edit record
    // the device now holds.
    QCOMPARE(fx.dev->operations(), (QStringList{"write 4:E0000004 [00]", "read 4:10000000 len 28"}));
    QCOMPARE(fx.dev->currentPreset(), 4);
    QCOMPARE(fx.shown().bytes(), fx.dev->presetRecord(4));
    QCOMPARE(fx.view->m_globData, quint8(4));
}

void TstDravikWindow::failedSelectStillRefreshes()
{
    DravikFixture fx;
    fx.open();
    fx.dev->clearLog();
    // Every write is refused, so the select write fails while the following read still succeeds.
    fx.dev->addFault(SimFault::nak(), SimMatch::writes());
    const QByteArray before = fx.dev->editBuffer();

    fx.presetBox()->setCurrentIndex(7);
    // Even after the failed write, the record is read back, as the second operation.
    QCOMPARE(fx.dev->operations().value(1), QStringLiteral("read 4:10000000 len 28"));
    QCOMPARE(fx.toastText(), QStringLiteral("Failed to send data!"));
    QCOMPARE(fx.presetBox()->currentIndex(), 7);
    // The chooser keeps 7 while the controls still show the device's old record, until the next
    // poll finds the device still on preset 0.
    QCOMPARE(fx.shown().bytes(), before);

    // The poll finds the device's own preset and moves the chooser back.
    QTRY_COMPARE_WITH_TIMEOUT(fx.presetBox()->currentIndex(), 0, 5000);
}

void TstDravikWindow::failedPollAndDisconnectedDevice()
{
    DravikFixture fx;
    DravikImportDa2 *w = fx.open();
    fx.dev->clearLog();
    // Every status read at 0x20000000 is refused from here on, so the step to preset 5 cannot
    // reach the window.
    fx.dev->addFault(SimFault::nak(), SimMatch::at(4, 0x20000000u), 1, -1);
    SimPanel::dravikStepPreset(*fx.dev, 5);
    QTRY_VERIFY_WITH_TIMEOUT(fx.dev->reads(4).size() >= 2, 5000);
    QCOMPARE(w->m_globData, quint8(0));
    QCOMPARE(fx.presetBox()->currentIndex(), 0);
    QVERIFY(fx.dev->writes().isEmpty());

    // Marked away: no poll reads at all.
    fx.dev->clearFaults();
    w->m_connected = false;
    w->ConnectStateChange();
    fx.dev->clearLog();
    // With the window marked as disconnected, a 1.5-second wait sees no request of any kind, so
    // polling stops while m_connected is false.
    QTest::qWait(1500);
    QCOMPARE(fx.dev->requestCount(), 0);
    QCOMPARE(fx.presetBox()->currentIndex(), 0);
}

void TstDravikWindow::reconnectReadsStatusThenRecord()
{
    DravikFixture fx;
    DravikImportDa2 *w = fx.open();
    w->m_connected = false;
    w->ConnectStateChange();
    // The device moves while the window is disconnected; reconnecting must find the change with a
    // fresh status read.
    SimPanel::dravikStepPreset(*fx.dev, 9);
    fx.dev->clearLog();

    w->m_connected = true;
    w->ConnectStateChange();
    const QStringList ops = fx.dev->operations();
    // The status must be read before the record, since the record shown belongs to the preset that
    // the status names: index 9, shown as P10.
    QCOMPARE(ops.value(0), QStringLiteral("read 4:20000000 len 1"));
    QCOMPARE(ops.value(1), QStringLiteral("read 4:10000000 len 28"));
    QCOMPARE(fx.traffic(), QStringList());
    QCOMPARE(fx.presetBox()->currentText(), QStringLiteral("P10"));
    QCOMPARE(fx.shown().bytes(), fx.dev->presetRecord(9));
    QVERIFY(w->m_sendEnable);
}

// The file is the 28-byte record exactly as the device's edit buffer holds
// it, and the device is not asked for it again.
void TstDravikWindow::exportCurrentIsDeviceRecord()
{
    DravikFixture fx;
    DravikRecord r;
    r.models[0] = 2;
    r.models[2] = 4;
    r.models[4] = 1;
    r.levels[1] = 20;
    r.gains[0] = -120;
    r.gains[4] = 120;
    r.volume = 77;
    SimPanel::dravikSetEdit(*fx.dev, r);
    fx.open();
    // The export writes to savePath, placed inside the fixture's own directory.
    fx.savePath = fx.dir.filePath(QStringLiteral("one.drv"));
    fx.dev->clearLog();

    fx.child<QPushButton>("btn_exportCurrentPreset")->click();

    QFile file(fx.savePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file holds exactly the 28 record bytes, with no header, equal to the start of the
    // device's edit buffer.
    QCOMPARE(bytes.size(), 28);
    QCOMPARE(bytes, fx.dev->editBuffer().left(28));
    QCOMPARE(DravikRecord::fromBytes(bytes).volume, r.volume);
    // The save dialog is offered exactly one filter, drv(*.drv).
    QCOMPARE(fx.filters, QStringList{QStringLiteral("drv(*.drv)")});
    QCOMPARE(fx.toastText(), QStringLiteral("Export successfully!"));
    // An empty traffic log shows the export used the window's held copy and did not ask the device
    // for the record again.
    QCOMPARE(fx.traffic(), QStringList());
}

// QTEST_MAIN creates the application object the widgets need and runs every private slot in turn,
// once per data row where a _data slot exists.
QTEST_MAIN(TstDravikWindow)
#include "tst_dravikwindow.moc"
