// The multi-module windows on their simulated devices: what construction
// reads and writes, the poll that follows the device's own preset steps, the
// echo-free refresh, and the bytes every chain, knob, global and EQ edit
// writes. One data row per family; each row carries the family's own numbers
// from the worked examples.

#include "core/cusbconnect.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
#include "core/midiservice.h"
#include "library/singleton.h"
#include "controls/stripdrag.h"
#include "support/simdevice.h"
#include "support/simfamilies.h"
#include "support/simpanel_multimodule.h"
#include "support/virtualmidiservice.h"
#include "views/common/chain/chainblockitem.h"
#include "views/common/chain/chainpanel.h"
#include "views/common/controls/clickablelabel.h"
#include "views/common/controls/iconswitchbutton.h"
#include "views/common/controls/knobcomp.h"
#include "views/common/controls/switchbutton.h"
#include "views/common/eq/eqpic.h"
#include "views/common/window/toast.h"
#include "views/common/window/uiseams.h"
#include "views/multimodule/ql39.h"
#include "views/multimodule/xrv.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// One global control's expected edit: the control's object name, the value the test gives it, and
// the single write that must follow. For example, knob_drum_vol at 77 on QL39 writes "4:20000018
// 4D 00".
struct GlobalRow
{
    const char *control;
    int value;
    const char *write; // "space:address bytes"
};

// One family: how to build its device and window, and the numbers its worked examples give.
struct Family
{
    // Row tag for each data row and the key family() looks up.
    QString name;
    // Builds the simulated device's profile that SimDevice is created with.
    std::function<SimProfile()> sim;
    // The sim answers with this identity; the window's display name is the part before '_', so
    // "RZ20_10" gives "RZ20".
    QString identity;
    // Copied into DeviceInfo::type when the window is made.
    int code;
    std::function<MultiModuleView *(CUSBConnect *, const DeviceInfo &)> make;
    // Entries in the preset chooser. The construction read of the preset names area is presetCount
    // * 17 bytes, 2550 for QL39.
    int presetCount;
    // Length of one preset record. It is the edit-buffer read at 0x10000000 and the length of an
    // exported file.
    int recordSize;
    // Length of the global block read at 0x20000000.
    int globalSize;
    // Chain length, which is also the number of order bytes at orderAddress.
    int moduleCount;
    int wahModule; // -1: none
    // Chain positions of each module. QL39 starts with FX at 0; XRV puts WAH at 0 and shifts the
    // rest by one.
    int fxModule;
    int gateModule;
    int dsModule;
    int ampModule;
    int cabModule;
    int modModule;
    int dlyModule;
    int volModule;
    // Address of the chain order bytes, one per chain position, each naming the module placed
    // there.
    quint32 orderAddress;
    // Module m's on/off byte is at onOffAddress + m.
    quint32 onOffAddress; // module 0
    // Module m's type byte is at typeAddress + m.
    quint32 typeAddress;  // module 0
    // Knob k of module m is at valueAddress + (m * 12 + k) * 2, one little-endian word per knob.
    quint32 valueAddress; // module 0, knob 0
    // For QL39, 0x1000003C + (9 * 12 + 11) * 2 = 0x1000012A; for XRV, 0x10000042 + (10 * 12 + 11)
    // * 2 = 0x10000148.
    quint32 volKnob11Address;
    quint32 eqAddress;    // the 22-byte EQ block
    // Offsets are relative to 0x10000000 for the edit buffer and to 0x20000000 for the global
    // block. drumBpmOffset matches the sp_bpm rows: QL39 26 is 0x2000001A, XRV 16 is 0x20000010.
    int presetBpmOffset;  // edit buffer
    int drumBpmOffset;    // global block
    // Global byte holding the BPM sync switch.
    int bpmSyncOffset;
    // Global offset of the drum volume word: QL39 24 is 0x20000018, the knob_drum_vol write.
    int drumVolOffset;
    QString compressorLevel; // caption of the compressors' level knob
    // XRV's list also holds edit-buffer rows (pedal states, preset volume and pan at 0x1000…), and
    // they are handled like the others.
    QList<GlobalRow> globals;
};

// Family table shared by all tests. Every data function that loops over it makes rows in this
// order, QL39 then XRV.
const QList<Family> &families()
{
    // A function-local static, built once on first call and alive for the rest of the run, so the
    // Family references Bench keeps stay valid.
    static const QList<Family> list = {
        {QStringLiteral("QL39"), &SimFamilies::ql39, QStringLiteral("RZ20_10"), 9,
         [](CUSBConnect *link, const DeviceInfo &info) -> MultiModuleView * { return new QL39(link, info); },
         150, 412, 156, 10, -1, 0, 1, 2, 3, 4, 6, 7, 9, 0x1000001E, 0x10000028, 0x10000032, 0x1000003C, 0x1000012A, 0x20000020,
         26, 26, 31, 24, QStringLiteral("Level"),
         {{"knob_drum_vol", 77, "4:20000018 4D 00"},
          {"knob_looper_rec_vol", 33, "4:20000012 21 00"},
          {"knob_looper_play_vol", 44, "4:20000010 2C 00"},
          {"knob_looper_auto_gate", 55, "4:20000017 37"},
          {"knob_other_btusbvol", 66, "4:20000003 42"},
          {"sp_bpm", 150, "4:2000001A 96 00"},
          {"cb_auto_rec", 2, "4:20000015 02"},
          {"cb_pos", 1, "4:20000016 01"},
          {"cb_drum_sync", 2, "4:20000014 02"},
          {"cb_other_rch", 2, "4:20000036 02"},
          {"cb_other_usbaudio", 1, "4:20000007 01"}}},
        {QStringLiteral("XRV"), &SimFamilies::xrv, QStringLiteral("DE300_55"), 7,
         [](CUSBConnect *link, const DeviceInfo &info) -> MultiModuleView * { return new XRV(link, info); },
         160, 448, 86, 11, 0, 1, 2, 3, 4, 5, 7, 8, 10, 0x10000020, 0x1000002B, 0x10000036, 0x10000042, 0x10000148, 0x20000022,
         26, 16, 21, 14, QStringLiteral("Wet\nLevel"),
         {{"knob_drum_vol", 77, "4:2000000E 4D 00"},
          {"knob_looper_rec_vol", 33, "4:20000008 21 00"},
          {"knob_looper_play_vol", 44, "4:20000006 2C 00"},
          {"knob_looper_auto_gate", 55, "4:2000000D 37"},
          {"knob_other_btusbvol", 66, "4:20000002 42"},
          {"sp_bpm", 150, "4:20000010 96 00"},
          {"cb_auto_rec", 2, "4:2000000B 02"},
          {"cb_pos", 1, "4:2000000C 01"},
          {"cb_drum_sync", 2, "4:2000000A 02"},
          {"cb_other_rch", 2, "4:2000003C 02"},
          {"cb_other_usbaudio", 1, "4:2000003D 01"},
          {"cb_other_p1", 1, "4:2000003E 01"},
          {"cb_other_p2", 2, "4:2000003F 02"},
          {"sw_abconvert1", 1, "4:20000038 01"},
          {"sw_abconvert2", 1, "4:20000039 01"},
          {"sw_p1_sync", 1, "4:2000003A 01"},
          {"sw_p2_sync", 1, "4:2000003B 01"},
          {"cb_pedalState1", 1, "4:1000001E 01"},
          {"cb_pedalState2", 1, "4:1000001F 01"},
          {"knob_preset_vol", 80, "4:10000018 50 00"},
          {"knob_preset_pan", -100, "4:1000001C 9C FF"}}},
    };
    return list;
}

// Linear search by name. An unknown name ends the run through qFatal, so no test goes on without a
// family.
const Family &family(const QString &name)
{
    for (const Family &f : families())
        if (f.name == name)
            return f;
    qFatal("no such family");
}

