// The IR panel against the simulated device: the 6,164-byte record and the
// refresh byte of an audition, the header and store command of a store, the
// hub's signal, and the refusals.

#include "library/flieselectlist.h"
#include "library/irmodule.h"
#include "library/singleton.h"
#include "panelfixture.h"
#include "views/common/window/showprogressdialog.h"
#include "views/common/dialogs/showsavetodevice.h"
#include "views/common/window/toast.h"
#include "wavfixture.h"

#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

namespace {

// Drives IrModule against the simulated device in PanelFixture and checks the exact writes it
// sends. An audition uploads a 20-byte CAB header plus the converted samples to address 0 of
// region 5, then a one-byte 2 to 0xA0000000. A store sends a header carrying the chosen name when
// the module uses names, then a one-byte command at 0xF0000100 plus the slot, and emits
// irNameChange only after its last request. The helpers build test WAVs, the expected sample bytes
// and the expected header; refusals and failures must send nothing and leave nothing to store.
QByteArray wavFile(uint32_t rate, int frames, unsigned seed)
{
    WavFixture::Format f;
    f.rate = rate;
    return WavFixture::wav(f, WavFixture::pcm(WavFixture::impulse(frames, 16, seed), 16));
}

// The samples the device must receive for a file (the conversion has its own tests).
QByteArray converted(const QString &path)
{
    // Goes through IRUtils, whose conversion has its own tests, and leaves the bytes zero if
    // loading or building fails.
    IRUtils ir;
    QByteArray out(3 * IR_LENGTH, '\0');
    if (ir.Load(path) && ir.buildIrFormat(deviceIrFormat(), IR_LENGTH))
        ir.getUInt8SamplesDataByBit(reinterpret_cast<uint8_t *>(out.data()), 24);
    return out;
}

QByteArray cabHeader(const QByteArray &name, int level)
{
    // Layout checked throughout: the tag CAB and a zero byte at 0, the name from byte 4, byte 18
    // set to 1, the level in byte 19, zeros elsewhere.
    QByteArray h(20, '\0');
    h.replace(0, 4, QByteArray("CAB\0", 4));
    h.replace(4, name.size(), name);
    h[18] = 1;
    h[19] = char(level);
    return h;
}

} // namespace

class TestIrModule : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void auditionUploadsRecordThenRefresh_data();
    void auditionUploadsRecordThenRefresh();
    void storeWithNamesSendsHeaderThenCommand();
    void storeWithoutNamesSendsOnlyCommand();
    void levelIsTakenAtAudition();
    void nothingAuditionedAsksForAudition();
    void refusedFileIsNotSaved();
    void openLocalFileUpToTheBound_data();
    void openLocalFileUpToTheBound();
    void failedUploadIsNotSaved();
    void searchDuringUploadForgetsThePick();
    void refusedRefreshByteStillAuditioned();
    void storeFailureEmitsNothing();

private:
    IrModule *makeModule(bool useNames, int slotCount = 20);
    QString putWav(const QString &name, const QByteArray &bytes);

    PanelFixture m_fx;
    QByteArray m_names;
};

void TestIrModule::init()
{
    QVERIFY(m_fx.setUp());
    // Twenty 14-byte slots, zero-padded, holding "IR 0" to "IR 19".
    m_names = QByteArray(20 * 14, '\0');
    for (int i = 0; i < 20; ++i) {
        const QByteArray n = QStringLiteral("IR %1").arg(i).toUtf8();
        m_names.replace(i * 14, n.size(), n);
    }
}

void TestIrModule::cleanup()
{
    m_fx.tearDown();
}

IrModule *TestIrModule::makeModule(bool useNames, int slotCount)
{
    // The name table goes in only with useNames, at the 14 bytes per slot filled in init;
    // otherwise the pointer is null.
    return new IrModule(m_fx.link.get(), useNames ? reinterpret_cast<const uint8_t *>(m_names.constData()) : nullptr,
                        slotCount, 14, m_fx.window.get(), m_fx.window.get(), useNames, IR_LENGTH);
}

