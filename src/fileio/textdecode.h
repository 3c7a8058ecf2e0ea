#pragma once
// Turning the bytes of a file or the clipboard into the store's 8-bit text (ISO-8859-1).
// Lists come from spreadsheets and web pages in UTF-8 (with or without a byte-order mark),
// UTF-16 or Windows-1252; everything is read as text, never guessed byte by byte.

#include <cstddef>
#include <string>
#include <string_view>

namespace zyr::fileio {

enum class SourceEncoding { Latin1, Utf8, Utf16LE, Utf16BE };

struct DecodedText {
    std::string text; // ISO-8859-1
    SourceEncoding encoding = SourceEncoding::Latin1;
    bool hadBom = false;
    std::size_t replaced = 0; // characters with no Latin-1 form, written as "?"
};

/// Decodes bytes: a byte-order mark decides (UTF-8, UTF-16 LE/BE); without one, text that is
/// valid UTF-8 and uses multi-byte sequences is read as UTF-8, anything else as Latin-1 with
/// the Windows-1252 punctuation (0x80..0x9F) mapped to its nearest Latin-1 form. Line ends
/// are kept as they are.
DecodedText decodeToLatin1(std::string_view bytes);

/// Name of an encoding for messages ("UTF-8", "UTF-16LE", ...).
const char* encodingName(SourceEncoding e);

} // namespace zyr::fileio
