// The shared text, table, number, file and settings helpers.

#include "core/globpath.h"
#include "core/klem.h"
#include "core/regularfile.h"
#include "library/badfiles.h"

#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTime>
#include <QtTest>

#include <cstdlib>
#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

namespace {
// Builds a QByteArray of exactly n bytes so embedded NULs are kept; the constructor without a size
// would stop at the first NUL.
QByteArray bytesOf(const char *s, int n)
{
    return QByteArray(s, n);
}
} // namespace

// Tests the shared KLEM helpers group by group: fixed-width text fields, version numbers, bit
// splits and checksums, random values, settings, files and SVG pictures. init runs before every
// test function and sends message boxes and the settings file into the temporary folder; cleanup
// undoes both, so nothing outside these tests keeps the hook or the path.
class TestKlemUtils : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void qstringToU8_data();
    void qstringToU8();
    void qstringToU8CutKeepsValidUtf8();
    void u8PToQString_data();
    void u8PToQString();
    void arrToStringList();
    void getStringByU8Array_data();
    void getStringByU8Array();
    void addIndexCharacter_data();
    void addIndexCharacter();
    void getFileName_data();
    void getFileName();
    void compStrNoCase();

    void versions_data();
    void versions();
    void strToVersionOddInput_data();
    void strToVersionOddInput();
    void bit8ToBitN_data();
    void bit8ToBitN();
    void checksums_data();
    void checksums();
    void memswapExchangesAndGuards();
    void randomWordFollowsTheCLibrary();
    void randomDwordSeedsFromTheClock();

    void settingsRoundTrip();
    void settingsVariantAndDefault();

    void openFileFailureShowsNameOnly();
    void openFileQuietWhenAsked();
    void writeFileReplaces();
    void regularFileLooksBeforeOpening_data();
    void regularFileLooksBeforeOpening();
    void folderAndExistence();
    void globPathFromAppDir();

    void svgToPixmapScalesAndRecolours();
    void svgToPixmapMissingSymbol();

private:
    // One temporary folder for the whole run, because members of the test object outlive each test
    // function; tests that reuse a file name therefore remove it first.
    QTemporaryDir m_dir;
    // Texts handed to the message-box hook since the last init, in the order they were raised.
    QStringList m_boxes;
};

void TestKlemUtils::init()
{
    QVERIFY(m_dir.isValid());
    m_boxes.clear();
    // Message boxes are collected instead of shown, and every box the tested code raises must
    // carry the title 'Message'.
    KLEM::setMessageBoxHook([this](const QString &text, const QString &title) {
        QCOMPARE(title, QStringLiteral("Message"));
        m_boxes << text;
    });
    // Settings go to a file inside the temporary folder, and any copy left by an earlier test is
    // deleted, so each test starts with no settings file.
    KLEM::setConfigFilePath(m_dir.filePath(QStringLiteral("AppConfig.ini")));
    QFile::remove(m_dir.filePath(QStringLiteral("AppConfig.ini")));
}

void TestKlemUtils::cleanup()
{
    // Clears the hook, whose lambda captures this, and the path override, so later code falls back
    // to the default location beside the application.
    KLEM::setMessageBoxHook(nullptr);
    KLEM::setConfigFilePath(QString());
}

// ---- text fields ------------------------------------------------------------

