// Save, swap, restores and preset files of a multi-module window on its
// simulated device: the bytes each writes, in which order, and what a failed
// read or write leaves behind.

#include "core/cusbconnect.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
#include "core/midiservice.h"
#include "support/simdevice.h"
#include "support/simfamilies.h"
#include "support/simpanel_multimodule.h"
#include "support/virtualmidiservice.h"
#include "views/common/chain/chainpanel.h"
#include "views/common/controls/clickablelabel.h"
#include "views/common/controls/iconswitchbutton.h"
#include "views/common/controls/knobcomp.h"
#include "views/common/controls/switchbutton.h"
#include "views/common/dialogs/showsavetodevice.h"
#include "views/common/dialogs/showswapdialog.h"
#include "views/common/window/showprogressdialog.h"
#include "views/common/window/toast.h"
#include "views/common/window/uiseams.h"
#include "views/multimodule/ql39.h"
#include "views/multimodule/xrv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// One family: its device, its window and the sizes its files and restores use.
struct Family
{
    // Used in row names and to look the family up.
    QString name;
    std::function<SimProfile()> sim;
    QString identity;
    // Passed to the window as DeviceInfo::type.
    int code;
    std::function<MultiModuleView *(CUSBConnect *, const DeviceInfo &)> make;
    // Number of preset slots; slot n starts at n * record in the preset table.
    int presets;
    // Bytes of one preset record, which is also the exact size of a one-preset file.
    int record;
    int eqOffset;    // the 22-byte EQ block in the global block
    int onOffOffset; // module on/off bytes in the record
    int firstRestore; // bytes of the partial factory restore
    QString ext;     // one-preset file; "a" + ext holds them all

    // Records plus an 8-byte trailer: QL39 gives 150 * 412 + 8 = 61808 bytes and XRV 160 * 448 + 8
    // = 71688, the size of an all-presets file and of a full restore.
    int table() const { return presets * record + 8; }
};

const QList<Family> &families()
{
    // Built once on first call; firstRestore is 80 records for each family, 80 * 412 = 32960 and
    // 80 * 448 = 35840.
    static const QList<Family> list = {
        {QStringLiteral("QL39"), &SimFamilies::ql39, QStringLiteral("RZ20_10"), 9,
         [](CUSBConnect *link, const DeviceInfo &info) -> MultiModuleView * { return new QL39(link, info); }, 150, 412,
         32, 40, 32960, QStringLiteral("39ql")},
        {QStringLiteral("XRV"), &SimFamilies::xrv, QStringLiteral("DE300_55"), 7,
         [](CUSBConnect *link, const DeviceInfo &info) -> MultiModuleView * { return new XRV(link, info); }, 160, 448,
         34, 43, 35840, QStringLiteral("xrv")},
    };
    return list;
}

const Family &family(const QString &name)
{
    for (const Family &f : families())
        if (f.name == name)
            return f;
    // An unknown name ends the test run at once rather than returning a reference to nothing.
    qFatal("no such family");
}

void familyRows()
{
    // One data row per family, named after it, for each test whose only column is the family.
    QTest::addColumn<QString>("family");
    for (const Family &f : families())
        QTest::newRow(qPrintable(f.name)) << f.name;
}