// Eight-digit upper-case hex with leading zeros, as addresses appear in the expected strings: 0x1E
// becomes "0000001E".
QString hex8(quint32 a)
{
    return QString::number(a, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

// Formats a request as "space:ADDRESS BYTES", with the bytes in upper-case hex separated by
// spaces. A word write of 77 to 0x20000018 in space 4 prints "4:20000018 4D 00".
QString describe(const SimRequest &r)
{
    return QStringLiteral("%1:%2 %3").arg(r.space).arg(hex8(r.address), QString::fromLatin1(r.data.toHex(' ').toUpper()));
}

// Two little-endian bytes in the form the sim panel uses: 100 gives 64 00, and -24 gives E8 FF.
QByteArray le16(int v)
{
    return SimPanel::word(v);
}

// A knob outside the chain as construction leaves it.
struct GlobalKnob
{
    const char *name;
    const char *caption;
    int min, max;
};

// Each named knob must exist, and its caption, range and offset must be as construction leaves
// them. A failing QVERIFY2 or QCOMPARE returns from this helper only, so callers check
// currentTestFailed before going on.
void checkGlobalKnobs(const QWidget &view, const QList<GlobalKnob> &knobs)
{
    for (const GlobalKnob &k : knobs) {
        auto *knob = view.findChild<KnobComp *>(QString::fromLatin1(k.name));
        QVERIFY2(knob, k.name);
        QCOMPARE(knob->m_caption, QString::fromUtf8(k.caption));
        QCOMPARE(knob->minimum(), k.min);
        QCOMPARE(knob->maximum(), k.max);
        QCOMPARE(int(knob->m_offset), 0);
    }
}

// Tab texts in order. A null widget gives an empty list, so the comparison fails instead of
// crashing.
QStringList tabTitles(const QTabWidget *tabs)
{
    QStringList titles;
    for (int i = 0; tabs && i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

} // namespace

// The window of one family on its simulated device.
class Bench
{
public:
    // Order matters here. The MIDI service is set before the device is built on it. The prepare
    // callback edits the device before the link opens, so the window's first reads already see
    // those bytes. The log is cleared after open, so it starts with the window's own traffic.
    // Message boxes are collected instead of shown, and version 10 yields the "[Firmware
    // Version:10]" titles.
    explicit Bench(const Family &family, const std::function<void(SimDevice &)> &prepare = {})
        : f(family)
    {
        setMidiService(&midi);
        dev = std::make_unique<SimDevice>(midi, f.identity, f.sim());
        if (prepare)
            prepare(*dev);
        link = std::make_unique<CUSBConnect>();
        opened = link->open(dev->portPair(), true);
        dev->clearLog();
        KLEM::setMessageBoxHook([this](const QString &text, const QString &) { messageBoxes.append(text); });
        DeviceInfo info;
        info.type = f.code;
        // section(…, 0, 0) keeps the text before the first '_': "DE300_55" becomes "DE300".
        info.displayName = f.identity.section(QLatin1Char('_'), 0, 0);
        info.deviceName = info.displayName;
        info.version = 10;
        view.reset(f.make(link.get(), info));
        view->show();
    }

    // Tears down in reverse: the window first, while link and device still exist, then the hook,
    // the link, the device, and last the MIDI service.
    ~Bench()
    {
        view.reset();
        KLEM::setMessageBoxHook(nullptr);
        link.reset();
        dev.reset();
        setMidiService(nullptr);
    }

    // Finds a descendant of the window by object name; returns null when no child of type T has
    // that name.
    template<class T>
    T *w(const char *name) const
    {
        return view->findChild<T *>(QString::fromLatin1(name));
    }

    // Every write since the last clearLog, in order, formatted by describe().
    QStringList writes() const
    {
        QStringList out;
        for (const SimRequest &r : dev->writes())
            out << describe(r);
        return out;
    }

    // Reads as contiguous ranges ("space:address/length"): the link splits long ones.
    QStringList reads() const
    {
        QStringList out;
        quint32 next = 0;
        int space = -1;
        quint32 start = 0;
        quint32 length = 0;
        for (const SimRequest &r : dev->reads()) {
            // A read joins the range before it only when it starts where that range ended, in the
            // same space, and the range so far is a whole multiple of 1009 bytes, that is, made of
            // full pieces. A 1400-byte read arriving as 1009 + 391 becomes "5:80000000/1400". The
            // next read then starts a new range, because 1400 is not a multiple of 1009.
            if (space == r.space && r.address == next && length > 0 && (length % 1009) == 0) {
                length += r.length;
            } else {
                if (space >= 0)
                    out << QStringLiteral("%1:%2/%3").arg(space).arg(hex8(start)).arg(length);
                space = r.space;
                start = r.address;
                length = r.length;
            }
            next = r.address + r.length;
        }
        // Flushes the last open range after the loop.
        if (space >= 0)
            out << QStringLiteral("%1:%2/%3").arg(space).arg(hex8(start)).arg(length);
        return out;
    }

    // The poll, now, as the 500 ms timer runs it.
    void tick()
    {
        // Sends a QTimerEvent carrying the view's own timer id straight to the view. The poll runs
        // synchronously inside the test, so the real timer never has to fire.
        QTimerEvent ev(view->m_timerId);
        QCoreApplication::sendEvent(view.get(), &ev);
    }

    // A knob write waits for that knob's settle timer, so while any timer runs a write may still
    // be pending. Tests poll this before reading the write log.
    bool anyKnobSettling() const
    {
        for (const KnobComp *k : view->findChildren<KnobComp *>())
            if (k->m_settleTimer->isActive())
                return true;
        return false;
    }

    // Lets the opening BPM report go by, then forgets the log.
    void settle()
    {
        // QTRY_VERIFY_WITH_TIMEOUT spins the event loop, which lets the settle timers fire; 5 s is
        // the ceiling.
        QTRY_VERIFY_WITH_TIMEOUT(!anyKnobSettling(), 5000);
        dev->clearLog();
    }

    // Selects a module in the chain editor the way a user does: a click on its block.
    void clickBlock(int module)
    {
        // m_items is indexed by module, not by chain position: blockClickWritesOrder picks the
        // item for the module at position 0 through order.at(0).
        ChainBlockItem *item = view->m_paramAdjust->m_items.at(module);
        QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
    }

    qint16 editWord(int offset) const
    {
        const QByteArray e = dev->editBuffer();
        // Reads the little-endian word at offset and sign-extends it through qint16, so bytes E8
        // FF give -24.
        return qint16(quint8(e.at(offset)) | (quint8(e.at(offset + 1)) << 8));
    }

    int valueOffset(int module, int knob) const
    {
        // Edit-buffer offset of a knob's word. For QL39's gate (module 1), knob 0 sits at 0x3C +
        // 24 = 0x54, the address moduleEdits expects for the Soft Gate threshold.
        return int(f.valueAddress - 0x10000000u) + (module * 12 + knob) * 2;
    }

    // Refers into the static family list, which outlives every Bench.
    const Family &f;
    VirtualMidiService midi;
    std::unique_ptr<SimDevice> dev;
    std::unique_ptr<CUSBConnect> link;
    std::unique_ptr<MultiModuleView> view;
    // Result of opening the link on the sim's port pair; construction checks it.
    bool opened = false;
    // Texts of message boxes the window tried to show.
    QStringList messageBoxes;
};

// Window-level tests on the simulated devices. Most slots take one row per family through
// families_data; the rest build rows that name a family explicitly.
class TstMultiModuleView : public QObject
{
    Q_OBJECT
private slots:
    void construction_data();
    void construction();
    void ql39Form();
    void xrvForm();
    // Forwards to families_data, so the test runs once for QL39 and once for XRV.
    void followsDeviceStep_data() { families_data(); }
    void followsDeviceStep();
    void presetNumberBeyondList_data() { families_data(); }
    void presetNumberBeyondList();
    void refreshNeverWritesBack_data() { families_data(); }
    void refreshNeverWritesBack();
    void reconnect_data() { families_data(); }
    void reconnect();
    void typeChangeReloads_data() { families_data(); }
    void typeChangeReloads();
    void knobWrites_data() { families_data(); }
    void knobWrites();
    void blockClickWritesOrder_data() { families_data(); }
    void onOffWrites_data();
    void onOffWrites();
    void blockClickWritesOrder();
    void globalFields_data();
    void globalFields();
    void fieldsShowDeviceBytes_data() { globalFields_data(); }
    void fieldsShowDeviceBytes();
    void moduleEdits_data();
    void moduleEdits();
    void xrvWahModule();
    void bpmSync_data() { families_data(); }
    void bpmSync();
    void eqBoxes_data() { families_data(); }
    void eqBoxes();
    void eqCurveDrag_data() { families_data(); }
    void eqCurveDrag();
    void resetEq_data() { families_data(); }
    void resetEq();
    void dialFollowsStoredValue_data();
    void dialFollowsStoredValue();
    void syncKnobSetsDefault_data() { families_data(); }
    void syncKnobSetsDefault();
    void slotRenames_data() { families_data(); }
    void slotRenames();
    void exportCurrentPreset_data();
    void exportCurrentPreset();

private:
    void families_data();
};

// One row per family, tagged and carrying only its name; each test looks the family up again with
// family().
void TstMultiModuleView::families_data()
{
    QTest::addColumn<QString>("family");
    for (const Family &f : families())
        QTest::newRow(qPrintable(f.name)) << f.name;
}

// Three rows per family: sync off, sync on, and sync on with the first edit-buffer read left
// unanswered.
void TstMultiModuleView::construction_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<bool>("failEditRead");
    for (const Family &f : families()) {
        QTest::newRow(qPrintable(f.name + QStringLiteral(" sync off"))) << f.name << false << false;
        QTest::newRow(qPrintable(f.name + QStringLiteral(" sync on"))) << f.name << true << false;
        QTest::newRow(qPrintable(f.name + QStringLiteral(" edit read lost"))) << f.name << true << true;
    }
}

// The prepared device holds preset BPM 100 and drum BPM 120. Construction reads, in this order:
// three areas in space 5, the preset names (17 bytes each), the global block and the record. Once
// running, the preset BPM knob reports its 100 (64 00). With sync on, the drum word also receives
// that 100 instead of keeping 120. When the record read is lost, nothing is written.
void TstMultiModuleView::construction()
{
    QFETCH(QString, family);
    QFETCH(bool, sync);
    QFETCH(bool, failEditRead);
    const Family &f = ::family(family);
    Bench b(f, [&](SimDevice &dev) {
        SimPanel::setEditBytes(dev, f.presetBpmOffset, le16(100));
        SimPanel::setGlobalBytes(dev, f.drumBpmOffset, le16(120));
        SimPanel::setGlobalBytes(dev, f.bpmSyncOffset, QByteArray(1, char(sync ? 1 : 0)));
        if (failEditRead)
            dev.addFault(SimFault::silence(), SimMatch::at(4, 0x10000000));
    });
    QVERIFY(b.opened);

    const QStringList expectedReads = {
        QStringLiteral("5:80000000/1400"),
        QStringLiteral("5:90000000/1680"),
        QStringLiteral("5:A0000000/560"),
        QStringLiteral("4:70200000/%1").arg(f.presetCount * 17),
        QStringLiteral("4:20000000/%1").arg(f.globalSize),
        QStringLiteral("4:10000000/%1").arg(f.recordSize),
    };
    // Only the first six ranges are compared; any later reads are left open.
    QCOMPARE(b.reads().mid(0, 6), expectedReads);

    auto *box = b.w<QComboBox>("combox_preset");
    QCOMPARE(box->count(), f.presetCount);
    QCOMPARE(box->itemText(0), QStringLiteral("[1]-Preset 1"));
    QCOMPARE(box->itemText(f.presetCount - 1), QStringLiteral("[%1]-Preset %1").arg(f.presetCount));
    QCOMPARE(box->currentIndex(), 0);
    // For both families the game-import button starts hidden and the window has no maximize
    // button.
    QVERIFY(b.w<QPushButton>("btn_import_game")->isHidden());
    QVERIFY(!(b.view->windowFlags() & Qt::WindowMaximizeButtonHint));

    // The preset BPM knob reports the preset's own BPM once the window runs.
    QStringList expected;
    if (!failEditRead) {
        expected << QStringLiteral("4:%1 64 00").arg(hex8(0x10000000u + quint32(f.presetBpmOffset)));
        if (sync)
            expected << QStringLiteral("4:%1 64 00").arg(hex8(0x20000000u + quint32(f.drumBpmOffset)));
    }
    // Waits for the BPM knob's settle timer before the log is compared; the writes come only after
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(!b.anyKnobSettling(), 5000);
    QCOMPARE(b.writes(), expected);
}

// The QL39 form as the window builds it, with what the view sets on top.
void TstMultiModuleView::ql39Form()
{
    Bench b(family(QStringLiteral("QL39")));
    QCOMPARE(b.view->objectName(), QStringLiteral("QL39"));
    QCOMPARE(b.view->size(), QSize(1307, 700));
    QCOMPARE(b.view->windowTitle(), QStringLiteral("RZ20 [Firmware Version:10]"));
    auto *tabs = b.w<QTabWidget>("TBV");
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabTitles(tabs), (QStringList{"Preset", "Glob", "Looper", "Amp", "Cab", "Ds", "Glob EQ", "Drum", "Factory reset"}));

    // The low-cut minimum of 19 and the high-cut maximum of 20001 are the values resetEq expects
    // the cut fields to show after a reset.
    auto *lc = b.w<QSpinBox>("m_eqLcHz");
    auto *hc = b.w<QSpinBox>("m_eqHcHz");
    QCOMPARE(lc->minimum(), 19);
    QCOMPARE(hc->maximum(), 20001);
    QCOMPARE(b.w<QSpinBox>("m_eq1Hz")->singleStep(), 20);
    QCOMPARE(b.w<QSpinBox>("m_eq3Hz")->singleStep(), 1);
    QCOMPARE(b.w<QDoubleSpinBox>("m_eq2Q")->decimals(), 1);
    QCOMPARE(b.w<QSpinBox>("m_eqdb4")->minimum(), -18);

    const QList<GlobalKnob> knobs = {{"knob_drum_vol", "Vol", 0, 100},
                          {"knob_preset_bpm", "BPM", 40, 240},
                          {"knob_other_btusbvol", "BT&USB \n VOL", 0, 100},
                          {"knob_looper_rec_vol", "REC \n VOL", 0, 100},
                          {"knob_looper_play_vol", "PLAY \n VOL", 0, 100},
                          {"knob_looper_auto_gate", "AUTO \n GATE", 0, 100}};
    checkGlobalKnobs(*b.view, knobs);
    // checkGlobalKnobs can fail only inside its own frame, so this return stops the test at the
    // first bad knob.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(b.w<QComboBox>("cb_other_usbaudio")->itemText(2), QStringLiteral("RESAMPLE"));
    QCOMPARE(b.w<QPushButton>("m_btnResetGlobData")->text(), QStringLiteral("Resetore Glob Data"));
}

// The XRV form as the window builds it: the pedal and toe-switch controls QL39 lacks, and its own texts.
void TstMultiModuleView::xrvForm()
{
    Bench b(family(QStringLiteral("XRV")));
    QCOMPARE(b.view->objectName(), QStringLiteral("XRV"));
    QCOMPARE(b.view->size(), QSize(1307, 700));
    QCOMPARE(b.view->windowTitle(), QStringLiteral("DE300 [Firmware Version:10]"));
    auto *tabs = b.w<QTabWidget>("tabview");
    QVERIFY(tabs);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabTitles(tabs), (QStringList{"Preset", "Glob", "Looper", "Amp", "Cab", "Ds", "Glob EQ", "Drum", "Factory reset"}));
    // The game button sits on the window itself, outside the tabs.
    QCOMPARE(b.w<QPushButton>("btn_import_game")->parentWidget(), b.view.get());

    const QList<GlobalKnob> knobs = {{"knob_drum_vol", "Vol", 0, 100},
                          {"knob_preset_vol", "PRESET \n VOL", 0, 100},
                          {"knob_preset_bpm", "BPM", 40, 240},
                          {"knob_preset_pan", "PAN", -100, 100},
                          {"knob_other_btusbvol", "BT&USB \n VOL", 0, 100},
                          {"knob_looper_rec_vol", "REC \n VOL", 0, 100},
                          {"knob_looper_play_vol", "PLAY \n VOL", 0, 100},
                          {"knob_looper_auto_gate", "AUTO \n GATE", 0, 100}};
    checkGlobalKnobs(*b.view, knobs);
    if (QTest::currentTestFailed())
        return;

    // Item texts of a combo box; a missing combo yields an empty list, which the comparison then
    // reports.
    auto items = [&](const char *name) {
        QStringList out;
        const auto *box = b.w<QComboBox>(name);
        for (int i = 0; box && i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    QCOMPARE(items("cb_pedalState1"), (QStringList{"A", "B"}));
    QCOMPARE(items("cb_pedalState2"), (QStringList{"A", "B"}));
    QCOMPARE(items("cb_other_p1"), (QStringList{"None", "Resume", "Disable"}));
    QCOMPARE(items("cb_other_p2"), (QStringList{"None", "Resume", "Disable"}));
    QCOMPARE(items("cb_other_usbaudio"), (QStringList{"Nor", "NO", "RESAMPLE"}));
    for (const char *sw : {"sw_abconvert1", "sw_abconvert2", "sw_p1_sync", "sw_p2_sync"})
        QVERIFY2(b.w<SwitchButton>(sw), sw);

    // Visible text of a label, group box or push button by object name; any other or missing
    // object gives an empty string.
    auto text = [&](const char *name) {
        QObject *o = b.view->findChild<QObject *>(QString::fromLatin1(name));
        if (auto *l = qobject_cast<QLabel *>(o))
            return l->text();
        if (auto *g = qobject_cast<QGroupBox *>(o))
            return g->title();
        if (auto *p = qobject_cast<QPushButton *>(o))
            return p->text();
        return QString();
    };
    const QList<QPair<const char *, const char *>> texts = {
        {"groupBox", "Pedal 1"},           {"groupBox_3", "Pedal 2"},       {"groupBox_2", "Other"},
        {"lkbk_8", "A/B Convert"},         {"lkbk_11", "Sync"},             {"lkbk_13", "Pedal State"},
        {"lkbk_16", "P1 Toe Switch"},      {"lkbk_17", "P2 Toe Switch"},    {"lkbk_7", "Bpm Sync"},
        {"m_btnResetFactory160", "Restore 1-160 presets"},                  {"m_btnResetFactory80", "Restore 1-80 presets"},
        {"m_btnResetGlobData", "Resetore Glob Data"},                       {"btn_import_game", "Import GM"}};
    for (const auto &t : texts)
        QCOMPARE(text(t.first), QString::fromUtf8(t.second));
}

// The device moves itself to preset 7. One tick reads the global block twice and the record once,
// shows index 7 and writes nothing. After following a device step, the view sends no selects
// (m_sendSelect false), so a choice made before the next tick only reloads. After that tick,
// choosing 11 writes one select and moves the device.
void TstMultiModuleView::followsDeviceStep()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Bench b(f);
    b.settle();
    auto *box = b.w<QComboBox>("combox_preset");

    SimPanel::stepPreset(*b.dev, 7);
    b.tick();
    QCOMPARE(b.reads(), (QStringList{QStringLiteral("4:20000000/%1").arg(f.globalSize),
                                     QStringLiteral("4:20000000/%1").arg(f.globalSize),
                                     QStringLiteral("4:10000000/%1").arg(f.recordSize)}));
    QCOMPARE(box->currentIndex(), 7);
    QCOMPARE(b.view->m_presetIndex, 7);
    QVERIFY(!b.view->m_sendSelect);
    QCOMPARE(b.writes(), QStringList());

    // A choice right after the device's own step only reloads.
    box->setCurrentIndex(3);
    QCOMPARE(b.writes(), QStringList());
    QCOMPARE(b.dev->selects().size(), 0);

    // The next tick allows selects again.
    b.tick();
    QVERIFY(b.view->m_sendSelect);
    b.dev->clearLog();
    box->setCurrentIndex(11);
    // A select is one 00 byte at 0xE0000000 plus the preset index: index 11 gives E000000B.
    QCOMPARE(b.writes(), QStringList{QStringLiteral("4:E000000B 00")});
    QCOMPARE(b.dev->currentPreset(), 11);
    QCOMPARE(b.view->m_presetIndex, 11);
    QCOMPARE(b.reads().last(), QStringLiteral("4:10000000/%1").arg(f.recordSize));
}

// Global byte 1 is set to presetCount, one past the last index (150 for QL39). The view takes it
// as its preset index, but the chooser shows no selection, keeps all its entries and writes
// nothing.
void TstMultiModuleView::presetNumberBeyondList()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Bench b(f);
    b.settle();
    auto *box = b.w<QComboBox>("combox_preset");

    SimPanel::setGlobalBytes(*b.dev, 1, QByteArray(1, char(f.presetCount)));
    b.tick();
    QCOMPARE(b.view->m_presetIndex, f.presetCount);
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(box->count(), f.presetCount);
    QCOMPARE(b.writes(), QStringList());

    // A second tick first, as in followsDeviceStep, so that selects are allowed again.
    b.tick();
    b.dev->clearLog();
    // An emptied chooser's index selects nothing.
    box->setCurrentIndex(-1);
    // Setting index -1 must make no request at all; a real choice of 2 then writes select
    // E0000002.
    QCOMPARE(b.dev->requestCount(), 0);
    box->setCurrentIndex(2);
    QCOMPARE(b.writes(), QStringList{QStringLiteral("4:E0000002 00")});
    QCOMPARE(box->currentIndex(), 2);
}