void TestKlemUtils::qstringToU8_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("expected"); // whole field, prefilled with 0xAA

    // Ten or thirteen of these bytes are appended wherever the expected field keeps its prefill.
    const QByteArray aa(14, char(0xAA));
    // Width 14 leaves room for 13 bytes and the NUL, so 'ABCDEFGHIJKLMNOP' keeps only 'A' to 'M'.
    QTest::newRow("16 letters cut to 13 and NUL")
        << QStringLiteral("ABCDEFGHIJKLMNOP") << 14 << QByteArray("ABCDEFGHIJKLM").append('\0');
    // Bytes after the NUL keep their old value: 3 letters and a NUL use 4 of the 14 bytes, leaving
    // 10 bytes of 0xAA.
    QTest::newRow("3 letters, rest untouched")
        << QStringLiteral("abc") << 14 << QByteArray("abc").append('\0').append(aa.left(10));
    QTest::newRow("exactly width-1 fits")
        << QStringLiteral("ABCDEFGHIJKLM") << 14 << QByteArray("ABCDEFGHIJKLM").append('\0');
    QTest::newRow("exactly width is cut")
        << QStringLiteral("ABCDEFGHIJKLMN") << 14 << QByteArray("ABCDEFGHIJKLM").append('\0');
    QTest::newRow("empty text writes one NUL")
        << QString() << 14 << QByteArray(1, '\0').append(aa.left(13));
    QTest::newRow("width 1 holds only the NUL") << QStringLiteral("abc") << 1 << QByteArray(1, '\0');
    QTest::newRow("width 0 writes nothing") << QStringLiteral("abc") << 0 << QByteArray();
    // Width 18 keeps 17 bytes, 'Crunch Lead 2024 ' with its trailing blank, followed by the NUL.
    QTest::newRow("18-byte preset name field")
        << QStringLiteral("Crunch Lead 2024 extra") << 18 << QByteArray("Crunch Lead 2024 ").append('\0');
}

void TestKlemUtils::qstringToU8()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QByteArray, expected);

    // 32 bytes of 0xAA exceed every width used, so any write past the field shows up as a changed
    // byte in the tail.
    QByteArray field(32, char(0xAA));
    KLEM::QStringToU8(text, field.data(), width);
    QCOMPARE(field.left(width), expected);
    // Nothing beyond the field is touched.
    QCOMPARE(field.mid(width), QByteArray(32 - width, char(0xAA)));
}

void TestKlemUtils::qstringToU8CutKeepsValidUtf8()
{
    // 12 letters and "é" (2 bytes) need 15 bytes with the NUL: byte 13 would
    // be the second half of "é".
    const QString text = QStringLiteral("abcdefghijkl") + QChar(0x00E9);
    unsigned char field[14];
    std::memset(field, 0xAA, sizeof field);
    KLEM::QStringToU8(text, field, 14);
    // After the cut the field holds the 12 letters and two NULs, and neither byte of 'é' is
    // written.
    QCOMPARE(QByteArray(reinterpret_cast<char *>(field), 14), QByteArray("abcdefghijkl").append(2, '\0'));
    // Reading back stops at the first NUL and gives the 12 letters.
    QCOMPARE(KLEM::u8PToQString(field, 14), QStringLiteral("abcdefghijkl"));

    // A name that fits with its multi-byte characters comes back whole.
    const QString fits = QStringLiteral("Caf") + QChar(0x00E9) + QStringLiteral(" \u00FC");
    KLEM::QStringToU8(fits, field, 14);
    // 'Café ü' takes 8 bytes in UTF-8, within the 13 available, so it survives the round trip
    // unchanged.
    QCOMPARE(KLEM::u8PToQString(field, 14), fits);
}

void TestKlemUtils::u8PToQString_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("expected");

    // u8PToQString reads at most width-1 bytes, so a 17-byte field with no NUL gives 16 letters.
    QTest::newRow("17 letters read as 16") << QByteArray("ABCDEFGHIJKLMNOPQ") << QStringLiteral("ABCDEFGHIJKLMNOP");
    QTest::newRow("stops at first NUL") << bytesOf("abc\0xyz\0\0\0\0\0\0\0", 14) << QStringLiteral("abc");
    QTest::newRow("empty entry") << QByteArray(14, '\0') << QString();
    QTest::newRow("utf-8") << QByteArray("Gr\xc3\xbcn").append(9, '\0') << QStringLiteral("Gr\u00FCn");
    // Width 1 leaves no byte for text, so the 'A' is never read.
    QTest::newRow("width 1") << QByteArray("A") << QString();
    QTest::newRow("width 0") << QByteArray() << QString();
}

void TestKlemUtils::u8PToQString()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, expected);
    QCOMPARE(KLEM::u8PToQString(field.constData(), int(field.size())), expected);
}

