// Port discovery on its own: which port pairs are probed, what a listed
// device carries, and what a MIDI error leaves.

#include "app/portdiscovery.h"
#include "core/cusbconnect.h"
#include "support/messageboxrecorder.h"
#include "support/simdevice.h"
#include "support/virtualmidiservice.h"

#include <QtTest>

class TstPortDiscovery : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsKnownDevicesInPortOrder();
    void midiErrorEndsTheScan();

private:
    std::unique_ptr<VirtualMidiService> m_midi;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
};

void TstPortDiscovery::init()
{
    m_midi = std::make_unique<VirtualMidiService>();
    setMidiService(m_midi.get());
    m_boxes = std::make_unique<MessageBoxRecorder>();
}

void TstPortDiscovery::cleanup()
{
    setMidiService(nullptr);
    m_boxes.reset();
    m_midi.reset();
}

void TstPortDiscovery::listsKnownDevicesInPortOrder()
{
    SimDevice zu(*m_midi, QStringLiteral("ZU1_12"));
    SimDevice stranger(*m_midi, QStringLiteral("RZ30_5"));
    m_midi->addInputPort("Keyboard");
    SimDevice de(*m_midi, QStringLiteral("DE300_55"));
    CUSBConnect link;

    const PortDiscovery::Result result = PortDiscovery(link).scan();
    QVERIFY(!result.failed);
    QCOMPARE(result.devices.size(), 2);
    QCOMPARE(result.devices[0].deviceName, QStringLiteral("ZU1"));
    QCOMPARE(result.devices[0].version, 12);
    QCOMPARE(result.devices[0].inPort, zu.inputIndex());
    QCOMPARE(result.devices[0].outPort, zu.outputIndex());
    QCOMPARE(result.devices[1].deviceName, QStringLiteral("DE300"));
    QCOMPARE(result.devices[1].version, 55);
    QCOMPARE(result.devices[1].type, 7);
    QCOMPARE(PortDiscovery::portPair(result.devices[1].inPort, result.devices[1].outPort), de.portPair());
    QCOMPARE(result.devices[0].portName, zu.portName());
    QCOMPARE(result.devices[1].portName, de.portName());
    // Every pair probed is named, the one of no known device too; the lone
    // input is no pair.
    QCOMPARE(result.pairs, (QStringList{zu.portName(), stranger.portName(), de.portName()}));
    // Every known and unknown device was asked once; the link is left closed.
    QCOMPARE(zu.requests(0x11).size(), 1);
    QCOMPARE(stranger.requests(0x11).size(), 1);
    QCOMPARE(de.requests(0x11).size(), 1);
    QVERIFY(!link.isOpen());
    QVERIFY(!link.isBusy());
    QCOMPARE(m_boxes->count(), 0);
}

void TstPortDiscovery::midiErrorEndsTheScan()
{
    SimDevice zu(*m_midi, QStringLiteral("ZU1_12"));
    SimDevice de(*m_midi, QStringLiteral("DE300_55"));
    CUSBConnect link;
    // Listing the port names fails.
    m_midi->failNext(VirtualMidiService::Op::PortName, "port gone", 1);
    const PortDiscovery::Result failedAtOnce = PortDiscovery(link).scan();
    QVERIFY(failedAtOnce.failed);
    QCOMPARE(failedAtOnce.error, QStringLiteral("port gone"));
    QVERIFY(failedAtOnce.devices.isEmpty());
    QVERIFY(!link.isOpen());
    QCOMPARE(zu.requests(0x11).size(), 0);

    const PortDiscovery::Result whole = PortDiscovery(link).scan();
    QVERIFY(!whole.failed);
    QCOMPARE(whole.devices.size(), 2);
    QVERIFY(!link.isOpen());
    // Nothing was shown: saying so is the caller's business.
    QCOMPARE(m_boxes->count(), 0);
}

QTEST_MAIN(TstPortDiscovery)
#include "tst_portdiscovery.moc"
