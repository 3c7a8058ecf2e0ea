/*
 * Implements the store's text helpers as byte loops over string views: a fixed-point reader for
 * the number a text starts with, blank trimming, ISO-8859-1 case folding, and conversion between
 * Latin-1 and UTF-8. valInteger reuses decimalValue with scale 0. No function keeps state between
 * calls.
 */
#include "store/textutil.h"

namespace zyr {

// Builds the value as integer part times 10^scale plus a fraction padded or cut to exactly `scale`
// digits. For example, "145.50009" at scale 4 gives 145 * 10000 + 5000 = 1450000, because the
// fifth fraction digit is dropped.
std::int64_t decimalValue(std::string_view text, int scale) {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() &&
               (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
            ++i;
    };
    skipBlanks();
    bool neg = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        neg = text[i] == '-';
        ++i;
    }
    std::int64_t intPart = 0;
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // Blanks inside the number are skipped, so "1 2.5" reads as 12.5. A newline inside the
        // number is not skipped; it stops the reading.
        if (c == ' ' || c == '\t') continue;
        // A second point falls through to the digit test and ends the reading, so "1.2.3" reads as
        // 1.2.
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        if (!point) {
            // Once intPart reaches 10^11, further integer digits are ignored, so the integer part
            // stays below 10^12.
            if (intPart < 100000000000LL) intPart = intPart * 10 + (c - '0');
        } else if (fracDigits < scale) {
            frac = frac * 10 + (c - '0');
            ++fracDigits;
        }
    }
    // Pads a short fraction: "1.5" at scale 4 has frac 5, which becomes 5000.
    for (; fracDigits < scale; ++fracDigits)
        frac *= 10;
    std::int64_t mult = 1;
    for (int k = 0; k < scale; ++k)
        mult *= 10;
    const std::int64_t v = intPart * mult + frac;
    return neg ? -v : v;
}

std::int64_t valInteger(std::string_view text) {
    return decimalValue(text, 0);
}

std::string trimLeft(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    return std::string(s.substr(i));
}

std::string trimRight(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return std::string(s.substr(0, n));
}

std::string trim(std::string_view s) {
    return trimRight(trimLeft(s));
}

std::string leftStr(std::string_view s, std::size_t n) {
    return std::string(s.substr(0, n < s.size() ? n : s.size()));
}

std::string toLowerLatin1(std::string_view s) {
    std::string out(s);
    for (auto& ch : out) {
        auto c = static_cast<unsigned char>(ch);
        // Latin-1 capitals run from 0xC0 to 0xDE, except 0xD7, the multiplication sign; adding 32
        // gives the matching small letter.
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            ch = static_cast<char>(c + 32);
    }
    return out;
}

std::string toUpperLatin1(std::string_view s) {
    std::string out(s);
    for (auto& ch : out) {
        auto c = static_cast<unsigned char>(ch);
        // The range stops at 0xFE and skips 0xF7, the division sign, so 0xFF stays unchanged.
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            ch = static_cast<char>(c - 32);
    }
    return out;
}

std::string latin1ToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Bytes 0x80..0xFF become two-byte sequences; for example, 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string utf8ToLatin1(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // Length of the sequence by its lead byte; a stray continuation byte counts as one.
        const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        std::size_t n = 1;
        while (n < len && i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
            ++n;
        // Only a complete two-byte sequence with lead byte up to 0xC3 decodes to one byte: C3 A9
        // gives (0x03 << 6) | 0x29 = 0xE9. Any other sequence, including one cut short by the end
        // of the text or by a byte that is not a continuation byte, becomes a single "?", and i
        // moves past the n bytes that were looked at.
        if (len == 2 && n == 2 && c <= 0xC3)
            out += static_cast<char>(((c & 0x1F) << 6) |
                                     (static_cast<unsigned char>(s[i + 1]) & 0x3F));
        else
            out += '?';
        i += n;
    }
    return out;
}

} // namespace zyr
