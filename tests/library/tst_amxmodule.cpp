// The amp-model panel against the simulated device: what reaches the wire for
// an audition, a live edit and a store, the hub's signal, and every refusal.

#include "library/amxmodule.h"
#include "library/calcbiasgru.h"
#include "library/flieselectlist.h"
#include "library/singleton.h"
#include "core/deviceinfo.h"
#include "badfiles.h"
#include "panelfixture.h"
#include "views/common/controls/rangeslider.h"
#include "views/common/window/showprogressdialog.h"
#include "views/common/controls/wheeldisabledslider.h"
#include "views/common/dialogs/showsavetodevice.h"
#include "views/common/controls/sliderwidget.h"
#include "views/common/window/toast.h"

#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include <cstring>

namespace {

// Distinct bytes everywhere, with plausible header values.
QByteArray modelBytes(int size, int seed)
{
    // The buffer starts zeroed and every byte is then set from its index and the seed: for seed 1,
    // byte 0 is 17 and byte 1 is 48. The i >> 7 term shifts the pattern by one every 128 bytes, so
    // two seeds, or two blocks of one file, seldom give equal bytes at the same place.
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 31 + seed * 17 + (i >> 7)) & 0xFF);
    // Files shorter than a 60-byte header keep the pattern only. In longer ones the three header
    // bytes are fixed so the gain minimum lies below its maximum, and auditionUploadsThenTriggers
    // reads the sliders back from these bytes.
    if (size >= 60) {
        b[19] = char(120);   // level
        b[20] = char(70);    // gain maximum
        b[21] = char(25);    // gain minimum
    }
    // The first byte is cleared only when all four bytes at LMT_OFFSET fit, so the pattern cannot
    // happen to start the tag there; imageAlreadyBiasedIsRefusedVisibly writes the tag on purpose.
    if (size > LMT_OFFSET + 3)
        b[LMT_OFFSET] = 0;   // no bias tag unless a test puts one there
    return b;
}

// The header the panel puts in front of raw model data.
QByteArray templateHeader()
{
    // A raw .da2 file has no header, so this one is expected at offset 0 of the image: magic
    // 'A','M','2', fixed values in bytes 18 to 21, and the nine floats of eq from byte 24 on.
    QByteArray h(60, '\0');
    h[0] = 'A';
    h[1] = 'M';
    h[2] = '2';
    h[18] = char(100);
    h[19] = char(100);
    h[20] = char(60);
    h[21] = char(30);
    const float eq[9] = {100.0f, -6.0f, 6.0f, 2000.0f, -6.0f, 6.0f, 4000.0f, -6.0f, 6.0f};
    // Each float is stored as its four bytes lowest first, whatever the host order: 100.0f goes to
    // bytes 24 to 27 and the last value to bytes 56 to 59, which fills the header exactly to its
    // 60 bytes.
    for (int k = 0; k < 9; ++k) {
        quint32 bits;
        std::memcpy(&bits, &eq[k], 4);
        for (int i = 0; i < 4; ++i)
            h[24 + 4 * k + i] = char((bits >> (8 * i)) & 0xFF);
    }
    return h;
}

// The image the panel must send for a file's bytes.
QByteArray expectedImage(const QByteArray &file, bool raw, char version)
{
    // The image begins all zeros, so any part a short file does not cover stays zero;
    // shortFileDoesNotKeepPreviousTail relies on this.
    QByteArray img(AMX_IMAGE_SIZE, '\0');
    // A raw file goes behind the template header and is cut at AMX_DATA_SIZE, while a whole image
    // is cut at AMX_IMAGE_SIZE, so a file 500 bytes over either bound is expected to send the same
    // bytes as one exactly at it.
    if (raw) {
        img.replace(0, 60, templateHeader());
        const QByteArray data = file.left(AMX_DATA_SIZE);
        img.replace(60, data.size(), data);
    } else {
        const QByteArray data = file.left(AMX_IMAGE_SIZE);
        img.replace(0, data.size(), data);
    }
    // The first three bytes are always overwritten, so a file's own magic never counts and the
    // version byte comes from the caller, for example '3' for the .am3Data row.
    img[0] = 'A';
    img[1] = 'M';
    img[2] = version;
    return img;
}

