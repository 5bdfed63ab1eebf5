#pragma once
// Everything of the KLEM namespace that core offers: waits and the "Message"
// box, the shared utilities and the device catalogue lookups.

#include "core/devicecatalog.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