// Drum volume changed in the device's global block does not show on a tick without a preset
// change. After a device preset step, the reload shows 91 in both the stored value and the dial.
// No knob is left settling, and nothing is written back.
void TstMultiModuleView::refreshNeverWritesBack()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Bench b(f);
    b.settle();
    auto *vol = b.w<KnobComp>("knob_drum_vol");
    const int before = vol->m_value;

    // A global value changed on the device shows only with the next reload.
    SimPanel::setGlobalBytes(*b.dev, f.drumVolOffset, le16(91));
    b.tick();
    QCOMPARE(int(vol->m_value), before);

    SimPanel::stepPreset(*b.dev, 3);
    b.tick();
    QCOMPARE(int(vol->m_value), 91);
    QCOMPARE(vol->value(), 91);
    QVERIFY(!b.anyKnobSettling());
    QCOMPARE(b.writes(), QStringList());
}

// While disconnected, the poll makes no requests. On reconnect, the view reads the global block
// and the record once each and picks up the preset the device moved to meanwhile.
void TstMultiModuleView::reconnect()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Bench b(f);
    b.settle();

    b.view->m_connected = false;
    b.view->ConnectStateChange();
    b.tick();
    QCOMPARE(b.dev->requestCount(), 0);

    SimPanel::stepPreset(*b.dev, 5);
    b.view->m_connected = true;
    b.view->ConnectStateChange();
    QCOMPARE(b.reads(), (QStringList{QStringLiteral("4:20000000/%1").arg(f.globalSize),
                                     QStringLiteral("4:10000000/%1").arg(f.recordSize)}));
    QCOMPARE(b.w<QComboBox>("combox_preset")->currentIndex(), 5);
}

