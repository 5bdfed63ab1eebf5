/*
 * Builds the starting drum-pattern contents of space 6 and a profile that installs them.
 * startingHeader and startingPattern each yield one 512-byte block, fillPatterns writes them with
 * setMemory, and withPatterns removes erase regions over the pattern region and runs the profile's
 * own initial-contents hook before filling the patterns.
 */
#include "simdrum.h"

#include "simdevice.h"

namespace SimDrum {

quint32 patternAddress(int n)
{
    // The header takes block 0, so pattern n starts one block later: n = 2 gives 3 x 512 = 1536.
    return quint32(n + 1) * kBlock;
}

int startingBeats(int n)
{
    static const int beats[] = {4, 3, 4, 6, 8, 2, 5, 7};
    // The list repeats every 8 patterns: n = 9 gives 3 beats.
    return beats[n % 8];
}

QByteArray startingHeader()
{
    QByteArray header(kBlock, '\0');
    for (int n = 0; n < kPatterns; ++n)
        header[n] = char(startingBeats(n));
    return header;
}

// A plain rock beat over the pattern's length, a little different per
// pattern; the steps past the length stay silent.
QByteArray startingPattern(int n)
{
    QByteArray p(kBlock, '\0');
    // Four steps per beat, so at most 8 x 4 = 32 steps, which is kSteps.
    const int length = startingBeats(n) * 4;
    auto set = [&p](int step, int instrument, int value) { p[step * kInstruments + instrument] = char(value); };
    for (int s = 0; s < length; ++s) {
        if (s % 2 == 0)
            set(s, kHihat1, s % 4 == 0 ? 12 : 7);
        if (s % 8 == 0)
            set(s, kKick1, 15);
        if (s % 8 == 4)
            set(s, kSnare1, 13);
        if ((n % 3 == 1) && s % 8 == 6)
            set(s, kKick1, 9);
    }
    set(0, kCrash1, 10 + n % 6);
    if (n % 2 == 1 && length >= 4) {
        // The last three steps get the three toms from kTom1 up: a length of 12 gives steps 9, 10
        // and 11.
        for (int s = length - 3; s < length; ++s)
            set(s, kTom1 + (s - (length - 3)), 11);
    }
    return p;
}

void fillPatterns(SimDevice &dev)
{
    dev.setMemory(6, 0, startingHeader());
    for (int n = 0; n < kPatterns; ++n)
        dev.setMemory(6, patternAddress(n), startingPattern(n));
}

bool headerBlank(const SimDevice &dev)
{
    return dev.memory(6, 0, kBlock) == QByteArray(kBlock, char(0xFF));
}

SimProfile withPatterns(SimProfile profile)
{
    QList<SimRegion> kept;
    for (SimRegion r : std::as_const(profile.eraseRegions)) {
        // Space-6 regions lying wholly inside the pattern region are dropped, and ones reaching
        // past it are cut to start at its end.
        if (r.space == 6 && r.begin < kRegionEnd && r.end > 0) {
            if (r.end <= kRegionEnd)
                continue;
            r.begin = kRegionEnd; // keep the part after the pattern region
        }
        kept.append(r);
    }
    profile.eraseRegions = kept;
    auto before = profile.onInitialContents;
    profile.onInitialContents = [before](SimDevice &dev) {
        if (before)
            before(dev);
        else
            dev.fillPlausible();
        // The patterns are written last, so they replace anything the earlier hook put there.
        fillPatterns(dev);
    };
    return profile;
}

} // namespace SimDrum
