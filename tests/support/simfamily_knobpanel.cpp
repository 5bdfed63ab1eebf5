#include "simfamilies.h"

// Not modelled yet: the generic device stands in.
namespace SimFamilies {

SimProfile zo10()
{
    SimProfile p = SimProfile::generic();
    p.family = QStringLiteral("zo10");
    return p;
}

SimProfile vornB()
{
    SimProfile p = SimProfile::generic();
    p.family = QStringLiteral("vornB");
    return p;
}

} // namespace SimFamilies