// Builds what a store is expected to send. Byte 3 is cleared and the name, cut to 13 bytes, is
// written from byte 4 with a zero after it: for "Crunch", bytes 4 to 9 hold the letters and byte
// 10 is zero. Bytes after the terminator keep the image's own values.
QByteArray withName(QByteArray img, const QByteArray &name, char version)
{
    img[0] = 'A';
    img[1] = 'M';
    img[2] = version;
    img[3] = 0;
    QByteArray field = name.left(13);
    img.replace(4, field.size(), field);
    img[4 + field.size()] = 0;
    return img;
}

// img arrives by value, so calc_bias_gru writes into this function's copy and the caller's
// expected image stays unbiased for the checks that need both forms.
QByteArray biased(QByteArray img)
{
    calc_bias_gru(reinterpret_cast<uint8_t *>(img.data()));
    return img;
}

} // namespace

// init and cleanup set up and tear down the shared PanelFixture around every test and data row.
// Each test builds an AmxModule on the fixture's link and window, then checks the joined writes
// the simulated device logged, the boxes, alerts and toasts the panel showed, and the hub's
// amxNameChange signal.
class TestAmxModule : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void auditionUploadsThenTriggers_data();
    void auditionUploadsThenTriggers();
    void fileSizesAndExtensions_data();
    void fileSizesAndExtensions();
    void shortFileDoesNotKeepPreviousTail();
    void storeSendsImageThenCommandThenSignal_data();
    void storeSendsImageThenCommandThenSignal();
    void saveButtonOffersBaseNameAndStores();
    void nothingAuditionedAsksForAudition();
    void failedOpenOrUploadIsNotSaved_data();
    void failedOpenOrUploadIsNotSaved();
    void notRegularFileIsNotAuditioned_data();
    void notRegularFileIsNotAuditioned();
    void openLocalFileUpToTheBound_data();
    void openLocalFileUpToTheBound();
    void searchDuringUploadForgetsThePick();
    void storeFailures_data();
    void storeFailures();
    void liveLevelAndGainEdits_data();
    void liveLevelAndGainEdits();
    void liveEditFailureShowsToast();
    void biasBlockWhenDeviceNeedsIt_data();
    void biasBlockWhenDeviceNeedsIt();
    void imageAlreadyBiasedIsRefusedVisibly();
    void withoutNamesKeepsHeaderAndNumbersSlots();

private:
    // The defaults give a module that reads 20 slot names from m_names at 14 bytes each;
    // withoutNamesKeepsHeaderAndNumbersSlots builds its own module instead, so it can pass no name
    // table.
    AmxModule *makeModule(AmxType type, bool useNames = true, int slotCount = 20);
    QString putFile(const QString &name, const QByteArray &bytes);

    PanelFixture m_fx;
    // Twenty zero-padded 14-byte cells, "Amp 0" to "Amp 19", rebuilt by init;
    // saveButtonOffersBaseNameAndStores expects "Amp 7" at index 7.
    QByteArray m_names;
};

void TestAmxModule::init()
{
    QVERIFY(m_fx.setUp());
    // CURRENT_DEVICE_INFO is global, so a needGruBias set by a bias test must not reach the next
    // test or data row.
    CURRENT_DEVICE_INFO = DeviceInfo();
    m_names = QByteArray(20 * 14, '\0');
    for (int i = 0; i < 20; ++i) {
        const QByteArray n = QStringLiteral("Amp %1").arg(i).toUtf8();
        m_names.replace(i * 14, n.size(), n);
    }
}

void TestAmxModule::cleanup()
{
    // It is cleared here as well, because cleanup still runs when a failed check ends a test
    // early.
    CURRENT_DEVICE_INFO = DeviceInfo();
    m_fx.tearDown();
}

AmxModule *TestAmxModule::makeModule(AmxType type, bool useNames, int slotCount)
{
    return new AmxModule(type, m_fx.link.get(), reinterpret_cast<const uint8_t *>(m_names.constData()), slotCount, 14,
                         m_fx.window.get(), m_fx.window.get(), useNames);
}

QString TestAmxModule::putFile(const QString &name, const QByteArray &bytes)
{
    // The model folder may not exist yet, so it is made first. An empty path is returned when the
    // bytes could not all be written.
    QDir().mkpath(GLOB_PATH::amxFilePath);
    const QString path = GLOB_PATH::amxFilePath + name;
    return writeBytes(path, bytes) ? path : QString();
}