QString TestIrModule::putWav(const QString &name, const QByteArray &bytes)
{
    // Files go into the directory the module's file list reads, so they appear there as rows.
    QDir().mkpath(GLOB_PATH::irFilePath);
    const QString path = GLOB_PATH::irFilePath + name;
    return writeBytes(path, bytes) ? path : QString();
}

void TestIrModule::auditionUploadsRecordThenRefresh_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("frames");
    QTest::newRow("44.1 kHz, long") << 44100 << 5000;
    QTest::newRow("96 kHz") << 96000 << 9000;
    QTest::newRow("short file") << 22050 << 100;
}

void TestIrModule::auditionUploadsRecordThenRefresh()
{
    QFETCH(int, rate);
    QFETCH(int, frames);
    const QString path = putWav(QStringLiteral("room.wav"), wavFile(uint32_t(rate), frames, 1));
    IrModule *m = makeModule(true);
    QCOMPARE(m->fileList()->fileNames(), QStringList{"room.wav"});
    m->fileList()->rowWidget(0)->findChild<QPushButton *>(QStringLiteral("selectBtn"))->click();

    // 20 header bytes plus 3 for each of the IR_LENGTH samples, 6,164 in all; the audition header
    // has an empty name and level 50.
    const QByteArray record = cabHeader(QByteArray(), 50) + converted(path);
    QCOMPARE(record.size(), CAB_IMAGE_SIZE);
    // The record comes first and the refresh byte after it, each as a single joined write.
    const QList<WireWrite> want{WireWrite{5, 0x00000000, record}, WireWrite{5, 0xA0000000, QByteArray(1, '\2')}};
    const QList<WireWrite> got = joinedWrites(*m_fx.dev);
    QVERIFY2(got == want, qPrintable(describe(got)));
    // After both writes the pick counts as loaded and its base name drops the extension.
    QVERIFY(m->isLoaded());
    QCOMPARE(m->baseName(), QStringLiteral("room"));
}

void TestIrModule::storeWithNamesSendsHeaderThenCommand()
{
    const QString path = putWav(QStringLiteral("Big.Hall.wav"), wavFile(44100, 3000, 2));
    IrModule *m = makeModule(true);
    m->auditionFile(true, path);
    m_fx.dev->clearLog();

    m->saveButton()->click();
    QVERIFY(m->savePanel()->isVisible());
    // The proposed name is the file name up to its first dot: Big.Hall.wav gives Big.
    QCOMPARE(m->savePanel()->m_nameEdit->text(), QStringLiteral("Big"));
    m->savePanel()->m_nameEdit->setText(QStringLiteral("Room"));
    m->savePanel()->m_targetBox->setCurrentIndex(5);

    QSignalSpy spy(Singleton::instance(), &Singleton::irNameChange);
    int requestsAtSignal = -1;
    // Records how many requests had reached the device when the signal fired.
    QMetaObject::Connection c = connect(Singleton::instance(), &Singleton::irNameChange, this,
                                        [&] { requestsAtSignal = m_fx.dev->requestCount(); });
    m->savePanel()->m_btnConfirm->click();
    disconnect(c);

    const QList<WireWrite> want{WireWrite{5, 0x00000000, cabHeader("Room", 50)},
                                WireWrite{5, 0xF0000105, QByteArray(1, '\0')}};
    const QList<WireWrite> got = joinedWrites(*m_fx.dev);
    QVERIFY2(got == want, qPrintable(describe(got)));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), (QList<QVariant>{QStringLiteral("Room"), 5}));
    // Equal counts mean the signal came after the last request, not before it.
    QCOMPARE(requestsAtSignal, m_fx.dev->requestCount());
    QCOMPARE(m_fx.dev->slotName(SimDevice::NameTable::Ir, 5), QStringLiteral("Room"));
    QCOMPARE(m->toast()->text(), QStringLiteral("Save successfully!"));

    // The name stays in the header and travels with the next audition.
    m_fx.dev->clearLog();
    m->auditionFile(true, path);
    // The stored name stays in the header, so a fresh audition sends "Room" with it.
    QCOMPARE(joinedWrites(*m_fx.dev).value(0).data.left(20), cabHeader("Room", 50));
}

