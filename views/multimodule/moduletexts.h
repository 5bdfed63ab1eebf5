#pragma once
// The texts the module knobs show instead of their plain numbers. Pure
// functions of the value (and, for speeds, of the Sync state), so the window
// only binds them to its knobs.

#include "views/multimodule/modulecatalogue.h"

#include <QString>

namespace ModuleTexts {

// A number as the knobs print it: shortest form, six significant digits.
QString number(double v);

// Speed or time: with Sync on the note division at v, clamped into the list
// (a value from a damaged record never reads outside it); free: v / divisor.
QString speedText(int v, bool synced, const ModuleCatalogue::SpeedScale &scale);
// The range of the speed or time knob for a Sync state.
int rangeMin(bool synced, const ModuleCatalogue::SpeedScale &scale);
int rangeMax(bool synced, const ModuleCatalogue::SpeedScale &scale);
// Where the Sync knob puts the speed or time knob when it turns on or off.
int syncDefault(bool on, const ModuleCatalogue::SpeedScale &scale);

QString eqText(int v);    // half the value
QString kiloText(int v);  // a tenth of the value and "K"
QString onOffText(int v); // "OFF" for 0, "ON" otherwise

} // namespace ModuleTexts