void TestKlemUtils::arrToStringList()
{
    // 20 slot names of 14 bytes: some full, one empty, one without any NUL.
    QByteArray table(280, '\0');
    QStringList expected;
    for (int i = 0; i < 20; ++i) {
        QString name = i == 7 ? QString() : QStringLiteral("Slot %1").arg(i);
        if (i == 19)
            name = QStringLiteral("NNNNNNNNNNNNNN"); // 14 letters, no NUL
        // Copies at most 14 bytes and no terminator; the zeroed table supplies the NUL after
        // shorter names. The QString length serves as the byte count, which is equal here because
        // the names are ASCII.
        std::memcpy(table.data() + i * 14, name.toUtf8().constData(), size_t(qMin(14, int(name.size()))));
        // Each slot reads back at most 13 characters, so slot 19 loses its last 'N' and slot 7
        // comes back empty.
        expected << name.left(13);
    }
    const QStringList names = KLEM::ArrToStringList(table.constData(), 14, 20);
    QCOMPARE(names.size(), 20);
    QCOMPARE(names, expected);
    QCOMPARE(names.at(7), QString());

    QVERIFY(KLEM::ArrToStringList(table.constData(), 14, 0).isEmpty());
    QVERIFY(KLEM::ArrToStringList(table.constData(), 14, -3).isEmpty());
    QVERIFY(KLEM::ArrToStringList(nullptr, 14, 20).isEmpty());

    // 17-byte preset names.
    QByteArray presets = QByteArray("ABCDEFGHIJKLMNOPQ") + QByteArray("Clean").append(12, '\0');
    // With 17-byte slots the first name fills its slot without a NUL and reads back as 16 letters;
    // 'Clean' is padded with 12 NULs to make up the second slot.
    QCOMPARE(KLEM::ArrToStringList(presets.constData(), 17, 2),
             QStringList({QStringLiteral("ABCDEFGHIJKLMNOP"), QStringLiteral("Clean")}));
}

void TestKlemUtils::getStringByU8Array_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // Unlike u8PToQString, a buffer with no NUL is read for its whole given length.
    QTest::newRow("no NUL: whole length") << QByteArray("abcdef") << QStringLiteral("abcdef");
    QTest::newRow("NUL inside") << bytesOf("ab\0cd", 5) << QStringLiteral("ab");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestKlemUtils::getStringByU8Array()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(KLEM::getStringByU8Array(bytes.constData(), int(bytes.size())), expected);
}

void TestKlemUtils::addIndexCharacter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    // The index is zero-based and shown plus one, in brackets, before a dash.
    QTest::newRow("first") << QStringLiteral("Clean") << 0 << QStringLiteral("[1]-Clean");
    QTest::newRow("tenth") << QStringLiteral("Lead") << 9 << QStringLiteral("[10]-Lead");
    QTest::newRow("empty name") << QString() << 2 << QStringLiteral("[3]-");
    // '%1' and '%2' in the name come back unchanged, so the name is not put through placeholder
    // substitution.
    QTest::newRow("placeholders in name stay") << QStringLiteral("50%1 %2") << 4 << QStringLiteral("[5]-50%1 %2");
}

void TestKlemUtils::addIndexCharacter()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, expected);
    QCOMPARE(KLEM::add_index_character(name, index), expected);
}

void TestKlemUtils::getFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // The result is the last path part without its last extension: '.da2Data' goes, and 'x.y.wav'
    // keeps 'x.y'.
    QTest::newRow("model file") << QStringLiteral("/a/b/model.da2Data") << QStringLiteral("model");
    QTest::newRow("two dots") << QStringLiteral("/a/b/x.y.wav") << QStringLiteral("x.y");
    // A path with no '/' at all gives an empty name, as does one that ends in '/'.
    QTest::newRow("no folder") << QStringLiteral("model.wav") << QString();
    QTest::newRow("no extension") << QStringLiteral("/a/b/noext") << QStringLiteral("noext");
    // A dot in a folder name is not taken as an extension.
    QTest::newRow("dot in folder only") << QStringLiteral("/a.b/name") << QStringLiteral("name");
    QTest::newRow("trailing slash") << QStringLiteral("/a/b/") << QString();
}

