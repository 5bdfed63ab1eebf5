/*
 * Gathers shared helpers: an INI settings file whose path can be overridden, fixed-width UTF-8
 * text fields for device records, file opening and writing that can report failure in the
 * "Message" box, version and byte arithmetic, random numbers and tinted SVG pictures. All settings
 * calls go through configFilePath, so setConfigFilePath redirects every later read and write.
 * QStringToU8 writes a NUL-terminated field and u8PToQString reads it back, both bounded by the
 * field width.
 */
#include "core/klemutils.h"

#include "core/klemwait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSettings>
#include <QSvgRenderer>
#include <QTime>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace KLEM {

// ---- settings ---------------------------------------------------------------

namespace {
// Kept inside a function so the string exists on first use, whatever order static objects start
// in.
QString &configOverride()
{
    static QString path;
    return path;
}
} // namespace

QString configFilePath()
{
    if (!configOverride().isEmpty())
        return configOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/AppConfig.ini");
}

void setConfigFilePath(const QString &path)
{
    configOverride() = path;
}

QVariant read_config(const QString &key, const QVariant &defaultValue)
{
    // Each call opens the settings anew on the current path, so a path set later with
    // setConfigFilePath applies at once.
    QSettings settings(configFilePath(), QSettings::IniFormat);
    return settings.value(key, defaultValue);
}

void write_config(const QString &key, const QVariant &value)
{
    QSettings settings(configFilePath(), QSettings::IniFormat);
    settings.setValue(key, value);
}

QString readConfig(const QString &key)
{
    return read_config(key).toString();
}

void writeConfig(const QString &key, const QString &value)
{
    write_config(key, value);
}

// ---- text fields ------------------------------------------------------------

void QStringToU8(const QString &text, void *field, int width)
{
    // A null field or a non-positive width writes nothing. When the text fits with its NUL, the
    // bytes after that NUL keep whatever they held.
    if (!field || width <= 0)
        return;
    auto *dst = static_cast<unsigned char *>(field);
    const QByteArray utf8 = text.toUtf8();
    const int n = int(utf8.size());
    if (n + 1 <= width) {
        std::memcpy(dst, utf8.constData(), size_t(n));
        dst[n] = 0;
        return;
    }
    // Too long: keep whole characters only, so the device never gets half of
    // a multi-byte character, and zero the rest of the field.
    int keep = width - 1;
    // Example: width 4 and "abé" (61 62 C3 A9). keep starts at 3; A9 is a continuation byte, so
    // keep drops to 2; C3 is a lead byte, so the loop stops. "ab" is copied and two zero bytes
    // follow.
    while (keep > 0 && (static_cast<unsigned char>(utf8.at(keep)) & 0xC0) == 0x80)
        --keep;
    std::memcpy(dst, utf8.constData(), size_t(keep));
    std::memset(dst + keep, 0, size_t(width - keep));
}

QString u8PToQString(const void *field, int width)
{
    if (width <= 0)
        return QString();
    // The last byte counts as NUL whatever it holds.
    return getStringByU8Array(field, width - 1);
}

QStringList ArrToStringList(const void *table, int width, int count)
{
    QStringList names;
    if (!table || width <= 0 || count <= 0)
        return names;
    const auto *base = static_cast<const char *>(table);
    names.reserve(count);
    // Record i starts at i times width. Each slot is read like u8PToQString, so a name filling its
    // whole slot loses its last byte.
    for (int i = 0; i < count; ++i)
        names.append(u8PToQString(base + qsizetype(i) * width, width));
    return names;
}

QString getStringByU8Array(const void *bytes, int length)
{
    if (!bytes || length <= 0)
        return QString();
    const auto *src = static_cast<const char *>(bytes);
    const void *nul = std::memchr(src, 0, size_t(length));
    const int len = nul ? int(static_cast<const char *>(nul) - src) : length;
    return QString::fromUtf8(src, len);
}

QString add_index_character(const QString &name, int index)
{
    // The shown index is one-based: index 0 and "Clean" give "[1]-Clean".
    return QStringLiteral("[%1]-%2").arg(index + 1).arg(name);
}

