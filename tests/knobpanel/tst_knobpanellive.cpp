// Following the device and writing live edits: the status poll, the refresh
// without echo, bypass, the preset chooser, knob and switch writes, greying
// and the colour.

#include "knobpanelfixture.h"
#include "support/simpanel.h"

using namespace KnobPanelTest;

namespace {
// Returns the device's 21-byte record of preset n. The tests read switches at bytes 0 to 3, knob k
// at byte 4 + k, and the colour at bytes 18 to 20.
QByteArray record(const SimDevice &dev, int n)
{
    return dev.presetRecord(n);
}
} // namespace

class TstKnobPanelLive : public QObject
{
    Q_OBJECT
private slots:
    void statusAtOpening_data();
    void statusAtOpening();
    void deviceStepAnsweredBySelect_data();
    void deviceStepAnsweredBySelect();
    void statusOutsideTableIgnored_data();
    void statusOutsideTableIgnored();
    void failedEditReadLeavesTable();
    void bypassOnDeviceSendsNothing();
    void bypassSwitchSendsFlaggedSelect_data();
    void bypassSwitchSendsFlaggedSelect();
    void chooserSelectsOnce_data();
    void chooserSelectsOnce();
    void editWritesItsByte_data();
    void editWritesItsByte();
    void switchGreysItsKnobs_data();
    void switchGreysItsKnobs();
    void sectionGapGreysPair_data();
    void sectionGapGreysPair();
    void unchosenColourShownRed();
    void colourChooserWritesEveryColour();
    void pauseEditSentAtItsEnd_data();
    void pauseEditSentAtItsEnd();
    void chooserInPauseSelectsAtItsEnd_data();
    void chooserInPauseSelectsAtItsEnd();
    void refreshAloneWritesNothing_data();
    void refreshAloneWritesNothing();
    void loopbackWrite();
    void reconnectReloads();
};

// Index is bank * 4 + slot, for example bank 8, slot 3 gives 35. The shown name is the bank plus
// one followed by the slot letter, so 35 shows as "9D".
void TstKnobPanelLive::statusAtOpening_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("bank");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::newRow("ZO10 9D") << 0 << 8 << 3 << 35 << "9D";
    QTest::newRow("VornB 9D") << 1 << 8 << 3 << 35 << "9D";
    QTest::newRow("ZO10 2A") << 0 << 1 << 0 << 4 << "2A";
    QTest::newRow("VornB 1D") << 1 << 0 << 3 << 3 << "1D";
}

void TstKnobPanelLive::statusAtOpening()
{
    QFETCH(int, family);
    QFETCH(int, bank);
    QFETCH(int, slot);
    QFETCH(int, index);
    QFETCH(QString, name);
    KnobPanelFixture f(family, 43, [&](SimDevice &d) { SimKnobPanel::selectPreset(d, bank * 4 + slot); });
    QCOMPARE(f.view->m_presetIndex, index);
    QCOMPARE(f.find<QComboBox>(QStringLiteral("combox_preset"))->currentText(), name);
    // Knob 2 sits at record byte 4 + 2 = 6.
    QCOMPARE(f.view->m_knobList[2]->value(), int(quint8(record(*f.dev, index)[6])));
    QVERIFY(f.find<QGroupBox>(QStringLiteral("gb_preset"))->isEnabled());
    // The table copy took the edit buffer at its own record only.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&f.view->m_presetTable), 758), f.dev->presetTable());
    // Waits for one poll to show that opening and the first poll write nothing.
    QVERIFY(f.waitPolls(1));
    QCOMPARE(f.dev->writes().size(), 0);
}

void TstKnobPanelLive::deviceStepAnsweredBySelect_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("noSelect");
    // noSelect is the status byte 3 value. Only 1 suppresses the select, and the row with 2 still
    // expects one.
    QTest::newRow("ZO10 answers") << 0 << 0;
    QTest::newRow("ZO10 byte 3 = 1") << 0 << 1;
    QTest::newRow("VornB answers") << 1 << 0;
    QTest::newRow("VornB byte 3 = 1") << 1 << 1;
    QTest::newRow("ZO10 byte 3 = 2 answers") << 0 << 2;
}