void TestKlemUtils::getFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(KLEM::getFileName(path), expected);
}

void TestKlemUtils::compStrNoCase()
{
    // Equal text apart from case is required; a shorter prefix does not count as equal.
    QVERIFY(KLEM::CompStrNoCase(QStringLiteral("De300"), QStringLiteral("DE300")));
    QVERIFY(!KLEM::CompStrNoCase(QStringLiteral("DE300"), QStringLiteral("DE30")));
}

// ---- numbers ----------------------------------------------------------------

void TestKlemUtils::versions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("version");
    // Each part fills one byte with the first part highest: 1.2.3 gives 0x010203, and 91 in the
    // last part gives 0x5B.
    QTest::newRow("1.2.3") << QStringLiteral("1.2.3") << 0x010203u;
    QTest::newRow("0.0.0") << QStringLiteral("0.0.0") << 0u;
    QTest::newRow("255.255.255") << QStringLiteral("255.255.255") << 0xFFFFFFu;
    QTest::newRow("1.2.91") << QStringLiteral("1.2.91") << 0x01025Bu;
}

void TestKlemUtils::versions()
{
    QFETCH(QString, text);
    QFETCH(uint, version);
    QCOMPARE(KLEM::convert_str_to_version(text), version);
    // Converting back must give the same text, so each part prints in decimal without padding.
    QCOMPARE(KLEM::convert_version_to_str(version), text);
}

void TestKlemUtils::strToVersionOddInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("version");
    QTest::newRow("empty part kept") << QStringLiteral("1..3") << 0x010003u;
    QTest::newRow("not a number") << QStringLiteral("1.2.x") << 0x010200u;
    QTest::newRow("empty") << QString() << 0u;
    QTest::newRow("four parts") << QStringLiteral("1.2.3.4") << 0x01020304u;
}

void TestKlemUtils::strToVersionOddInput()
{
    QFETCH(QString, text);
    QFETCH(uint, version);
    QCOMPARE(KLEM::convert_str_to_version(text), version);
}

void TestKlemUtils::bit8ToBitN_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");
    // n counts the high bits: 0xB5 is 1011 0101, so by 3 the high part is 101 (0x05) and the low
    // five bits 10101 (0x15).
    QTest::newRow("0xB5 by 3") << 0xB5 << 3 << 0x05 << 0x15;
    QTest::newRow("0xB5 by 4") << 0xB5 << 4 << 0x0B << 0x05;
    QTest::newRow("n 0") << 0xB5 << 0 << 0 << 0xB5;
    QTest::newRow("n 8") << 0xB5 << 8 << 0xB5 << 0;
    // An n above 8 behaves as 8: the whole byte goes to the high part and the low part is 0.
    QTest::newRow("n above 8 kept at 8") << 0xB5 << 12 << 0xB5 << 0;
}

void TestKlemUtils::bit8ToBitN()
{
    QFETCH(int, value);
    QFETCH(int, n);
    QFETCH(int, high);
    QFETCH(int, low);
    // The 0xEE prefill shows whether both outputs are written, including the zeros for n 0 and n
    // 8.
    std::uint8_t out[2] = {0xEE, 0xEE};
    KLEM::bit8ToBitN(std::uint8_t(value), n, out);
    QCOMPARE(int(out[0]), high);
    QCOMPARE(int(out[1]), low);
}