QString hex8(quint32 a)
{
    // Upper-case hex padded to eight digits, e.g. 20 * 412 = 8240 gives "00002030".
    return QString::number(a, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

// "space:address length", the form the tests compare writes in.
QStringList shapes(const QList<SimRequest> &list)
{
    // Each request becomes e.g. "4:00002030 412", its space, address and length, so a whole
    // sequence of writes compares as one list.
    QStringList out;
    for (const SimRequest &r : list)
        out << QStringLiteral("%1:%2 %3").arg(r.space).arg(hex8(r.address)).arg(r.length);
    return out;
}

QString shape(quint32 address, int length)
{
    // Only ever in space 4, the space the preset table and the one-byte select writes are compared
    // in.
    return QStringLiteral("4:%1 %2").arg(hex8(address)).arg(length);
}

QByteArray recordNamed(const Family &f, const QString &name, char fill)
{
    // The whole record starts as fill; the name is then put into its first 18 bytes, so two
    // records differ by name and fill alone.
    QByteArray r(f.record, fill);
    KLEM::QStringToU8(name, r.data(), 18);
    return r;
}

// A control of the window and the value it shows.
struct Control
{
    // Finds the widget to move in a given window.
    std::function<QWidget *(MultiModuleView &)> find;
    // Reads back the value the control shows, so a move the window ignored leaves it unchanged.
    std::function<int(MultiModuleView &)> shown;
};

ChainPanel *panelOf(MultiModuleView &v)
{
    // The chain panel inside the parameter area, where the module switch, type labels and knobs
    // live.
    return v.m_paramAdjust->findChild<ChainPanel *>();
}

// Moves a control the way a user does: a click on a switch or a type, a key on the rest.
void poke(QWidget *w)
{
    // Switches and labels take a click at their centre; a slider steps up unless at its maximum,
    // then down, so the key always asks for a change; a combo box steps down and other controls
    // step up.
    if (qobject_cast<SwitchButton *>(w) || qobject_cast<IconSwitchButton *>(w) || qobject_cast<ClickableLabel *>(w))
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    else if (auto *slider = qobject_cast<QAbstractSlider *>(w))
        QTest::keyClick(w, slider->value() < slider->maximum() ? Qt::Key_Up : Qt::Key_Down);
    else
        QTest::keyClick(w, qobject_cast<QComboBox *>(w) ? Qt::Key_Down : Qt::Key_Up);
}

} // namespace

// Needed for QTest::addColumn<Control> and QFETCH to carry the struct as test data.
Q_DECLARE_METATYPE(Control)

// The window of one family on a simulated device whose current preset is
// `current`; with images, the factory restores find a preset and a model image.
class Rig
{
public:
    // Builds the device with named records, steps it to current, opens the link and the window,
    // and installs hooks that answer every dialog; the tests then drive the window and read the
    // device's logged requests.
    explicit Rig(const Family &family, int current = 0, bool images = false,
                 const std::function<void(SimDevice &)> &prepare = {})
        : f(family)
    {
        // The service is installed before the device and the link are built on it, and the
        // destructor clears it only after both are gone.
        setMidiService(&midi);
        dev = std::make_unique<SimDevice>(midi, f.identity, f.sim());
        // Each slot n starts as a record named "P<n>" and filled with byte n, so slots differ and
        // their captions read "[n+1]-P<n>", e.g. "[5]-P4" for slot 4.
        for (int n = 0; n < f.presets; ++n)
            dev->setPresetRecord(n, recordNamed(f, QStringLiteral("P%1").arg(n), char(n)));
        // Runs before the device steps and before the window opens, so the window's first reads
        // already see what the test prepared.
        if (prepare)
            prepare(*dev);
        SimPanel::stepPreset(*dev, current);
        link = std::make_unique<CUSBConnect>();
        // The window is built on this link and so talks to the simulated device through the same
        // port pair.
        link->open(dev->portPair(), true);
        // The message box is silenced and the select hook answers yes, so confirmations go through
        // and no dialog waits for a user.
        KLEM::setMessageBoxHook([](const QString &, const QString &) {});
        UiSeams::setSelectHook([](const QString &, const QString &) { return true; });
        UiSeams::setAlertHook([this](AlertType, const QString &text, const QString &) { alerts << text; });
        // Counts each save dialog the window opens and answers it with saveTo, so a test can tell
        // whether a dialog came up at all.
        UiSeams::setSaveFileHook([this](const QString &, const QString &, const QString &) {
            ++saveDialogs;
            return saveTo;
        });
        UiSeams::setOpenFileHook([this](const QString &, const QString &, const QString &) { return openFrom; });
        DeviceInfo info;
        info.type = f.code;
        // The part of the identity before the underscore, e.g. "RZ20" from "RZ20_10", names the
        // device.
        info.displayName = f.identity.section(QLatin1Char('_'), 0, 0);
        info.deviceName = info.displayName;
        info.version = 10;
        // Only with images do the factory restores have a preset image and a model image to write;
        // restoresWithoutImageWriteNothing covers the case without them.
        if (images) {
            info.presetBin = QStringLiteral("tst_mm_presets");
            info.ampIrBin = QStringLiteral("tst_ampir");
        }
        view.reset(f.make(link.get(), info));
        view->show();
        // Drops the requests of the window's opening, so each test sees only what its own actions
        // sent.
        dev->clearLog();
    }
    ~Rig()
    {
        // The window goes first because it holds link.get(); then the link, which opened the
        // device's ports; the service is cleared last because the device was built on it.
        view.reset();
        UiSeams::clearHooks();
        KLEM::setMessageBoxHook(nullptr);
        link.reset();
        dev.reset();
        setMidiService(nullptr);
    }

    // Looks the button up by object name and clicks it as a user would.
    void click(const char *button) { view->findChild<QPushButton *>(QString::fromLatin1(button))->click(); }
    // Exports all presets under the family's file name: what the file holds,
    // empty when none was written.
    QByteArray exportAll()
    {
        // For QL39 this is "all.a39ql", the form a file holding every preset takes.
        saveTo = dir.filePath(QStringLiteral("all.a") + f.ext);
        click("btn_exportAllPresets");
        QFile out(saveTo);
        return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
    }
    // A swap of 3 and 7 whose second record and put-back are both refused:
    // the device holds preset 7 in slot 3, which waits to be put back.
    bool leaveSlot3Waiting()
    {
        // Kept before the faulted swap so the check below can prove slot 3 really holds preset 7's
        // record afterwards.
        const QByteArray seven = dev->presetRecord(7);
        dev->addFault(SimFault::nak(), SimMatch::writes(), 2, 2);
        emit view->m_showSwapDialog->clickConfirm(QStringLiteral("P3"), QStringLiteral("P7"), 3, 7);
        // The later steps of the caller run against a device that refuses nothing.
        dev->clearFaults();
        // True only if the swap failed with the save toast and slot 3 was left holding preset 7.
        return toast() == QLatin1String("Save presets fail!") && dev->presetRecord(3) == seven;
    }
    QString toast() const { return view->m_toast->text(); }
    QString caption(int n) const { return view->findChild<QComboBox *>(QStringLiteral("combox_preset"))->itemText(n); }
    // A knob whose settle timer is still running has a move waiting to be sent, so tests wait
    // until none is active before they compare requests.
    bool anyKnobSettling() const
    {
        for (const KnobComp *k : view->findChildren<KnobComp *>())
            if (k->m_settleTimer->isActive())
                return true;
        return false;
    }
    void tick()
    {
        // Sends the window's own timer event by hand, so one poll of the device runs at once
        // instead of after the timer's interval.
        QTimerEvent ev(view->m_timerId);
        QCoreApplication::sendEvent(view.get(), &ev);
    }
    // A file of the given bytes for the next open dialog.
    void offer(const QByteArray &bytes)
    {
        // Every offered file takes the same path, so each offer replaces the previous one.
        openFrom = dir.filePath(QStringLiteral("in.bin"));
        QFile file(openFrom);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The family is held by reference and lives in the static list of families(), which outlives
    // every rig.
    const Family &f;
    // Declared before dev, so it outlives the device even under the default member destruction
    // order.
    VirtualMidiService midi;
    std::unique_ptr<SimDevice> dev;
    std::unique_ptr<CUSBConnect> link;
    std::unique_ptr<MultiModuleView> view;
    QTemporaryDir dir;
    // Path the open-file hook hands the window; offer() sets it, and a test may set it directly.
    QString openFrom;
    // Path the save-file hook hands the window; a test sets it before an export.
    QString saveTo;
    int saveDialogs = 0;
    QStringList alerts;
};

class TstMmPresets : public QObject
{
    Q_OBJECT
private slots:
    // Each _data slot fills the rows its test runs once per row; most take only the family.
    void saveWritesSlotThenCommitsAndSelects_data() { familyRows(); }
    void saveWritesSlotThenCommitsAndSelects();
    void saveKeepsSixteenCharacters_data();
    void saveKeepsSixteenCharacters();
    void jobCommitOrSelectFails_data();
    void jobCommitOrSelectFails();
    void failedImportAllPacketPutsTableBack_data() { familyRows(); }
    void failedImportAllPacketPutsTableBack();
    void failedSavePacketKeepsTableAndCaption_data() { familyRows(); }
    void failedSavePacketKeepsTableAndCaption();
    void swapCurrentCarriesEdits_data() { familyRows(); }
    void swapCurrentCarriesEdits();
    void failedSwapReadWritesNothing_data() { familyRows(); }
    void failedSwapReadWritesNothing();
    void failedSecondSwapWriteRestoresFirst_data() { familyRows(); }
    void failedSecondSwapWriteRestoresFirst();
    void putBackWaitingExportAndSwap_data() { familyRows(); }
    void putBackWaitingExportAndSwap();
    void putBackKeptTrueBySwapThatPutsBack_data();
    void putBackKeptTrueBySwapThatPutsBack();
    void swapWithoutSelectShowsDevice_data() { familyRows(); }
    void swapWithoutSelectShowsDevice();
    void wrongSizedFileSendsNothing_data();
    void wrongSizedFileSendsNothing();
    void importCurrentWritesSlot_data() { familyRows(); }
    void importCurrentWritesSlot();
    void failedImportWriteChangesNoBuffer_data() { familyRows(); }
    void failedImportWriteChangesNoBuffer();
    void importCurrentRefusesPresetBeyondList_data() { familyRows(); }
    void importCurrentRefusesPresetBeyondList();
    void importAllEndsOnFirstPreset_data();
    void importAllEndsOnFirstPreset();
    void exportAllRereadsDevice_data() { familyRows(); }
    void exportAllRereadsDevice();
    void failedExportReadOpensNoDialog_data() { familyRows(); }
    void failedExportReadOpensNoDialog();
    void importEqWritesBlock_data() { familyRows(); }
    void importEqWritesBlock();
    void restoresWithoutImageWriteNothing_data();
    void restoresWithoutImageWriteNothing();
    void busyOverlayStopsPollAndActions_data() { familyRows(); }
    void busyOverlayStopsPollAndActions();
    void controlsIgnoredDuringTransfer_data();
    void controlsIgnoredDuringTransfer();
    void restoresWriteImages_data();
    void restoresWriteImages();
    void eqFileCrossesFamilies();
};

void TstMmPresets::saveWritesSlotThenCommitsAndSelects()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Rig rig(f);
    emit rig.view->m_showSaveToDevice->clickSave(QStringLiteral("Lead 2"), 20);
    // Exactly two writes in this order: slot 20's record at 20 * record, then the one-byte write
    // at E0000014, whose low byte is 0x14 = 20.
    QCOMPARE(shapes(rig.dev->writes()), (QStringList{shape(20 * f.record, f.record), "4:E0000014 1"}));
    QCOMPARE(rig.dev->writes().first().data.left(7), QByteArray("Lead 2\0", 7));
    QCOMPARE(rig.dev->commits().size(), 1);
    // The commit at 0xF0000000 is what moves the written record into the committed table checked
    // next.
    QCOMPARE(rig.dev->commits().first().address, 0xF0000000u);
    QCOMPARE(rig.dev->committedPresetTable().mid(20 * f.record, 7), QByteArray("Lead 2\0", 7));
    // Captions count from 1, so slot 20 shows as [21].
    QCOMPARE(rig.caption(20), QStringLiteral("[21]-Lead 2"));
    QCOMPARE(rig.toast(), QStringLiteral("Save presets successfully!"));
}

void TstMmPresets::saveKeepsSixteenCharacters_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("typed"); // empty: the slot's own name is kept
    for (const Family &f : families()) {
        // An empty typed name means the dialog's own name for the slot is confirmed as it stands.
        QTest::newRow(qPrintable(f.name + QStringLiteral(" name kept"))) << f.name << QString();
        QTest::newRow(qPrintable(f.name + QStringLiteral(" name typed"))) << f.name << QStringLiteral("Typed16Chars-xyz");
    }
}

