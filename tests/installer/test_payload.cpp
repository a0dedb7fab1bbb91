/*
 * Checks the installer payload format byte by byte: zapiszPakiet writes a little-endian 32-bit
 * count, then a table of 656-byte entries, then each file's data in table order, and czytajTabele
 * reads the table back into PozycjaPakietu values. The read helper wraps raw bytes in a read-only
 * QBuffer, so every case goes through the same reader, and readError turns a thrown BladPakietu
 * into its text. The tests cover the exact written layout and its round trip, the reader taking
 * in-range offsets as given, the 20-entry limit, and malformed or escaping names that both the
 * reader and the writer refuse.
 */
#include "InstallerTestUtil.h"
#include "installer/Payload.h"
#include <QBuffer>
#include <gtest/gtest.h>

using namespace orven::instalator;
using namespace orven::test;

namespace {

// The buffer lives only for this call, so only the returned list outlives it; the buffer must be
// opened before czytajTabele can read from it.
QList<PozycjaPakietu> read(const QByteArray& bytes)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return czytajTabele(b);
}

// A successful read returns a fixed marker rather than an empty string, so a failed contains()
// check prints something visible.
QString readError(const QByteArray& bytes)
{
    try {
        read(bytes);
    } catch (const BladPakietu& e) {
        return e.text();
    }
    return QStringLiteral("<no error>");
}

// "Zażółć.txt" and "Dane ą" in code page 1250.
const QByteArray kPolishName("Za\xBF\xF3\xB3\xE6.txt");
const QByteArray kPolishSub("Dane \xB9");

} // namespace

TEST(Payload, WriterProducesTheExactLayout)
{
    // The second file has a subfolder, a non-zero mode and data with an embedded zero byte, given
    // an explicit length of 5 so it is not cut at the zero.
    QList<PlikPakietu> files {
        {QStringLiteral("Orven"), QString(), 0, QByteArray("ELF!")},
        {QStringLiteral("Zażółć.txt"), QStringLiteral("Dane ą"), TrybZachowaj, QByteArray("xyz\0w", 5)},
    };
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    zapiszPakiet(b, files);
    const QByteArray got = b.data();

    // Built by hand: count 2 little-endian, two 656-byte entries, data in order.
    QByteArray want("\x02\x00\x00\x00", 4);
    // In each entry, bytes 0-3 hold the data offset, bytes 4-7 the size, the name starts at 264,
    // the subfolder at 392 and the mode at 520; every other byte stays zero. The name and
    // subfolder fields are therefore 128 bytes each.
    QByteArray e1(656, '\0'), e2(656, '\0');
    // Table end 4 + 2*656 = 1316 (0x0524); the second file follows four bytes later.
    e1.replace(0, 4, QByteArray("\x24\x05\x00\x00", 4));
    e1.replace(4, 4, QByteArray("\x04\x00\x00\x00", 4));
    e1.replace(264, 5, QByteArray("Orven"));
    // The second offset is 1316 + 4 = 1320 (0x0528), because the 4 bytes of "ELF!" come first.
    e2.replace(0, 4, QByteArray("\x28\x05\x00\x00", 4));
    e2.replace(4, 4, QByteArray("\x05\x00\x00\x00", 4));
    e2.replace(264, kPolishName.size(), kPolishName);
    e2.replace(392, kPolishSub.size(), kPolishSub);
    // Mode 2 here must read back as TrybZachowaj in the round trip below.
    e2.replace(520, 4, QByteArray("\x02\x00\x00\x00", 4));
    want += e1 + e2 + QByteArray("ELF!") + QByteArray("xyz\0w", 5);
    // The sizes are compared first, so a length mismatch stops the test before the long hex
    // comparison.
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(got.toHex(), want.toHex());

    // And back.
    const auto t = read(got);
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[1].Nazwa, QStringLiteral("Zażółć.txt"));
    EXPECT_EQ(t[1].Podkatalog, QStringLiteral("Dane ą"));
    EXPECT_EQ(t[1].Tryb, TrybZachowaj);
    EXPECT_EQ(t[1].Przesuniecie, 1320);
    EXPECT_EQ(t[1].Rozmiar, 5);
    // The empty subfolder of the first file reads back as a null QString.
    EXPECT_EQ(t[0].Podkatalog, QString());
}