void TestAmxModule::auditionUploadsThenTriggers_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("trigger");
    // Amp models expect trigger byte 1 and drive models byte 3. The extension alone decides
    // whether the file is a whole image or raw data that goes behind the template header.
    QTest::newRow("amp, whole image") << int(AMX_AMP) << "clean.am2Data" << 1;
    QTest::newRow("amp, raw data") << int(AMX_AMP) << "clean.da2" << 1;
    QTest::newRow("drive, whole image") << int(AMX_DS) << "od.am2Data" << 3;
    QTest::newRow("drive, raw data") << int(AMX_DS) << "od.da2" << 3;
}

void TestAmxModule::auditionUploadsThenTriggers()
{
    QFETCH(int, type);
    QFETCH(QString, fileName);
    QFETCH(int, trigger);
    // Raw data is sized AMX_DATA_SIZE and an image AMX_IMAGE_SIZE, so each row uploads one full
    // model.
    const bool raw = fileName.endsWith(QLatin1String(".da2"));
    const QByteArray bytes = modelBytes(raw ? AMX_DATA_SIZE : AMX_IMAGE_SIZE, 1);
    putFile(fileName, bytes);
    AmxModule *m = makeModule(AmxType(type));
    QCOMPARE(m->fileList()->fileNames(), QStringList{fileName});

    // The spies exist before the pick, so any report caused by loading the values would be
    // counted.
    QSignalSpy levelReports(m->levelSlider(), &SliderWidget::valuerChange);
    QSignalSpy gainReports(m->gainSlider(), &RangeSlider::rangeChanged);
    // Picked the way a user picks it: the row's "Audition" button.
    QWidget *row = m->fileList()->rowWidget(0);
    QVERIFY(row);
    row->findChild<QPushButton *>(QStringLiteral("selectBtn"))->click();

    // Exactly two joined writes are wanted: the image first, then the single trigger byte.
    // joinedWrites merges an upload split into blocks, and on failure describe lists what came
    // instead.
    const QByteArray image = expectedImage(bytes, raw, '2');
    const QList<WireWrite> want{WireWrite{5, 0x00000000, image}, WireWrite{5, 0xA0000000, QByteArray(1, char(trigger))}};
    const QList<WireWrite> got = joinedWrites(*m_fx.dev);
    QVERIFY2(got == want, qPrintable(describe(got)));
    QVERIFY(m->isLoaded());
    // The sliders take the image's header. For a raw row the template gives level 100 and gain 30
    // to 60; for an image row modelBytes gives level 120 and gain 25 to 70. The uchar cast keeps
    // bytes above 127 from reading as negative.
    QCOMPARE(m->gainSlider()->lower(), int(uchar(image[21])));
    QCOMPARE(m->gainSlider()->upper(), int(uchar(image[20])));
    QCOMPARE(m->levelSlider()->m_slider->value(), int(uchar(image[19])));
    QCOMPARE(m_fx.dev->lastRefreshKind(), quint8(trigger));

    // The controls show the model's values without reporting them back, even
    // after the number box's settling time.
    QVERIFY(!levelReports.wait(SliderWidget::DebounceMs + 400));
    // The level spy stayed silent through the debounce time plus 400 ms, the gain spy must be
    // silent too, and the log must still hold only the two writes. Showing the loaded values
    // therefore sent nothing back.
    QCOMPARE(gainReports.count(), 0);
    QVERIFY2(joinedWrites(*m_fx.dev) == want, qPrintable(describe(joinedWrites(*m_fx.dev))));
}

void TestAmxModule::fileSizesAndExtensions_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("raw");
    QTest::addColumn<char>("version");
    // Extensions match without regard to case, bytes past a full model are ignored, and the digit
    // in the extension becomes the version byte.
    QTest::newRow("raw larger than the data") << "a.da2" << AMX_DATA_SIZE + 500 << true << '2';
    QTest::newRow("raw, DA2") << "a.DA2" << 3000 << true << '2';
    QTest::newRow("raw, Da2") << "a.Da2" << 3000 << true << '2';
    QTest::newRow("image larger than an image") << "a.am2Data" << AMX_IMAGE_SIZE + 500 << false << '2';
    QTest::newRow("version from the extension") << "a.am3Data" << AMX_IMAGE_SIZE << false << '3';
}