// Clicking MOD's child label 13 picks Autofilter, and the view writes 0D at typeAddress +
// modModule. It then waits at least 100 ms (timeNs counts nanoseconds) before reading the global
// block and then the record, with exactly one write in all. The knobs then hold the edit-buffer
// words for the new type, and knob 1 reads "Min", as the catalogue lists.
void TstMultiModuleView::typeChangeReloads()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Bench b(f);
    b.settle();
    b.clickBlock(f.modModule);
    b.dev->clearLog();

    NParam *panel = b.view->m_paramAdjust->m_param;
    // MOD has 14 types, one label each.
    QCOMPARE(panel->m_childLabels.size(), 14);
    emit panel->m_childLabels.at(13)->clicked();

    const QList<SimRequest> log = b.dev->requests();
    QVERIFY(log.size() >= 3);
    QCOMPARE(describe(log.at(0)), QStringLiteral("4:%1 0D").arg(hex8(f.typeAddress + quint32(f.modModule))));
    QCOMPARE(log.at(1).address, 0x20000000u);
    QVERIFY2(log.at(1).timeNs - log.at(0).timeNs >= 100'000'000, "reload came before the device's wait");
    QCOMPARE(b.reads().last(), QStringLiteral("4:10000000/%1").arg(f.recordSize));
    QCOMPARE(b.writes().size(), 1);

    // The knobs show what the device loaded for the new type.
    QCOMPARE(b.view->m_paramAdjust->childIndexOf(f.modModule), 13);
    for (int k = 0; k < 12; ++k)
        QCOMPARE(b.view->moduleKnob(f.modModule, k)->m_value, b.editWord(b.valueOffset(f.modModule, k)));
    QCOMPARE(b.view->moduleKnob(f.modModule, 1)->m_caption, QStringLiteral("Min"));
}

// VOL's knob 11 is hidden yet still written: 37 goes out as 25 00 at volKnob11Address. Then the
// gate's knob 0, its minimum lowered first so that -24 lies in range, writes E8 FF at valueAddress
// + gateModule * 24. The edit-buffer word reads back as -24.
void TstMultiModuleView::knobWrites()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Bench b(f);
    b.settle();

    // A hidden knob still belongs to its module's twelve values.
    KnobComp *vol11 = b.view->moduleKnob(f.volModule, 11);
    vol11->setValue(37);
    QTRY_VERIFY_WITH_TIMEOUT(!b.anyKnobSettling(), 5000);
    QCOMPARE(b.writes(), QStringList{QStringLiteral("4:%1 25 00").arg(hex8(f.volKnob11Address))});

    b.dev->clearLog();
    b.clickBlock(f.gateModule);
    b.dev->clearLog();
    // A negative value goes out as signed 16 bits.
    KnobComp *gate0 = b.view->moduleKnob(f.gateModule, 0);
    gate0->setMinimum(-80);
    gate0->setValue(-24);
    QTRY_VERIFY_WITH_TIMEOUT(!b.anyKnobSettling(), 5000);
    QCOMPARE(b.writes(), QStringList{QStringLiteral("4:%1 E8 FF")
                                         .arg(hex8(f.valueAddress + quint32(f.gateModule * 24)))});
    QCOMPARE(b.editWord(b.valueOffset(f.gateModule, 0)), qint16(-24));
}