// A name of 16 characters fills the record's field; the panel must not cut it.
void TstMmPresets::saveKeepsSixteenCharacters()
{
    QFETCH(QString, family);
    QFETCH(QString, typed);
    const Family &f = ::family(family);
    const QString name = QStringLiteral("SixteenCharsName");
    // Slot 20 is prepared with a 16-character name before the window opens, so the caption already
    // shows it in full.
    Rig rig(f, 20, false, [&](SimDevice &dev) { dev.setPresetRecord(20, recordNamed(f, name, char(20))); });
    QCOMPARE(rig.caption(20), QStringLiteral("[21]-") + name);

    rig.click("btn_savePresetTo");
    QLineEdit *edit = rig.view->m_showSaveToDevice->m_nameEdit;
    QCOMPARE(edit->text(), name);
    if (!typed.isEmpty()) {
        edit->clear();
        // Twenty characters are typed; the edit keeps only the first 16, which is the check that
        // follows.
        QTest::keyClicks(edit, typed + QStringLiteral("more"));
        QCOMPARE(edit->text(), typed);
    }
    QTest::mouseClick(rig.view->m_showSaveToDevice->m_btnConfirm, Qt::LeftButton);

    const QString stored = typed.isEmpty() ? name : typed;
    QCOMPARE(rig.toast(), QStringLiteral("Save presets successfully!"));
    // Seventeen bytes: the 16 characters and then a zero byte, so the name was neither cut nor run
    // on.
    QCOMPARE(rig.dev->committedPresetTable().mid(20 * f.record, 17), stored.toLatin1() + QByteArray(1, '\0'));
    QCOMPARE(rig.dev->presetName(20), stored);
    QCOMPARE(rig.caption(20), QStringLiteral("[21]-") + stored);
}

void TstMmPresets::jobCommitOrSelectFails_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("job");
    QTest::addColumn<bool>("commitFails"); // else the select fails
    for (const Family &f : families())
        for (const char *job : {"save", "swap", "import one", "import all"})
            for (bool commit : {true, false})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2, %3 fails").arg(f.name, QLatin1String(job),
                                                                          QLatin1String(commit ? "commit" : "select"))))
                    << f.name << QString::fromLatin1(job) << commit;
}

// A commit the device refuses stores nothing and selects nothing; a select it
// refuses leaves the stored job and a window that shows what the device plays.
void TstMmPresets::jobCommitOrSelectFails()
{
    QFETCH(QString, family);
    QFETCH(QString, job);
    QFETCH(bool, commitFails);
    const Family &f = ::family(family);
    // Every job runs with the device on preset 5, so the checks below can show the device stays
    // there.
    Rig rig(f, 5);
    const QByteArray committed = rig.dev->committedPresetTable();
    const QByteArray oldEdit = rig.dev->editBuffer();
    // The table the device should hold once the job has stored; if the commit is refused the
    // committed table is compared with the unchanged copy instead.
    QByteArray expected = committed;
    if (commitFails)
        rig.dev->addFault(SimFault::nak(), SimMatch::commits());
    else
        rig.dev->addFault(SimFault::nak(), SimMatch{[](const SimRequest &r) { return r.isSelect(); }}, 1, -1);

    QString failure = QStringLiteral("Save presets fail!");
    if (job == QLatin1String("save")) {
        // The save writes preset 5's record under the new name; since slot 5 was filled with byte
        // 5, that is recordNamed with fill 5.
        expected.replace(5 * f.record, f.record, recordNamed(f, QStringLiteral("Lead 2"), char(5)));
        rig.click("btn_savePresetTo");
        rig.view->m_showSaveToDevice->m_nameEdit->setText(QStringLiteral("Lead 2"));
        QTest::mouseClick(rig.view->m_showSaveToDevice->m_btnConfirm, Qt::LeftButton);
    } else if (job == QLatin1String("swap")) {
        // The swap exchanges slots 3 and 7 of the committed table.
        expected.replace(3 * f.record, f.record, committed.mid(7 * f.record, f.record));
        expected.replace(7 * f.record, f.record, committed.mid(3 * f.record, f.record));
        emit rig.view->m_showSwapDialog->clickConfirm(QStringLiteral("P3"), QStringLiteral("P7"), 3, 7);
    } else if (job == QLatin1String("import one")) {
        const QByteArray file = recordNamed(f, QStringLiteral("Imported"), 0x11);
        expected.replace(5 * f.record, f.record, file);
        rig.offer(file);
        rig.click("btn_importCurrentPreset");
        failure = QStringLiteral("Import failure!");
    } else {
        // A full-size file of byte 0x22 whose records are then replaced one by one with named
        // ones; the trailer keeps byte 0x22.
        QByteArray file(f.table(), char(0x22));
        for (int n = 0; n < f.presets; ++n)
            file.replace(n * f.record, f.record, recordNamed(f, QStringLiteral("New %1").arg(n), char(0x40 + n % 50)));
        expected = file;
        rig.offer(file);
        rig.click("btn_importAllPresets");
        failure = QStringLiteral("Import failure!");
    }

    QCOMPARE(rig.toast(), failure);
    // Either way the commit was sent exactly once, and the device never leaves preset 5.
    QCOMPARE(rig.dev->commits().size(), 1);
    QCOMPARE(rig.dev->currentPreset(), 5);
    if (commitFails) {
        QVERIFY(rig.dev->selects().isEmpty());
        QCOMPARE(rig.dev->committedPresetTable(), committed);
    } else {
        // Only the records are compared, since the trailer of the stored table is not part of the
        // expectation.
        QCOMPARE(rig.dev->committedPresetTable().left(f.presets * f.record), expected.left(f.presets * f.record));
        QCOMPARE(rig.dev->editBuffer(), oldEdit);
        // The window's copy is not compared after an import of all, whose success ends on preset 0
        // rather than on the current one.
        if (job != QLatin1String("import all"))
            QCOMPARE(rig.view->m_editPreset, oldEdit);
    }
}

