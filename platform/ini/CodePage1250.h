#pragma once
// Code page 1250 (WIN1250): one table for the settings files and the database texts.
// The table is made once from iconv; after that each byte is a look-up, fast enough
// for every text of a large fetch.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <bit>
#include <cstdint>
#include <cstring>

namespace orven::ini::cp1250 {

// Byte -> UTF-16 unit; the five bytes the code page leaves undefined give U+FFFD.
const char16_t* decodeTable();

// Decodes len bytes into out, which holds at least len units. Eight bytes at a time are
// widened as they are, and only those with the high bit (the Polish letters of a text,
// a few in each word) are looked up.
inline void decodeInto(char16_t* out, const char* s, qsizetype len)
{
    const char16_t* t = decodeTable();
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    qsizetype i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= len; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, u + i, sizeof w);
            for (int k = 0; k < 8; ++k)
                out[i + k] = char16_t(u[i + k]);
            for (std::uint64_t high = w & 0x8080808080808080ull; high; high &= high - 1) {
                const int k = std::countr_zero(high) / 8;
                out[i + k] = t[u[i + k]];
            }
        }
    }
    for (; i < len; ++i)
        out[i] = t[u[i]];
}
QString decode(const char* s, qsizetype len);
inline QString decode(const QByteArray& b) { return decode(b.constData(), b.size()); }

// Text to code page 1250. On a character the code page cannot hold returns false,
// leaves out unspecified and sets *badAt to that character's index in text.
bool encode(QStringView text, QByteArray& out, qsizetype* badAt = nullptr);
// The whole character at i (both halves of a surrogate pair), for messages.
QString characterAt(QStringView text, qsizetype i);

} // namespace orven::ini::cp1250
