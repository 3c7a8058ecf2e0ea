/*
 * Converts raw bytes into ISO-8859-1 text for the store. decodeToLatin1 picks an encoding from a
 * byte-order mark, or else from whether the whole input is valid UTF-8 containing at least one
 * multi-byte sequence. It then walks the input with utf8Seq, decodeUtf16 or the Windows-1252
 * table. Each decoded code point goes through appendCodePoint, which keeps Latin-1 code points,
 * maps a few typographic ones to ASCII, and writes the rest as '?' while counting them in
 * replaced. encodingName supplies the label for messages.
 */
#include "fileio/textdecode.h"

#include <cstdint>

namespace zyr::fileio {

namespace {

void appendCodePoint(DecodedText& out, std::uint32_t cp) {
    // Code points up to 0xFF are the same value in Latin-1, so the byte is stored unchanged.
    if (cp <= 0xFF) {
        out.text.push_back(static_cast<char>(cp));
        return;
    }
    // A few common typographic characters have a plain form; the rest become "?".
    switch (cp) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x2032:
        out.text.push_back('\'');
        return;
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2033:
        out.text.push_back('"');
        return;
    case 0x2013:
    case 0x2014:
    case 0x2212:
        out.text.push_back('-');
        return;
    case 0x2026:
        out.text.append("...");
        return;
    case 0x20AC:
        out.text.append("EUR");
        return;
    case 0x2122:
        out.text.append("TM");
        return;
    default:
        break;
    }
    // Anything else outside Latin-1, for example 0x4E2D or an unpaired UTF-16 surrogate, ends up
    // here.
    out.text.push_back('?');
    ++out.replaced;
}

// Windows-1252 bytes 0x80..0x9F as code points (0 = undefined).
constexpr std::uint16_t kCp1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Length of the valid UTF-8 sequence at s[i] and its code point; 0 when invalid.
std::size_t utf8Seq(std::string_view s, std::size_t i, std::uint32_t& cp) {
    // Bytes are read as unsigned so that the comparisons against 0x80 and above work even where
    // char is signed.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    // Lead bytes 0xC0 and 0xC1 are rejected because they could only encode overlong ASCII; leads
    // above 0xF4 would go past 0x10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else
        return 0;
    // A sequence cut short by the end of the input counts as invalid.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Rejects overlong three- and four-byte forms, values past 0x10FFFF and surrogates; for
    // example E0 80 80 builds cp 0, which is below 0x800, so it returns 0.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Returns false for empty or pure-ASCII input and for any invalid sequence anywhere; only then
// does the Latin-1 path run.
bool isUtf8WithMultibyte(std::string_view s) {
    bool multi = false;
    for (std::size_t i = 0; i < s.size();) {
        std::uint32_t cp = 0;
        const std::size_t n = utf8Seq(s, i, cp);
        if (n == 0) return false;
        multi = multi || n > 1;
        i += n;
    }
    return multi;
}

void decodeUtf16(std::string_view s, bool le, DecodedText& out) {
    // Builds one 16-bit unit from the pair at k, with the byte order set by le.
    const auto unit = [&](std::size_t k) -> std::uint32_t {
        const auto lo = static_cast<unsigned char>(s[le ? k : k + 1]);
        const auto hi = static_cast<unsigned char>(s[le ? k + 1 : k]);
        return (static_cast<std::uint32_t>(hi) << 8) | lo;
    };
    out.text.reserve(s.size() / 2);
    // A trailing odd byte cannot form a unit and is dropped.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        std::uint32_t u = unit(i);
        // A high surrogate joins with a following low surrogate only when four bytes remain; for
        // example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which then becomes
        // '?'.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
            const std::uint32_t u2 = unit(i + 2);
            if (u2 >= 0xDC00 && u2 <= 0xDFFF) {
                appendCodePoint(out, 0x10000 + ((u - 0xD800) << 10) + (u2 - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendCodePoint(out, u);
    }
}

} // namespace

DecodedText decodeToLatin1(std::string_view bytes) {
    DecodedText out;
    // The UTF-8 mark is stripped and decoding continues below, while both UTF-16 branches decode
    // and return at once.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        out.hadBom = true;
        out.encoding = SourceEncoding::Utf8;
        bytes.remove_prefix(3);
    } else if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
        out.hadBom = true;
        out.encoding = SourceEncoding::Utf16LE;
        decodeUtf16(bytes.substr(2), true, out);
        return out;
    } else if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") {
        out.hadBom = true;
        out.encoding = SourceEncoding::Utf16BE;
        decodeUtf16(bytes.substr(2), false, out);
        return out;
    } else if (isUtf8WithMultibyte(bytes)) {
        out.encoding = SourceEncoding::Utf8;
    }
    out.text.reserve(bytes.size());
    if (out.encoding == SourceEncoding::Utf8) {
        for (std::size_t i = 0; i < bytes.size();) {
            std::uint32_t cp = 0;
            std::size_t n = utf8Seq(bytes, i, cp);
            if (n == 0) { // a stray byte after a BOM: keep going, mark it
                n = 1;
                ++out.replaced;
                out.text.push_back('?');
            } else {
                appendCodePoint(out, cp);
            }
            i += n;
        }
        return out;
    }
    // Only 0x80..0x9F differ from Latin-1 and index the table from 0; all other bytes, 0xA0..0xFF
    // included, are copied as they are.
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 && c <= 0x9F) {
            const std::uint16_t cp = kCp1252[c - 0x80];
            if (cp == 0) {
                out.text.push_back('?');
                ++out.replaced;
            } else {
                appendCodePoint(out, cp);
            }
        } else {
            out.text.push_back(ch);
        }
    }
    return out;
}

// Latin1 falls out of the switch to the final return, which also covers any value that is not one
// of the enumerators.
const char* encodingName(SourceEncoding e) {
    switch (e) {
    case SourceEncoding::Utf8:
        return "UTF-8";
    case SourceEncoding::Utf16LE:
        return "UTF-16LE";
    case SourceEncoding::Utf16BE:
        return "UTF-16BE";
    case SourceEncoding::Latin1:
        break;
    }
    return "ISO-8859-1";
}

} // namespace zyr::fileio