// The import of all presets fails after some of its packets arrived: the
// table goes back, and a later save stores only its own record.
void TstMmPresets::failedImportAllPacketPutsTableBack()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Rig rig(f, 5);
    // Kept before the import so the table can be shown unchanged after the failure.
    const QByteArray before = rig.dev->presetTable();
    QByteArray file(f.table(), char(0x22));
    rig.offer(file);
    rig.dev->addFault(SimFault::nak(), SimMatch::writes(), 3);
    rig.click("btn_importAllPresets");
    QCOMPARE(rig.toast(), QStringLiteral("Import failure!"));
    // No commit was sent, so none of the packets that did arrive were stored.
    QVERIFY(rig.dev->commits().isEmpty());
    QCOMPARE(rig.dev->presetTable(), before);

    emit rig.view->m_showSaveToDevice->clickSave(QStringLiteral("Lead 2"), 20);
    QCOMPARE(rig.toast(), QStringLiteral("Save presets successfully!"));
    QByteArray expected = before;
    // The expectation is the old table with only slot 20 replaced by what the device now holds
    // there, so no record of the failed import comes along with the save.
    expected.replace(20 * f.record, f.record, rig.dev->presetRecord(20));
    QCOMPARE(rig.dev->committedPresetTable(), expected);
    QCOMPARE(rig.dev->committedPresetTable().mid(20 * f.record, 7), QByteArray("Lead 2\0", 7));
}

void TstMmPresets::failedSavePacketKeepsTableAndCaption()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Rig rig(f);
    const QByteArray committed = rig.dev->committedPresetTable();
    const QString caption = rig.caption(20);
    const QByteArray edit = rig.view->m_editPreset;
    // Every write is refused, so the save fails at its first packet.
    rig.dev->addFault(SimFault::nak(), SimMatch::writes());
    emit rig.view->m_showSaveToDevice->clickSave(QStringLiteral("Lead 2"), 20);
    // With the record refused, neither the commit nor the select was sent.
    QVERIFY(rig.dev->commits().isEmpty());
    QVERIFY(rig.dev->selects().isEmpty());
    QCOMPARE(rig.dev->committedPresetTable(), committed);
    QCOMPARE(rig.caption(20), caption);
    QCOMPARE(rig.view->m_editPreset, edit);
    QCOMPARE(rig.toast(), QStringLiteral("Save presets fail!"));
}

void TstMmPresets::swapCurrentCarriesEdits()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Rig rig(f, 4);
    // Turns module 2 on in preset 4's buffer without saving, so the slot and the window's buffer
    // now differ.
    emit rig.view->m_paramAdjust->effOnOff(2, 1); // an unsaved edit of preset 4
    QByteArray edited = rig.view->m_editPreset;
    // The module on/off bytes start at onOffOffset, one per module, so module 2's byte is at
    // onOffOffset + 2.
    QCOMPARE(edited.at(f.onOffOffset + 2), char(1));
    const QByteArray old9 = rig.dev->presetRecord(9);
    const QString c4 = rig.caption(4);
    rig.dev->clearLog();

    QCOMPARE(c4, QStringLiteral("[5]-P4"));
    emit rig.view->m_showSwapDialog->clickConfirm(QStringLiteral("P4"), QStringLiteral("P9"), 4, 9);
    // Both records are read first, slot 4 then slot 9, before anything is written.
    QCOMPARE(shapes(rig.dev->reads()).mid(0, 2), (QStringList{shape(4 * f.record, f.record), shape(9 * f.record, f.record)}));
    // Slot 4 gets preset 9's stored record, slot 9 gets the window's edited buffer, then preset 4
    // is selected at E0000004.
    QCOMPARE(shapes(rig.dev->writes()),
             (QStringList{shape(4 * f.record, f.record), shape(9 * f.record, f.record), "4:E0000004 1"}));
    QCOMPARE(rig.dev->writes().at(0).data, old9);
    // What slot 9 gets is the edited buffer, not slot 4's stored record, so the unsaved edit
    // travels with the preset.
    QCOMPARE(rig.dev->writes().at(1).data, edited);
    QCOMPARE(rig.dev->commits().size(), 1);
    // Slot 4 now holds preset 9's record, and the window shows it as the current preset.
    QCOMPARE(rig.view->m_editPreset, old9);
    QCOMPARE(rig.caption(4), QStringLiteral("[5]-P9"));
    QCOMPARE(rig.caption(9), QStringLiteral("[10]-P4"));
    QCOMPARE(rig.toast(), QStringLiteral("Save presets successfully!"));
}

void TstMmPresets::failedSwapReadWritesNothing()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Rig rig(f, 4);
    const QByteArray edit = rig.view->m_editPreset;
    // Refusing the read of slot 9 stops the swap before any write is sent.
    rig.dev->addFault(SimFault::nak(), SimMatch::at(4, quint32(9 * f.record)));
    emit rig.view->m_showSwapDialog->clickConfirm(QStringLiteral("P4"), QStringLiteral("P9"), 4, 9);
    QVERIFY(rig.dev->writes().isEmpty());
    QVERIFY(rig.dev->commits().isEmpty());
    QCOMPARE(rig.view->m_editPreset, edit);
    QCOMPARE(rig.caption(4), QStringLiteral("[5]-P4"));
    QCOMPARE(rig.toast(), QStringLiteral("Save presets fail!"));
}

