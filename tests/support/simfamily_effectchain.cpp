#include "simfamilies.h"

// Not modelled yet: the generic device stands in.
namespace SimFamilies {

SimProfile ra40()
{
    SimProfile p = SimProfile::generic();
    p.family = QStringLiteral("ra40");
    return p;
}

SimProfile vornMini()
{
    SimProfile p = SimProfile::generic();
    p.family = QStringLiteral("vornMini");
    return p;
}

SimProfile zu1()
{
    SimProfile p = SimProfile::generic();
    p.family = QStringLiteral("zu1");
    return p;
}

SimProfile vornPro()
{
    SimProfile p = SimProfile::generic();
    p.family = QStringLiteral("vornPro");
    return p;
}

} // namespace SimFamilies