QString getFileName(const QString &path)
{
    // Only '/' counts as a separator, and a path without one yields an empty name. The last dot
    // cuts the extension: "a/b.tar.gz" gives "b.tar", and "a/.cfg" gives an empty name.
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    if (slash < 0)
        return QString();
    QString name = path.mid(slash + 1);
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

bool CompStrNoCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// ---- files ------------------------------------------------------------------

QString openFailedText(const QString &path)
{
    // The name is outside text: fill it in, never use it as a format.
    return QStringLiteral("Open file '%1' failed, it may be occupied by other process").arg(QFileInfo(path).fileName());
}

bool OpenFile(QFile &file, const QString &path, QIODevice::OpenMode mode, bool showMessage)
{
    file.setFileName(path);
    if (file.open(mode))
        return true;
    if (showMessage)
        AfxMessageBox(openFailedText(path));
    return false;
}

bool OpenFile(QFile *file, const QString &path, QIODevice::OpenMode mode, bool showMessage)
{
    if (!file)
        return false;
    return OpenFile(*file, path, mode, showMessage);
}

bool WriteFile(const QString &path, const void *bytes, qint64 length)
{
    if (length < 0 || (length > 0 && !bytes))
        return false;
    QFile file;
    if (!OpenFile(file, path, QIODevice::WriteOnly, true))
        return false;
    // A zero length writes nothing, so the file is left truncated to empty. On a failed flush the
    // QFile destructor closes the file.
    const qint64 written = length > 0 ? file.write(static_cast<const char *>(bytes), length) : 0;
    if (!file.flush())
        return false;
    file.close();
    return written == length && file.error() == QFileDevice::NoError;
}

void get_folder_from_path(const QString &path, QString &folder)
{
    // absolutePath resolves a relative path against the current directory, and the folder always
    // ends with '/'.
    folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
}

QString get_folder_from_path(const QString &path)
{
    QString folder;
    get_folder_from_path(path, folder);
    return folder;
}

bool remove_if_exist(const QString &path)
{
    // False both when the file is absent and when removal fails.
    if (!QFile::exists(path))
        return false;
    return QFile::remove(path);
}

bool is_path_file_exist(const QString &path)
{
    return QFile::exists(path);
}

QString GetAppDir()
{
    // Kept once known; not before the application object exists, since the
    // folder is unknown until then.
    static QString dir;
    if (dir.isEmpty() && QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    return dir;
}

// ---- numbers and bytes ------------------------------------------------------

void memswap(void *a, void *b, std::size_t count)
{
    if (!a || !b || count == 0 || a == b)
        return;
    std::vector<unsigned char> tmp(count);
    std::memcpy(tmp.data(), a, count);
    std::memmove(a, b, count);
    std::memcpy(b, tmp.data(), count);
}

QString convert_version_to_str(unsigned version)
{
    // Each of the three low bytes becomes one field, and the top byte is ignored: 0x010203 gives
    // "1.2.3".
    return QStringLiteral("%1.%2.%3")
        .arg((version >> 16) & 0xFF)
        .arg((version >> 8) & 0xFF)
        .arg(version & 0xFF);
}

unsigned convert_str_to_version(const QString &text)
{
    unsigned version = 0;
    const QStringList parts = text.split(QLatin1Char('.'));
    for (const QString &part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        // Each part shifts the earlier ones up a byte, and a part that is not a number counts as
        // 0: "1.2.x" gives 0x010200.
        version = (version << 8) | unsigned(ok ? value : 0);
    }
    return version;
}

void bit8ToBitN(std::uint8_t value, int n, std::uint8_t out[2])
{
    if (!out)
        return;
    // Splits value into its top n bits and its low 8-n bits: 0xB5 with n=3 gives 5 and 0x15. n=8
    // gives the value and 0; n=0 gives 0 and the value.
    n = std::clamp(n, 0, 8);
    const unsigned v = value;
    out[0] = std::uint8_t(v >> (8 - n));
    out[1] = std::uint8_t(n == 8 ? 0 : v & ((1u << (8 - n)) - 1u));
}

unsigned GetChecksumByByte(const void *bytes, int length)
{
    if (!bytes || length <= 0)
        return 0;
    const auto *p = static_cast<const unsigned char *>(bytes);
    unsigned sum = 0;
    // A plain sum in an unsigned int, not folded to 8 bits.
    for (int i = 0; i < length; ++i)
        sum += p[i];
    return sum;
}

unsigned GetChecksumByWord(const void *bytes, int length)
{
    if (!bytes || length <= 0)
        return 0;
    const auto *p = static_cast<const unsigned char *>(bytes);
    unsigned sum = 0;
    // Adds little-endian 16-bit words and leaves out an odd trailing byte: 01 02 03 sums to
    // 0x0201.
    for (int i = 0; i + 1 < length; i += 2)
        sum += unsigned(p[i]) | (unsigned(p[i + 1]) << 8);
    return sum;
}

std::uint16_t get_random_word()
{
    std::uint16_t word = std::uint16_t(std::rand() & 0xFFFF);
    // Bit 15 is set by a second rand() call rather than taken from the first value.
    if (std::rand() >= 0x3FFF)
        word |= 0x8000;
    return word;
}

std::uint32_t get_random_dword()
{
    const QTime now = QTime::currentTime();
    // The generator is reseeded from the milliseconds since midnight on every call, so calls
    // within the same millisecond return the same value.
    std::srand(now.isValid() ? unsigned(now.msecsSinceStartOfDay()) : 0u);
    const std::uint32_t high = get_random_word();
    const std::uint32_t low = get_random_word();
    return (high << 16) | low;
}

// ---- pictures ---------------------------------------------------------------

QPixmap svg_to_pixmap(const QString &name, const QColor &color, int width, int height)
{
    QSvgRenderer renderer(QStringLiteral(":/Resources/Svg/%1.svg").arg(name));
    if (!renderer.isValid())
        return QPixmap();
    // Fits the SVG's own size inside width by height, keeping its shape: a 24x12 default in 32x32
    // gives 32x16. An empty size or an unreadable resource returns a null pixmap.
    const QSize size = renderer.defaultSize().scaled(QSize(width, height), Qt::KeepAspectRatio);
    if (size.isEmpty())
        return QPixmap();
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // Every drawn pixel takes the colour and keeps its own alpha.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    return pixmap;
}

} // namespace KLEM