void TstKnobPanelLive::deviceStepAnsweredBySelect()
{
    QFETCH(int, family);
    QFETCH(int, noSelect);
    KnobPanelFixture f(family, 43, [](SimDevice &d) { SimKnobPanel::selectPreset(d, 2); });
    // Read before the step, because the select must carry the red byte of the preset being left,
    // not the one arrived at.
    const char previousRed = record(*f.dev, 2)[18];
    SimKnobPanel::setNoSelect(*f.dev, quint8(noSelect));
    SimKnobPanel::stepPreset(*f.dev, 5);
    f.dev->clearLog();

    QTRY_COMPARE_WITH_TIMEOUT(f.view->m_presetIndex, 5, 5000);
    const QList<SimRequest> selects = f.dev->selects();
    if (noSelect == 1) {
        QCOMPARE(selects.size(), 0);
    } else {
        QCOMPARE(selects.size(), 1);
        QCOMPARE(selects[0].address, kSelect + 5);
        QCOMPARE(selects[0].data, QByteArray(1, previousRed));
    }
    // The refresh came after the select and shows preset 5.
    const QStringList ops = f.dev->operations();
    // The refresh is recognised by its 21-byte read of the edit buffer, and any select must come
    // earlier in the request log.
    const int editRead = ops.indexOf(QStringLiteral("read 4:10000000 len 21"));
    QVERIFY(editRead >= 0);
    if (!selects.isEmpty())
        QVERIFY(selects[0].index < editRead);
    // Preset 5 is bank 1, slot 1, which is named "2B".
    QCOMPARE(f.find<QComboBox>(QStringLiteral("combox_preset"))->currentText(), QStringLiteral("2B"));
    for (int k = 0; k < 14; ++k)
        QCOMPARE(f.view->m_knobList[k]->value(), int(quint8(record(*f.dev, 5)[4 + k])));
    QVERIFY(f.waitPolls(1));
    // The only writes allowed are the selects counted above.
    QCOMPARE(f.dev->writes().size(), selects.size());
}

void TstKnobPanelLive::statusOutsideTableIgnored_data()
{
    QTest::addColumn<int>("bank");
    QTest::addColumn<int>("slot");
    // Bank 9 and slot 4 each fall outside the 9-bank, 4-slot table, and so do all larger values up
    // to 255 and 254.
    QTest::newRow("bank 9") << 9 << 0;
    QTest::newRow("slot 4") << 0 << 4;
    QTest::newRow("bank 8 slot 4") << 8 << 4;
    QTest::newRow("largest") << 255 << 254;
}

void TstKnobPanelLive::statusOutsideTableIgnored()
{
    QFETCH(int, bank);
    QFETCH(int, slot);
    KnobPanelFixture f(0, 43, [](SimDevice &d) { SimKnobPanel::selectPreset(d, 6); });
    const QByteArray table(reinterpret_cast<const char *>(&f.view->m_presetTable), 758);
    SimKnobPanel::setStatus(*f.dev, quint8(bank), quint8(slot));
    f.dev->clearLog();
    // Two polls, so the window has certainly read the out-of-range status at least once.
    QVERIFY(f.waitPolls(2));
    QCOMPARE(f.view->m_presetIndex, 6);
    QCOMPARE(f.dev->writes().size(), 0);
    QVERIFY(f.readsAt(kEdit).isEmpty());
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&f.view->m_presetTable), 758), table);

    // Opening on such a status keeps index 0 and addresses no record outside the table.
    KnobPanelFixture g(1, 43, [&](SimDevice &d) { SimKnobPanel::setStatus(d, quint8(bank), quint8(slot)); });
    QCOMPARE(g.view->m_presetIndex, 0);
    QVERIFY(g.waitPolls(1));
    QCOMPARE(g.dev->writes().size(), 0);
}