void TestAmxModule::fileSizesAndExtensions()
{
    QFETCH(QString, fileName);
    QFETCH(int, size);
    QFETCH(bool, raw);
    QFETCH(char, version);
    const QByteArray bytes = modelBytes(size, 2);
    const QString path = putFile(fileName, bytes);
    AmxModule *m = makeModule(AMX_AMP);
    // auditionFile is called directly here, without the list's button; the two writes are the
    // image and the trigger.
    m->auditionFile(true, path);
    const QList<WireWrite> got = joinedWrites(*m_fx.dev);
    QCOMPARE(got.size(), 2);
    QCOMPARE(got[0].data, expectedImage(bytes, raw, version));
    QCOMPARE(m->versionChar(), version);
    // The result is "a" for every row, whatever the extension or its case.
    QCOMPARE(m->baseName(), QStringLiteral("a"));
}

void TestAmxModule::shortFileDoesNotKeepPreviousTail()
{
    const QByteArray longer = modelBytes(AMX_IMAGE_SIZE, 3);
    const QByteArray shorter = modelBytes(500, 4);
    const QString p1 = putFile(QStringLiteral("long.am2Data"), longer);
    const QString p2 = putFile(QStringLiteral("short.am2Data"), shorter);
    const QString p3 = putFile(QStringLiteral("short.da2"), shorter);
    AmxModule *m = makeModule(AMX_AMP);

    // Auditioning the long file first fills the module's image. The short file must not keep that
    // image's bytes from 500 onward, so they are checked to be zeros.
    m->auditionFile(true, p1);
    m_fx.dev->clearLog();
    m->auditionFile(true, p2);
    QList<WireWrite> got = joinedWrites(*m_fx.dev);
    QCOMPARE(got.size(), 2);
    QCOMPARE(got[0].data, expectedImage(shorter, false, '2'));
    QCOMPARE(got[0].data.mid(500), QByteArray(AMX_IMAGE_SIZE - 500, '\0'));

    // This repeats the check for a raw file, whose data starts after the 60-byte header.
    m->auditionFile(true, p1);
    m_fx.dev->clearLog();
    m->auditionFile(true, p3);
    got = joinedWrites(*m_fx.dev);
    QCOMPARE(got[0].data, expectedImage(shorter, true, '2'));
}

void TestAmxModule::storeSendsImageThenCommandThenSignal_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slot");
    QTest::addColumn<quint32>("command");
    // The store command's address carries the slot: amp slot 3 is 0xF0000003, drive slot 5 is
    // 0xF0000205, and slot 0 leaves the low bits zero.
    QTest::newRow("amp slot 3") << int(AMX_AMP) << 3 << quint32(0xF0000003);
    QTest::newRow("drive slot 5") << int(AMX_DS) << 5 << quint32(0xF0000205);
    QTest::newRow("amp slot 0") << int(AMX_AMP) << 0 << quint32(0xF0000000);
}

void TestAmxModule::storeSendsImageThenCommandThenSignal()
{
    QFETCH(int, type);
    QFETCH(int, slot);
    QFETCH(quint32, command);
    const QByteArray bytes = modelBytes(AMX_IMAGE_SIZE, 5);
    const QString path = putFile(QStringLiteral("lead.am2Data"), bytes);
    AmxModule *m = makeModule(AmxType(type));
    m->auditionFile(true, path);
    // Clearing the log after the audition leaves only the store's writes to compare.
    m_fx.dev->clearLog();

    QSignalSpy spy(Singleton::instance(), &Singleton::amxNameChange);
    int requestsAtSignal = -1;
    // The lambda records how many requests the device had seen when the signal fired. If that
    // equals the final count, no request followed the signal.
    QMetaObject::Connection c = connect(Singleton::instance(), &Singleton::amxNameChange, this,
                                        [&] { requestsAtSignal = m_fx.dev->requestCount(); });
    m->saveToDevice(QStringLiteral("Crunch"), slot);
    // It is disconnected before the locals captured by reference go out of scope.
    disconnect(c);

    // The stored image carries the name and the version, and the command write is a single zero
    // byte.
    const QList<WireWrite> want{WireWrite{5, 0x00000000, withName(expectedImage(bytes, false, '2'), "Crunch", '2')},
                                WireWrite{5, command, QByteArray(1, '\0')}};
    const QList<WireWrite> got = joinedWrites(*m_fx.dev);
    QVERIFY2(got == want, qPrintable(describe(got)));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<AmxType>(), AmxType(type));
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("Crunch"));
    QCOMPARE(spy.at(0).at(2).toInt(), slot);
    // The signal comes after the store command reached the device.
    QCOMPARE(requestsAtSignal, m_fx.dev->requestCount());
    QCOMPARE(m_fx.dev->slotName(type == AMX_DS ? SimDevice::NameTable::Ds : SimDevice::NameTable::Amp, slot),
             QStringLiteral("Crunch"));
    QCOMPARE(m->toast()->text(), QStringLiteral("Save successfully!"));
}

