/*
 * Builds the two code page 1250 tables once per process from iconv and serves the decode and
 * encode calls from them. tables() holds a function-local static, so the first caller pays for the
 * iconv pass and every later call is a look-up. Encoding maps each UTF-16 unit straight through a
 * 64K-entry byte table, passing ASCII through unchanged.
 */
#include "CodePage1250.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <stdexcept>

namespace orven::ini::cp1250 {

namespace {

struct Tables {
    // Holds U+FFFD for a byte iconv rejects or that does not give exactly one UTF-16 unit.
    std::array<char16_t, 256> decode {};
    // UTF-16 unit -> byte; 0 where the code page has no byte (U+0000 itself is byte 0).
    std::unique_ptr<unsigned char[]> encode {new unsigned char[65536]()};

    Tables()
    {
        // Throws from the first tables() call when the C library lacks this converter. Because the
        // static's initialization then exits by exception, the next call tries again.
        iconv_t cd = iconv_open("UTF-16LE", "CP1250");
        if (cd == iconv_t(-1))
            throw std::runtime_error("Brak konwersji strony kodowej 1250 (iconv).");
        for (int b = 0; b < 256; ++b) {
            char in = char(b);
            unsigned char out[4] = {};
            char* ip = &in;
            char* op = reinterpret_cast<char*>(out);
            size_t inLeft = 1, outLeft = sizeof out;
            // Resets the conversion state so that a failed byte cannot affect the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // outLeft starts at 4, so exactly 2 bytes written means one UTF-16LE unit. For
            // example, out {0x05, 0x01} gives unit 0x0105, low byte first.
            if (iconv(cd, &ip, &inLeft, &op, &outLeft) == size_t(-1) || outLeft != 2)
                decode[size_t(b)] = u'\uFFFD';
            else
                decode[size_t(b)] = char16_t(out[0] | (out[1] << 8));
        }
        iconv_close(cd);
        // Starts at 1 so that 0 in encode can only mean "no byte". U+0000 is handled by the ASCII
        // branch of encode(). If two bytes decoded to the same unit, the higher byte wins.
        for (int b = 1; b < 256; ++b)
            if (decode[size_t(b)] != u'\uFFFD')
                encode[decode[size_t(b)]] = static_cast<unsigned char>(b);
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

} // namespace

const char16_t* decodeTable() { return tables().decode.data(); }

QString decode(const char* s, qsizetype len)
{
    QString out(len, Qt::Uninitialized);
    decodeInto(reinterpret_cast<char16_t*>(out.data()), s, len);
    return out;
}

bool encode(QStringView text, QByteArray& out, qsizetype* badAt)
{
    const unsigned char* rev = tables().encode.get();
    const qsizetype n = text.size();
    out.resize(n);
    char* o = out.data();
    const char16_t* s = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        // ASCII units are the same bytes, including U+0000, which the reverse table cannot
        // express.
        if (c < 0x80) {
            o[i] = char(c);
            continue;
        }
        const unsigned char b = rev[c];
        // A character outside the BMP fails at its high surrogate, since no byte maps to a
        // surrogate unit.
        if (b == 0) {
            if (badAt)
                *badAt = i;
            return false;
        }
        o[i] = char(b);
    }
    return true;
}

QString characterAt(QStringView text, qsizetype i)
{
    if (i < 0 || i >= text.size())
        return {};
    // A lone high surrogate at the end of the text gives just that one unit.
    const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    return text.mid(i, n).toString();
}

} // namespace orven::ini::cp1250
