#pragma once
// Which model slots an amp-model list serves; travels in the hub's signals.

#include <QMetaType>

enum AmxType : int {
    AMX_AMP = 0,   // amp models
    AMX_DS = 1,    // drive models
};
static_assert(sizeof(AmxType) == 4, "AmxType is a 4-byte enumeration");

Q_DECLARE_METATYPE(AmxType)