void TstKnobPanelLive::failedEditReadLeavesTable()
{
    KnobPanelFixture f(0, 43, [](SimDevice &d) { SimKnobPanel::selectPreset(d, 2); });
    QVERIFY(f.waitSendEnabled());
    const KnobPreset shown = f.view->m_editPreset;
    // Every later read of the edit buffer is answered with a NAK, so the refresh after the step
    // fails.
    f.dev->addFault(SimFault::nak(), SimMatch::at(4, kEdit), 1, -1);
    // No select is sent, so the refresh is the only request that follows the step.
    SimKnobPanel::setNoSelect(*f.dev, 1);
    SimKnobPanel::stepPreset(*f.dev, 5);
    QTRY_COMPARE_WITH_TIMEOUT(f.view->m_presetIndex, 5, 5000);
    // Preset 2's bytes stay out of record 5.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&f.view->m_presetTable.presets[5]), 21),
             f.dev->presetRecord(5));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&f.view->m_editPreset), 21),
             QByteArray(reinterpret_cast<const char *>(&shown), 21));
}

void TstKnobPanelLive::bypassOnDeviceSendsNothing()
{
    KnobPanelFixture f(1, 43, [](SimDevice &d) { SimKnobPanel::selectPreset(d, 9); });
    const int knob = f.view->m_knobList[4]->value();
    SimKnobPanel::enterBypass(*f.dev);
    f.dev->clearLog();
    auto *bypass = f.find<SwitchButton>(QStringLiteral("switch_bypass"));
    // The window learns of bypass only through the poll, so it waits until the switch shows it.
    QTRY_VERIFY_WITH_TIMEOUT(bypass->isChecked(), 5000);
    QVERIFY(!f.find<QGroupBox>(QStringLiteral("gb_preset"))->isEnabled());
    QVERIFY(f.waitPolls(2));
    QCOMPARE(f.view->m_presetIndex, 9);
    QCOMPARE(f.view->m_knobList[4]->value(), knob);
    QCOMPARE(f.dev->writes().size(), 0);
    QVERIFY(f.readsAt(kEdit).isEmpty());

    // Leaving bypass to the same preset: shown off, no refresh, nothing sent.
    SimKnobPanel::stepPreset(*f.dev, 9);
    QTRY_VERIFY_WITH_TIMEOUT(!bypass->isChecked(), 5000);
    QVERIFY(f.find<QGroupBox>(QStringLiteral("gb_preset"))->isEnabled());
    QCOMPARE(f.dev->writes().size(), 0);
    QVERIFY(f.readsAt(kEdit).isEmpty());
}

void TstKnobPanelLive::bypassSwitchSendsFlaggedSelect_data()
{
    addFamilyRows();
}

void TstKnobPanelLive::bypassSwitchSendsFlaggedSelect()
{
    QFETCH(int, family);
    KnobPanelFixture f(family, 43, [](SimDevice &d) { SimKnobPanel::selectPreset(d, 3); });
    QVERIFY(f.waitSendEnabled());
    const char red = record(*f.dev, 3)[18];
    auto *bypass = f.find<SwitchButton>(QStringLiteral("switch_bypass"));
    f.dev->clearLog();
    QTest::mouseClick(bypass, Qt::LeftButton);
    // The click is written at once, because the send pause was waited out above.
    QCOMPARE(f.dev->writes().size(), 1);
    // A select for preset 3 with bit 0x01000000 set marks bypass. Its data is the preset's red
    // byte.
    QCOMPARE(f.dev->writes()[0].address, 0xE1000003u);
    QCOMPARE(f.dev->writes()[0].data, QByteArray(1, red));
    QVERIFY(f.dev->lastSelectBypass());
    // The device reports bypass as 0xFF in status byte 2.
    QCOMPARE(SimKnobPanel::status(*f.dev)[2], char(0xFF));
    QVERIFY(!f.find<QGroupBox>(QStringLiteral("gb_preset"))->isEnabled());

    QTest::mouseClick(bypass, Qt::LeftButton);
    // The second click sends the plain select, without the bypass bit, for the same preset.
    QCOMPARE(f.dev->lastWrite().address, kSelect + 3);
    QVERIFY(!f.dev->lastSelectBypass());
    QVERIFY(f.find<QGroupBox>(QStringLiteral("gb_preset"))->isEnabled());
}

