#pragma once
// The QL39 family: 150 presets of 412 bytes, a 156-byte global block, ten modules.

#include "views/multimodule/multimoduleprofile.h"

namespace MultiModule {
const Profile &ql39Profile();
}