// Clicking block 2 writes the whole order block once, unchanged, and selects module 2. Dragging
// the block at position 0 to the last slot rotates the order left by one: had the order been 0 1 …
// 9, the write would be 1 … 9 0.
void TstMultiModuleView::blockClickWritesOrder()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Bench b(f);
    b.settle();
    const QByteArray order = b.dev->editBuffer().mid(int(f.orderAddress - 0x10000000u), f.moduleCount);

    b.clickBlock(2);
    const QList<SimRequest> w = b.dev->writes();
    QCOMPARE(w.size(), 1);
    QCOMPARE(w.at(0).address, f.orderAddress);
    // A click without a move rewrites the order the preset already has.
    QCOMPARE(w.at(0).data, order);
    QCOMPARE(b.view->m_paramAdjust->selectedModule(), uint8_t(2));

    // Dragging the first block to the end moves it there.
    b.dev->clearLog();
    const int first = quint8(order.at(0));
    // slotX gives the x position of the last chain slot, index moduleCount - 1.
    StripDrag::dragBlock(b.view->m_paramAdjust->m_items.at(first), ChainBlockItem::slotX(f.moduleCount - 1));
    const QList<SimRequest> dragged = b.dev->writes();
    QCOMPARE(dragged.size(), 1);
    QCOMPARE(dragged.at(0).address, f.orderAddress);
    QCOMPARE(dragged.at(0).data, order.mid(1) + order.left(1));
}

// Three modules per family: position 0, DLY and VOL.
void TstMultiModuleView::onOffWrites_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("module");
    // The first and the last module, and one between: each family's own on/off row.
    for (const Family &f : families()) {
        const QByteArray tag = f.name.toLatin1();
        QTest::newRow((tag + " first").constData()) << f.name << 0;
        QTest::newRow((tag + " DLY").constData()) << f.name << f.dlyModule;
        QTest::newRow((tag + " VOL").constData()) << f.name << f.volModule;
    }
}

// The module's on/off byte is set to 1 before the window is made. Two clicks on the panel switch
// write 00 and then 01 at onOffAddress + module, one byte each. The edit buffer ends as it began,
// since the second write restores the byte.
void TstMultiModuleView::onOffWrites()
{
    QFETCH(QString, family);
    QFETCH(int, module);
    const Family &f = ::family(family);
    Bench b(f, [&](SimDevice &dev) {
        SimPanel::setEditBytes(dev, int(f.onOffAddress - 0x10000000u) + module, QByteArray(1, '\1'));
    });
    b.settle();
    b.clickBlock(module);
    b.dev->clearLog();
    const QByteArray before = b.dev->editBuffer();

    QWidget *sw = b.view->m_paramAdjust->m_param->m_switch;
    QTest::mouseClick(sw, Qt::LeftButton, {}, sw->rect().center());
    const QString at = hex8(f.onOffAddress + quint32(module));
    QCOMPARE(b.writes(), QStringList{QStringLiteral("4:%1 00").arg(at)});
    QTest::mouseClick(sw, Qt::LeftButton, {}, sw->rect().center());
    QCOMPARE(b.writes(), (QStringList{QStringLiteral("4:%1 00").arg(at), QStringLiteral("4:%1 01").arg(at)}));
    // One byte of the record, nothing around it.
    QCOMPARE(b.dev->editBuffer(), before);
}

// One row per entry of each family's globals list, tagged "family control".
void TstMultiModuleView::globalFields_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("write");
    for (const Family &f : families())
        for (const GlobalRow &r : f.globals)
            QTest::newRow(qPrintable(f.name + QLatin1Char(' ') + QLatin1String(r.control)))
                << f.name << QString::fromLatin1(r.control) << r.value << QString::fromLatin1(r.write);
}

// Sets the control the way its kind takes input. A SwitchButton is clicked only when its state
// differs from the one wanted. The expected string is then parsed back, "4:2000000E 4D 00" giving
// address 0x2000000E and bytes 4D 00, and those bytes must now be in the device's space 4.
void TstMultiModuleView::globalFields()
{
    QFETCH(QString, family);
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QString, write);
    Bench b(::family(family));
    b.settle();
    QObject *c = b.view->findChild<QObject *>(control);
    QVERIFY(c);
    if (auto *knob = qobject_cast<KnobComp *>(c))
        knob->setValue(value);
    else if (auto *spin = qobject_cast<QSpinBox *>(c))
        spin->setValue(value);
    else if (auto *combo = qobject_cast<QComboBox *>(c))
        combo->setCurrentIndex(value);
    else if (auto *sw = qobject_cast<SwitchButton *>(c); sw && sw->isChecked() != (value != 0))
        QTest::mouseClick(sw, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!b.anyKnobSettling(), 5000);
    QCOMPARE(b.writes(), QStringList{write});
    // The device holds what the control shows.
    const QStringList parts = write.split(QLatin1Char(' '));
    // mid(2) skips the one-digit space number and its colon.
    const quint32 address = parts.at(0).mid(2).toUInt(nullptr, 16);
    const QByteArray bytes = QByteArray::fromHex(parts.mid(1).join(QString()).toLatin1());
    QCOMPARE(b.dev->memory(4, address, int(bytes.size())), bytes);
}

// Bytes the device holds show in their controls at the next reload, without a write back.
void TstMultiModuleView::fieldsShowDeviceBytes()
{
    QFETCH(QString, family);
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QString, write);
    Bench b(::family(family));
    b.settle();
    const QStringList parts = write.split(QLatin1Char(' '));
    const quint32 address = parts.at(0).mid(2).toUInt(nullptr, 16);
    b.dev->setMemory(4, address, QByteArray::fromHex(parts.mid(1).join(QString()).toLatin1()));

    // Calling ConnectStateChange while connected makes the view reload, so the control picks up
    // the bytes just placed.
    b.view->ConnectStateChange();
    QObject *c = b.view->findChild<QObject *>(control);
    if (auto *knob = qobject_cast<KnobComp *>(c)) {
        QCOMPARE(int(knob->m_value), value);
        QCOMPARE(knob->value(), value);
    } else if (auto *spin = qobject_cast<QSpinBox *>(c)) {
        QCOMPARE(spin->value(), value);
    } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
        QCOMPARE(combo->currentIndex(), value);
    } else if (auto *sw = qobject_cast<SwitchButton *>(c)) {
        QCOMPARE(sw->isChecked(), value != 0);
    } else {
        QFAIL("no such control");
    }
    QVERIFY(!b.anyKnobSettling());
    QCOMPARE(b.writes(), QStringList());
}

// Rows of module edits: chain position, type, knob, value, expected write and text. XRV rows sit
// one module later than QL39 rows because WAH comes first, so FX Pitch's knob 1 lands at 0x42 +
// (12 + 1) * 2 = 0x5C on XRV and at 0x3C + 2 = 0x3E on QL39.
void TstMultiModuleView::moduleEdits_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("knob");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("text");
    QTest::newRow("XRV FX Pitch low") << "XRV" << 1 << 11 << 1 << -12 << "4:1000005C F4 FF" << "-12";
    QTest::newRow("XRV GATE Soft Gate threshold") << "XRV" << 2 << 1 << 0 << -60 << "4:10000072 C4 FF" << "-60";
    QTest::newRow("XRV CAB High Cut") << "XRV" << 5 << 0 << 2 << 125 << "4:100000BE 7D 00" << "12.5K";
    QTest::newRow("XRV DLY Clean Sync") << "XRV" << 8 << 0 << 3 << 1 << "4:10000108 01 00" << "ON";
    QTest::newRow("XRV EQ band") << "XRV" << 6 << 0 << 5 << -7 << "4:100000DC F9 FF" << "-3.5";
    QTest::newRow("QL39 FX Pitch low") << "QL39" << 0 << 11 << 1 << -12 << "4:1000003E F4 FF" << "-12";
    QTest::newRow("QL39 GATE Soft Gate threshold") << "QL39" << 1 << 1 << 0 << -60 << "4:10000054 C4 FF" << "-60";
    QTest::newRow("QL39 CAB High Cut") << "QL39" << 4 << 0 << 2 << 125 << "4:100000A0 7D 00" << "12.5K";
    QTest::newRow("QL39 DLY Clean Sync") << "QL39" << 7 << 0 << 3 << 1 << "4:100000EA 01 00" << "ON";
}