void TestAmxModule::saveButtonOffersBaseNameAndStores()
{
    // The offered name is cut at the first dot, so "Plexi.v2.am2Data" yields "Plexi".
    const QString path = putFile(QStringLiteral("Plexi.v2.am2Data"), modelBytes(AMX_IMAGE_SIZE, 6));
    AmxModule *m = makeModule(AMX_AMP);
    QCOMPARE(m->slotNames().size(), 20);
    QCOMPARE(m->slotNames().at(7), QStringLiteral("Amp 7"));
    m->auditionFile(true, path);
    m_fx.dev->clearLog();
    m->saveButton()->click();
    QVERIFY(m->savePanel()->isVisible());
    QCOMPARE(m->savePanel()->m_nameEdit->text(), QStringLiteral("Plexi"));
    // Index 7 of the target box becomes slot 7, both in the signal and in the device's amp name
    // table.
    m->savePanel()->m_targetBox->setCurrentIndex(7);
    QSignalSpy spy(Singleton::instance(), &Singleton::amxNameChange);
    m->savePanel()->m_btnConfirm->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("Plexi"));
    QCOMPARE(spy.at(0).at(2).toInt(), 7);
    QCOMPARE(m_fx.dev->slotName(SimDevice::NameTable::Amp, 7), QStringLiteral("Plexi"));

    // A second store of the same audition works the same way.
    m->saveToDevice(QStringLiteral("Plexi B"), 8);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(m_fx.dev->slotName(SimDevice::NameTable::Amp, 8), QStringLiteral("Plexi B"));
}

void TestAmxModule::nothingAuditionedAsksForAudition()
{
    // The file is listed but never auditioned. Both the button and a direct saveToDevice must send
    // nothing and emit nothing.
    putFile(QStringLiteral("x.da2"), modelBytes(100, 7));
    AmxModule *m = makeModule(AMX_AMP);
    QSignalSpy spy(Singleton::instance(), &Singleton::amxNameChange);
    m->saveButton()->click();
    QCOMPARE(m->toast()->text(), QStringLiteral("Please listen to an amx file first!"));
    QVERIFY(!m->savePanel()->isVisible());
    m->saveToDevice(QStringLiteral("x"), 1);
    QCOMPARE(m_fx.dev->requestCount(), 0);
    QCOMPARE(spy.count(), 0);
}

void TestAmxModule::failedOpenOrUploadIsNotSaved_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("file cannot be opened") << "open";
    QTest::newRow("upload refused by the device") << "upload";
    QTest::newRow("trigger refused by the device") << "trigger";
}

void TestAmxModule::failedOpenOrUploadIsNotSaved()
{
    QFETCH(QString, failure);
    const QString good = putFile(QStringLiteral("good.am2Data"), modelBytes(AMX_IMAGE_SIZE, 8));
    const QString other = putFile(QStringLiteral("other.am2Data"), modelBytes(AMX_IMAGE_SIZE, 9));
    AmxModule *m = makeModule(AMX_AMP);
    // A good audition first makes isLoaded true. Each failure row then shows that a failed second
    // pick clears it instead of leaving the first model storable.
    m->auditionFile(true, good);
    QVERIFY(m->isLoaded());
    m_fx.dev->clearLog();

    // The "open" row removes the file after it was listed, "upload" refuses every write, and
    // "trigger" refuses only the write at the trigger address.
    if (failure == QLatin1String("open"))
        QFile::remove(other);
    else if (failure == QLatin1String("upload"))
        m_fx.dev->addFault(SimFault::nak(), SimMatch::writes());
    else
        m_fx.dev->addFault(SimFault::nak(), SimMatch::at(5, 0xA0000000));
    m->auditionFile(true, other);

    if (failure == QLatin1String("open")) {
        QCOMPARE(m_fx.boxes->texts(),
                 QStringList{QStringLiteral("Open file 'other.am2Data' failed, it may be occupied by other process")});
        QCOMPARE(m_fx.dev->requestCount(), 0);
        QVERIFY(m_fx.alerts.isEmpty());
    } else if (failure == QLatin1String("upload")) {
        // The fixture's alert hook records kind|title|text, so the leading 2 is the alert kind
        // passed as an int.
        QCOMPARE(m_fx.alerts, QStringList{QStringLiteral("2|Error|Data transmission failed!")});
        // The refused upload is not followed by the trigger.
        QVERIFY(m_fx.dev->writesAt(5, 0xA0000000).isEmpty());
        QVERIFY(m->progressOverlay()->isHidden());
    } else {
        // The model went up but the device was not told to play it.
        QCOMPARE(m_fx.dev->writesAt(5, 0x00000000).size(), 1);
        QCOMPARE(m_fx.dev->writesAt(5, 0xA0000000).size(), 1);
        QCOMPARE(m->toast()->text(), QStringLiteral("Data write failure!"));
        QVERIFY(m->toast()->styleSheet().contains(QStringLiteral("160,10,10")));
        QVERIFY(m_fx.alerts.isEmpty());
    }
    // In every row the pick is forgotten, and a later save only asks for an audition and sends no
    // request.
    QVERIFY(!m->isLoaded());
    m_fx.dev->clearLog();
    m->saveButton()->click();
    QCOMPARE(m->toast()->text(), QStringLiteral("Please listen to an amx file first!"));
    QCOMPARE(m_fx.dev->requestCount(), 0);
}