void TestKlemUtils::checksums_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("length");
    QTest::addColumn<uint>("bySum");
    QTest::addColumn<uint>("wordSum");
    const QByteArray four = bytesOf("\xFF\x01\x02\x80", 4);
    // Byte sum: 0xFF + 0x01 + 0x02 + 0x80 = 0x182. The word sum reads little-endian pairs, 0x01FF
    // and 0x8002.
    QTest::newRow("four bytes") << four << 4 << 0x182u << (0x01FFu + 0x8002u);
    QTest::newRow("length 0") << four << 0 << 0u << 0u;
    // A length of zero or below gives 0 for both sums.
    QTest::newRow("negative length") << four << -4 << 0u << 0u;
    // With 3 bytes the byte sum is 0xFF + 0x01 + 0x02 = 0x102, while the word sum takes only the
    // whole word 0x01FF and drops the odd byte.
    QTest::newRow("odd length keeps whole words") << four << 3 << 0x102u << 0x01FFu;
    // 1000 bytes of 0xFF give 1000 * 255 = 255000 by byte and 500 * 0xFFFF by word; both fit in 32
    // bits, so neither sum wraps here.
    QTest::newRow("all 0xFF") << QByteArray(1000, char(0xFF)) << 1000 << 255000u << 500u * 0xFFFFu;
}

void TestKlemUtils::checksums()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, length);
    QFETCH(uint, bySum);
    QFETCH(uint, wordSum);
    QCOMPARE(KLEM::GetChecksumByByte(bytes.constData(), length), bySum);
    QCOMPARE(KLEM::GetChecksumByWord(bytes.constData(), length), wordSum);
}

void TestKlemUtils::memswapExchangesAndGuards()
{
    // Marking the first byte of one buffer and the last of the other shows that the swap covers
    // both ends of the 448 bytes.
    QByteArray a(448, 'a');
    QByteArray b(448, 'b');
    a[0] = '1';
    b[447] = '2';
    const QByteArray a0 = a, b0 = b;
    KLEM::memswap(a.data(), b.data(), 448);
    QCOMPARE(a, b0);
    QCOMPARE(b, a0);

    // A null pointer on either side, or a zero length, leaves both buffers as the earlier swap
    // left them.
    KLEM::memswap(a.data(), nullptr, 448);
    KLEM::memswap(nullptr, b.data(), 448);
    KLEM::memswap(a.data(), b.data(), 0);
    QCOMPARE(a, b0);
    QCOMPARE(b, a0);
}

void TestKlemUtils::randomWordFollowsTheCLibrary()
{
    // For each seed the expected word is the low 16 bits of the first rand() with bit 15 set when
    // the second rand() is at least 0x3FFF; seeding again makes get_random_word draw the same two
    // numbers.
    for (unsigned seed : {1u, 77u, 123456u}) {
        std::srand(seed);
        const int first = std::rand();
        const int second = std::rand();
        const std::uint16_t expected = std::uint16_t((first & 0xFFFF) | (second >= 0x3FFF ? 0x8000 : 0));
        std::srand(seed);
        QCOMPARE(KLEM::get_random_word(), expected);
    }
}

void TestKlemUtils::randomDwordSeedsFromTheClock()
{
    // The seed must be the milliseconds since midnight at the moment of the call, so every
    // millisecond between the two readings is tried.
    const int before = QTime::currentTime().msecsSinceStartOfDay();
    const std::uint32_t got = KLEM::get_random_dword();
    const int after = QTime::currentTime().msecsSinceStartOfDay();
    // Passing midnight makes after smaller than before, and there is no range left to search.
    if (after < before)
        QSKIP("midnight passed during the call");
    bool matched = false;
    for (int seed = before; seed <= after && !matched; ++seed) {
        std::srand(unsigned(seed));
        // High word first, then low word, both from the same seeded sequence.
        const std::uint32_t high = KLEM::get_random_word();
        const std::uint32_t low = KLEM::get_random_word();
        matched = ((high << 16) | low) == got;
    }
    QVERIFY2(matched, "result is not two words drawn after seeding with the time of day");
}

// ---- settings ---------------------------------------------------------------

