/*
 * Turns the raw MIDI bytes waiting in the device link into coloured, named lines in a text view.
 * showSysEx copies the waiting bytes from the CUSBConnect into a local buffer and passes them to
 * formatMidiBytes. formatMidiBytes splits them into SysEx runs and channel messages, looking up
 * each channel status byte in midiMsgTable, and uses hexBytes for each message's byte text.
 * showSysEx then appends each line to the view in its table colour.
 */
#include "views/common/dialogs/midimonitor.h"

#include "core/cusbconnect.h"

#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTextCursor>
#include <memory>

namespace {

const char *const kSysExColour = "#70ff70";
const char *const kSysExName = "SyeEx";

// Each byte becomes two upper-case hex digits and a space, so 0x0a gives "0A " and a message's
// text always ends in a space; three characters per byte is why count * 3 is reserved.
QString hexBytes(const uint8_t *bytes, int count)
{
    QString s;
    s.reserve(count * 3);
    for (int i = 0; i < count; ++i)
        s += QStringLiteral("%1 ").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    return s;
}

} // namespace

namespace KLEM {

// Built once, on the first call, as a function-local static. Keys are the high nibble of a channel
// status byte, so a status of 0x93 is looked up as 0x90.
const QMap<int, MidiMsgInfo> &midiMsgTable()
{
    static const QMap<int, MidiMsgInfo> table = {
        {0x80, {QStringLiteral("#ff0000"), QStringLiteral("Note OFF"), 3}},
        {0x90, {QStringLiteral("#00ff00"), QStringLiteral("Note ON"), 3}},
        {0xA0, {QStringLiteral("#0f0fff"), QStringLiteral("Poly Aftertouch"), 3}},
        {0xB0, {QStringLiteral("#ff00f0"), QStringLiteral("Control/Mode Change"), 3}},
        {0xC0, {QStringLiteral("#00ffff"), QStringLiteral("Program Change"), 2}},
        {0xD0, {QStringLiteral("#ff00ff"), QStringLiteral("Channel Aftertouch"), 2}},
        {0xE0, {QStringLiteral("#ffff00"), QStringLiteral("Pitch Bend"), 3}},
    };
    return table;
}

// Walks the bytes once, with i always at the start of the next candidate message. For example 90
// 3C 64 C0 05 gives "Note ON - 90 3C 64 " and "Program Change - C0 05 ", while 90 3C alone at the
// end gives nothing.
QList<MidiMonitorLine> formatMidiBytes(const uint8_t *bytes, int length)
{
    QList<MidiMonitorLine> lines;
    if (!bytes || length <= 0)
        return lines;
    const QMap<int, MidiMsgInfo> &table = midiMsgTable();
    int i = 0;
    while (i < length) {
        const uint8_t status = bytes[i];
        // A SysEx run ends at F7, which is included in the line: F0 7E 01 F7 gives one line of
        // four bytes. If the data ends first, j reaches length and the open run is still shown.
        if (status == 0xF0) {
            int j = i + 1;
            bool cut = false;
            while (j < length) {
                const uint8_t b = bytes[j];
                if (b == 0xF7) {
                    ++j;
                    break;
                }
                if (b >= 0x80) {
                    cut = true;
                    break;
                }
                ++j;
            }
            if (cut) {
                i = j + 1;  // go on behind the interrupting byte
                continue;
            }
            lines.append({QString::fromLatin1(kSysExColour),
                          QStringLiteral("%1 - %2").arg(QString::fromLatin1(kSysExName), hexBytes(bytes + i, j - i))});
            i = j;
            continue;
        }
        // Every status from 0xF1 up masks to 0xF0, which has no row, so system bytes such as F8
        // are passed over one at a time.
        const auto row = table.constFind(status & 0xF0);
        if (status < 0x80 || row == table.constEnd()) {
            ++i;  // stray data byte or a system byte we do not show
            continue;
        }
        const int need = row->length;
        int j = i + 1;
        bool dropped = false;
        // need counts the status byte, so for Note ON (3) the loop checks only bytes i+1 and i+2.
        while (j - i < need) {
            if (j >= length) {
                dropped = true;  // the data ends first
                break;
            }
            if (bytes[j] >= 0x80) {
                dropped = true;
                ++j;  // go on behind the interrupting byte
                break;
            }
            ++j;
        }
        if (dropped) {
            i = j;
            continue;
        }
        lines.append({row->colour, QStringLiteral("%1 - %2").arg(row->name, hexBytes(bytes + i, need))});
        i = j;
    }
    return lines;
}

void showSysEx(CUSBConnect *link, QPlainTextEdit *view)
{
    if (!link || !view)
        return;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[CUSBConnect::MONITOR_BUFFER_SIZE]);
    unsigned length = 0;
    if (!link->getMidiData(buffer.get(), length) || length == 0)
        return;
    // Clamped so formatMidiBytes never reads past the buffer, whatever length the link reports.
    if (length > CUSBConnect::MONITOR_BUFFER_SIZE)
        length = CUSBConnect::MONITOR_BUFFER_SIZE;
    const QList<MidiMonitorLine> lines = formatMidiBytes(buffer.get(), static_cast<int>(length));
    for (const MidiMonitorLine &line : lines) {
        QTextCharFormat format;
        format.setForeground(QColor(line.colour));
        format.setFontPointSize(8);
        // The colour is merged into the current format before the append so the new line takes it.
        // The cursor is then moved to the end, so the next merge applies where the next line
        // lands.
        view->mergeCurrentCharFormat(format);
        view->appendPlainText(line.text);
        view->moveCursor(QTextCursor::End);
    }
}

} // namespace KLEM