TEST(Payload, ReaderTakesOffsetsAsTheyAreAndIgnoresReservedBytes)
{
    // Entry 1 points into the count and table themselves (data before the table end),
    // entries 2 and 3 overlap, entry 3 has a negative mode value.
    QByteArray bytes(4, '\0');
    le32(bytes, 0, 3);
    bytes += entry({0, 4, "count.bin", "", 7});
    // 4 + 3*656 = 1972 is the end of a three-entry table. Entry 2 covers all six bytes "abcdef",
    // and entry 3 starts 2 bytes in and runs for 4, lying wholly inside entry 2's data.
    bytes += entry({4 + 3 * 656, 6, kPolishName, kPolishSub, 2});
    bytes += entry({4 + 3 * 656 + 2, 4, "b", "DAT", -1});
    bytes += QByteArray("abcdef");
    const auto t = read(bytes);
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[0].Przesuniecie, 0);
    EXPECT_EQ(t[0].Rozmiar, 4);
    EXPECT_EQ(t[0].Tryb, 7);
    EXPECT_EQ(t[1].Nazwa, QStringLiteral("Zażółć.txt"));
    EXPECT_EQ(t[1].Podkatalog, QStringLiteral("Dane ą"));
    EXPECT_EQ(t[2].Przesuniecie, 4 + 3 * 656 + 2);
    EXPECT_EQ(t[2].Podkatalog, QStringLiteral("DAT"));
    EXPECT_EQ(t[2].Tryb, -1);
}

TEST(Payload, CountLimitAndEmptyPayloads)
{
    QList<File> twenty;
    for (int i = 0; i < 20; ++i)
        twenty << File {QByteArray("f") + QByteArray::number(i), "", 0, QByteArray::number(i)};
    // Twenty entries are the most that are accepted.
    EXPECT_EQ(read(payload(twenty)).size(), 20);

    QList<File> many = twenty;
    many << File {"f20", "", 0, "x"};
    // readError runs a second time only to print the actual message if the first check fails.
    EXPECT_TRUE(readError(payload(many)).contains(QStringLiteral("zbyt wiele pozycji (21, najwyżej 20)")))
        << readError(payload(many)).toStdString();

    // A count of 0 or less installs nothing, whatever follows.
    for (qint32 n : {0, -1, -2147483647 - 1}) {
        // The trailing 'z' bytes would be parsed as table entries if a non-positive count were not
        // treated as empty.
        QByteArray b(4, '\0');
        le32(b, 0, n);
        EXPECT_TRUE(read(b + QByteArray(10, 'z')).isEmpty()) << n;
    }
}

