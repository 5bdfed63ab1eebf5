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

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

constexpr int kRecord = 412;
constexpr int kTable = 61808;

QString hex8(quint32 a)
{
    return QString::number(a, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

// "space:address length", the form the tests compare writes in.
QStringList shapes(const QList<SimRequest> &list)
{
    QStringList out;
    for (const SimRequest &r : list)
        out << QStringLiteral("%1:%2 %3").arg(r.space).arg(hex8(r.address)).arg(r.length);
    return out;
}

QByteArray recordNamed(const QString &name, char fill)
{
    QByteArray r(kRecord, fill);
    KLEM::QStringToU8(name, r.data(), 18);
    return r;
}

// A control of the window and the value it shows.
struct Control
{
    std::function<QWidget *(QL39 &)> find;
    std::function<int(QL39 &)> shown;
};

ChainPanel *panelOf(QL39 &v)
{
    return v.m_paramAdjust->findChild<ChainPanel *>();
}

// Moves a control the way a user does: a click on a switch or a type, a key on the rest.
void poke(QWidget *w)
{
    if (qobject_cast<SwitchButton *>(w) || qobject_cast<IconSwitchButton *>(w) || qobject_cast<ClickableLabel *>(w))
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    else if (auto *slider = qobject_cast<QAbstractSlider *>(w))
        QTest::keyClick(w, slider->value() < slider->maximum() ? Qt::Key_Up : Qt::Key_Down);
    else
        QTest::keyClick(w, qobject_cast<QComboBox *>(w) ? Qt::Key_Down : Qt::Key_Up);
}

} // namespace

Q_DECLARE_METATYPE(Control)

// The QL39 window on a simulated device whose current preset is `current`.
class Rig
{
public:
    explicit Rig(int current = 0)
    {
        setMidiService(&midi);
        dev = std::make_unique<SimDevice>(midi, QStringLiteral("RZ20_10"), SimFamilies::ql39());
        for (int n = 0; n < 150; ++n)
            dev->setPresetRecord(n, recordNamed(QStringLiteral("P%1").arg(n), char(n)));
        SimPanel::stepPreset(*dev, current);
        link = std::make_unique<CUSBConnect>();
        link->open(dev->portPair(), true);
        KLEM::setMessageBoxHook([](const QString &, const QString &) {});
        UiSeams::setSelectHook([](const QString &, const QString &) { return true; });
        UiSeams::setAlertHook([this](AlertType, const QString &text, const QString &) { alerts << text; });
        UiSeams::setSaveFileHook([this](const QString &, const QString &, const QString &) {
            ++saveDialogs;
            return saveTo;
        });
        UiSeams::setOpenFileHook([this](const QString &, const QString &, const QString &) { return openFrom; });
        DeviceInfo info;
        info.type = 9;
        info.displayName = QStringLiteral("RZ20");
        info.deviceName = info.displayName;
        info.version = 10;
        view = std::make_unique<QL39>(link.get(), info);
        view->show();
        dev->clearLog();
    }
    ~Rig()
    {
        view.reset();
        UiSeams::clearHooks();
        KLEM::setMessageBoxHook(nullptr);
        link.reset();
        dev.reset();
        setMidiService(nullptr);
    }

    void click(const char *button) { view->findChild<QPushButton *>(QString::fromLatin1(button))->click(); }
    QString toast() const { return view->m_toast->text(); }
    QString caption(int n) const { return view->findChild<QComboBox *>(QStringLiteral("combox_preset"))->itemText(n); }
    bool anyKnobSettling() const
    {
        for (const KnobComp *k : view->findChildren<KnobComp *>())
            if (k->m_settleTimer->isActive())
                return true;
        return false;
    }
    void tick()
    {
        QTimerEvent ev(view->m_timerId);
        QCoreApplication::sendEvent(view.get(), &ev);
    }
    // A file of the given bytes for the next open dialog.
    void offer(const QByteArray &bytes)
    {
        openFrom = dir.filePath(QStringLiteral("in.bin"));
        QFile f(openFrom);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    VirtualMidiService midi;
    std::unique_ptr<SimDevice> dev;
    std::unique_ptr<CUSBConnect> link;
    std::unique_ptr<QL39> view;
    QTemporaryDir dir;
    QString openFrom;
    QString saveTo;
    int saveDialogs = 0;
    QStringList alerts;
};

class TstMmPresets : public QObject
{
    Q_OBJECT
private slots:
    void saveWritesSlotThenCommitsAndSelects();
    void failedSavePacketKeepsTableAndCaption();
    void swapCurrentCarriesEdits();
    void failedSwapReadWritesNothing();
    void failedSecondSwapWriteRestoresFirst();
    void swapWithoutSelectShowsDevice();
    void wrongSizedFileSendsNothing_data();
    void wrongSizedFileSendsNothing();
    void importCurrentWritesSlot();
    void failedImportWriteChangesNoBuffer();
    void importCurrentRefusesPresetBeyondList();
    void importAllEndsOnFirstPreset_data();
    void importAllEndsOnFirstPreset();
    void exportAllRereadsDevice();
    void failedExportReadOpensNoDialog();
    void importEqWritesBlock();
    void restoresWithoutImageWriteNothing_data();
    void restoresWithoutImageWriteNothing();
    void busyOverlayStopsPollAndActions();
    void controlsIgnoredDuringTransfer_data();
    void controlsIgnoredDuringTransfer();
};

void TstMmPresets::saveWritesSlotThenCommitsAndSelects()
{
    Rig rig;
    emit rig.view->m_showSaveToDevice->clickSave(QStringLiteral("Lead 2"), 20);
    QCOMPARE(shapes(rig.dev->writes()), (QStringList{"4:00002030 412", "4:E0000014 1"}));
    QCOMPARE(rig.dev->writes().first().data.left(7), QByteArray("Lead 2\0", 7));
    QCOMPARE(rig.dev->commits().size(), 1);
    QCOMPARE(rig.dev->commits().first().address, 0xF0000000u);
    QCOMPARE(rig.dev->committedPresetTable().mid(20 * kRecord, 7), QByteArray("Lead 2\0", 7));
    QCOMPARE(rig.caption(20), QStringLiteral("[21]-Lead 2"));
    QCOMPARE(rig.toast(), QStringLiteral("Save presets successfully!"));
}

void TstMmPresets::failedSavePacketKeepsTableAndCaption()
{
    Rig rig;
    const QByteArray committed = rig.dev->committedPresetTable();
    const QString caption = rig.caption(20);
    const QByteArray edit = rig.view->m_editPreset;
    rig.dev->addFault(SimFault::nak(), SimMatch::writes());
    emit rig.view->m_showSaveToDevice->clickSave(QStringLiteral("Lead 2"), 20);
    QVERIFY(rig.dev->commits().isEmpty());
    QVERIFY(rig.dev->selects().isEmpty());
    QCOMPARE(rig.dev->committedPresetTable(), committed);
    QCOMPARE(rig.caption(20), caption);
    QCOMPARE(rig.view->m_editPreset, edit);
    QCOMPARE(rig.toast(), QStringLiteral("Save presets fail!"));
}

void TstMmPresets::swapCurrentCarriesEdits()
{
    Rig rig(4);
    emit rig.view->m_paramAdjust->effOnOff(2, 1); // an unsaved edit of preset 4
    QByteArray edited = rig.view->m_editPreset;
    QCOMPARE(edited.at(42), char(1));
    const QByteArray old9 = rig.dev->presetRecord(9);
    const QString c4 = rig.caption(4);
    rig.dev->clearLog();

    QCOMPARE(c4, QStringLiteral("[5]-P4"));
    emit rig.view->m_showSwapDialog->clickConfirm(QStringLiteral("P4"), QStringLiteral("P9"), 4, 9);
    QCOMPARE(shapes(rig.dev->reads()).mid(0, 2), (QStringList{"4:00000670 412", "4:00000E7C 412"}));
    QCOMPARE(shapes(rig.dev->writes()), (QStringList{"4:00000670 412", "4:00000E7C 412", "4:E0000004 1"}));
    QCOMPARE(rig.dev->writes().at(0).data, old9);
    QCOMPARE(rig.dev->writes().at(1).data, edited);
    QCOMPARE(rig.dev->commits().size(), 1);
    QCOMPARE(rig.view->m_editPreset, old9);
    QCOMPARE(rig.caption(4), QStringLiteral("[5]-P9"));
    QCOMPARE(rig.caption(9), QStringLiteral("[10]-P4"));
    QCOMPARE(rig.toast(), QStringLiteral("Save presets successfully!"));
}

void TstMmPresets::failedSwapReadWritesNothing()
{
    Rig rig(4);
    const QByteArray edit = rig.view->m_editPreset;
    rig.dev->addFault(SimFault::nak(), SimMatch::at(4, 9 * kRecord));
    emit rig.view->m_showSwapDialog->clickConfirm(QStringLiteral("P4"), QStringLiteral("P9"), 4, 9);
    QVERIFY(rig.dev->writes().isEmpty());
    QVERIFY(rig.dev->commits().isEmpty());
    QCOMPARE(rig.view->m_editPreset, edit);
    QCOMPARE(rig.caption(4), QStringLiteral("[5]-P4"));
    QCOMPARE(rig.toast(), QStringLiteral("Save presets fail!"));
}

void TstMmPresets::failedSecondSwapWriteRestoresFirst()
{
    Rig rig(0);
    const QByteArray old3 = rig.dev->presetRecord(3);
    rig.dev->addFault(SimFault::nak(), SimMatch::at(4, 7 * kRecord));
    emit rig.view->m_showSwapDialog->clickConfirm(QStringLiteral("P3"), QStringLiteral("P7"), 3, 7);
    QCOMPARE(rig.dev->presetRecord(3), old3);
    QVERIFY(rig.dev->commits().isEmpty());
    QCOMPARE(rig.toast(), QStringLiteral("Save presets fail!"));
}

void TstMmPresets::swapWithoutSelectShowsDevice()
{
    Rig rig(4);
    // Right after a step on the device the window sends no select.
    rig.view->m_sendSelect = false;
    emit rig.view->m_showSwapDialog->clickConfirm(QStringLiteral("P4"), QStringLiteral("P9"), 4, 9);
    QVERIFY(rig.dev->selects().isEmpty());
    QCOMPARE(rig.view->m_editPreset, rig.dev->editBuffer());
}

void TstMmPresets::wrongSizedFileSendsNothing_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<int>("size");
    QTest::newRow("one preset, 413") << QByteArray("btn_importCurrentPreset") << 413;
    QTest::newRow("one preset, 411") << QByteArray("btn_importCurrentPreset") << 411;
    QTest::newRow("all presets, one short") << QByteArray("btn_importAllPresets") << kTable - 1;
    QTest::newRow("eq, 23") << QByteArray("btn_importEq") << 23;
}

void TstMmPresets::wrongSizedFileSendsNothing()
{
    QFETCH(QByteArray, button);
    QFETCH(int, size);
    Rig rig(5);
    const QByteArray edit = rig.view->m_editPreset, glob = rig.view->m_globData, table = rig.view->m_presetTable;
    rig.offer(QByteArray(size, 'x'));
    rig.click(button.constData());
    QCOMPARE(rig.toast(), QStringLiteral("File format error!"));
    QCOMPARE(rig.dev->requestCount(), 0);
    QCOMPARE(rig.view->m_editPreset, edit);
    QCOMPARE(rig.view->m_globData, glob);
    QCOMPARE(rig.view->m_presetTable, table);
}

void TstMmPresets::importCurrentWritesSlot()
{
    Rig rig(5);
    const QByteArray table = rig.view->m_presetTable;
    const QByteArray file = recordNamed(QStringLiteral("Imported"), 0x11);
    rig.offer(file);
    rig.click("btn_importCurrentPreset");
    QCOMPARE(shapes(rig.dev->writes()), (QStringList{"4:0000080C 412", "4:E0000005 1"}));
    QCOMPARE(rig.dev->writes().first().data, file);
    QCOMPARE(rig.dev->commits().size(), 1);
    QCOMPARE(rig.caption(5), QStringLiteral("[6]-Imported"));
    QCOMPARE(rig.view->m_presetTable, table);
    QCOMPARE(rig.toast(), QStringLiteral("Import successfully!"));
}

void TstMmPresets::failedImportWriteChangesNoBuffer()
{
    Rig rig(5);
    const QByteArray edit = rig.view->m_editPreset;
    const QString caption = rig.caption(5);
    rig.dev->addFault(SimFault::nak(), SimMatch::writes());
    rig.offer(recordNamed(QStringLiteral("Imported"), 0x11));
    rig.click("btn_importCurrentPreset");
    QCOMPARE(rig.view->m_editPreset, edit);
    QCOMPARE(rig.caption(5), caption);
    QVERIFY(rig.dev->commits().isEmpty());
    QVERIFY(rig.dev->selects().isEmpty());
    QCOMPARE(rig.toast(), QStringLiteral("Import failure!"));
}

void TstMmPresets::importCurrentRefusesPresetBeyondList()
{
    Rig rig(5);
    rig.view->m_presetIndex = 150;
    rig.offer(recordNamed(QStringLiteral("Imported"), 0x11));
    rig.click("btn_importCurrentPreset");
    QVERIFY(rig.dev->writes().isEmpty());
    QCOMPARE(rig.toast(), QStringLiteral("Import failure!"));
}

void TstMmPresets::importAllEndsOnFirstPreset_data()
{
    QTest::addColumn<int>("current");
    QTest::newRow("preset 40") << 39;
    // A current-preset byte no slot has: the trailer must not stand in for a record.
    QTest::newRow("byte 150") << 150;
    QTest::newRow("byte 255") << 255;
}

void TstMmPresets::importAllEndsOnFirstPreset()
{
    QFETCH(int, current);
    Rig rig(qMin(current, 39));
    if (current >= 150) {
        SimPanel::setGlobalBytes(*rig.dev, rig.view->profile().currentPresetOffset, QByteArray(1, char(current)));
        rig.view->PresetChange();
    }
    QCOMPARE(rig.view->m_presetIndex, current);
    QByteArray file(kTable, '\0');
    for (int n = 0; n < 150; ++n)
        file.replace(n * kRecord, kRecord, recordNamed(QStringLiteral("New %1").arg(n), char(0x40 + n % 50)));
    file.replace(150 * kRecord, 8, QByteArray(8, char(0x5A)));
    rig.offer(file);
    rig.click("btn_importAllPresets");
    QCOMPARE(rig.toast(), QStringLiteral("Import successfully!"));
    QCOMPARE(rig.dev->committedPresetTable(), file);
    QCOMPARE(rig.dev->currentPreset(), 0);
    QCOMPARE(rig.view->m_presetIndex, 0);
    QCOMPARE(rig.view->m_editPreset, file.left(kRecord));
    QCOMPARE(rig.caption(149), QStringLiteral("[150]-New 149"));

    // An export right after brings back exactly those bytes, trailer included.
    rig.saveTo = rig.dir.filePath(QStringLiteral("all.a39ql"));
    rig.click("btn_exportAllPresets");
    QFile out(rig.saveTo);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), file);
}