void TestIrModule::storeWithoutNamesSendsOnlyCommand()
{
    const QString path = putWav(QStringLiteral("a.wav"), wavFile(48000, 3000, 3));
    IrModule *m = makeModule(false, 8);
    // Without a name table, each slot gets a numbered label padded with spaces.
    QCOMPARE(m->slotNames(), (QStringList{" 1 ", " 2 ", " 3 ", " 4 ", " 5 ", " 6 ", " 7 ", " 8 "}));
    m->auditionFile(true, path);
    m_fx.dev->clearLog();
    QSignalSpy spy(Singleton::instance(), &Singleton::irNameChange);
    m->saveToDevice(QStringLiteral("whatever"), 7);
    // Only the command for slot 7 goes out, with no header rewritten, yet the signal still fires
    // once.
    const QList<WireWrite> want{WireWrite{5, 0xF0000107, QByteArray(1, '\0')}};
    const QList<WireWrite> got = joinedWrites(*m_fx.dev);
    QVERIFY2(got == want, qPrintable(describe(got)));
    QCOMPARE(spy.count(), 1);
    // The record's head in the device keeps the audition's zero name.
    QCOMPARE(m_fx.dev->memory(5, 0, 20), cabHeader(QByteArray(), 50));
}

void TestIrModule::levelIsTakenAtAudition()
{
    const QString path = putWav(QStringLiteral("a.wav"), wavFile(44100, 3000, 4));
    IrModule *m = makeModule(true);
    m->levelSpin()->setValue(99);
    QCOMPARE(m->levelSlider()->value(), 99);
    QCOMPARE(m_fx.dev->requestCount(), 0);   // a level change alone sends nothing
    m->auditionFile(true, path);
    // The header carries the level set before the audition.
    QCOMPARE(joinedWrites(*m_fx.dev).value(0).data.left(20), cabHeader(QByteArray(), 99));

    // A change after the audition is not what the store keeps.
    m->levelSlider()->setValue(3);
    QCOMPARE(m->levelSpin()->value(), 3);
    m_fx.dev->clearLog();
    m->saveToDevice(QStringLiteral("L"), 0);
    // The store reuses the audition's header with the new name and level 99, though the controls
    // now read 3.
    QCOMPARE(joinedWrites(*m_fx.dev).value(0).data, cabHeader("L", 99));
}

void TestIrModule::nothingAuditionedAsksForAudition()
{
    IrModule *m = makeModule(true);
    QSignalSpy spy(Singleton::instance(), &Singleton::irNameChange);
    m->saveButton()->click();
    // With nothing auditioned the save button only shows this toast and the panel stays hidden.
    QCOMPARE(m->toast()->text(), QStringLiteral("Please listen to an ir file first!"));
    QVERIFY(!m->savePanel()->isVisible());
    // A direct saveToDevice call is ignored too: no request and no signal.
    m->saveToDevice(QStringLiteral("x"), 0);
    QCOMPARE(m_fx.dev->requestCount(), 0);
    QCOMPARE(spy.count(), 0);
}

void TestIrModule::refusedFileIsNotSaved()
{
    const QString good = putWav(QStringLiteral("good.wav"), wavFile(44100, 3000, 5));
    WavFixture::Format eight;
    eight.bits = 8;
    const QString bad = putWav(QStringLiteral("bad.wav"), WavFixture::wav(eight, QByteArray(400, '\x10')));
    IrModule *m = makeModule(true);
    m->auditionFile(true, good);
    m_fx.dev->clearLog();
    m->auditionFile(true, bad);
    // The 8-bit file is refused with one message box naming the reason, and nothing is sent.
    QCOMPARE(m_fx.boxes->count(), 1);
    QVERIFY(m_fx.boxes->last().contains(QLatin1String("8-bit")));
    QCOMPARE(m_fx.dev->requestCount(), 0);
    // The refusal also drops the good file auditioned before, so nothing is left to store.
    QVERIFY(!m->isLoaded());
    m->saveButton()->click();
    QCOMPARE(m->toast()->text(), QStringLiteral("Please listen to an ir file first!"));
    QCOMPARE(m_fx.dev->requestCount(), 0);
}

