// The link over the real RtMidi backend: a private JACK server (dummy
// driver), the simulated device behind two RtMidi virtual ports on it, and
// CUSBConnect talking to those ports by index through RtMidiService, so every
// reply crosses RtMidi's own input thread into the receive ring.
#include "core/cusbconnect.h"
#include "core/rtmidiservice.h"
#include "jackserver.h"
#include "support/missingtool.h"
#include "support/messageboxrecorder.h"
#include "support/simdevice.h"
#include "support/virtualmidiservice.h"

#include <rtmidi/RtMidi.h>

#include <QtTest>

namespace {

// Moves messages between the JACK ports and the simulated device's ports.
struct Bridge
{
    std::unique_ptr<RtMidiIn> jackIn;   // the program's requests arrive here
    std::unique_ptr<RtMidiOut> jackOut; // the device's replies leave here
    std::unique_ptr<MidiOut> toDevice;
    std::unique_ptr<MidiIn> fromDevice;

    static void hostToDevice(double, std::vector<unsigned char> *m, void *self)
    {
        static_cast<Bridge *>(self)->toDevice->sendMessage(m->data(), m->size());
    }
    static void deviceToHost(double, std::vector<unsigned char> *m, void *self)
    {
        static_cast<Bridge *>(self)->jackOut->sendMessage(m);
    }
};

int indexOf(unsigned count, const std::function<std::string(unsigned)> &name, const std::string &part)
{
    for (unsigned i = 0; i < count; ++i)
        if (name(i).find(part) != std::string::npos)
            return int(i);
    return -1;
}

QByteArray pattern(int n)
{
    QByteArray b(n, 0);
    for (int i = 0; i < n; ++i)
        b[i] = char(i * 7 + (i >> 9));
    return b;
}

} // namespace

class TestJackLink : public QObject
{
    Q_OBJECT

    JackServer m_jack;
    VirtualMidiService m_virtual;
    std::unique_ptr<SimDevice> m_dev;
    Bridge m_bridge;
    quint32 m_pair = 0;
    int m_version = 0;