void TestKlemUtils::settingsRoundTrip()
{
    // Reading a missing key gives an empty string and must not create the settings file.
    QCOMPARE(KLEM::readConfig(QStringLiteral("/Config/EXPORT_CFG")), QString());
    QVERIFY(!QFile::exists(KLEM::configFilePath()));

    // A non-ASCII folder with a trailing slash must come back exactly as written.
    const QString folder = QStringLiteral("/home/player/Presets m\u00E4rz/");
    KLEM::writeConfig(QStringLiteral("/Config/EXPORT_CFG"), folder);
    KLEM::writeConfig(QStringLiteral("/Config/AMP"), QStringLiteral("/tmp/amps/"));
    QCOMPARE(KLEM::readConfig(QStringLiteral("/Config/EXPORT_CFG")), folder);
    QCOMPARE(KLEM::readConfig(QStringLiteral("/Config/AMP")), QStringLiteral("/tmp/amps/"));
    QCOMPARE(KLEM::readConfig(QStringLiteral("/Config/IMPORT_CFG")), QString());

    // Written at once, in the group "Config" of an INI file.
    QSettings ini(KLEM::configFilePath(), QSettings::IniFormat);
    // The leading slash of '/Config/...' adds no extra level: 'Config' is the only group in the
    // file.
    QCOMPARE(ini.childGroups(), QStringList(QStringLiteral("Config")));
    QCOMPARE(ini.value(QStringLiteral("Config/EXPORT_CFG")).toString(), folder);
    QFile raw(KLEM::configFilePath());
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The raw text confirms the INI section header, beyond what QSettings reads back.
    QVERIFY(raw.readAll().contains("[Config]"));
}

void TestKlemUtils::settingsVariantAndDefault()
{
    // With no stored value, the given default is returned.
    QCOMPARE(KLEM::read_config(QStringLiteral("/Config/Cab"), QStringLiteral("fallback")).toString(),
             QStringLiteral("fallback"));
    KLEM::write_config(QStringLiteral("/Config/Cab"), QVariant(QStringLiteral("/ir/")));
    QCOMPARE(KLEM::read_config(QStringLiteral("/Config/Cab"), QStringLiteral("fallback")).toString(),
             QStringLiteral("/ir/"));
    // A value stored through write_config also reads back as text through readConfig.
    QCOMPARE(KLEM::readConfig(QStringLiteral("/Config/Cab")), QStringLiteral("/ir/"));

    // Without an override the file sits beside the application.
    KLEM::setConfigFilePath(QString());
    // An empty override brings back the default: AppConfig.ini in the application's folder.
    QCOMPARE(KLEM::configFilePath(), QCoreApplication::applicationDirPath() + QStringLiteral("/AppConfig.ini"));
}

// ---- files ------------------------------------------------------------------

void TestKlemUtils::openFileFailureShowsNameOnly()
{
    // A name full of printf directives must come out as plain text.
    const QString path = m_dir.filePath(QStringLiteral("missing %s %n %d.bin"));
    QFile file;
    // The message names only the file, not its folder, and keeps '%s %n %d' as literal text, so
    // the directives are neither expanded nor dropped.
    QVERIFY(!KLEM::OpenFile(file, path, QIODevice::ReadOnly, true));
    QCOMPARE(m_boxes,
             QStringList(QStringLiteral("Open file 'missing %s %n %d.bin' failed, it may be occupied by other process")));
}

void TestKlemUtils::openFileQuietWhenAsked()
{
    QFile file;
    // With the last argument false, a failed open raises no box.
    QVERIFY(!KLEM::OpenFile(&file, m_dir.filePath(QStringLiteral("nope.bin")), QIODevice::ReadOnly, false));
    QVERIFY(m_boxes.isEmpty());
    // A null QFile pointer fails, and with no box even though the last argument is true, as the
    // empty list after the successful open confirms.
    QVERIFY(!KLEM::OpenFile(nullptr, m_dir.filePath(QStringLiteral("nope.bin")), QIODevice::ReadOnly, true));

    const QString path = m_dir.filePath(QStringLiteral("ok.bin"));
    // A successful open sets the name on the given QFile and leaves it open.
    QVERIFY(KLEM::OpenFile(file, path, QIODevice::WriteOnly, true));
    QCOMPARE(file.fileName(), path);
    QVERIFY(file.isOpen());
    QVERIFY(m_boxes.isEmpty());
}