// One knob of one type: the two bytes it writes (and nothing else, not even
// for a Sync knob that moves its speed knob) and the text it shows.
void TstMultiModuleView::moduleEdits()
{
    QFETCH(QString, family);
    QFETCH(int, module);
    QFETCH(int, type);
    QFETCH(int, knob);
    QFETCH(int, value);
    QFETCH(QString, write);
    QFETCH(QString, text);
    const Family &f = ::family(family);
    // The prepare step sets the module's type byte and zeroes the knob's word, so every row's
    // nonzero value differs from what is stored.
    Bench b(f, [&](SimDevice &dev) {
        SimPanel::setEditBytes(dev, int(f.typeAddress - 0x10000000u) + module, QByteArray(1, char(type)));
        SimPanel::setEditBytes(dev, int(f.valueAddress - 0x10000000u) + (module * 12 + knob) * 2, le16(0));
    });
    b.settle();
    b.clickBlock(module);
    b.dev->clearLog();
    KnobComp *k = b.view->moduleKnob(module, knob);
    QVERIFY(!k->isHidden());
    // A reversed knob reports maximum + minimum - dial position.
    k->setValue(k->m_inverted ? k->maximum() + k->minimum() - value : value);
    QTRY_VERIFY_WITH_TIMEOUT(!b.anyKnobSettling(), 5000);
    QCOMPARE(b.writes(), QStringList{write});
    QCOMPARE(int(k->m_value), value);
    // The text comes from the knob's text function when it has one, otherwise from the plain
    // number.
    QCOMPARE(k->m_textFun ? k->m_textFun(k->m_value) : QString::number(k->m_value), text);
}

// XRV's module 0 is WAH, with type 0 stored. Clicking label 4 (Wah-Wah) writes 04 at 0x10000036,
// then reads the 86-byte global block and the 448-byte record. The visible captions leave out the
// blank and the hidden tempo knob.
void TstMultiModuleView::xrvWahModule()
{
    const Family &f = family(QStringLiteral("XRV"));
    Bench b(f, [&](SimDevice &dev) { SimPanel::setEditBytes(dev, int(f.typeAddress - 0x10000000u), QByteArray(1, '\0')); });
    b.settle();
    QCOMPARE(b.view->m_paramAdjust->m_effList.at(0).name, QStringLiteral("WAH"));
    b.clickBlock(0);
    b.dev->clearLog();

    // "Wah-Wah": the type byte, then the device's values for it.
    emit b.view->m_paramAdjust->m_param->m_childLabels.at(4)->clicked();
    QCOMPARE(b.writes(), QStringList{QStringLiteral("4:10000036 04")});
    QCOMPARE(b.reads().mid(b.reads().size() - 2),
             (QStringList{QStringLiteral("4:20000000/86"), QStringLiteral("4:10000000/448")}));
    QCOMPARE(b.view->m_paramAdjust->childIndexOf(0), 4);
    const QStringList shown = {"Speed", "Q", "Mix", "Width", "Level", "Sync"};
    QStringList captions;
    for (int k = 0; k < 12; ++k)
        if (!b.view->moduleKnob(0, k)->isHidden())
            captions << b.view->moduleKnob(0, k)->m_caption;
    QCOMPARE(captions, shown);

    // Sync on: the switch's own two bytes; the speed moves to its synced default unsent.
    b.dev->clearLog();
    KnobComp *speed = b.view->moduleKnob(0, 0);
    // Sync is knob 6, so it writes only its own word at 0x10000042 + 6 * 2 = 0x1000004E. The speed
    // knob moves to 6 with range 0..12 and sends nothing itself.
    b.view->moduleKnob(0, 6)->setValue(1);
    QTRY_VERIFY_WITH_TIMEOUT(!b.anyKnobSettling(), 5000);
    QCOMPARE(b.writes(), QStringList{QStringLiteral("4:1000004E 01 00")});
    QCOMPARE(int(speed->m_value), 6);
    QCOMPARE(speed->m_textFun(speed->m_value), QStringLiteral("1/4"));
    QCOMPARE(speed->minimum(), 0);
    QCOMPARE(speed->maximum(), 12);
    QCOMPARE(speed->m_textFun(12), QStringLiteral("1/16"));
}

// With sync off, the drum BPM field writes only the global drum word (130 → 82 00), and the preset
// knob stays at 100. Turning sync on writes the switch byte, then copies the preset's 100 into the
// drum word. The field shows 100, and no further write follows once the knobs settle.
void TstMultiModuleView::bpmSync()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Bench b(f, [&](SimDevice &dev) {
        SimPanel::setEditBytes(dev, f.presetBpmOffset, le16(100));
        SimPanel::setGlobalBytes(dev, f.bpmSyncOffset, QByteArray(1, '\0'));
    });
    b.settle();
    auto *spin = b.w<QSpinBox>("sp_bpm");
    auto *knob = b.w<KnobComp>("knob_preset_bpm");
    auto *sw = b.w<SwitchButton>("switch_drum_sync");
    const QString drum = hex8(0x20000000u + quint32(f.drumBpmOffset));
    const QString preset = hex8(0x10000000u + quint32(f.presetBpmOffset));

    spin->setValue(130);
    QCOMPARE(b.writes(), QStringList{QStringLiteral("4:%1 82 00").arg(drum)});
    QCOMPARE(knob->value(), 100);

    b.dev->clearLog();
    QTest::mouseClick(sw, Qt::LeftButton);
    QVERIFY(sw->isChecked());
    QCOMPARE(b.writes(), (QStringList{QStringLiteral("4:%1 01").arg(hex8(0x20000000u + quint32(f.bpmSyncOffset))),
                                      QStringLiteral("4:%1 64 00").arg(drum)}));
    QCOMPARE(spin->value(), 100);
    QTRY_VERIFY_WITH_TIMEOUT(!b.anyKnobSettling(), 5000);
    QCOMPARE(b.writes().size(), 2);

    // Synced: the drum tempo goes at once, the preset tempo once its knob settles.
    b.dev->clearLog();
    // While synced, a new drum value goes out at once (121 → 79 00). The preset word follows only
    // when its knob's settle timer ends.
    spin->setValue(121);
    QCOMPARE(b.writes(), QStringList{QStringLiteral("4:%1 79 00").arg(drum)});
    QTRY_VERIFY_WITH_TIMEOUT(!b.anyKnobSettling(), 5000);
    QCOMPARE(b.writes(), (QStringList{QStringLiteral("4:%1 79 00").arg(drum), QStringLiteral("4:%1 79 00").arg(preset)}));

    // Off again: only the switch byte.
    b.dev->clearLog();
    QTest::mouseClick(sw, Qt::LeftButton);
    QCOMPARE(b.writes(), QStringList{QStringLiteral("4:%1 00").arg(hex8(0x20000000u + quint32(f.bpmSyncOffset)))});

    // On with both tempos equal: only the switch byte.
    b.dev->clearLog();
    // With both tempos already equal, turning sync on writes only the switch byte, even after the
    // knobs settle.
    QTest::mouseClick(sw, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!b.anyKnobSettling(), 5000);
    QCOMPARE(b.writes(), QStringList{QStringLiteral("4:%1 01").arg(hex8(0x20000000u + quint32(f.bpmSyncOffset)))});
}

// Each box edit writes only its own bytes of the 22-byte EQ block. Q values are one byte each, in
// tenths, from offset 0 (0.7 → 07 at +1, 16.0 → A0 at +3). Gains are signed bytes from +4 (-18 →
// EE at +6), and band frequencies are words from +8 (250 → FA 00). The cuts are words at +16 and
// +18, and the on/off word is at +20.
void TstMultiModuleView::eqBoxes()
{
    QFETCH(QString, family);
    Bench b(::family(family));
    b.settle();
    const quint32 eq = ::family(family).eqAddress;

    b.view->m_eqQBoxes.at(1)->setValue(0.7);
    b.view->m_eqQBoxes.at(3)->setValue(16.0);
    b.view->m_eqGainBoxes.at(2)->setValue(-18);
    b.view->m_eqHzBoxes.at(0)->setValue(250);
    // Each cut field is set twice, but only 80 (50 00) and 9000 (28 23) appear among the writes.
    b.w<QSpinBox>("m_eqLcHz")->setValue(19);
    b.w<QSpinBox>("m_eqLcHz")->setValue(80);
    b.w<QSpinBox>("m_eqHcHz")->setValue(20001);
    b.w<QSpinBox>("m_eqHcHz")->setValue(9000);
    QTest::mouseClick(b.w<SwitchButton>("switch_eqOnOff"), Qt::LeftButton);
    QCOMPARE(b.writes(), (QStringList{QStringLiteral("4:%1 07").arg(hex8(eq + 1)),
                                      QStringLiteral("4:%1 A0").arg(hex8(eq + 3)),
                                      QStringLiteral("4:%1 EE").arg(hex8(eq + 6)),
                                      QStringLiteral("4:%1 FA 00").arg(hex8(eq + 8)),
                                      QStringLiteral("4:%1 50 00").arg(hex8(eq + 16)),
                                      QStringLiteral("4:%1 28 23").arg(hex8(eq + 18)),
                                      QStringLiteral("4:%1 00 00").arg(hex8(eq + 20))}));
    QCOMPARE(b.view->m_eqPara->q[1], uint8_t(7));
    QCOMPARE(b.view->m_eqPara->db[2], int8_t(-18));
    QCOMPARE(b.view->m_eqPara->lcHz, uint16_t(80));
    QCOMPARE(b.view->m_eqPara->hcHz, uint16_t(9000));
}

