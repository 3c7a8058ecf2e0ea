#pragma once
// Small text helpers shared by the store: the classic "read the number at the start of a
// text" rule, trimming, ISO-8859-1 case folding and its conversion to and from UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

namespace zyr {

/// Exact decimal value of the number a text starts with, the way the classic Val() reads it:
/// blanks and tabs are skipped anywhere, an optional sign, digits, one point, digits; reading
/// stops at the first other character. The result is in units of 10^-`scale` (digits beyond
/// that are cut off, never rounded). An empty or non-numeric text reads as 0.
std::int64_t decimalValue(std::string_view text, int scale);

/// Integer part of the number a text starts with (truncated toward zero).
std::int64_t valInteger(std::string_view text);

std::string trimLeft(std::string_view s);
std::string trimRight(std::string_view s);
std::string trim(std::string_view s);
/// First `n` characters (the whole text when shorter).
std::string leftStr(std::string_view s, std::size_t n);
/// Lower case of ISO-8859-1 text (ASCII and Latin-1 letters).
std::string toLowerLatin1(std::string_view s);
/// Upper case of ISO-8859-1 text.
std::string toUpperLatin1(std::string_view s);

/// The store's 8-bit text (ISO-8859-1) as UTF-8; ASCII stays as it is. The one conversion
/// of store text for the world outside (the windows use platform/qt/storetext.h).
std::string latin1ToUtf8(std::string_view s);
/// UTF-8 as ISO-8859-1; a character outside Latin-1 and a broken UTF-8 sequence become "?".
std::string utf8ToLatin1(std::string_view s);

} // namespace zyr