void TstKnobPanelLive::chooserSelectsOnce_data()
{
    addFamilyRows();
}

void TstKnobPanelLive::chooserSelectsOnce()
{
    QFETCH(int, family);
    KnobPanelFixture f(family);
    QVERIFY(f.waitSendEnabled());
    const char red = record(*f.dev, 0)[18];
    f.dev->clearLog();
    // The change is sent synchronously, so the count can be checked without waiting.
    f.find<QComboBox>(QStringLiteral("combox_preset"))->setCurrentIndex(7);
    QCOMPARE(f.dev->selects().size(), 1);
    QCOMPARE(f.dev->selects()[0].address, kSelect + 7);
    // The data is the red byte of preset 0, the preset being left.
    QCOMPARE(f.dev->selects()[0].data, QByteArray(1, red));
    QCOMPARE(f.view->m_presetIndex, 7);
    // Knob 5 is read from record byte 4 + 5 = 9.
    QCOMPARE(f.view->m_knobList[5]->value(), int(quint8(record(*f.dev, 7)[9])));
    // The device agrees, so the poll stays quiet.
    QVERIFY(f.waitPolls(2));
    // Still the one select: the poll finds the device on preset 7 and does not answer it.
    QCOMPARE(f.dev->writes().size(), 1);
}

void TstKnobPanelLive::editWritesItsByte_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("value");
    QTest::addColumn<quint32>("address");
    // Switches flip; knobs are turned to the value.
    QTest::newRow("VornB COMP") << 1 << "switch_comp" << -1 << 0x10000000u;
    QTest::newRow("VornB SPACE") << 1 << "switch_space" << -1 << 0x10000003u;
    QTest::newRow("VornB TYPE") << 1 << "knob_ampType" << 7 << 0x10000007u;
    QTest::newRow("VornB IR CAB") << 1 << "knob_irCab" << 5 << 0x10000011u;
    QTest::newRow("VornB MOD FX2") << 1 << "knob_modFX2" << 90 << 0x1000000Du;
    QTest::newRow("VornB VOLUME") << 1 << "knob_volum" << 100 << 0x1000000Cu;
    QTest::newRow("ZO10 AMP") << 0 << "switch_amp" << -1 << 0x10000000u;
    QTest::newRow("ZO10 REVERB") << 0 << "switch_reverb" << -1 << 0x10000003u;
    QTest::newRow("ZO10 AMP TYPE") << 0 << "knob_ampType" << 6 << 0x10000005u;
    QTest::newRow("ZO10 MOD FX") << 0 << "knob_modLevel" << 50 << 0x1000000Bu;
    QTest::newRow("ZO10 RVB MIX") << 0 << "knob_rvbMix" << 120 << 0x10000010u;
    QTest::newRow("ZO10 NOISE GATE") << 0 << "knob_noiseGate" << 3 << 0x10000004u;
}

void TstKnobPanelLive::editWritesItsByte()
{
    QFETCH(int, family);
    QFETCH(QString, widget);
    QFETCH(int, value);
    QFETCH(quint32, address);
    KnobPanelFixture f(family);
    QVERIFY(f.waitSendEnabled());
    f.dev->clearLog();
    // For example 0x10000011 - kEdit gives byte 17.
    const int byte = int(address - kEdit);
    char expected = 0;
    if (value < 0) {
        auto *sw = f.find<SwitchButton>(widget);
        // A switch writes the opposite of its current state, as 0 or 1.
        expected = sw->isChecked() ? 0 : 1;
        QTest::mouseClick(sw, Qt::LeftButton);
    } else {
        // A user turn: the knob reports once it settles.
        f.knob(widget)->setValue(value);
        expected = char(value);
    }
    // Polled, because a turned knob reports only after it settles.
    QTRY_COMPARE_WITH_TIMEOUT(f.dev->writes().size(), 1, 5000);
    QCOMPARE(f.dev->writes()[0].address, address);
    QCOMPARE(f.dev->writes()[0].data, QByteArray(1, expected));
    // The device's edit buffer and the window's edit preset must both hold the new byte.
    QCOMPARE(f.dev->editBuffer()[byte], expected);
    QCOMPARE(reinterpret_cast<const char *>(&f.view->m_editPreset)[byte], expected);
    // Live edits leave the stored table alone.
    QCOMPARE(f.dev->commits().size(), 0);
    // The working table must still equal the committed one, so an edit changes the edit buffer
    // only.
    QCOMPARE(f.dev->presetTable(), f.dev->committedPresetTable());
}

