// The save and swap panels wired to a window: the window's functions write the
// records, the base commits, selects, refreshes, reports and renames.

#include "viewfixture.h"

#include "views/common/dialogs/showsavetodevice.h"
#include "views/common/dialogs/showswapdialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Bytes per preset record; slot n starts 448 * n into the table, so slot 7 gives 3136, logged as
// "write 4:00000C40 len 448", and slot 3 gives 00000540.
constexpr int kRecord = 448;

QStringList presetNames()
{
    // Ten names, "Preset 1" to "Preset 10", for slots 0 to 9.
    QStringList names;
    for (int i = 0; i < 10; ++i)
        names << QStringLiteral("Preset %1").arg(i + 1);
    return names;
}

// Eight-digit uppercase hex, the form in which the device log prints addresses.
QString hex(quint32 a)
{
    return QString::number(a, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

// A window with a preset chooser and both panels, whose functions write the
// records the way the large families do.
struct SaveSwapWindow
{
    // The chooser's captions come from KLEM::add_index_character; the expectations below read them
    // as "[n]-name" with n one above the slot.
    explicit SaveSwapWindow(ViewFixture &fixture) : f(fixture)
    {
        combo = new QComboBox(f.view.get());
        const QStringList names = presetNames();
        for (int i = 0; i < names.size(); ++i)
            combo->addItem(KLEM::add_index_character(names.at(i), i));
        saveButton = new QPushButton(f.view.get());
        swapButton = new QPushButton(f.view.get());
        // The save callback logs the name and writes a 448-byte record of 0x33 bytes with the
        // Latin-1 name at its start, at the slot m_presetIndex holds when it runs; the save test
        // shows the view has already moved that index to the panel's target by then. Its bool
        // result tells the view whether the write went through.
        f.view->InitSavePreset(names, 17, saveButton, combo, [this](QString name) {
            savedNames << name;
            QByteArray record(kRecord, char(0x33));
            record.replace(0, name.size(), name.toLatin1());
            return f.view->SendData(FLASH_TYPE_PARAM, PARAM_ADDR_PRESETS + kRecord * f.view->m_presetIndex,
                                    record.constData(), record.size());
        });
        // The swap callback logs both names and indexes, reads both records from the simulated
        // device and writes each into the other's slot; && skips the second write once the first
        // fails, leaving one slot overwritten and nothing committed.
        f.view->InitSwapPreset(names, 17, swapButton, combo, [this](QString a, QString b, int i, int j) {
            swaps << QStringLiteral("%1|%2|%3|%4").arg(a, b).arg(i).arg(j);
            const QByteArray ri = f.dev->presetRecord(i);
            const QByteArray rj = f.dev->presetRecord(j);
            return f.view->SendData(FLASH_TYPE_PARAM, PARAM_ADDR_PRESETS + kRecord * i, rj.constData(), rj.size())
                && f.view->SendData(FLASH_TYPE_PARAM, PARAM_ADDR_PRESETS + kRecord * j, ri.constData(), ri.size());
        });
    }

    // Item texts of a combo, so whole lists can be compared at once.
    QStringList captions(QComboBox *box) const
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

    // Opens the save panel, picks the target slot and name and confirms, as a user would.
    void save(int slot, const QString &name)
    {
        saveButton->click();
        ShowSaveToDevice *panel = f.view->m_showSaveToDevice;
        panel->m_targetBox->setCurrentIndex(slot);
        panel->m_nameEdit->setText(name);
        panel->m_btnConfirm->click();
    }

    // Opens the swap panel, picks source and destination slots and confirms.
    void swap(int from, int to)
    {
        swapButton->click();
        ShowSwapDialog *panel = f.view->m_showSwapDialog;
        panel->m_srcBox->setCurrentIndex(from);
        panel->m_destBox->setCurrentIndex(to);
        panel->m_btnConfirm->click();
    }

    ViewFixture &f;
    QComboBox *combo = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *swapButton = nullptr;
    QStringList savedNames;
    QStringList swaps;
};
} // namespace

class TstSavePresets : public QObject
{
    Q_OBJECT
private slots:
    void saveButtonShowsPanelAtCurrentPreset();
    void save_data();
    void save();
    void saveStopsOnRefusal_data();
    void saveStopsOnRefusal();
    void swapRenamesEveryList_data();
    void swapRenamesEveryList();
    void swapStopsOnRefusal_data();
    void swapStopsOnRefusal();
    void setPresetNameOutsideLists();
};

void TstSavePresets::saveButtonShowsPanelAtCurrentPreset()
{
    ViewFixture f;
    SaveSwapWindow w(f);
    f.view->m_presetIndex = 4;
    w.saveButton->click();
    ShowSaveToDevice *panel = f.view->m_showSaveToDevice;
    QVERIFY(panel->isVisible());
    // The panel covers the whole view and starts at the current preset, showing its name without
    // the index prefix.
    QCOMPARE(panel->geometry(), f.view->rect());
    QCOMPARE(panel->m_targetBox->currentIndex(), 4);
    QCOMPARE(panel->m_nameEdit->text(), QStringLiteral("Preset 5"));
    QCOMPARE(panel->m_title->text(), QStringLiteral("Save preset to device"));

    f.view->m_presetIndex = 2;
    w.swapButton->click();
    QVERIFY(f.view->m_showSwapDialog->isVisible());
    QCOMPARE(f.view->m_showSwapDialog->m_srcBox->currentIndex(), 2);
    QCOMPARE(f.view->m_showSwapDialog->m_title->text(), QStringLiteral("Swap preset"));
}

void TstSavePresets::save_data()
{
    QTest::addColumn<bool>("sendSelect");
    QTest::addColumn<QStringList>("ops");
    // The record lands at 7 * 448, the commit follows, and a selection of slot 7 is appended only
    // with m_sendSelect.
    const QStringList written{QStringLiteral("write 4:%1 len 448").arg(hex(7 * kRecord)),
                              QStringLiteral("commit 4:F0000000")};
    QTest::newRow("selects the slot") << true << (written + QStringList{QStringLiteral("write 4:E0000007 [00]")});
    QTest::newRow("no selection") << false << written;
}

void TstSavePresets::save()
{
    QFETCH(bool, sendSelect);
    QFETCH(QStringList, ops);
    ViewFixture f;
    SaveSwapWindow w(f);
    f.view->m_presetIndex = 1;
    f.view->m_sendSelect = sendSelect;

    w.save(7, QStringLiteral("Clean"));

    QCOMPARE(w.savedNames, QStringList{QStringLiteral("Clean")});
    QCOMPARE(f.dev->operations(), ops);
    // The first five committed bytes of slot 7 hold the saved name.
    QCOMPARE(f.dev->committedPresetTable().mid(7 * kRecord, 5), QByteArray("Clean"));
    // After a save the window's index follows the saved slot, and the window refreshes once.
    QCOMPARE(f.view->m_presetIndex, 7);
    QCOMPARE(f.view->presetChanges, 1);
    QCOMPARE(f.toastText(), QStringLiteral("Save presets successfully!"));
    QCOMPARE(f.toastKind(), 1);
    QVERIFY(!f.view->m_showSaveToDevice->isVisible());

    // Every list, the window's chooser and the three panel boxes, carries the new caption, with 8
    // being slot 7 plus one.
    const QString caption = QStringLiteral("[8]-Clean");
    QCOMPARE(w.combo->itemText(7), caption);
    QCOMPARE(f.view->m_showSaveToDevice->m_targetBox->itemText(7), caption);
    QCOMPARE(f.view->m_showSwapDialog->m_srcBox->itemText(7), caption);
    QCOMPARE(f.view->m_showSwapDialog->m_destBox->itemText(7), caption);
    // Opening the panel at the slot again starts from the saved name.
    w.saveButton->click();
    QCOMPARE(f.view->m_showSaveToDevice->m_nameEdit->text(), QStringLiteral("Clean"));
}

void TstSavePresets::saveStopsOnRefusal_data()
{
    QTest::addColumn<int>("where"); // 0 record write, 1 commit, 2 selection
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("commits");
    // A refused record write ends the run after one request, a refused commit after two, and a
    // refused selection after three, by which point the commit has gone through.
    QTest::newRow("record write refused") << 0 << 1 << 0;
    QTest::newRow("commit refused") << 1 << 2 << 1;
    QTest::newRow("selection refused") << 2 << 3 << 1;
}

void TstSavePresets::saveStopsOnRefusal()
{
    QFETCH(int, where);
    QFETCH(int, requests);
    QFETCH(int, commits);
    ViewFixture f;
    SaveSwapWindow w(f);
    const QByteArray committed = f.dev->committedPresetTable();
    // Row 2 refuses the selection of slot 3, the save target.
    if (where == 0)
        f.dev->addFault(SimFault::nak(), SimMatch::writes());
    else if (where == 1)
        f.dev->addFault(SimFault::nak(), SimMatch::commits());
    else
        f.dev->addFault(SimFault::nak(), SimMatch::at(4, 0xE0000003));

    w.save(3, QStringLiteral("Lead"));

    QCOMPARE(f.dev->requestCount(), requests);
    QCOMPARE(f.dev->commits().size(), commits);
    if (where < 2)
        QCOMPARE(f.dev->committedPresetTable(), committed);
    QCOMPARE(f.toastText(), QStringLiteral("Save presets fail!"));
    QCOMPARE(f.toastKind(), 2);
    // A refused selection leaves the device on its old edit buffer: read again.
    QCOMPARE(f.view->presetChanges, where < 2 ? 0 : 1);
    // Not committed: every list keeps the slot's old name, and the window its
    // current preset. A refused selection comes after the commit: the name stays.
    const QString caption = where < 2 ? QStringLiteral("[4]-Preset 4") : QStringLiteral("[4]-Lead");
    QCOMPARE(w.combo->itemText(3), caption);
    QCOMPARE(f.view->m_showSaveToDevice->m_targetBox->itemText(3), caption);
    QCOMPARE(f.view->m_showSwapDialog->m_srcBox->itemText(3), caption);
    // A failure before the commit leaves the index at the fixture's 0; a refused selection still
    // leaves it at 3.
    QCOMPARE(f.view->m_presetIndex, where < 2 ? 0 : 3);
}

void TstSavePresets::swapRenamesEveryList_data()
{
    QTest::addColumn<bool>("sendSelect");
    QTest::newRow("selects the current preset") << true;
    QTest::newRow("no selection") << false;
}

void TstSavePresets::swapRenamesEveryList()
{
    QFETCH(bool, sendSelect);
    ViewFixture f;
    SaveSwapWindow w(f);
    f.view->m_presetIndex = 1;
    f.view->m_sendSelect = sendSelect;
    // Records taken before the swap, to check they traded places in the committed table.
    const QByteArray r3 = f.dev->presetRecord(3);
    const QByteArray r7 = f.dev->presetRecord(7);

    w.swap(3, 7);

    // The callback received the names of both slots along with their indexes.
    QCOMPARE(w.swaps, QStringList{QStringLiteral("Preset 4|Preset 8|3|7")});
    // Two record writes, the commit and, with m_sendSelect, a selection of the current preset 1
    // rather than of either swapped slot.
    QStringList ops{QStringLiteral("write 4:%1 len 448").arg(hex(3 * kRecord)),
                    QStringLiteral("write 4:%1 len 448").arg(hex(7 * kRecord)), QStringLiteral("commit 4:F0000000")};
    if (sendSelect)
        ops << QStringLiteral("write 4:E0000001 [00]");
    QCOMPARE(f.dev->operations(), ops);
    QCOMPARE(f.dev->committedPresetTable().mid(3 * kRecord, kRecord), r7);
    QCOMPARE(f.dev->committedPresetTable().mid(7 * kRecord, kRecord), r3);

    QStringList expected;
    // Slot 3 now shows Preset 8 and slot 7 Preset 4; every other slot keeps its name.
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("[%1]-Preset %2").arg(i + 1).arg(i == 3 ? 8 : i == 7 ? 4 : i + 1);
    QCOMPARE(w.captions(w.combo), expected);
    QCOMPARE(w.captions(f.view->m_showSaveToDevice->m_targetBox), expected);
    QCOMPARE(w.captions(f.view->m_showSwapDialog->m_srcBox), expected);
    QCOMPARE(w.captions(f.view->m_showSwapDialog->m_destBox), expected);
    // The save panel's own name list follows the swap, holding names without the prefix.
    QCOMPARE(f.view->m_showSaveToDevice->names().at(3), QStringLiteral("Preset 8"));

    QCOMPARE(f.toastText(), QStringLiteral("Save presets successfully!"));
    QCOMPARE(f.toastKind(), 1);
    // A swap neither refreshes the presets nor moves the window's index.
    QCOMPARE(f.view->presetChanges, 0);
    QCOMPARE(f.view->m_presetIndex, 1);
}

void TstSavePresets::swapStopsOnRefusal_data()
{
    QTest::addColumn<int>("where"); // 0 record write, 1 commit, 2 selection
    QTest::addColumn<int>("commits");
    QTest::addColumn<bool>("renamed");
    QTest::newRow("record write refused") << 0 << 0 << false;
    QTest::newRow("commit refused") << 1 << 1 << true;
    QTest::newRow("selection refused") << 2 << 1 << true;
}

void TstSavePresets::swapStopsOnRefusal()
{
    QFETCH(int, where);
    QFETCH(int, commits);
    QFETCH(bool, renamed);
    ViewFixture f;
    SaveSwapWindow w(f);
    f.view->m_presetIndex = 1;
    // Row 0 refuses the second write, once slot 3 already holds slot 7's record; row 2 refuses the
    // selection of the current preset 1.
    if (where == 0)
        f.dev->addFault(SimFault::nak(), SimMatch::writes(), 2);
    else if (where == 1)
        f.dev->addFault(SimFault::nak(), SimMatch::commits());
    else
        f.dev->addFault(SimFault::nak(), SimMatch::at(4, 0xE0000001));

    w.swap(3, 7);

    QCOMPARE(f.dev->commits().size(), commits);
    // Only a refused selection was ever sent.
    QCOMPARE(f.dev->selects().size(), where == 2 ? 1 : 0);
    QCOMPARE(f.toastText(), QStringLiteral("Save presets fail!"));
    QCOMPARE(f.toastKind(), 2);
    // No failed swap triggers a preset refresh.
    QCOMPARE(f.view->presetChanges, 0);
    // Every list agrees: renamed once the swap was written, untouched otherwise.
    const QString at3 = renamed ? QStringLiteral("[4]-Preset 8") : QStringLiteral("[4]-Preset 4");
    for (QComboBox *box : {w.combo, f.view->m_showSaveToDevice->m_targetBox, f.view->m_showSwapDialog->m_srcBox,
                           f.view->m_showSwapDialog->m_destBox})
        QCOMPARE(box->itemText(3), at3);
    QCOMPARE(f.view->m_showSwapDialog->names().at(3), renamed ? QStringLiteral("Preset 8") : QStringLiteral("Preset 4"));
}

void TstSavePresets::setPresetNameOutsideLists()
{
    ViewFixture f;
    SaveSwapWindow w(f);
    const QStringList before = w.captions(w.combo);
    // Index 10 is one past the ten slots and 0xFFFFFFFF far beyond; neither may change any list.
    f.view->SetPresetName(QStringLiteral("X"), 10);
    f.view->SetPresetName(QStringLiteral("X"), 0xFFFFFFFFu);
    QCOMPARE(w.captions(w.combo), before);
    QCOMPARE(w.captions(f.view->m_showSaveToDevice->m_targetBox), before);
    // Slot 9, the last one, is renamed in every list.
    f.view->SetPresetName(QStringLiteral("Y"), 9);
    QCOMPARE(w.combo->itemText(9), QStringLiteral("[10]-Y"));
    QCOMPARE(f.view->m_showSwapDialog->m_destBox->itemText(9), QStringLiteral("[10]-Y"));
}

QTEST_MAIN(TstSavePresets)
#include "tst_savepresets.moc"
