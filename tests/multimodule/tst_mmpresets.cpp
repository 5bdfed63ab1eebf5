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
#include "views/common/dialogs/showsavetodevice.h"
#include "views/common/dialogs/showswapdialog.h"
#include "views/common/window/showprogressdialog.h"
#include "views/common/window/toast.h"
#include "views/common/window/uiseams.h"
#include "views/multimodule/ql39.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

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

} // namespace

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
    void importAllEndsOnFirstPreset();
    void exportAllRereadsDevice();
    void failedExportReadOpensNoDialog();
    void importEqWritesBlock();
    void restoresWithoutImageWriteNothing_data();
    void restoresWithoutImageWriteNothing();
    void busyOverlayStopsPollAndActions();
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

void TstMmPresets::importAllEndsOnFirstPreset()
{
    Rig rig(39);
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

QTEST_MAIN(TstMmPresets)
#include "tst_mmpresets.moc"
