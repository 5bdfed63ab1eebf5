#include "simfamilies.h"

// Not modelled yet: the generic device stands in.
namespace SimFamilies {

SimProfile dravik()
{
    SimProfile p = SimProfile::generic();
    p.family = QStringLiteral("dravik");
    return p;
}

} // namespace SimFamilies