void TstKnobPanelLive::switchGreysItsKnobs_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QList<int>>("governed");
    // Knob indices each switch greys. For example, ZO10 AMP governs knobs 1 to 6.
    QTest::newRow("ZO10 AMP") << 0 << "switch_amp" << QList<int>{1, 2, 3, 4, 5, 6};
    QTest::newRow("ZO10 MOD") << 0 << "switch_mod" << QList<int>{7, 8};
    QTest::newRow("ZO10 DELAY") << 0 << "switch_delay" << QList<int>{9, 10};
    QTest::newRow("ZO10 REVERB") << 0 << "switch_reverb" << QList<int>{11, 12};
    QTest::newRow("VornB COMP") << 1 << "switch_comp" << QList<int>{1, 2};
    QTest::newRow("VornB AMP") << 1 << "switch_amp" << QList<int>{3, 4, 5, 6, 7, 8};
    QTest::newRow("VornB MOD") << 1 << "switch_mod" << QList<int>{9, 10};
    QTest::newRow("VornB SPACE") << 1 << "switch_space" << QList<int>{11, 12};
}

void TstKnobPanelLive::switchGreysItsKnobs()
{
    QFETCH(int, family);
    QFETCH(QString, widget);
    QFETCH(QList<int>, governed);
    // Every switch on and every section knob live, so only the switch greys.
    KnobPanelFixture f(family, 43, [](SimDevice &d) {
        QByteArray r = d.presetRecord(0);
        for (int i = 0; i < 4; ++i)
            r[i] = 1;
        for (int k = 0; k < 14; ++k)
            r[4 + k] = char(k == 13 ? 2 : 10);
        d.setPresetRecord(0, r);
        SimKnobPanel::selectPreset(d, 0);
    });
    QVERIFY(f.waitSendEnabled());
    for (BaseKnob *knob : f.view->m_knobList)
        QVERIFY(knob->m_active);

    // The click turns the switch off and greys exactly its governed knobs.
    QTest::mouseClick(f.find<SwitchButton>(widget), Qt::LeftButton);
    for (int k = 0; k < 14; ++k)
        QCOMPARE(f.view->m_knobList[k]->m_active, !governed.contains(k));

    // Greyed knobs still send.
    const int k = governed.first();
    f.dev->clearLog();
    f.view->m_knobList[k]->setValue(4);
    QTRY_COMPARE_WITH_TIMEOUT(f.dev->writes().size(), 1, 5000);
    // Greying does not stop the write. For example, knob 1 is written at kEdit + 5.
    QCOMPARE(f.dev->writes()[0].address, kEdit + 4 + quint32(k));

    QTest::mouseClick(f.find<SwitchButton>(widget), Qt::LeftButton);
    for (BaseKnob *knob : f.view->m_knobList)
        QVERIFY(knob->m_active);
}

void TstKnobPanelLive::sectionGapGreysPair_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("sectionKnob");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("live");
    QTest::addColumn<QString>("switchName");
    // The section knob's value can grey it and its partner k + 1 with the switch on. For example,
    // ZO10 MOD FX is live at 39 and greyed at 41.
    QTest::newRow("ZO10 MOD FX 41") << 0 << 7 << 41 << false << "switch_mod";
    QTest::newRow("ZO10 MOD FX 39") << 0 << 7 << 39 << true << "switch_mod";
    QTest::newRow("ZO10 DLY MIX 84") << 0 << 9 << 84 << false << "switch_delay";
    QTest::newRow("ZO10 RVB DECAY 88") << 0 << 11 << 88 << true << "switch_reverb";
    QTest::newRow("VornB MOD FX2 43") << 1 << 9 << 43 << false << "switch_mod";
    QTest::newRow("VornB SPACE MIX 87") << 1 << 11 << 87 << false << "switch_space";
    QTest::newRow("VornB SPACE MIX 127") << 1 << 11 << 127 << true << "switch_space";
}