void TestIrModule::failedUploadIsNotSaved()
{
    const QString path = putWav(QStringLiteral("a.wav"), wavFile(44100, 3000, 6));
    IrModule *m = makeModule(true);
    // Every write is refused, so the record upload fails and the refresh byte is never sent.
    m_fx.dev->addFault(SimFault::nak(), SimMatch::writes());
    m->auditionFile(true, path);
    QCOMPARE(m->toast()->text(), QStringLiteral("Data write failure!"));
    QVERIFY(m_fx.dev->writesAt(5, 0xA0000000).isEmpty());
    // The progress overlay is hidden again after the failure.
    QVERIFY(m->progressOverlay()->isHidden());
    QVERIFY(!m->isLoaded());
    m_fx.dev->clearLog();
    QSignalSpy spy(Singleton::instance(), &Singleton::irNameChange);
    m->saveToDevice(QStringLiteral("stale"), 1);
    QCOMPARE(m_fx.dev->requestCount(), 0);
    QCOMPARE(spy.count(), 0);
}

void TestIrModule::searchDuringUploadForgetsThePick()
{
    const QString path = putWav(QStringLiteral("a.wav"), wavFile(44100, 3000, 9));
    IrModule *m = makeModule(true);
    QVERIFY(auditionWhileSearching(m, path));
    // The single refresh write shows the upload finished; the search still clears the pick.
    QCOMPARE(m_fx.dev->writesAt(5, 0xA0000000).size(), 1);   // the upload itself went through
    QVERIFY(!m->isLoaded());
    m->saveButton()->click();
    QCOMPARE(m->toast()->text(), QStringLiteral("Please listen to an ir file first!"));
}

void TestIrModule::refusedRefreshByteStillAuditioned()
{
    const QString path = putWav(QStringLiteral("a.wav"), wavFile(44100, 3000, 8));
    IrModule *m = makeModule(true);
    // Only the refresh address refuses, so the record at address 0 is accepted.
    m_fx.dev->addFault(SimFault::nak(), SimMatch::at(5, 0xA0000000));
    m->auditionFile(true, path);
    QCOMPARE(m->toast()->text(), QStringLiteral("Data write failure!"));
    // The record itself reached the device, so it can be stored.
    QCOMPARE(joinedWrites(*m_fx.dev).value(0).data, cabHeader(QByteArray(), 50) + converted(path));
    // A record on the device is enough for the pick to count as loaded and for the save panel to
    // open.
    QVERIFY(m->isLoaded());
    m->saveButton()->click();
    QVERIFY(m->savePanel()->isVisible());
}

void TestIrModule::storeFailureEmitsNothing()
{
    const QString path = putWav(QStringLiteral("a.wav"), wavFile(44100, 3000, 7));
    IrModule *m = makeModule(true);
    m->auditionFile(true, path);
    m_fx.dev->clearLog();
    // Refusing the header write at address 0 must stop the store before its command.
    m_fx.dev->addFault(SimFault::nak(), SimMatch::at(5, 0x00000000));
    QSignalSpy spy(Singleton::instance(), &Singleton::irNameChange);
    m->saveToDevice(QStringLiteral("Nope"), 2);
    QCOMPARE(m->toast()->text(), QStringLiteral("Data write failure!"));
    // Slot 2's command address stays unwritten and irNameChange is not emitted.
    QVERIFY(m_fx.dev->writesAt(5, 0xF0000102).isEmpty());
    QCOMPARE(spy.count(), 0);
}

void TestIrModule::openLocalFileUpToTheBound_data()
{
    // Rows around the WAV_FILE_MAX_BYTES bound.
    addLocalFileBoundRows(WAV_FILE_MAX_BYTES);
}

// An impulse response uses at most 2,048 samples of a WAV: "Open local file"
// takes up to 16 MiB.
void TestIrModule::openLocalFileUpToTheBound()
{
    // The last argument is the exact message expected for a big.wav past the bound.
    checkLocalFileBound(m_fx, makeModule(true), QStringLiteral("big.wav"),
                        QStringLiteral("'big.wav' is too large to add: at most 16 MiB"));
}

QTEST_MAIN(TestIrModule)
#include "tst_irmodule.moc"
