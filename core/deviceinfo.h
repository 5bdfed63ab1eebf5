#pragma once
// One row of the device catalogue, copied by value wherever a device is
// handed on (scan result, loader, editor window).

#include "core/family.h"

#include <QString>

struct DeviceInfo
{
    int type = 0;              // family code 0..9, selects the editor window
    QString displayName;       // tile text and window title
    QString deviceName;        // identity name the device reports
    QString picPath;           // tile picture resource
    QString ampIrBin;          // factory amp-model/IR image tag (":/Resources/bin/%1.bin")
    QString presetBin;         // factory preset-table image tag
    QString drumBin;           // factory drum-sound image tag, empty when none
    QString midiDrumBin;       // factory drum-pattern image tag, empty when none
    bool needGruBias = false;  // amp models get the bias block before upload
    int reserved = 1024;       // kept for the record's shape; nothing reads it
    int inPort = 0;            // MIDI input port index of the connected device
    int outPort = 0;           // MIDI output port index of the connected device
    QString portName;          // MIDI port name of the connected device (input and output share it)
    int version = 0;           // firmware version of the connected device

    DeviceFamily family() const { return DeviceFamily(type); }
};

// The device of the open editor window; blank until the first window opens,
// and it keeps the last window's device after that window closes.
extern DeviceInfo CURRENT_DEVICE_INFO;