void TestKlemUtils::writeFileReplaces()
{
    const auto content = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString path = m_dir.filePath(QStringLiteral("preset.cpreset"));
    const QByteArray first(448, char(0x5A));
    QVERIFY(KLEM::WriteFile(path, first.constData(), first.size()));
    QCOMPARE(content(path), first);

    // A second write replaces the content, it does not append.
    const QByteArray second("short");
    QVERIFY(KLEM::WriteFile(path, second.constData(), second.size()));
    QCOMPARE(content(path), second);

    // Writing into a folder that does not exist fails and says so.
    const QString bad = m_dir.filePath(QStringLiteral("no/such/dir/x.bin"));
    // The failure message names only 'x.bin'; one box in total also proves the two earlier writes
    // raised none.
    QVERIFY(!KLEM::WriteFile(bad, second.constData(), second.size()));
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes.first().startsWith(QStringLiteral("Open file 'x.bin' failed")));
}

void TestKlemUtils::regularFileLooksBeforeOpening_data()
{
    // The two rows added here cover the kinds this file creates itself, after the rows BadFiles
    // adds.
    BadFiles::addRows();
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("regular") << QStringLiteral("regular");
}

// Only a regular file is opened; anything else is refused by its type without
// being opened (watched on the FIFO and the device node, whose opens inotify
// reports), a socket included, which no open could even reach.
void TestKlemUtils::regularFileLooksBeforeOpening()
{
    QFETCH(QString, kind);
    const QString name = QStringLiteral("picked.bin");
    QString path = m_dir.filePath(name);
    // The temporary folder is shared by all rows, so a file or empty folder of this name left by
    // an earlier row is removed first.
    QFile::remove(path);
    QDir(m_dir.path()).rmdir(name);
    // Only 'regular' gets a real file here and 'missing' keeps the path with nothing behind it;
    // every other kind is created by BadFiles, whose returned path is used from here on.
    if (kind == QLatin1String("regular"))
        QVERIFY(KLEM::WriteFile(path, "abc", 3));
    else if (kind != QLatin1String("missing"))
        path = BadFiles::make(m_dir.path(), name, kind);
    QVERIFY(!path.isEmpty());

    // Non-blocking, so the read below returns at once with -1 when no event arrived.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const bool watched = kind == QLatin1String("fifo") || kind == QLatin1String("device");
    // The watch is in place before either call, so an open made by either one is recorded.
    if (watched)
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN) >= 0);

    QFile file;
    // Both entry points must reach the same verdict: openRegularFile on a QFile, and
    // readRegularFile, which also reads up to 100 bytes.
    const KLEM::FileOpen opened = KLEM::openRegularFile(file, path);
    QByteArray bytes;
    const KLEM::FileOpen read = KLEM::readRegularFile(path, 100, bytes);
    char events[4096];
    // Read only after both calls, so an open by either shows up as an event.
    const ssize_t got = ::read(watch, events, sizeof events);
    ::close(watch);
    // Clean up before the checks, because a failing QCOMPARE returns from the function at once.
    QFile::remove(path);
    QDir(m_dir.path()).rmdir(name);

    if (kind == QLatin1String("regular")) {
        QCOMPARE(opened, KLEM::FileOpen::Ok);
        QCOMPARE(read, KLEM::FileOpen::Ok);
        QCOMPARE(bytes, QByteArray("abc"));
        return;
    }
    const KLEM::FileOpen expected =
        kind == QLatin1String("missing") ? KLEM::FileOpen::OpenFailed : KLEM::FileOpen::NotRegular;
    QCOMPARE(opened, expected);
    QCOMPARE(read, expected);
    QVERIFY(!file.isOpen());
    QVERIFY(bytes.isEmpty());
    // A negative result means the non-blocking read found no open event.
    if (watched)
        QVERIFY2(got < 0, qPrintable(kind + QStringLiteral(" was opened")));
}

