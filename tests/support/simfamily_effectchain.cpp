#include "simfamilies.h"

// Not modelled yet: the generic device stands in.
namespace SimFamilies {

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

} // namespace SimFamilies
