#pragma once
// Whole-file text helpers for the settings and side files: 8-bit text, CR LF lines, and the
// safe write (temporary file beside the target, renamed over it).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyr {

/// The file's bytes; nullopt when it cannot be opened or holds more than 16 MB.
std::optional<std::string> readFileText(const std::filesystem::path& path);

/// Splits text into lines as Line Input does: CR LF, CR or LF end a line; a last line without
/// terminator counts, an empty text has no lines.
std::vector<std::string> splitLines(std::string_view text);

/// The file's lines; nullopt when it cannot be opened.
std::optional<std::vector<std::string>> readTextLines(const std::filesystem::path& path);

/// Each line followed by CR LF.
std::string joinLines(const std::vector<std::string>& lines);

/// Replaces the file through writeFileAtomic (platform/atomicfile.h): a failed write leaves
/// the old file. False (and `error` set to "Could not save PATH: reason") on failure.
bool writeFileSafely(const std::filesystem::path& path, std::string_view bytes,
                     std::string* error = nullptr);

/// `writeFileSafely` of the lines, each ended by CR LF.
bool writeTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

/// The first field of a line as Input # reads it: a quoted text up to its closing quote, else
/// the text up to the first comma, blanks around it removed.
std::string inputField(std::string_view line);

/// Integer of a line read as a number: the leading number truncated toward zero, 0 when the
/// text is not a number, limited to the int range.
int lineToInt(std::string_view text);

} // namespace zyr
