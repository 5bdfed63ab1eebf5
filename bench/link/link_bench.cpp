// Throughput of the SysEx codec beside memcpy, and the time to read and write
// a 71,688-byte preset table through CUSBConnect against the simulated
// device: once with instant replies and once with a modelled USB-MIDI device
// (0.5 ms reply latency, 1 MB/s on the wire), beside the model's lower bound.
//
//   link_bench [--quick]
#include "bench/linkmodel.h"
#include "core/cmiditranfer.h"
#include "core/cusbconnect.h"
#include "support/simdevice.h"
#include "support/virtualmidiservice.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Volatile stores keep the timed loops from being optimised away.
volatile uint8_t g_cSink;

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

struct CodecFigures
{
    double frameMBs, decodeMBs, memcpyMBs;
};

// packet: bytes per packet; rounds: how many times.
CodecFigures codec(unsigned packet, int rounds)
{
    // The framed buffer holds the packed size plus 2 bytes, the same count LinkModel::wire takes
    // for one packet.
    std::vector<uint8_t> in(packet), framed(CMIDITranfer::packedSize(packet) + 2), out(packet), copy(packet);
    // A fixed byte pattern: byte i is (i * 131 + 7) mod 256.
    for (unsigned i = 0; i < packet; ++i)
        in[i] = uint8_t(i * 131 + 7);
    // Rates count packet bytes, not wire bytes, so frame, decode and memcpy are compared on the
    // same payload.
    const double mb = double(packet) * rounds / 1e6;

    QElapsedTimer t;
    t.start();
    unsigned framedLen = 0;
    for (int r = 0; r < rounds; ++r) {
        // Changing the first byte each round keeps the loop body from being invariant.
        in[0] = uint8_t(r);
        framedLen = CMIDITranfer::framePacked(in.data(), packet, framed.data(), unsigned(framed.size()));
        g_cSink = framed[framedLen / 2];
    }
    const double frame = mb / seconds(t);

    // Decoding as the link does it: the input callback appends the message
    // to the ring, the reader drains and unpacks it.
    CMIDITranfer transfer;
    // The decode loop replays the packet framed in the last round.
    std::vector<unsigned char> message(framed.begin(), framed.begin() + framedLen);
    t.restart();
    for (int r = 0; r < rounds; ++r) {
        midi_in_callback(0, &message, &transfer);
        // Each callback must yield the whole packet in one read; a shorter read is reported.
        if (transfer.read(out.data(), packet, 1) != packet)
            std::fprintf(stderr, "decode lost bytes\n");
        g_cSink = out[packet / 2];
    }
    const double decode = mb / seconds(t);
    if (std::memcmp(out.data() + 1, in.data() + 1, packet - 1) != 0)
        std::fprintf(stderr, "decode mismatch\n");

    t.restart();
    for (int r = 0; r < rounds; ++r) {
        in[0] = uint8_t(r);
        std::memcpy(copy.data(), in.data(), packet);
        g_cSink = copy[packet / 2];
    }
    const double mem = mb / seconds(t);
    return {frame, decode, mem};
}

struct TransferFigures
{
    double write, read;
    bool ok;
};

// modelled picks the threaded device with latency and wire rate; otherwise replies are
// synchronous. Times start at 1e9 so the first round's time always becomes the minimum, and ok
// starts from whether the link opened.
TransferFigures transfer(bool modelled, int repeats)
{
    VirtualMidiService midi;
    setMidiService(&midi);
    SimDevice dev(midi, QStringLiteral("DE300_55"));
    if (modelled)
        dev.setThreaded(500, 1e6);
    else
        dev.setSynchronous();
    CUSBConnect link;
    TransferFigures f{1e9, 1e9, link.open(dev.portPair())};
    const uint32_t length = 71688;
    std::vector<uint8_t> table(length), back(length);
    for (uint32_t i = 0; i < length; ++i)
        table[i] = uint8_t(i * 3 + (i >> 10));
    // Stops after the first failed round; that round's times are still kept.
    for (int r = 0; r < repeats && f.ok; ++r) {
        QElapsedTimer t;
        t.start();
        f.ok = link.flash_write(FLASH_TYPE_PARAM, 0, table.data(), length);
        f.write = std::min(f.write, seconds(t));
        t.restart();
        f.ok = f.ok && link.flash_read(FLASH_TYPE_PARAM, 0, back.data(), length);
        f.read = std::min(f.read, seconds(t));
        // The read-back must match the written table byte for byte.
        f.ok = f.ok && back == table;
    }
    link.close();
    // Unsets the global service before the stack VirtualMidiService is destroyed.
    setMidiService(nullptr);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains("--quick");

    std::printf("SysEx codec (best of 3), MB/s of packet bytes\n");
    std::printf("%-12s %10s %10s %10s\n", "packet", "frame", "decode", "memcpy");
    for (unsigned packet : {1039u, 44798u}) {
        // Rounds give about 200 MB per figure (20 MB with --quick): 200e6 / 1039 truncates to
        // 192,492 rounds.
        const int rounds = int((quick ? 20e6 : 200e6) / packet);
        // Throughput, so the best of three is the largest.
        CodecFigures best{0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            const CodecFigures c = codec(packet, rounds);
            best.frameMBs = std::max(best.frameMBs, c.frameMBs);
            best.decodeMBs = std::max(best.decodeMBs, c.decodeMBs);
            best.memcpyMBs = std::max(best.memcpyMBs, c.memcpyMBs);
        }
        std::printf("%-12u %10.1f %10.1f %10.1f\n", packet, best.frameMBs, best.decodeMBs, best.memcpyMBs);
    }

    const uint32_t length = 71688;
    // Same latency and rate as the modelled device. boundWrite splits 71,688 bytes into 71
    // packets, 70 of 1,024 bytes and one of 8.
    const double bw = LinkModel::boundWrite(length, 0.5e-3, 1e6), br = LinkModel::boundRead(length, 0.5e-3, 1e6);
    std::printf("\n71,688-byte table through CUSBConnect (best of %d), ms\n", quick ? 1 : 3);
    std::printf("%-34s %10s %10s\n", "device", "write", "read");
    const TransferFigures instant = transfer(false, quick ? 1 : 3);
    std::printf("%-34s %10.2f %10.2f%s\n", "simulated, instant replies", instant.write * 1e3, instant.read * 1e3,
                instant.ok ? "" : "  FAILED");
    const TransferFigures model = transfer(true, quick ? 1 : 3);
    std::printf("%-34s %10.2f %10.2f%s\n", "modelled (0.5 ms, 1 MB/s)", model.write * 1e3, model.read * 1e3,
                model.ok ? "" : "  FAILED");
    std::printf("%-34s %10.2f %10.2f\n", "model's lower bound", bw * 1e3, br * 1e3);
    // A ratio of 1.0 would mean the transfer reached the model's minimum.
    std::printf("%-34s %10.2f %10.2f\n", "modelled / bound", model.write / bw, model.read / br);
    // Fails if either transfer failed, even when the codec figures printed.
    return (instant.ok && model.ok) ? 0 : 1;
}
