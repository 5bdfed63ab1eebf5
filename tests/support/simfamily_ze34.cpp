#include "simfamilies.h"

// Not modelled yet: the generic device stands in.
namespace SimFamilies {

SimProfile ze34()
{
    SimProfile p = SimProfile::generic();
    p.family = QStringLiteral("ze34");
    return p;
}

} // namespace SimFamilies