void TstMmPresets::exportAllRereadsDevice()
{
    Rig rig;
    rig.saveTo = rig.dir.filePath(QStringLiteral("all.a39ql"));
    rig.dev->setPresetRecord(77, recordNamed(QStringLiteral("Fresh"), 0x33));
    rig.click("btn_exportAllPresets");
    QFile out(rig.saveTo);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), rig.dev->presetTable());
}

void TstMmPresets::failedExportReadOpensNoDialog()
{
    Rig rig;
    const QByteArray table = rig.view->m_presetTable;
    rig.saveTo = rig.dir.filePath(QStringLiteral("all.a39ql"));
    // A block in the middle of the table is refused.
    rig.dev->addFault(SimFault::nak(), SimMatch::at(4, 2018));
    rig.click("btn_exportAllPresets");
    QCOMPARE(rig.saveDialogs, 0);
    QVERIFY(!QFile::exists(rig.saveTo));
    QCOMPARE(rig.view->m_presetTable, table);
}

void TstMmPresets::importEqWritesBlock()
{
    Rig rig;
    QByteArray eq(22, '\0');
    for (int i = 0; i < 22; ++i)
        eq[i] = char(i + 1);
    rig.offer(eq);
    rig.click("btn_importEq");
    QCOMPARE(shapes(rig.dev->writes()), QStringList{"4:20000020 22"});
    QCOMPARE(rig.dev->globalBlock().mid(32, 22), eq);
    QCOMPARE(rig.view->m_globData.mid(32, 22), eq);
    QCOMPARE(rig.toast(), QStringLiteral("Import successfully!"));

    // A write the device refuses leaves the window's copy as it was.
    QByteArray other(22, char(7));
    rig.dev->addFault(SimFault::nak(), SimMatch::writes());
    rig.offer(other);
    rig.click("btn_importEq");
    QCOMPARE(rig.view->m_globData.mid(32, 22), eq);
    QCOMPARE(rig.toast(), QStringLiteral("Import failure!"));
}

