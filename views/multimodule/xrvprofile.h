#pragma once
// The XRV family: 160 presets of 448 bytes, an 86-byte global block, eleven
// modules with WAH first, preset volume, pan and pedal settings.

#include "views/multimodule/multimoduleprofile.h"

namespace MultiModule {
const Profile &xrvProfile();
}