// A peak drag on band 1 to 1500 with gain 3 writes the band's frequency word at +10 (8 + 2 * 1, DC
// 05), then its gain byte at +5, and fills the matching boxes. Bands 4 and -1 write nothing. Cut
// drags write words at +16 and +18 (150 → 96 00, 6000 → 70 17) and move the cut fields.
void TstMultiModuleView::eqCurveDrag()
{
    QFETCH(QString, family);
    Bench b(::family(family));
    b.settle();
    const quint32 eq = ::family(family).eqAddress;

    emit b.view->m_eqPic->peakChange(1500, 3, 1);
    QCOMPARE(b.writes(), (QStringList{QStringLiteral("4:%1 DC 05").arg(hex8(eq + 10)),
                                      QStringLiteral("4:%1 03").arg(hex8(eq + 5))}));
    QCOMPARE(b.view->m_eqHzBoxes.at(1)->value(), 1500);
    QCOMPARE(b.view->m_eqGainBoxes.at(1)->value(), 3);

    b.dev->clearLog();
    emit b.view->m_eqPic->peakChange(1500, 3, 4);
    emit b.view->m_eqPic->peakChange(1500, 3, -1);
    QCOMPARE(b.writes(), QStringList());

    emit b.view->m_eqPic->lcChange(150);
    emit b.view->m_eqPic->hcChange(6000);
    QCOMPARE(b.writes(), (QStringList{QStringLiteral("4:%1 96 00").arg(hex8(eq + 16)),
                                      QStringLiteral("4:%1 70 17").arg(hex8(eq + 18))}));
    QCOMPARE(b.w<QSpinBox>("m_eqLcHz")->value(), 150);
    QCOMPARE(b.w<QSpinBox>("m_eqHcHz")->value(), 6000);
}

// Two box edits come first, so the reset has something to undo. The reset sends the whole 22-byte
// block in one write at eqAddress: twenty fixed bytes, then the on/off word as it stood, so the EQ
// switch keeps its state. The boxes then show the reset values, with the cut fields at 19 and
// 20001.
void TstMultiModuleView::resetEq()
{
    QFETCH(QString, family);
    Bench b(::family(family));
    b.settle();
    // Offset of the EQ block within the global block: 0x20 for QL39, 0x22 for XRV.
    const int eq = int(::family(family).eqAddress - 0x20000000u);
    b.view->m_eqQBoxes.at(0)->setValue(2.5);
    b.view->m_eqHzBoxes.at(3)->setValue(5000);
    const bool switchOn = b.w<SwitchButton>("switch_eqOnOff")->isChecked();
    const QByteArray onOff = b.dev->globalBlock().mid(eq + 20, 2);
    b.dev->clearLog();

    QTest::mouseClick(b.w<QPushButton>("m_reseteq"), Qt::LeftButton);
    const QList<SimRequest> w = b.dev->writes();
    QCOMPARE(w.size(), 1);
    QCOMPARE(w.at(0).address, 0x20000000u + quint32(eq));
    QCOMPARE(w.at(0).data, QByteArray::fromHex("32323232" "00000000" "6400" "9001" "e803" "d007" "1300" "214e") + onOff);
    QCOMPARE(b.view->m_eqQBoxes.at(0)->value(), 5.0);
    QCOMPARE(b.view->m_eqHzBoxes.at(3)->value(), 2000);
    QCOMPARE(b.w<QSpinBox>("m_eqLcHz")->value(), 19);
    QCOMPARE(b.w<QSpinBox>("m_eqHcHz")->value(), 20001);
    QCOMPARE(b.w<SwitchButton>("switch_eqOnOff")->isChecked(), switchOn);
}

// Each row stores two presets for one module. Preset 1 gets firstType, firstSync and firstValue;
// preset 2 gets type, secondSync and secondValue. The row also gives the range and text knob 0
// must show for preset 2. syncKnob is the type's Sync knob, -1 for the GATE row, which has none.
// The WAH row exists only for families with a WAH module.
void TstMultiModuleView::dialFollowsStoredValue_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("moduleName");
    QTest::addColumn<int>("firstType");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("syncKnob");
    QTest::addColumn<int>("firstSync");
    QTest::addColumn<int>("firstValue");
    QTest::addColumn<int>("secondSync");
    QTest::addColumn<int>("secondValue");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("text");
    for (const Family &f : families()) {
        const QString n = f.name + QLatin1Char(' ');
        QTest::newRow(qPrintable(n + "MOD synced to free")) << f.name << "MOD" << 0 << 0 << 3 << 1 << 6 << 0 << 25 << 1 << 100 << "2.5";
        QTest::newRow(qPrintable(n + "MOD free to synced")) << f.name << "MOD" << 0 << 0 << 3 << 0 << 80 << 1 << 6 << 0 << 12 << "1/4";
        QTest::newRow(qPrintable(n + "DLY synced to free")) << f.name << "DLY" << 4 << 4 << 6 << 1 << 3 << 0 << 1500 << 100 << 2000 << "1.5";
        QTest::newRow(qPrintable(n + "FX wah free to synced")) << f.name << "FX" << 0 << 0 << 6 << 0 << 50 << 1 << 9 << 0 << 12 << "1/8";
        QTest::newRow(qPrintable(n + "GATE threshold")) << f.name << "GATE" << 0 << 1 << -1 << 0 << 90 << 0 << -60 << -80 << -30 << "-60";
        if (f.wahModule >= 0)
            QTest::newRow(qPrintable(n + "WAH free to synced")) << f.name << "WAH" << 4 << 4 << 6 << 0 << 50 << 1 << 11 << 0 << 12 << "1/8T";
    }
}

// The device steps to preset 1 and then to 2, with a tick after each, so knob 0 comes from a
// record whose sync state and range differ from the one before. Both its stored value and its dial
// must show secondValue within the new range. For MOD synced-to-free, one step up turns 25 into
// 26, written as 1A 00 at valueAddress + modModule * 24.
void TstMultiModuleView::dialFollowsStoredValue()
{
    QFETCH(QString, family);
    QFETCH(QString, moduleName);
    QFETCH(int, firstType);
    QFETCH(int, type);
    QFETCH(int, syncKnob);
    QFETCH(int, firstSync);
    QFETCH(int, firstValue);
    QFETCH(int, secondSync);
    QFETCH(int, secondValue);
    const Family &f = ::family(family);
    // Chain position from the module name; any name not listed falls to GATE.
    const int module = moduleName == QLatin1String("WAH")   ? f.wahModule
                       : moduleName == QLatin1String("MOD") ? f.modModule
                       : moduleName == QLatin1String("DLY") ? f.dlyModule
                       : moduleName == QLatin1String("FX")  ? f.fxModule
                                                            : f.gateModule;
    const int typeOffset = int(f.typeAddress - 0x10000000u);
    Bench b(f, [&](SimDevice &dev) {
        // Edits a stored preset record: the module's type byte and knob 0's word, plus the Sync
        // word at base + syncKnob * 2 when the type has one.
        auto preset = [&](int n, int t, int sync, int value) {
            QByteArray r = dev.presetRecord(n);
            r[typeOffset + module] = char(t);
            const int base = int(f.valueAddress - 0x10000000u) + module * 24;
            r.replace(base, 2, le16(value));
            if (syncKnob >= 0)
                r.replace(base + syncKnob * 2, 2, le16(sync));
            dev.setPresetRecord(n, r);
        };
        preset(1, firstType, firstSync, firstValue);
        preset(2, type, secondSync, secondValue);
    });
    b.settle();
    b.clickBlock(module);

    SimPanel::stepPreset(*b.dev, 1);
    b.tick();
    SimPanel::stepPreset(*b.dev, 2);
    b.tick();
    b.dev->clearLog();

    KnobComp *knob = b.view->moduleKnob(module, 0);
    QCOMPARE(int(knob->m_value), secondValue);
    QCOMPARE(knob->value(), secondValue);
    QTEST(knob->minimum(), "min");
    QTEST(knob->maximum(), "max");
    QTEST(knob->m_textFun ? knob->m_textFun(knob->m_value) : QString::number(knob->m_value), "text");

    // One step of the dial writes the next value, not one from a clamped dial.
    knob->setValue(knob->value() + 1);
    QTRY_VERIFY_WITH_TIMEOUT(!b.anyKnobSettling(), 5000);
    const quint32 address = f.valueAddress + quint32(module * 24);
    QCOMPARE(b.writes(), QStringList{QStringLiteral("4:%1 %2").arg(hex8(address),
                                                                   QString::fromLatin1(le16(secondValue + 1).toHex(' ').toUpper()))});
}