void TstMmPresets::failedSecondSwapWriteRestoresFirst()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Rig rig(f, 0);
    const QByteArray old3 = rig.dev->presetRecord(3);
    // The write to slot 3 goes through; the refusal comes at slot 7.
    rig.dev->addFault(SimFault::nak(), SimMatch::at(4, quint32(7 * f.record)));
    emit rig.view->m_showSwapDialog->clickConfirm(QStringLiteral("P3"), QStringLiteral("P7"), 3, 7);
    // Slot 3 has been written back with its old record, and nothing was committed.
    QCOMPARE(rig.dev->presetRecord(3), old3);
    QVERIFY(rig.dev->commits().isEmpty());
    QCOMPARE(rig.toast(), QStringLiteral("Save presets fail!"));
}

// A swap whose second record and put-back are both refused leaves slot 3
// holding preset 7: an export and a later swap take the table as it will be
// once put back, never the half-written one.
void TstMmPresets::putBackWaitingExportAndSwap()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Rig rig(f, 0);
    // The table before the faulted swap, which both the export and the later swap must take as the
    // true one.
    const QByteArray before = rig.dev->presetTable();
    const auto slot = [&](int n) { return before.mid(n * f.record, f.record); };
    QVERIFY(rig.leaveSlot3Waiting());

    const QByteArray saved = rig.exportAll();
    QCOMPARE(rig.toast(), QStringLiteral("Export successfully!"));
    // The exported file has slot 3's own record although the device still holds preset 7 there.
    QCOMPARE(saved, before);

    emit rig.view->m_showSwapDialog->clickConfirm(QStringLiteral("P3"), QStringLiteral("P9"), 3, 9);
    QCOMPARE(rig.toast(), QStringLiteral("Save presets successfully!"));
    QByteArray expected = before;
    // Slots 3 and 9 are exchanged and slot 7 is left as it was.
    expected.replace(3 * f.record, f.record, slot(9));
    expected.replace(9 * f.record, f.record, slot(3));
    QCOMPARE(rig.dev->committedPresetTable(), expected);
}

void TstMmPresets::putBackKeptTrueBySwapThatPutsBack_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("exportAll"); // else the next commit
    for (const Family &f : families()) {
        QTest::newRow(qPrintable(f.name + QStringLiteral(" export"))) << f.name << true;
        QTest::newRow(qPrintable(f.name + QStringLiteral(" next commit"))) << f.name << false;
    }
}

// Slot 3 waits to be put back. A second swap writes preset 9's record into it,
// is refused at slot 9 and puts slot 3 back itself: what waits must hold slot
// 3's own record again, so that neither an export nor the next commit takes
// preset 9's record for preset 3.
void TstMmPresets::putBackKeptTrueBySwapThatPutsBack()
{
    QFETCH(QString, family);
    QFETCH(bool, exportAll);
    const Family &f = ::family(family);
    Rig rig(f, 0);
    // The table as it stands before the first swap, whose slot 3 must come back in every outcome.
    const QByteArray before = rig.dev->presetTable();
    const auto slot = [&](int n) { return before.mid(n * f.record, f.record); };
    QVERIFY(rig.leaveSlot3Waiting());

    // This refusal is placed on slot 9, so the second swap fails after it has written slot 3.
    rig.dev->addFault(SimFault::nak(), SimMatch::at(4, quint32(9 * f.record)), 2);
    rig.dev->clearLog();
    emit rig.view->m_showSwapDialog->clickConfirm(QStringLiteral("P3"), QStringLiteral("P9"), 3, 9);
    QCOMPARE(rig.toast(), QStringLiteral("Save presets fail!"));
    // Slot 3 took preset 9, slot 9 refused it, slot 3 was put back.
    QCOMPARE(shapes(rig.dev->writes()), (QStringList{shape(3 * f.record, f.record), shape(9 * f.record, f.record),
                                                     shape(3 * f.record, f.record)}));
    // The device's slot 3 holds its own record again after the second swap put it back.
    QCOMPARE(rig.dev->presetRecord(3), slot(3));
    QVERIFY(rig.dev->commits().isEmpty());
    rig.dev->clearFaults();

    if (exportAll) {
        const QByteArray saved = rig.exportAll();
        QCOMPARE(rig.toast(), QStringLiteral("Export successfully!"));
        // The export takes slot 3 as put back, not preset 9's record.
        QCOMPARE(saved.mid(3 * f.record, f.record), slot(3));
        QCOMPARE(saved, before);
        return;
    }
    // An unrelated swap whose commit would store anything still waiting.
    emit rig.view->m_showSwapDialog->clickConfirm(QStringLiteral("P5"), QStringLiteral("P6"), 5, 6);
    QCOMPARE(rig.toast(), QStringLiteral("Save presets successfully!"));
    QByteArray expected = before;
    expected.replace(5 * f.record, f.record, slot(6));
    expected.replace(6 * f.record, f.record, slot(5));
    // The commit leaves slot 3 with its own record.
    QCOMPARE(rig.dev->committedPresetTable().mid(3 * f.record, f.record), slot(3));
    QCOMPARE(rig.dev->committedPresetTable(), expected);
}

void TstMmPresets::swapWithoutSelectShowsDevice()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Rig rig(f, 4);
    // Right after a step on the device the window sends no select.
    rig.view->m_sendSelect = false;
    // With m_sendSelect off, the swap must end without a select.
    emit rig.view->m_showSwapDialog->clickConfirm(QStringLiteral("P4"), QStringLiteral("P9"), 4, 9);
    QVERIFY(rig.dev->selects().isEmpty());
    // The window takes the device's edit buffer instead, so it shows what the device plays.
    QCOMPARE(rig.view->m_editPreset, rig.dev->editBuffer());
}

void TstMmPresets::wrongSizedFileSendsNothing_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<int>("size");
    for (const Family &f : families()) {
        const QString n = f.name + QLatin1Char(' ');
        // Each size differs from what the button takes by a little: a record plus or minus one
        // byte, a table one byte short or without its 8-byte trailer, and 23 bytes where the EQ
        // file holds 22.
        QTest::newRow(qPrintable(n + "one preset, one byte more")) << f.name << QByteArray("btn_importCurrentPreset") << f.record + 1;
        QTest::newRow(qPrintable(n + "one preset, one byte short")) << f.name << QByteArray("btn_importCurrentPreset") << f.record - 1;
        QTest::newRow(qPrintable(n + "all presets, one short")) << f.name << QByteArray("btn_importAllPresets") << f.table() - 1;
        QTest::newRow(qPrintable(n + "all presets without trailer")) << f.name << QByteArray("btn_importAllPresets") << f.table() - 8;
        QTest::newRow(qPrintable(n + "eq, 23")) << f.name << QByteArray("btn_importEq") << 23;
    }
}