void TstMmPresets::restoresWithoutImageWriteNothing_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::newRow("all presets") << QByteArray("m_btnResetFactory160");
    QTest::newRow("first presets") << QByteArray("m_btnResetFactory80");
    QTest::newRow("cab amp ds") << QByteArray("m_btnResetIr");
    QTest::newRow("whole device") << QByteArray("m_btnResetlAll");
}

void TstMmPresets::restoresWithoutImageWriteNothing()
{
    QFETCH(QByteArray, button);
    Rig rig;
    const QByteArray table = rig.dev->presetTable();
    rig.click(button.constData());
    QCOMPARE(rig.toast(), QStringLiteral("Recovery failure! Configuration file loss!"));
    QVERIFY(rig.dev->writes().isEmpty());
    QVERIFY(rig.dev->erases().isEmpty());
    QCOMPARE(rig.dev->presetTable(), table);
}

void TstMmPresets::busyOverlayStopsPollAndActions()
{
    Rig rig(2);
    rig.view->m_progress->show();
    SimPanel::stepPreset(*rig.dev, 7);
    rig.tick();
    rig.saveTo = rig.dir.filePath(QStringLiteral("one.39ql"));
    rig.click("btn_exportCurrentPreset");
    QCOMPARE(rig.dev->requestCount(), 0);
    QCOMPARE(rig.view->m_presetIndex, 2);
    QCOMPARE(rig.saveDialogs, 0);

    rig.view->m_progress->hide();
    rig.tick();
    QCOMPARE(rig.view->m_presetIndex, 7);
}

