#pragma once
// Free helpers shared by the whole program: settings file, fixed-width text
// fields, captions, file access, byte sums, versions and recoloured symbols.
// All run on the GUI thread.

#include <QByteArray>
#include <QColor>
#include <QIODevice>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <cstdint>

class QFile;

namespace KLEM {

// ---- settings file "AppConfig.ini" beside the application -----------------
// Keys have the form "/Config/<name>". A missing file or key reads as empty
// (or as the given default); the file is created by the first write.
QString readConfig(const QString &key);
void writeConfig(const QString &key, const QString &value);
QVariant read_config(const QString &key, const QVariant &defaultValue = QVariant());
void write_config(const QString &key, const QVariant &value);
// The settings file in use. setConfigFilePath() points it elsewhere (tests
// keep the build tree clean with it); an empty path restores the default.
QString configFilePath();
void setConfigFilePath(const QString &path);

// ---- fixed-width UTF-8 text fields ----------------------------------------
// Writes text into a field of width bytes: the whole text and a NUL when it
// fits, otherwise as many whole characters as leave room for a NUL, and the
// rest of the field zero. Bytes behind a text that fits keep their content.
void QStringToU8(const QString &text, void *field, int width);
// Reads a field of width bytes; its last byte counts as NUL.
QString u8PToQString(const void *field, int width);
// Splits count entries of width bytes, each read like u8PToQString.
QStringList ArrToStringList(const void *table, int width, int count);
// UTF-8 text up to the first NUL within length bytes.
QString getStringByU8Array(const void *bytes, int length);
// "[i + 1]-name": the caption of entry i in preset and slot lists.
QString add_index_character(const QString &name, int index);
// The part after the last "/" (empty when there is none), without its last
// extension.
QString getFileName(const QString &path);
bool CompStrNoCase(const QString &a, const QString &b);

// ---- files and folders ----------------------------------------------------
// Opens file at path in mode; when showMessage is set and the open fails, tells
// the user in the "Message" box.
// The message shown when a file cannot be opened; the name is filled in as text.
QString openFailedText(const QString &path);
bool OpenFile(QFile &file, const QString &path, QIODevice::OpenMode mode, bool showMessage = true);
bool OpenFile(QFile *file, const QString &path, QIODevice::OpenMode mode, bool showMessage = true);
// Replaces the file with length bytes; false unless all were written.
bool WriteFile(const QString &path, const void *bytes, qint64 length);
// The absolute folder of path followed by "/".
void get_folder_from_path(const QString &path, QString &folder);
QString get_folder_from_path(const QString &path);
// Removes the file; false when it does not exist or cannot be removed.
bool remove_if_exist(const QString &path);
bool is_path_file_exist(const QString &path);
// The application directory followed by "/", worked out once.
QString GetAppDir();

// ---- numbers and bytes ----------------------------------------------------
// Exchanges count bytes of a and b; nothing when either is null or count is 0.
void memswap(void *a, void *b, std::size_t count);
// "major.minor.patch" of bits 16..23, 8..15 and 0..7.
QString convert_version_to_str(unsigned version);
// Each "."-separated part shifted in from the right, 8 bits per part; a part
// that is not a number counts 0.
unsigned convert_str_to_version(const QString &text);
// out[0] = the top n bits of value, out[1] = its low 8 - n bits (n kept in 0..8).
void bit8ToBitN(std::uint8_t value, int n, std::uint8_t out[2]);
// 32-bit sum of the bytes; 0 for length 0 or less.
unsigned GetChecksumByByte(const void *bytes, int length);
// 32-bit sum of the 16-bit little-endian words in length bytes (a trailing odd
// byte is not part of any word); 0 for length 0 or less.
unsigned GetChecksumByWord(const void *bytes, int length);
// Low 16 bits of rand(), bit 15 set when a second rand() is 0x3FFF or more.
std::uint16_t get_random_word();
// Seeds rand() with the milliseconds since midnight, then two words, the
// first in the high half.
std::uint32_t get_random_dword();

// ---- pictures -------------------------------------------------------------
// The symbol ":/Resources/Svg/<name>.svg" scaled to fit width x height with
// its aspect ratio kept, every drawn pixel in color with its own alpha. An
// empty pixmap when the symbol is missing.
QPixmap svg_to_pixmap(const QString &name, const QColor &color, int width, int height);

} // namespace KLEM