void TstMmPresets::wrongSizedFileSendsNothing()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    QFETCH(QByteArray, button);
    QFETCH(int, size);
    Rig rig(f, 5);
    // The window's three buffers are kept so the checks can show a refused file changed none of
    // them.
    const QByteArray edit = rig.view->m_editPreset, glob = rig.view->m_globData, table = rig.view->m_presetTable;
    rig.offer(QByteArray(size, 'x'));
    rig.click(button.constData());
    QCOMPARE(rig.toast(), QStringLiteral("File format error!"));
    // Not even a read reached the device, so the size is checked before anything is sent.
    QCOMPARE(rig.dev->requestCount(), 0);
    QCOMPARE(rig.view->m_editPreset, edit);
    QCOMPARE(rig.view->m_globData, glob);
    QCOMPARE(rig.view->m_presetTable, table);
}

void TstMmPresets::importCurrentWritesSlot()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Rig rig(f, 5);
    const QByteArray table = rig.view->m_presetTable;
    const QByteArray file = recordNamed(f, QStringLiteral("Imported"), 0x11);
    rig.offer(file);
    rig.click("btn_importCurrentPreset");
    // Slot 5's record, then the one-byte write at E0000005 for preset 5.
    QCOMPARE(shapes(rig.dev->writes()), (QStringList{shape(5 * f.record, f.record), "4:E0000005 1"}));
    QCOMPARE(rig.dev->writes().first().data, file);
    QCOMPARE(rig.dev->commits().size(), 1);
    QCOMPARE(rig.caption(5), QStringLiteral("[6]-Imported"));
    // The window's own table stays as it was, while the caption already shows the imported name.
    QCOMPARE(rig.view->m_presetTable, table);
    QCOMPARE(rig.toast(), QStringLiteral("Import successfully!"));
}

void TstMmPresets::failedImportWriteChangesNoBuffer()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Rig rig(f, 5);
    const QByteArray edit = rig.view->m_editPreset;
    const QString caption = rig.caption(5);
    // Every write is refused, so the slot's record never arrives.
    rig.dev->addFault(SimFault::nak(), SimMatch::writes());
    rig.offer(recordNamed(f, QStringLiteral("Imported"), 0x11));
    rig.click("btn_importCurrentPreset");
    QCOMPARE(rig.view->m_editPreset, edit);
    QCOMPARE(rig.caption(5), caption);
    QVERIFY(rig.dev->commits().isEmpty());
    QVERIFY(rig.dev->selects().isEmpty());
    QCOMPARE(rig.toast(), QStringLiteral("Import failure!"));
}

void TstMmPresets::importCurrentRefusesPresetBeyondList()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Rig rig(f, 5);
    // One past the last slot, e.g. 150 for QL39, whose slots run 0 to 149.
    rig.view->m_presetIndex = f.presets;
    rig.offer(recordNamed(f, QStringLiteral("Imported"), 0x11));
    rig.click("btn_importCurrentPreset");
    // A slot beyond the list gets no write.
    QVERIFY(rig.dev->writes().isEmpty());
    QCOMPARE(rig.toast(), QStringLiteral("Import failure!"));
}

void TstMmPresets::importAllEndsOnFirstPreset_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("current");
    for (const Family &f : families()) {
        // The row named "preset 40" uses index 39, since captions count from 1.
        QTest::newRow(qPrintable(f.name + QStringLiteral(" preset 40"))) << f.name << 39;
        // A current-preset byte no slot has: the trailer must not stand in for a record.
        QTest::newRow(qPrintable(f.name + QStringLiteral(" byte %1").arg(f.presets))) << f.name << f.presets;
        QTest::newRow(qPrintable(f.name + QStringLiteral(" byte 255"))) << f.name << 255;
    }
}

void TstMmPresets::importAllEndsOnFirstPreset()
{
    QFETCH(QString, family);
    QFETCH(int, current);
    const Family &f = ::family(family);
    // The device can only step to a real slot, so it steps to at most 39.
    Rig rig(f, qMin(current, 39));
    if (current >= f.presets) {
        // For an index beyond the list the device's current-preset byte is set by hand and the
        // window rereads, so it really is on that index.
        SimPanel::setGlobalBytes(*rig.dev, rig.view->profile().currentPresetOffset, QByteArray(1, char(current)));
        rig.view->PresetChange();
    }
    QCOMPARE(rig.view->m_presetIndex, current);
    QByteArray file(f.table(), '\0');
    for (int n = 0; n < f.presets; ++n)
        file.replace(n * f.record, f.record, recordNamed(f, QStringLiteral("New %1").arg(n), char(0x40 + n % 50)));
    // The 8-byte trailer is set to 0x5A, so the import can be shown storing it as it is.
    file.replace(f.presets * f.record, 8, QByteArray(8, char(0x5A)));
    rig.offer(file);
    rig.click("btn_importAllPresets");
    QCOMPARE(rig.toast(), QStringLiteral("Import successfully!"));
    // The committed table is the whole file, trailer included.
    QCOMPARE(rig.dev->committedPresetTable(), file);
    QCOMPARE(rig.dev->currentPreset(), 0);
    QCOMPARE(rig.view->m_presetIndex, 0);
    QCOMPARE(rig.view->m_editPreset, file.left(f.record));
    // The last caption shows the file's name, e.g. "[150]-New 149" for QL39.
    QCOMPARE(rig.caption(f.presets - 1), QStringLiteral("[%1]-New %2").arg(f.presets).arg(f.presets - 1));

    // An export right after brings back exactly those bytes, trailer included.
    QCOMPARE(rig.exportAll(), file);
}

void TstMmPresets::exportAllRereadsDevice()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Rig rig(f);
    rig.saveTo = rig.dir.filePath(QStringLiteral("all.a") + f.ext);
    // Slot 77 and the trailer change behind the window, so only a fresh read of the device can put
    // them in the file.
    rig.dev->setPresetRecord(77, recordNamed(f, QStringLiteral("Fresh"), 0x33));
    // The trailer sits right after the last record, at presets * record in space 4, e.g. 61800 for
    // QL39.
    rig.dev->setMemory(4, quint32(f.presets * f.record), QByteArray(8, char(0x6B)));
    rig.click("btn_exportAllPresets");
    // The whole table, once, trailer included.
    int read = 0;
    // Only reads below 0x10000000 are summed; their lengths must add up to exactly one table, so
    // each byte was read once.
    for (const SimRequest &r : rig.dev->reads())
        if (r.address < 0x10000000u)
            read += r.length;
    QCOMPARE(read, f.table());
    QFile out(rig.saveTo);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray file = out.readAll();
    QCOMPARE(file.size(), f.table());
    QCOMPARE(file, rig.dev->presetTable());
    QCOMPARE(file.right(8), QByteArray(8, char(0x6B)));
}