void TstMmPresets::controlsIgnoredDuringTransfer_data()
{
    QTest::addColumn<Control>("control");
    auto named = [](const char *name) {
        return [name](QL39 &v) { return v.findChild<QWidget *>(QString::fromLatin1(name)); };
    };
    QTest::newRow("preset chooser") << Control{named("combox_preset"),
                                               [](QL39 &v) { return v.m_presetCombo->currentIndex(); }};
    QTest::newRow("eq gain") << Control{named("m_eqdb1"), [](QL39 &v) {
                                            return v.findChild<QSpinBox *>(QStringLiteral("m_eqdb1"))->value();
                                        }};
    QTest::newRow("global switch") << Control{named("switch_drum_sync"), [](QL39 &v) {
                                                  return int(v.findChild<SwitchButton *>(
                                                                   QStringLiteral("switch_drum_sync"))->isChecked());
                                              }};
    QTest::newRow("global knob") << Control{named("knob_drum_vol"), [](QL39 &v) {
                                                return v.findChild<KnobComp *>(QStringLiteral("knob_drum_vol"))->value();
                                            }};
    QTest::newRow("module on/off") << Control{[](QL39 &v) { return panelOf(v)->m_switch; },
                                              [](QL39 &v) { return int(panelOf(v)->m_switch->isChecked()); }};
    QTest::newRow("module type") << Control{[](QL39 &v) { return panelOf(v)->m_childLabels.value(1); },
                                            [](QL39 &v) { return int(panelOf(v)->childIndex()); }};
    QTest::newRow("module knob") << Control{[](QL39 &v) { return panelOf(v)->currentKnobs().value(0); },
                                            [](QL39 &v) {
                                                return panelOf(v)->currentKnobs().value(0)->value();
                                            }};
}