void TestAmxModule::notRegularFileIsNotAuditioned_data()
{
    // This adds one row per BadFiles kind: FIFO, character device, directory and socket.
    BadFiles::addRows();
}

void TestAmxModule::notRegularFileIsNotAuditioned()
{
    QFETCH(QString, kind);
    AmxModule *m = makeModule(AMX_AMP);
    QDir().mkpath(GLOB_PATH::amxFilePath);
    // The name has an extension the list accepts, so only the kind of node can cause the refusal.
    const QString path = BadFiles::make(GLOB_PATH::amxFilePath, QStringLiteral("odd.am2Data"), kind);
    QVERIFY(!path.isEmpty());

    // The guard is armed before the audition. stop returns true when the guard had to open the
    // FIFO's write end, which means the audition had blocked on it.
    BadFiles::OpenGuard guard(path);
    m->auditionFile(true, path);
    QVERIFY2(!guard.stop(), "the audition waited on the FIFO");

    QCOMPARE(m_fx.boxes->texts(), QStringList{QStringLiteral("'odd.am2Data' is not a file that can be read")});
    QCOMPARE(m_fx.dev->requestCount(), 0);
    QVERIFY(m_fx.alerts.isEmpty());
    QVERIFY(!m->isLoaded());
    QVERIFY(m->progressOverlay()->isHidden());
    // Both removals are needed, since QFile::remove does not delete a directory and rmdir deletes
    // nothing else.
    QFile::remove(path);
    QDir(GLOB_PATH::amxFilePath).rmdir(QStringLiteral("odd.am2Data"));
}

void TestAmxModule::searchDuringUploadForgetsThePick()
{
    const QString path = putFile(QStringLiteral("a.am2Data"), modelBytes(AMX_IMAGE_SIZE, 16));
    AmxModule *m = makeModule(AMX_AMP);
    // The helper types into the search box from a zero-delay timer that runs while the upload
    // pumps events; true means the typing came during the audition.
    QVERIFY(auditionWhileSearching(m, path));
    QCOMPARE(m_fx.dev->writesAt(5, 0xA0000000).size(), 1);   // the upload itself went through
    // The trigger went out, but the search forgot the pick, so nothing is loaded and a save asks
    // for an audition.
    QVERIFY(!m->isLoaded());
    m->saveButton()->click();
    QCOMPARE(m->toast()->text(), QStringLiteral("Please listen to an amx file first!"));
}

void TestAmxModule::storeFailures_data()
{
    QTest::addColumn<quint32>("failAt");
    // A refusal at address 0 stops the image upload. One at 0xF0000002 hits the store command for
    // slot 2, the slot this test stores into.
    QTest::newRow("image upload fails") << quint32(0x00000000);
    QTest::newRow("store command fails") << quint32(0xF0000002);
}

void TestAmxModule::storeFailures()
{
    QFETCH(quint32, failAt);
    const QString path = putFile(QStringLiteral("a.am2Data"), modelBytes(AMX_IMAGE_SIZE, 10));
    AmxModule *m = makeModule(AMX_AMP);
    m->auditionFile(true, path);
    m_fx.dev->clearLog();
    m_fx.dev->addFault(SimFault::nak(), SimMatch::at(5, failAt));
    QSignalSpy spy(Singleton::instance(), &Singleton::amxNameChange);
    m->saveToDevice(QStringLiteral("Nope"), 2);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(m->toast()->text(), QStringLiteral("Data write failure!"));
    // When the image fails, the store command must not be sent at all.
    if (failAt == 0)
        QVERIFY(m_fx.dev->writesAt(5, 0xF0000002).isEmpty());
    QVERIFY(m->progressOverlay()->isHidden());
}

