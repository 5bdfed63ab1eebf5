#include "core/progressnotify.h"

// Out of line so the event's vtable lives in one place.
ProgressNotify::~ProgressNotify() = default;