void TstMmPresets::controlsIgnoredDuringTransfer()
{
    QFETCH(Control, control);
    Rig rig(2);
    // The opening BPM report goes by first.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.anyKnobSettling(), 5000);
    QWidget *w = control.find(*rig.view);
    QVERIFY(w);
    const int before = control.shown(*rig.view);
    rig.dev->clearLog();

    // A game import is a transfer under the progress overlay that pumps events
    // after every erased sector; the user moves the control inside it.
    rig.offer(QByteArray(4 * 4096, char(0x4E)));
    bool covered = false;
    QTimer::singleShot(0, rig.view.get(), [&] {
        covered = rig.view->m_progress->isVisible();
        poke(w);
    });
    rig.view->ImportGame();
    QVERIFY(covered);
    QCOMPARE(rig.alerts, QStringList{QStringLiteral("SUCCESSFUL IMPORT")});
    QVERIFY(!rig.view->m_progress->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.anyKnobSettling(), 5000);
    QCOMPARE(shapes(rig.dev->writes(4)), QStringList());
    QCOMPARE(control.shown(*rig.view), before);

    // Once the overlay is gone the same move is an edit again.
    poke(w);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.dev->writes(4).isEmpty(), 5000);
}

QTEST_MAIN(TstMmPresets)
#include "tst_mmpresets.moc"