void TstKnobPanelLive::sectionGapGreysPair()
{
    QFETCH(int, family);
    QFETCH(int, sectionKnob);
    QFETCH(int, value);
    QFETCH(bool, live);
    QFETCH(QString, switchName);
    KnobPanelFixture f(family, 43, [](SimDevice &d) { SimKnobPanel::selectPreset(d, 1); });
    QVERIFY(f.waitSendEnabled());
    // The preset the device changes to holds the value with every switch on.
    QByteArray r = f.dev->presetRecord(5);
    for (int i = 0; i < 4; ++i)
        r[i] = 1;
    r[4 + sectionKnob] = char(value);
    f.dev->setPresetRecord(5, r);
    // The step carries no select, so the writes counted after the pause come only from greying,
    // and there must be none.
    SimKnobPanel::setNoSelect(*f.dev, 1);
    SimKnobPanel::stepPreset(*f.dev, 5);
    f.dev->clearLog();
    QTRY_COMPARE_WITH_TIMEOUT(f.view->m_presetIndex, 5, 5000);

    const int partner = sectionKnob + 1;
    QCOMPARE(f.view->m_knobList[sectionKnob]->m_active, live);
    QCOMPARE(f.view->m_knobList[partner]->m_active, live);
    QVERIFY(f.waitSendEnabled());
    QCOMPARE(f.dev->writes().size(), 0);

    // The switch alone decides again once it is flipped off and on.
    auto *sw = f.find<SwitchButton>(switchName);
    QTest::mouseClick(sw, Qt::LeftButton);
    QVERIFY(!f.view->m_knobList[sectionKnob]->m_active);
    QTest::mouseClick(sw, Qt::LeftButton);
    QVERIFY(f.view->m_knobList[sectionKnob]->m_active);
    QVERIFY(f.view->m_knobList[partner]->m_active);
}