void TestKlemUtils::folderAndExistence()
{
    const QString path = m_dir.filePath(QStringLiteral("sub/../file.wav"));
    // The result is the absolute folder with a trailing slash, and the 'sub/..' step does not
    // appear in it.
    QCOMPARE(KLEM::get_folder_from_path(path), QFileInfo(m_dir.path()).absoluteFilePath() + QLatin1Char('/'));
    QString folder;
    KLEM::get_folder_from_path(m_dir.filePath(QStringLiteral("a.wav")), folder);
    QCOMPARE(folder, m_dir.path() + QLatin1Char('/'));

    const QString file = m_dir.filePath(QStringLiteral("gone.bin"));
    QVERIFY(!KLEM::is_path_file_exist(file));
    // remove_if_exist reports whether it removed anything: false for a missing file, true once the
    // file exists.
    QVERIFY(!KLEM::remove_if_exist(file));
    QVERIFY(KLEM::WriteFile(file, "x", 1));
    QVERIFY(KLEM::is_path_file_exist(file));
    QVERIFY(KLEM::remove_if_exist(file));
    QVERIFY(!KLEM::is_path_file_exist(file));

    // GetAppDir ends in '/', unlike applicationDirPath.
    QCOMPARE(KLEM::GetAppDir(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

void TestKlemUtils::globPathFromAppDir()
{
    const QString app = QStringLiteral("/opt/My Apps/k-t\u00F6rv");
    GLOB_PATH::setFromAppDir(app);
    // Each path is the application folder plus a fixed subfolder ending in '/'; blanks and
    // non-ASCII letters in the folder are kept.
    QCOMPARE(GLOB_PATH::amxFilePath, app + QStringLiteral("/userData/amxFiles/"));
    QCOMPARE(GLOB_PATH::irFilePath, app + QStringLiteral("/userData/irFiles/"));
    QCOMPARE(GLOB_PATH::downloadFilePath, app + QStringLiteral("/userData/downloadFile/"));
    QCOMPARE(GLOB_PATH::pdfFilePath, app + QStringLiteral("/config/pdf/"));
    // A folder that itself looks like a placeholder stays as it is.
    GLOB_PATH::setFromAppDir(QStringLiteral("/x/%2"));
    // '%2' in the folder stays as literal text.
    QCOMPARE(GLOB_PATH::irFilePath, QStringLiteral("/x/%2/userData/irFiles/"));
}

// ---- pictures ---------------------------------------------------------------

void TestKlemUtils::svgToPixmapScalesAndRecolours()
{
    // The test symbol is 100 x 50 with its left half filled black.
    const QColor orange(255, 170, 0);
    // A 100 x 50 symbol fitted into 40 x 40 keeps its 2:1 shape: the scale 0.4 gives 40 x 20.
    const QPixmap pix = KLEM::svg_to_pixmap(QStringLiteral("testblock"), orange, 40, 40);
    QCOMPARE(pix.size(), QSize(40, 20));
    const QImage img = pix.toImage().convertToFormat(QImage::Format_ARGB32);
    // Pixels in the filled left half take the given colour in place of black, and the empty right
    // half stays transparent.
    QCOMPARE(img.pixelColor(5, 10), orange);
    QCOMPARE(img.pixelColor(15, 3), orange);
    QCOMPARE(img.pixelColor(35, 10).alpha(), 0);

    const QPixmap tall = KLEM::svg_to_pixmap(QStringLiteral("testblock"), Qt::red, 30, 90);
    // Here the width limits the scale: 30 / 100 = 0.3, so the height of 50 becomes 15 and the 90
    // allowed is never reached.
    QCOMPARE(tall.size(), QSize(30, 15));
}

void TestKlemUtils::svgToPixmapMissingSymbol()
{
    // An unknown symbol name gives a null pixmap.
    QVERIFY(KLEM::svg_to_pixmap(QStringLiteral("no-such-symbol"), Qt::red, 40, 40).isNull());
    // A zero width also gives a null pixmap.
    QVERIFY(KLEM::svg_to_pixmap(QStringLiteral("testblock"), Qt::red, 0, 40).isNull());
}

QTEST_MAIN(TestKlemUtils)
#include "tst_klemutils.moc"
