#pragma once
// The effect modules of the multi-module families as data. A family picks its
// modules from this catalogue by id (see MultiModuleProfile); the window turns
// each row into the chain editor's records (moduleeffects.h). No per-type code:
// a knob's behaviour is its text tag and change tag.

#include <cstddef>
#include <cstdint>

namespace ModuleCatalogue {

enum class ModuleId : uint8_t { Wah, Fx, Gate, Ds, Amp, Cab, Eq, Mod, Dly, Rev, Vol };

// What a knob shows instead of its plain number.
enum class TextTag : uint8_t {
    None,
    Speed, // speed or time: free value or note division, by the type's Sync knob
    OnOff, // "OFF" / "ON"
    Eq,    // half the value
    Kilo,  // a tenth of the value and "K"
};

// What a knob does after it reported a change.
enum class ChangeTag : uint8_t {
    None,
    SyncDefault, // puts the module's speed or time knob on its Sync default (not written)
};

struct KnobRow
{
    const char *caption; // nullptr: the compressors' level caption, which differs by family
    int16_t min;
    int16_t max;
    bool visible;
    TextTag text;
    ChangeTag change;
};

struct TypeRow
{
    const char *name;
    const KnobRow *knobs;
    int knobCount;
};

// How a synchronisable module's speed or time knob reads and where Sync puts it.
struct SpeedScale
{
    const char *const *divisions;
    int divisionCount;
    int16_t freeMin;
    int16_t freeMax;
    int divisor; // free text: value / divisor
    int16_t syncOnDefault;
    int16_t syncOffDefault;
};

// Where a module's types come from.
enum class TypeSource : uint8_t {
    Fixed,   // the type table
    DsSlots, // one type per drive slot, named after it
    AmpSlots,
    IrSlots,
};

struct ModuleRow
{
    ModuleId id;
    const char *name;
    uint32_t rgb;
    TypeSource source;
    const TypeRow *types; // Fixed: the types; slot modules: one row whose knobs every slot type shares
    int typeCount;
    int reversedKnob;       // -1: none
    const SpeedScale *speed; // nullptr: no Sync knob in any type
};

constexpr int KnobsPerModule = 12;
constexpr int IrSlots = 100;
constexpr int AmpSlots = 120;
constexpr int DsSlots = 40;

// The row of a module id (every id has one).
const ModuleRow &module(ModuleId id);

// The Sync knob of a type: the knob whose change puts the speed on its default; -1: none.
int syncKnobOf(const TypeRow &type);

// The type count a module has in a window (slot modules: one per slot).
int typeCount(const ModuleRow &row);

} // namespace ModuleCatalogue
