/*
 * Chooses a simulated device profile from a family code or from an identity string, and falls back
 * to the generic profile when neither matches.
 */
#include "simfamilies.h"

#include "core/devicecatalog.h"

namespace SimFamilies {

SimProfile forFamily(int familyCode)
{
    switch (familyCode) {
    case 0: return zo10();
    case 1: return vornB();
    case 2: return ze34();
    case 3: return dravik();
    case 4: return ra40();
    case 5: return vornMini();
    case 6: return zu1();
    case 7: return xrv();
    case 8: return vornPro();
    case 9: return ql39();
    default: return SimProfile::generic();
    }
}

SimProfile forIdentity(const QString &identity)
{
    // Only the text before the last "_" is matched: "ZU1_12" gives "ZU1". A "_" at position 0
    // keeps the whole string.
    const int cut = identity.lastIndexOf(QLatin1Char('_'));
    const QString name = cut > 0 ? identity.left(cut) : identity;
    const int row = KLEM::CompDeviceName(name);
    if (row < 0)
        return SimProfile::generic();
    return forFamily(KLEM::deviceCatalogRow(row).type);
}

} // namespace SimFamilies
