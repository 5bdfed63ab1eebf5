#pragma once
// The drum-pattern region of memory space 6 on a simulated device: a 512-byte
// header at address 0 (byte n = beats of pattern n, 2..8 here), then pattern n
// at (n + 1) x 512, 32 steps x 16 instruments, byte step x 16 + instrument =
// intensity 0..15. Written from the device's description, not the program's.
//
//   SimDevice dev(midi, "DE300_55", SimDrum::withPatterns(SimFamilies::xrv()));
//   // or, on a device that already runs:  SimDrum::fillPatterns(dev);

#include "simprofile.h"

#include <QByteArray>

class SimDevice;

namespace SimDrum {

constexpr int kBlock = 512;
constexpr int kPatterns = 512;
constexpr int kSteps = 32;
constexpr int kInstruments = 16;
constexpr quint32 kRegionEnd = quint32(kBlock) * (kPatterns + 1);

// Instruments the starting patterns use (row numbers of the grid).
constexpr int kCrash1 = 0;
constexpr int kHihat1 = 5;
constexpr int kSnare1 = 7;
constexpr int kTom1 = 11;
constexpr int kKick1 = 14;

quint32 patternAddress(int n); // (n + 1) x 512
int startingBeats(int n);
QByteArray startingHeader();
QByteArray startingPattern(int n);

// Writes the header and every starting pattern into space 6.
void fillPatterns(SimDevice &dev);
// True while the header was never written (reads all 0xFF).
bool headerBlank(const SimDevice &dev);

// The profile with the starting patterns filled in after its own contents,
// and no erase-only region over the pattern region, so one-byte edits are
// plain writes.
SimProfile withPatterns(SimProfile profile);

} // namespace SimDrum