void TstMmPresets::failedExportReadOpensNoDialog()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Rig rig(f);
    const QByteArray table = rig.view->m_presetTable;
    rig.saveTo = rig.dir.filePath(QStringLiteral("all.a") + f.ext);
    // A block in the middle of the table is refused.
    rig.dev->addFault(SimFault::nak(), SimMatch::at(4, 2018));
    rig.click("btn_exportAllPresets");
    // With a read refused, no save dialog opens and no file appears.
    QCOMPARE(rig.saveDialogs, 0);
    QVERIFY(!QFile::exists(rig.saveTo));
    QCOMPARE(rig.view->m_presetTable, table);
}

void TstMmPresets::importEqWritesBlock()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Rig rig(f);
    QByteArray eq(22, '\0');
    // Bytes 1 to 22, so each byte can be told apart from the others.
    for (int i = 0; i < 22; ++i)
        eq[i] = char(i + 1);
    rig.offer(eq);
    rig.click("btn_importEq");
    // One write of the 22 bytes at 0x20000000 plus eqOffset, e.g. 0x20000020 for QL39, whose
    // offset is 32.
    QCOMPARE(shapes(rig.dev->writes()), QStringList{shape(0x20000000u + quint32(f.eqOffset), 22)});
    // The device's global block and the window's copy both hold the new bytes.
    QCOMPARE(rig.dev->globalBlock().mid(f.eqOffset, 22), eq);
    QCOMPARE(rig.view->m_globData.mid(f.eqOffset, 22), eq);
    QCOMPARE(rig.toast(), QStringLiteral("Import successfully!"));

    // A write the device refuses leaves the window's copy as it was.
    QByteArray other(22, char(7));
    // From here on every write is refused.
    rig.dev->addFault(SimFault::nak(), SimMatch::writes());
    rig.offer(other);
    rig.click("btn_importEq");
    QCOMPARE(rig.view->m_globData.mid(f.eqOffset, 22), eq);
    QCOMPARE(rig.toast(), QStringLiteral("Import failure!"));
}

void TstMmPresets::restoresWithoutImageWriteNothing_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("button");
    for (const Family &f : families()) {
        const QString n = f.name + QLatin1Char(' ');
        // Each row clicks one restore button on a window that has no images.
        QTest::newRow(qPrintable(n + "all presets")) << f.name << QByteArray("m_btnResetFactory160");
        QTest::newRow(qPrintable(n + "first presets")) << f.name << QByteArray("m_btnResetFactory80");
        QTest::newRow(qPrintable(n + "cab amp ds")) << f.name << QByteArray("m_btnResetIr");
        QTest::newRow(qPrintable(n + "whole device")) << f.name << QByteArray("m_btnResetlAll");
    }
}

void TstMmPresets::restoresWithoutImageWriteNothing()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    QFETCH(QByteArray, button);
    Rig rig(f);
    // The table before the click, which must be left exactly as it was.
    const QByteArray table = rig.dev->presetTable();
    rig.click(button.constData());
    QCOMPARE(rig.toast(), QStringLiteral("Recovery failure! Configuration file loss!"));
    QVERIFY(rig.dev->writes().isEmpty());
    QVERIFY(rig.dev->erases().isEmpty());
    QCOMPARE(rig.dev->presetTable(), table);
}

void TstMmPresets::busyOverlayStopsPollAndActions()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Rig rig(f, 2);
    // The progress overlay is up, as during a transfer.
    rig.view->m_progress->show();
    // The device steps to preset 7 behind the window while the overlay is up.
    SimPanel::stepPreset(*rig.dev, 7);
    rig.tick();
    rig.saveTo = rig.dir.filePath(QStringLiteral("one.") + f.ext);
    // Neither this poll nor this export reaches the device, and no save dialog opens.
    rig.click("btn_exportCurrentPreset");
    QCOMPARE(rig.dev->requestCount(), 0);
    QCOMPARE(rig.view->m_presetIndex, 2);
    QCOMPARE(rig.saveDialogs, 0);

    rig.view->m_progress->hide();
    // With the overlay gone the next poll picks up the step to 7.
    rig.tick();
    QCOMPARE(rig.view->m_presetIndex, 7);
}

void TstMmPresets::controlsIgnoredDuringTransfer_data()
{
    QTest::addColumn<Control>("control");
    // Builds a finder that looks the widget up by its object name.
    auto named = [](const char *name) {
        return [name](MultiModuleView &v) { return v.findChild<QWidget *>(QString::fromLatin1(name)); };
    };
    QTest::newRow("preset chooser") << Control{named("combox_preset"),
                                               [](MultiModuleView &v) { return v.m_presetCombo->currentIndex(); }};
    QTest::newRow("eq gain") << Control{named("m_eqdb1"), [](MultiModuleView &v) {
                                            return v.findChild<QSpinBox *>(QStringLiteral("m_eqdb1"))->value();
                                        }};
    QTest::newRow("global switch") << Control{named("switch_drum_sync"), [](MultiModuleView &v) {
                                                  return int(v.findChild<SwitchButton *>(
                                                                   QStringLiteral("switch_drum_sync"))->isChecked());
                                              }};
    QTest::newRow("global knob") << Control{named("knob_drum_vol"), [](MultiModuleView &v) {
                                                return v.findChild<KnobComp *>(QStringLiteral("knob_drum_vol"))->value();
                                            }};
    // The module rows act on the first chain panel; type label 1 and knob 0 are the targets, and a
    // missing one comes back null and fails the QVERIFY in the test.
    QTest::newRow("module on/off") << Control{[](MultiModuleView &v) { return panelOf(v)->m_switch; },
                                              [](MultiModuleView &v) { return int(panelOf(v)->m_switch->isChecked()); }};
    QTest::newRow("module type") << Control{[](MultiModuleView &v) { return panelOf(v)->m_childLabels.value(1); },
                                            [](MultiModuleView &v) { return int(panelOf(v)->childIndex()); }};
    QTest::newRow("module knob") << Control{[](MultiModuleView &v) { return panelOf(v)->currentKnobs().value(0); },
                                            [](MultiModuleView &v) {
                                                return panelOf(v)->currentKnobs().value(0)->value();
                                            }};
}

