#pragma once
// MIDI monitor: turns the raw MIDI bytes waiting in the device link into one
// coloured line per recognised message in a text view.

#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>

class CUSBConnect;
class QPlainTextEdit;

// One row of the message-type colour table, keyed by the status byte's high nibble.
struct MidiMsgInfo
{
    QString colour;  // "#rrggbb"
    QString name;
    int length = 0;  // status byte included
};

namespace KLEM {

// Channel messages 0x80 .. 0xE0 by status & 0xF0.
const QMap<int, MidiMsgInfo> &midiMsgTable();

// One line of the monitor: its colour and its text ("Note ON - 90 3C 64 ").
struct MidiMonitorLine
{
    QString colour;
    QString text;
};

// The lines for a run of raw MIDI bytes: SysEx (F0 through F7, or to the end)
// and complete channel messages; a message cut by another status byte, or a
// channel message cut by the end of the data, gives no line.
QList<MidiMonitorLine> formatMidiBytes(const uint8_t *bytes, int length);

// Appends a line per message waiting in the link (at most its monitor buffer).
void showSysEx(CUSBConnect *link, QPlainTextEdit *view);

} // namespace KLEM
