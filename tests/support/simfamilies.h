#pragma once
// Simulated device families, written from what each device does (never from
// the program's tables), so a wrong offset in the program shows up as a
// failing test. One file per family group defines its factories.

#include "simprofile.h"

#include <QString>

namespace SimFamilies {

SimProfile zo10();      // code 0
SimProfile vornB();     // code 1
SimProfile ze34();      // code 2
SimProfile dravik();    // code 3
SimProfile ra40();      // code 4
SimProfile vornMini();  // code 5
SimProfile zu1();       // code 6
SimProfile xrv();       // code 7
SimProfile vornPro();   // code 8
SimProfile ql39();      // code 9

// The profile of a family code; the generic device for an unknown code.
SimProfile forFamily(int familyCode);
// The profile of the catalogue row whose identity name matches identity's name
// part ("ZU1_12" -> ZU1); the generic device when no row matches.
SimProfile forIdentity(const QString &identity);

} // namespace SimFamilies