void TstMmPresets::controlsIgnoredDuringTransfer()
{
    QFETCH(Control, control);
    // QL39 on preset 2 is enough for this test.
    Rig rig(family(QStringLiteral("QL39")), 2);
    // The opening BPM report goes by first.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.anyKnobSettling(), 5000);
    QWidget *w = control.find(*rig.view);
    // A null widget here means the row's finder failed, and the test stops.
    QVERIFY(w);
    const int before = control.shown(*rig.view);
    rig.dev->clearLog();

    // A game import is a transfer under the progress overlay that pumps events
    // after every erased sector; the user moves the control inside it.
    rig.offer(QByteArray(4 * 4096, char(0x4E)));
    bool covered = false;
    // The timer fires only once ImportGame pumps events, so the poke lands inside the transfer,
    // and covered records whether the overlay was up at that moment.
    QTimer::singleShot(0, rig.view.get(), [&] {
        covered = rig.view->m_progress->isVisible();
        poke(w);
    });
    rig.view->ImportGame();
    QVERIFY(covered);
    // Exactly one alert, the import's own success message.
    QCOMPARE(rig.alerts, QStringList{QStringLiteral("SUCCESSFUL IMPORT")});
    QVERIFY(!rig.view->m_progress->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.anyKnobSettling(), 5000);
    // No space-4 write came from the poke made during the transfer, and the control still shows
    // its old value.
    QCOMPARE(shapes(rig.dev->writes(4)), QStringList());
    QCOMPARE(control.shown(*rig.view), before);

    // Once the overlay is gone the same move is an edit again.
    poke(w);
    // The same poke after the transfer does reach the device.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.dev->writes(4).isEmpty(), 5000);
}

void TstMmPresets::restoresWriteImages_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("size"); // bytes of the table rewritten; 0: none
    QTest::addColumn<QStringList>("selects");
    for (const Family &f : families()) {
        const QString n = f.name + QLatin1Char(' ');
        // The device steps to a neighbour while its table is rewritten, then back.
        QTest::newRow(qPrintable(n + "first presets")) << f.name << QByteArray("m_btnResetFactory80") << 0 << f.firstRestore
                                                       << QStringList{"E0000001", "E0000001", "E0000000"};
        QTest::newRow(qPrintable(n + "all presets")) << f.name << QByteArray("m_btnResetFactory160") << 9 << f.table()
                                                     << QStringList{"E0000008", "E0000008", "E0000009"};
        // With the window on an index beyond the list, nothing is written and nothing is selected.
        QTest::newRow(qPrintable(n + "preset beyond the list")) << f.name << QByteArray("m_btnResetFactory80")
                                                                << f.presets << 0 << QStringList();
        // This restore writes no preset records and sends no select.
        QTest::newRow(qPrintable(n + "cab amp ds")) << f.name << QByteArray("m_btnResetIr") << 0 << 0 << QStringList();
    }
}

void TstMmPresets::restoresWriteImages()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, button);
    QFETCH(int, current);
    QFETCH(int, size);
    QFETCH(QStringList, selects);
    const Family &f = ::family(family);
    // The device can only be on a real slot, so the window's index is then set to current by hand.
    Rig rig(f, qMin(current, f.presets - 1), true);
    rig.view->m_presetIndex = current;
    const QByteArray before = rig.dev->committedPresetTable();
    // Reads a file from the test's resources, or gives an empty array if it cannot be opened.
    auto resource = [](const char *tag) {
        QFile file(QStringLiteral(":/Resources/bin/%1.bin").arg(QLatin1String(tag)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    rig.click(button.constData());

    QStringList sent;
    for (const SimRequest &r : rig.dev->selects())
        sent << hex8(r.address);
    QCOMPARE(sent, selects);
    QByteArray table;
    // Table writes below 0x10000000 must follow each other from 0, each starting where the
    // previous one ended.
    for (const SimRequest &w : rig.dev->writes(4)) {
        if (w.address >= 0x10000000u)
            continue;
        QCOMPARE(w.address, quint32(table.size()));
        table += w.data;
    }
    const QByteArray image = resource("tst_mm_presets");
    // 71688 bytes is a full XRV table, 160 * 448 + 8; QL39 takes only its first 61808 or 32960
    // bytes.
    QCOMPARE(image.size(), 71688);
    QCOMPARE(table, image.left(size));
    // What was written replaces the start of the table, and the rest of the old table is kept.
    QCOMPARE(rig.dev->committedPresetTable(), image.left(size) + before.mid(size));
    // The commit is sent only when something was written.
    QCOMPARE(rig.dev->commits().size(), size > 0 ? 1 : 0);

    if (button == "m_btnResetIr") {
        const QByteArray models = resource("tst_ampir");
        QVERIFY(!models.isEmpty());
        // The model restore erases space 5 from 0x70000000 first, then writes the whole model
        // image.
        QVERIFY(!rig.dev->erases(5).isEmpty());
        QCOMPARE(rig.dev->erases(5).first().address, 0x70000000u);
        QByteArray written;
        for (const SimRequest &w : rig.dev->writes(5))
            written += w.data;
        QCOMPARE(written, models);
        QCOMPARE(rig.dev->memory(5, 0x70000000u, int(models.size())), models);
    } else {
        // No other restore touches space 5 or erases anything.
        QVERIFY(rig.dev->writes(5).isEmpty());
        QVERIFY(rig.dev->erases().isEmpty());
    }
    // With nothing written and no model restore, the save-fail toast shows; otherwise exactly one
    // alert reports the outcome.
    if (size == 0 && button != "m_btnResetIr")
        QCOMPARE(rig.toast(), QStringLiteral("Save presets fail!"));
    else
        QCOMPARE(rig.alerts.size(), 1);
}

// The EQ file is one kind for both families: what QL39 exports, XRV takes byte for byte.
void TstMmPresets::eqFileCrossesFamilies()
{
    const Family &ql39 = family(QStringLiteral("QL39"));
    const Family &xrv = family(QStringLiteral("XRV"));
    QByteArray eq;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("band.xrveq"));
    {
        Rig rig(ql39);
        // Bytes 0x30 to 0x45 fill the 22-byte EQ block.
        for (int i = 0; i < 22; ++i)
            eq.append(char(0x30 + i));
        SimPanel::setGlobalBytes(*rig.dev, ql39.eqOffset, eq);
        // Makes the window reread the device, so its copy holds the bytes set behind it.
        rig.view->ConnectStateChange();
        rig.saveTo = file;
        rig.click("btn_exportEQ");
    }
    QFile exported(file);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    // The exported file holds exactly the 22 EQ bytes and nothing more.
    QCOMPARE(exported.readAll(), eq);

    Rig rig(xrv);
    rig.openFrom = file;
    rig.click("btn_importEq");
    QCOMPARE(rig.toast(), QStringLiteral("Import successfully!"));
    QCOMPARE(rig.dev->globalBlock().mid(xrv.eqOffset, 22), eq);
    // XRV writes them to its own block at 0x20000000 plus 34, which is 0x20000022.
    QCOMPARE(shapes(rig.dev->writes()), QStringList{shape(0x20000022u, 22)});
}

QTEST_MAIN(TstMmPresets)
#include "tst_mmpresets.moc"