TEST(Payload, TruncatedAndHostilePayloadsAreRefused)
{
    // With one entry the table ends at 4 + 656 = 660, where data may start. one() appends 8 data
    // bytes by default, so its file is 668 bytes long.
    const qint32 tableEnd1 = 4 + 656;
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* error;
    };
    auto one = [&](const Raw& r, const QByteArray& data = "12345678") {
        QByteArray b(4, '\0');
        le32(b, 0, 1);
        return b + entry(r) + data;
    };
    QByteArray twoDeclaredOneGiven(4, '\0');
    le32(twoDeclaredOneGiven, 0, 2);
    twoDeclaredOneGiven += entry({tableEnd1, 1, "a", "", 0}) + QByteArray(100, 'x');
    // 128 bytes of 'n' fill a whole name or subfolder field, leaving no terminating zero.
    QByteArray noZero(128, 'n');

    // Worked bounds: offset 660 with size 9 ends at 669, past 668. In the wrap case, 0x7FFFFF00 +
    // 0x7FFFFF00 = 0xFFFFFE00 does not fit a signed 32-bit value, so this case is refused only if
    // the check does not let the sum wrap.
    const QList<Case> cases {
        {"empty file", QByteArray(), "brak liczby pozycji"},
        {"three bytes", QByteArray("\x01\x00\x00", 3), "brak liczby pozycji"},
        {"count without table", QByteArray("\x01\x00\x00\x00", 4), "tabela pozycji wykracza poza koniec pliku"},
        {"table shorter than count", twoDeclaredOneGiven, "tabela pozycji wykracza poza koniec pliku"},
        {"data past the end", one({tableEnd1, 9, "a", "", 0}), "dane pliku \"a\" wykraczają poza koniec pliku"},
        {"offset past the end", one({tableEnd1 + 9, 0, "a", "", 0}), "wykraczają poza koniec pliku"},
        {"negative size", one({tableEnd1, -1, "a", "", 0}), "wykraczają poza koniec pliku"},
        {"negative offset", one({-4, 4, "a", "", 0}), "wykraczają poza koniec pliku"},
        {"offset plus size wraps 32 bits", one({0x7FFFFF00, 0x7FFFFF00, "a", "", 0}), "wykraczają poza koniec pliku"},
        {"climbing name", one({tableEnd1, 1, "../evil", "", 0}), "niedozwoloną nazwę pliku \"../evil\""},
        {"dot-dot name", one({tableEnd1, 1, "..", "", 0}), "niedozwoloną nazwę pliku"},
        {"absolute name", one({tableEnd1, 1, "/etc/passwd", "", 0}), "niedozwoloną nazwę pliku"},
        {"backslash path name", one({tableEnd1, 1, "a\\..\\..\\b", "", 0}), "niedozwoloną nazwę pliku"},
        {"drive name", one({tableEnd1, 1, "C:evil", "", 0}), "niedozwoloną nazwę pliku"},
        {"empty name", one({tableEnd1, 1, "", "", 0}), "niedozwoloną nazwę pliku"},
        {"name with newline", one({tableEnd1, 1, "a\nb", "", 0}), "niedozwoloną nazwę pliku"},
        {"climbing subfolder", one({tableEnd1, 1, "a", "..", 0}), "niedozwolony podkatalog \"..\""},
        {"absolute subfolder", one({tableEnd1, 1, "a", "/tmp", 0}), "niedozwolony podkatalog"},
        {"two-level subfolder", one({tableEnd1, 1, "a", "DAT/x", 0}), "niedozwolony podkatalog"},
        {"windows absolute subfolder", one({tableEnd1, 1, "a", "c:\\windows", 0}), "niedozwolony podkatalog"},
        {"name without zero byte", one({tableEnd1, 1, noZero, "", 0}), "nieprawidłowe pole Nazwa"},
        {"subfolder without zero byte", one({tableEnd1, 1, "a", noZero, 0}), "nieprawidłowe pole Podkatalog"},
        {"byte undefined in 1250", one({tableEnd1, 1, "a\x98", "", 0}), "nieprawidłowe pole Nazwa"},
    };
    // Only a fragment of each message is matched, so the wording around it may change.
    for (const Case& c : cases) {
        const QString err = readError(c.bytes);
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.error))) << c.what << ": " << err.toStdString();
    }
}

TEST(Payload, WriterRefusesWhatTheReaderWouldRefuse)
{
    struct Case {
        PlikPakietu f;
        const char* what;
    };
    // A 128-character name leaves no room for the terminating zero in its 128-byte field, and the
    // name with no 1250 mapping cannot be encoded at all.
    const QList<Case> cases {
        {{QStringLiteral("../x"), {}, 0, "d"}, "climbing name"},
        {{QStringLiteral("x"), QStringLiteral("/abs"), 0, "d"}, "absolute subfolder"},
        {{QString(128, QLatin1Char('n')), {}, 0, "d"}, "name of 128 bytes"},
        {{QStringLiteral("日本"), {}, 0, "d"}, "name outside 1250"},
    };
    for (const Case& c : cases) {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        EXPECT_THROW(zapiszPakiet(b, {c.f}), BladPakietu) << c.what;
    }
    // Twenty-one copies go over the same 20-entry limit the reader enforces.
    QList<PlikPakietu> many(21, PlikPakietu {QStringLiteral("a"), {}, 0, "d"});
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_THROW(zapiszPakiet(b, many), BladPakietu);
}