// MOD is set to Chorus (type 0) with Sync (knob 3, offset +6) off and speed 40. Turning Sync on
// writes only the Sync word and moves the speed to 6 ("1/4", maximum 12). Turning it off writes 00
// 00 and moves the speed to 10 ("1", minimum 1). These are the MOD defaults tst_moduletables
// lists.
void TstMultiModuleView::syncKnobSetsDefault()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    const int typeOffset = int(f.typeAddress - 0x10000000u);
    Bench b(f, [&](SimDevice &dev) {
        SimPanel::setEditBytes(dev, typeOffset + f.modModule, QByteArray(1, '\0')); // Chorus
        SimPanel::setEditBytes(dev, int(f.valueAddress - 0x10000000u) + f.modModule * 24 + 6, le16(0));
        SimPanel::setEditBytes(dev, int(f.valueAddress - 0x10000000u) + f.modModule * 24, le16(40));
    });
    b.settle();
    b.clickBlock(f.modModule);
    b.dev->clearLog();
    KnobComp *speed = b.view->moduleKnob(f.modModule, 0);
    KnobComp *sync = b.view->moduleKnob(f.modModule, 3);
    QCOMPARE(sync->m_textFun(0), QStringLiteral("OFF"));

    sync->setValue(1);
    QTRY_VERIFY_WITH_TIMEOUT(!b.anyKnobSettling(), 5000);
    // (modModule * 12 + 3) * 2 places MOD's knob 3, the Sync knob.
    const quint32 syncAddress = f.valueAddress + quint32((f.modModule * 12 + 3) * 2);
    QCOMPARE(b.writes(), QStringList{QStringLiteral("4:%1 01 00").arg(hex8(syncAddress))});
    QCOMPARE(int(speed->m_value), 6);
    QCOMPARE(speed->value(), 6);
    QCOMPARE(speed->maximum(), 12);
    QCOMPARE(speed->m_textFun(speed->m_value), QStringLiteral("1/4"));

    b.dev->clearLog();
    sync->setValue(0);
    QTRY_VERIFY_WITH_TIMEOUT(!b.anyKnobSettling(), 5000);
    QCOMPARE(b.writes(), QStringList{QStringLiteral("4:%1 00 00").arg(hex8(syncAddress))});
    QCOMPARE(int(speed->m_value), 10);
    QCOMPARE(speed->minimum(), 1);
    QCOMPARE(speed->m_textFun(speed->m_value), QStringLiteral("1"));
}

// Slot modules start with default names ("Amp 6" for AMP type 5), and CAB has 100 entries. The
// compressors' level caption comes from the family. CAB's High Cut knob is reversed and Low Cut is
// not.
void TstMultiModuleView::slotRenames()
{
    QFETCH(QString, family);
    const Family &f = ::family(family);
    Bench b(f);
    b.settle();
    const QList<EffInfo> &mods = b.view->m_paramAdjust->m_effList;
    QCOMPARE(mods.at(f.ampModule).childList.at(5).name, QStringLiteral("Amp 6"));
    QCOMPARE(mods.at(f.cabModule).childList.size(), 100);
    QCOMPARE(mods.at(f.gateModule).childList.at(4).knobNames.at(2), f.compressorLevel);
    QCOMPARE(mods.at(f.fxModule).childList.at(10).knobNames.at(6), f.compressorLevel);
    QCOMPARE(mods.at(f.cabModule).childList.at(2).knobNames.at(2), QStringLiteral("High\nCut"));
    QVERIFY(b.view->moduleKnob(f.cabModule, 2)->m_inverted);
    QVERIFY(!b.view->moduleKnob(f.cabModule, 1)->m_inverted);

    b.clickBlock(f.ampModule);
    b.dev->clearLog();
    // Renames with a valid index change that entry. Those at 120 or -1 for AMP, at 100 for CAB,
    // and with type 7 leave the checked neighbours at their default names. The open AMP panel's
    // label follows at once, and nothing is written.
    emit Singleton::instance()->amxNameChange(AMX_AMP, QStringLiteral("Lead Amp"), 5);
    emit Singleton::instance()->amxNameChange(AMX_DS, QStringLiteral("Fuzz"), 39);
    emit Singleton::instance()->irNameChange(QStringLiteral("4x12"), 99);
    emit Singleton::instance()->amxNameChange(AMX_AMP, QStringLiteral("Nowhere"), 120);
    emit Singleton::instance()->amxNameChange(AMX_AMP, QStringLiteral("Nowhere"), -1);
    emit Singleton::instance()->irNameChange(QStringLiteral("Nowhere"), 100);
    emit Singleton::instance()->amxNameChange(AmxType(7), QStringLiteral("Nowhere"), 1);
    QCOMPARE(mods.at(f.ampModule).childList.at(5).name, QStringLiteral("Lead Amp"));
    QCOMPARE(mods.at(f.ampModule).childList.at(1).name, QStringLiteral("Amp 2"));
    QCOMPARE(mods.at(f.dsModule).childList.at(39).name, QStringLiteral("Fuzz"));
    QCOMPARE(mods.at(f.cabModule).childList.at(99).name, QStringLiteral("4x12"));
    QCOMPARE(mods.at(f.dsModule).childList.at(1).name, QStringLiteral("DS 2"));
    // The open AMP panel lists the new name at once.
    QCOMPARE(b.view->m_paramAdjust->m_param->m_childLabels.at(5)->text(), QStringLiteral("Lead Amp"));
    QCOMPARE(b.writes(), QStringList());
}

void TstMultiModuleView::exportCurrentPreset_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("length");
    QTest::newRow("QL39") << "QL39" << "39ql(*.39ql)" << 412;
    QTest::newRow("XRV") << "XRV" << "xrv(*.xrv)" << 448;
}

// The file is the one record as the device's edit buffer holds it, with no
// header or trailer; nothing is read or written for it.
void TstMultiModuleView::exportCurrentPreset()
{
    QFETCH(QString, family);
    QFETCH(QString, filter);
    QFETCH(int, length);
    const Family &f = ::family(family);
    // The record size in the family entry must equal the file length each row expects.
    QCOMPARE(f.recordSize, length);
    // The device is stepped to preset 4 before the window opens, so the edit buffer holds that
    // record. The file must also equal slot 4 of the committed table, at offset 4 * length.
    Bench b(f, [](SimDevice &dev) { SimPanel::stepPreset(dev, 4); });
    b.settle();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("one.preset"));
    QStringList filters;
    // The save hook stands in for the dialog: it records the filter the view offers and returns a
    // path inside the temporary directory.
    UiSeams::setSaveFileHook([&](const QString &, const QString &, const QString &flt) {
        filters << flt;
        return path;
    });

    QTest::mouseClick(b.w<QPushButton>("btn_exportCurrentPreset"), Qt::LeftButton);
    // Hooks are cleared right after the click, so later tests see no stale save hook.
    UiSeams::clearHooks();

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.size(), length);
    QCOMPARE(bytes, b.dev->editBuffer().left(length));
    QCOMPARE(bytes, b.dev->committedPresetTable().mid(4 * length, length));
    QCOMPARE(filters, QStringList{filter});
    // The toast confirms the export, and the write log must stay empty.
    QCOMPARE(b.view->m_toast->text(), QStringLiteral("Export successfully!"));
    QCOMPARE(b.writes(), QStringList());
}

QTEST_MAIN(TstMultiModuleView)
#include "tst_multimoduleview.moc"