void TstKnobPanelLive::unchosenColourShownRed()
{
    KnobPanelFixture f(0, 43, [](SimDevice &d) {
        QByteArray r = d.presetRecord(4);
        // A colour of all zeros in record 4.
        r[18] = r[19] = r[20] = 0;
        d.setPresetRecord(4, r);
        SimKnobPanel::selectPreset(d, 4);
    });
    QVERIFY(f.waitSendEnabled());
    // All zeros is shown as pure red.
    QCOMPARE(f.find<QPushButton>(QStringLiteral("m_btnSetColor"))->styleSheet(),
             QStringLiteral("background-color:rgb(255,0,0);"));
    // The window's table keeps the zeros the device holds.
    QCOMPARE(f.view->m_presetTable.presets[4].red, 0);

    // A one-preset export carries red 255.
    f.savePath = f.dir.filePath(QStringLiteral("one.vng"));
    // The export writes one 21-byte record, with red replaced by 255 and green and blue left at
    // zero.
    f.find<QPushButton>(QStringLiteral("btn_exportCurrentPreset"))->click();
    QFile file(f.savePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray exported = file.readAll();
    QCOMPARE(exported.size(), 21);
    QCOMPARE(quint8(exported[18]), 255);
    QCOMPARE(exported.mid(19), QByteArray(2, '\0'));

    // Bypass and later selects carry 255 as their data byte.
    f.dev->clearLog();
    // Bypass on, bypass off, then the chooser: three selects, each carrying 255 as the red byte.
    QTest::mouseClick(f.find<SwitchButton>(QStringLiteral("switch_bypass")), Qt::LeftButton);
    QTest::mouseClick(f.find<SwitchButton>(QStringLiteral("switch_bypass")), Qt::LeftButton);
    f.find<QComboBox>(QStringLiteral("combox_preset"))->setCurrentIndex(8);
    const QList<SimRequest> selects = f.dev->selects();
    QCOMPARE(selects.size(), 3);
    for (const SimRequest &s : selects)
        QCOMPARE(s.data, QByteArray(1, char(255)));
    // Those selects leave the device's stored colour at zeros.
    QCOMPARE(f.dev->presetRecord(4).mid(18), QByteArray(3, '\0'));
}

void TstKnobPanelLive::colourChooserWritesEveryColour()
{
    KnobPanelFixture f(1);
    QVERIFY(f.waitSendEnabled());
    f.dev->clearLog();
    QList<QColor> started;
    // Stands in for the colour dialog. It records the colour it opened with and then changes the
    // colour twice.
    KLEM::setColorDialogHook([&](ColorSelect &dialog) {
        started.append(dialog.currentColor());
        dialog.setCurrentColor(QColor(10, 20, 30));
        dialog.setCurrentColor(QColor(200, 100, 50));
    });
    const QByteArray before = f.dev->editBuffer();
    f.find<QPushButton>(QStringLiteral("m_btnSetColor"))->click();
    // The dialog starts from edit-buffer bytes 18 to 20.
    QCOMPARE(started, (QList<QColor>{QColor(quint8(before[18]), quint8(before[19]), quint8(before[20]))}));
    // Each change writes three bytes at kEdit + 0x12 (byte 18). For example, (10, 20, 30) gives 0A
    // 14 1E and (200, 100, 50) gives C8 64 32.
    QCOMPARE(f.dev->operations(),
             (QStringList{"write 4:10000012 [0A 14 1E]", "write 4:10000012 [C8 64 32]"}));
    QCOMPARE(f.find<QPushButton>(QStringLiteral("m_btnSetColor"))->styleSheet(),
             QStringLiteral("background-color:rgb(200,100,50)"));
    QCOMPARE(f.dev->editBuffer().mid(18), QByteArray("\xC8\x64\x32", 3));
}

void TstKnobPanelLive::pauseEditSentAtItsEnd_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<quint32>("address");
    QTest::newRow("ZO10 switch") << 0 << "switch_delay" << kEdit + 2;
    QTest::newRow("ZO10 knob") << 0 << "knob_gain" << kEdit + 6;
    QTest::newRow("ZO10 loopback") << 0 << "switch_loopback" << kLoopback;
    QTest::newRow("VornB switch") << 1 << "switch_space" << kEdit + 3;
    QTest::newRow("VornB knob") << 1 << "knob_ampType" << kEdit + 7;
    // The bypass row expects the flagged select for preset 3.
    QTest::newRow("VornB bypass") << 1 << "switch_bypass" << 0xE1000003u;
}

// An edit made in the 100 ms after a refresh is held back, and written once
// when sending is back on.
void TstKnobPanelLive::pauseEditSentAtItsEnd()
{
    QFETCH(int, family);
    QFETCH(QString, widget);
    QFETCH(quint32, address);
    KnobPanelFixture f(family, 43, [](SimDevice &d) { SimKnobPanel::selectPreset(d, 3); });
    QVERIFY(f.waitSendEnabled());
    // Calling the refresh directly opens the 100 ms pause in which edits are held.
    f.view->PresetChange();
    QVERIFY(!f.view->m_sendEnable);
    f.dev->clearLog();
    char expected = 0;
    if (widget.startsWith(QLatin1String("switch"))) {
        auto *sw = f.find<SwitchButton>(widget);
        // Bypass sends preset 3's red byte, while other switches send their flipped state.
        expected = widget == QLatin1String("switch_bypass") ? record(*f.dev, 3)[18] : char(sw->isChecked() ? 0 : 1);
        QTest::mouseClick(sw, Qt::LeftButton);
    } else {
        // A user turn that settles now, inside the pause.
        BaseKnob *knob = f.knob(widget);
        // Turns to the maximum, or to the minimum when already at the maximum, so the byte differs
        // from the record.
        knob->setValue(knob->value() == knob->maximum() ? knob->minimum() : knob->maximum());
        // Reports the settle now, inside the pause, instead of after the knob's own delay.
        QMetaObject::invokeMethod(knob, "onSettled");
        const int byte = int(address - kEdit);
        expected = reinterpret_cast<const char *>(&f.view->m_editPreset)[byte];
        QVERIFY(expected != record(*f.dev, 3)[byte]);
    }
    QCOMPARE(f.dev->writes().size(), 0);

    QVERIFY(f.waitSendEnabled());
    QVERIFY(f.waitPolls(2));
    // After the pause and two polls, the held edit has been written exactly once.
    QCOMPARE(f.dev->writes().size(), 1);
    QCOMPARE(f.dev->writes()[0].address, address);
    QCOMPARE(f.dev->writes()[0].data, QByteArray(1, expected));
}