    // Opening connects new JACK ports, which join the server's graph some
    // cycles later; on a loaded machine that outlasts the link's one-second
    // identity wait (its open is tested on the simulated device elsewhere).
    // Here the ports open as the link's open does, and the identity gets the
    // time the graph needs.
    bool openOverJack(CUSBConnect &link)
    {
        QByteArray identity;
        if (!link.port().open(m_pair, USB_MODE_SYSEX_8BIT) || !link.get_device_name_and_version(identity, 60000)) {
            qWarning() << "no identity over JACK within a minute";
            return false;
        }
        CUSBConnect::parseIdentity(identity, link.m_deviceName, link.m_version);
        return true;
    }

private slots:
    void initTestCase()
    {
        if (!m_jack.start())
            KTORV_TOOL_MISSING(qPrintable(QStringLiteral("No JACK server for this test: %1").arg(m_jack.why())));
        qputenv("JACK_DEFAULT_SERVER", m_jack.name().toUtf8());
        qputenv("JACK_NO_START_SERVER", "1");
        qputenv("K_TORV_MIDI_API", "jack");
        setMidiService(nullptr); // the real RtMidi service
        QCOMPARE(RtMidiService::selectedApi(), int(RtMidi::UNIX_JACK));

        // A version of our own: a reply from anybody else's device would show.
        m_version = int(QCoreApplication::applicationPid() % 100000);
        m_dev = std::make_unique<SimDevice>(m_virtual, QStringLiteral("DE300_%1").arg(m_version));
        m_dev->setThreaded(0);
        m_bridge.toDevice = m_virtual.createOut("bridge");
        m_bridge.toDevice->openPort(unsigned(m_dev->outputIndex()), "to device");
        m_bridge.fromDevice = m_virtual.createIn("bridge", 100);
        m_bridge.fromDevice->openPort(unsigned(m_dev->inputIndex()), "from device");
        m_bridge.fromDevice->setCallback(&Bridge::deviceToHost, &m_bridge);

        try {
            m_bridge.jackIn = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, "ktorv-sim", 100);
            m_bridge.jackIn->ignoreTypes(false, false, false);
            m_bridge.jackIn->setCallback(&Bridge::hostToDevice, &m_bridge);
            m_bridge.jackIn->openVirtualPort("sim-in");
            m_bridge.jackOut = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, "ktorv-sim-out");
            m_bridge.jackOut->openVirtualPort("sim-out");
        } catch (const RtMidiError &e) {
            QFAIL(e.what());
        }

        // Port indices as the program's own clients see them.
        RtMidiService service;
        auto in = service.createIn("ktorv-probe-in", 100);
        auto out = service.createOut("ktorv-probe-out");
        const int inIndex = indexOf(in->getPortCount(), [&](unsigned i) { return in->getPortName(i); }, "sim-out");
        const int outIndex = indexOf(out->getPortCount(), [&](unsigned i) { return out->getPortName(i); }, "sim-in");
        QVERIFY2(inIndex >= 0 && outIndex >= 0, "the bridge's JACK ports are not listed");
        m_pair = (quint32(outIndex) << 16) | quint32(inIndex);
        qInfo() << "server" << m_jack.name() << "ports" << QString::fromStdString(in->getPortName(unsigned(inIndex)))
                << QString::fromStdString(out->getPortName(unsigned(outIndex))) << "of" << in->getPortCount()
                << out->getPortCount();
    }

    void cleanupTestCase()
    {
        m_bridge.jackIn.reset();
        m_bridge.jackOut.reset();
        m_bridge.fromDevice.reset();
        m_bridge.toDevice.reset();
        m_dev.reset();
        m_jack.stop();
        qunsetenv("K_TORV_MIDI_API");
    }

    void identityOverJack()
    {
        CUSBConnect link;
        QVERIFY(openOverJack(link));
        QCOMPARE(link.m_deviceName, QString("DE300"));
        QCOMPARE(link.m_version, m_version);
        // A second exchange on the same ports, as the connection check makes.
        QByteArray again;
        QVERIFY(link.get_device_name_and_version(again, 60000));
        QCOMPARE(again.left(6), QByteArray("DE300_"));
        link.close();
        QVERIFY(!link.isOpen());
    }

    // A whole 71,688-byte preset table: 71 write packets, a commit and 72
    // read blocks, all through RtMidi and JACK.
    void tableWriteCommitRead()
    {
        MessageBoxRecorder boxes;
        CUSBConnect link;
        QVERIFY(openOverJack(link));
        m_dev->clearLog();
        const QByteArray table = pattern(71688);
        QVERIFY(link.flash_write(FLASH_TYPE_PARAM, PARAM_ADDR_PRESETS,
                                 reinterpret_cast<const uint8_t *>(table.constData()), uint32_t(table.size())));
        QVERIFY(link.flash_save_0(FLASH_TYPE_PARAM, PARAM_CMD_COMMIT));
        QCOMPARE(m_dev->writes(4).size(), 71);
        QCOMPARE(m_dev->commits(4).size(), 1);
        QCOMPARE(m_dev->memory(4, 0, table.size()), table);

        QByteArray back(table.size(), 0);
        const bool readOk = link.flash_read(FLASH_TYPE_PARAM, PARAM_ADDR_PRESETS, reinterpret_cast<uint8_t *>(back.data()),
                                uint32_t(back.size()));
        if (!readOk) {
            const QStringList ops = m_dev->operations();
            qWarning() << "last requests:" << ops.mid(std::max(0, int(ops.size()) - 3)) << "errors:" << m_dev->protocolErrors()
                       << "boxes:" << boxes.texts() << "reads:" << m_dev->reads(4).size();
        }
        QVERIFY(readOk);
        QCOMPARE(back, table);
        QCOMPARE(m_dev->reads(4).size(), 72);
        QVERIFY(m_dev->protocolErrors().isEmpty());
        QCOMPARE(boxes.count(), 0);
    }

    // Reopening on the same pair reuses the clients and starts with an empty ring.
    void reopen()
    {
        CUSBConnect link;
        QVERIFY(openOverJack(link));
        QVERIFY(openOverJack(link));
        uint8_t b = 0xEE;
        QVERIFY(link.flash_read(FLASH_TYPE_PARAM, 5, &b, 1));
        QCOMPARE(QByteArray(1, char(b)), m_dev->memory(4, 5, 1));
    }
};

QTEST_GUILESS_MAIN(TestJackLink)
#include "tst_jacklink.moc"