void TestAmxModule::liveLevelAndGainEdits_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<quint32>("header");
    // The live-edit address base differs by type. The level write goes to base + 19, the same
    // offset as the level byte in the header.
    QTest::newRow("amp") << int(AMX_AMP) << quint32(0x10000000);
    QTest::newRow("drive") << int(AMX_DS) << quint32(0x30000000);
}

void TestAmxModule::liveLevelAndGainEdits()
{
    QFETCH(int, type);
    QFETCH(quint32, header);
    const QByteArray bytes = modelBytes(AMX_IMAGE_SIZE, 11);
    const QString path = putFile(QStringLiteral("a.am2Data"), bytes);
    AmxModule *m = makeModule(AmxType(type));

    // Before an audition the values stay in the controls.
    emit m->levelSlider()->valuerChange(10);
    emit m->gainSlider()->rangeChanged(1, 2);
    // Edits made before any audition must send no request.
    QCOMPARE(m_fx.dev->requestCount(), 0);

    m->auditionFile(true, path);
    m_fx.dev->clearLog();
    emit m->levelSlider()->valuerChange(77);
    emit m->gainSlider()->rangeChanged(10, 90);
    // The level edit sends one byte at offset 19. The gain edit then sends the whole 60-byte
    // header, which already holds the new level, upper gain 90 at byte 20 and lower gain 10 at
    // byte 21.
    QByteArray head = expectedImage(bytes, false, '2').left(60);
    head[19] = char(77);
    head[20] = char(90);
    head[21] = char(10);
    const QList<WireWrite> want{WireWrite{5, header + 19, QByteArray(1, char(77))}, WireWrite{5, header, head}};
    const QList<WireWrite> got = joinedWrites(*m_fx.dev);
    QVERIFY2(got == want, qPrintable(describe(got)));

    // The edits travel with a later store.
    m_fx.dev->clearLog();
    m->saveToDevice(QStringLiteral("Edited"), 1);
    // value(0) gives an empty array when nothing was written, so the size check fails cleanly
    // instead of indexing past the list.
    const QByteArray stored = joinedWrites(*m_fx.dev).value(0).data;
    QCOMPARE(stored.size(), AMX_IMAGE_SIZE);
    QCOMPARE(int(uchar(stored[19])), 77);
    QCOMPARE(int(uchar(stored[20])), 90);
    QCOMPARE(int(uchar(stored[21])), 10);
}

void TestAmxModule::liveEditFailureShowsToast()
{
    const QString path = putFile(QStringLiteral("a.am2Data"), modelBytes(AMX_IMAGE_SIZE, 12));
    AmxModule *m = makeModule(AMX_AMP);
    m->auditionFile(true, path);
    // Every write is refused after the audition, so the level edit fails, yet the working image
    // still keeps the new level 5.
    m_fx.dev->addFault(SimFault::nak(), SimMatch::writes());
    emit m->levelSlider()->valuerChange(5);
    QCOMPARE(m->toast()->text(), QStringLiteral("Failed to send data!"));
    QCOMPARE(int(m->workingImage().header.level), 5);
}

void TestAmxModule::biasBlockWhenDeviceNeedsIt_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("needBias");
    QTest::newRow("amp, bias") << int(AMX_AMP) << true;
    QTest::newRow("drive, bias") << int(AMX_DS) << true;
    QTest::newRow("amp, no bias") << int(AMX_AMP) << false;
}

