#pragma once
// What a player does on a multi-module device's front panel: step presets and
// change global settings (the shared front panel covers it all).

#include "simpanel.h"