void TstKnobPanelLive::chooserInPauseSelectsAtItsEnd_data()
{
    addFamilyRows();
}

void TstKnobPanelLive::chooserInPauseSelectsAtItsEnd()
{
    QFETCH(int, family);
    KnobPanelFixture f(family);
    QVERIFY(f.waitSendEnabled());
    f.view->PresetChange();
    f.dev->clearLog();
    f.find<QComboBox>(QStringLiteral("combox_preset"))->setCurrentIndex(7);
    // The choice is held during the pause, and the select arrives once sending resumes.
    QCOMPARE(f.dev->writes().size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(f.dev->selects().size(), 1, 5000);
    QCOMPARE(f.dev->selects()[0].address, kSelect + 7);
    QCOMPARE(f.view->m_presetIndex, 7);
    QCOMPARE(f.view->m_knobList[5]->value(), int(quint8(record(*f.dev, 7)[9])));
    QVERIFY(f.waitPolls(2));
    QCOMPARE(f.dev->writes().size(), 1);
}

void TstKnobPanelLive::refreshAloneWritesNothing_data()
{
    addFamilyRows();
}

// A refresh that shows a new value writes nothing, in the pause or after it.
void TstKnobPanelLive::refreshAloneWritesNothing()
{
    QFETCH(int, family);
    KnobPanelFixture f(family);
    QVERIFY(f.waitSendEnabled());
    const int before = f.view->m_knobList[2]->value();
    // Sets knob 2's byte to 9, or to 10 when it already shows 9, so the refresh always shows a
    // change.
    SimPanel::setEditBytes(*f.dev, 6, QByteArray(1, char(before == 9 ? 10 : 9)));
    f.dev->clearLog();
    f.view->PresetChange();
    // The direct refresh updates the knob before returning.
    QCOMPARE(f.view->m_knobList[2]->value(), before == 9 ? 10 : 9);
    QVERIFY(f.waitSendEnabled());
    QVERIFY(f.waitPolls(2));
    QCOMPARE(f.dev->writes().size(), 0);
}

void TstKnobPanelLive::loopbackWrite()
{
    KnobPanelFixture f(0);
    QVERIFY(f.waitSendEnabled());
    f.dev->clearLog();
    QTest::mouseClick(f.find<SwitchButton>(QStringLiteral("switch_loopback")), Qt::LeftButton);
    // The switch starts off, so a single byte 01 is written at kLoopback.
    QCOMPARE(f.dev->operations(), QStringList{"write 4:D0000000 [01]"});
    QCOMPARE(f.view->m_loopback, 1);
}

void TstKnobPanelLive::reconnectReloads()
{
    KnobPanelFixture f(1);
    SimKnobPanel::selectPreset(*f.dev, 20);
    f.dev->clearLog();
    f.view->m_connected = false;
    // While disconnected, a state change sends no request at all.
    f.view->ConnectStateChange();
    QVERIFY(f.dev->requests().isEmpty());
    f.view->m_connected = true;
    f.view->ConnectStateChange();
    QCOMPARE(f.view->m_presetIndex, 20);
    // The reconnect reloads in order: the 4-byte status, the 758-byte table, then the 21-byte edit
    // buffer, and it lands on the preset the device moved to.
    QCOMPARE(f.dev->operations().mid(0, 3),
             (QStringList{"read 4:20000000 len 4", "read 4:00000000 len 758", "read 4:10000000 len 21"}));
    QCOMPARE(f.dev->writes().size(), 0);
}

// QTEST_MAIN rather than the GUI-less form, because the fixture creates widgets.
QTEST_MAIN(TstKnobPanelLive)
#include "tst_knobpanellive.moc"