void TestAmxModule::biasBlockWhenDeviceNeedsIt()
{
    QFETCH(int, type);
    QFETCH(bool, needBias);
    // This is set before the module is built and the audition runs; init and cleanup put it back.
    CURRENT_DEVICE_INFO.needGruBias = needBias;
    const QByteArray bytes = modelBytes(AMX_IMAGE_SIZE, 13);
    const QString path = putFile(QStringLiteral("a.am2Data"), bytes);
    AmxModule *m = makeModule(AmxType(type));
    m->auditionFile(true, path);
    const QByteArray image = expectedImage(bytes, false, '2');
    // With needBias, the uploaded bytes are the expected image passed through calc_bias_gru;
    // without it they equal the image.
    QCOMPARE(joinedWrites(*m_fx.dev).value(0).data, needBias ? biased(image) : image);
    // The working image itself never carries the block.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&m->workingImage()), AMX_IMAGE_SIZE), image);

    // Two stores of one audition: the block is added to a fresh copy each time.
    for (int slot : {1, 2}) {
        m_fx.dev->clearLog();
        m->saveToDevice(QStringLiteral("B%1").arg(slot), slot);
        // The expected bytes are built the same way for each slot, the named image and then the
        // bias, so a store that reused the first store's biased buffer would not match.
        const QByteArray named = withName(image, QStringLiteral("B%1").arg(slot).toUtf8(), '2');
        QCOMPARE(joinedWrites(*m_fx.dev).value(0).data, needBias ? biased(named) : named);
        QCOMPARE(m->toast()->text(), QStringLiteral("Save successfully!"));
    }
}

void TestAmxModule::imageAlreadyBiasedIsRefusedVisibly()
{
    CURRENT_DEVICE_INFO.needGruBias = true;
    QByteArray bytes = modelBytes(AMX_IMAGE_SIZE, 14);
    // This writes the four-byte tag that modelBytes otherwise clears at LMT_OFFSET.
    bytes.replace(LMT_OFFSET, 4, QByteArray("LMT\0", 4));
    const QString path = putFile(QStringLiteral("tagged.am2Data"), bytes);
    AmxModule *m = makeModule(AMX_AMP);
    // ignoreMessage also fails the test if that critical message is not logged during the
    // audition.
    QTest::ignoreMessage(QtCriticalMsg, "Failed to call library function");
    m->auditionFile(true, path);
    // The refusal comes before any upload: no request is made, nothing is loaded and the overlay
    // is hidden.
    QCOMPARE(m_fx.dev->requestCount(), 0);
    QVERIFY(!m->isLoaded());
    QVERIFY(m->progressOverlay()->isHidden());
    QCOMPARE(m->toast()->text(), QStringLiteral("This model cannot be prepared for the device!"));
}

void TestAmxModule::withoutNamesKeepsHeaderAndNumbersSlots()
{
    QByteArray bytes = modelBytes(AMX_IMAGE_SIZE, 15);
    // Bytes 3 to 17 are set from the file, so the check below can see that no name replaces them.
    bytes.replace(3, 15, QByteArray("XFromTheFile!!!", 15));
    const QString path = putFile(QStringLiteral("k.am2Data"), bytes);
    // With a null name table and useNames false, the slot list numbers the nine slots from " 1 "
    // to " 9 ".
    AmxModule *m = new AmxModule(AMX_AMP, m_fx.link.get(), nullptr, 9, 14, m_fx.window.get(), m_fx.window.get(), false);
    QCOMPARE(m->slotNames().size(), 9);
    QCOMPARE(m->slotNames().first(), QStringLiteral(" 1 "));
    QCOMPARE(m->slotNames().last(), QStringLiteral(" 9 "));
    m->auditionFile(true, path);
    m_fx.dev->clearLog();
    m->saveButton()->click();
    QVERIFY(m->savePanel()->isVisible());
    // The name passed here is not written: the image goes up exactly as the file gave it, and only
    // the command address, 0xF0000004 for slot 4, shows the store.
    m->saveToDevice(QStringLiteral("ignored"), 4);
    const QList<WireWrite> got = joinedWrites(*m_fx.dev);
    QCOMPARE(got.size(), 2);
    QCOMPARE(got[0].data, expectedImage(bytes, false, '2'));
    QCOMPARE(got[0].data.mid(3, 15), QByteArray("XFromTheFile!!!", 15));
    QCOMPARE(got[1].address, quint32(0xF0000004));
}

void TestAmxModule::openLocalFileUpToTheBound_data()
{
    // There are two rows: a file of exactly MODEL_FILE_MAX_BYTES and one a byte larger.
    addLocalFileBoundRows(MODEL_FILE_MAX_BYTES);
}

// A model file is 14,396 bytes: "Open local file" takes up to 1 MiB.
void TestAmxModule::openLocalFileUpToTheBound()
{
    // Only the larger row must show this exact box text; the accepted row must show no box at all.
    checkLocalFileBound(m_fx, makeModule(AMX_AMP), QStringLiteral("big.am2Data"),
                        QStringLiteral("'big.am2Data' is too large to add: at most 1 MiB"));
}

QTEST_MAIN(TestAmxModule)
#include "tst_amxmodule.moc"
