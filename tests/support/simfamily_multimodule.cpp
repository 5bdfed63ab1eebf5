#include "simfamilies.h"

// Not modelled yet: the generic device stands in.
namespace SimFamilies {

SimProfile xrv()
{
    SimProfile p = SimProfile::generic();
    p.family = QStringLiteral("xrv");
    return p;
}

SimProfile ql39()
{
    SimProfile p = SimProfile::generic();
    p.family = QStringLiteral("ql39");
    return p;
}

} // namespace SimFamilies
