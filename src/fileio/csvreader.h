#pragma once
// A careful CSV reader for lists from other programs: double-quoted fields with embedded
// delimiters, doubled quotes and line breaks, CR LF / LF / CR line ends, a byte-order mark
// or another encoding (text is turned into ISO-8859-1), very long lines and a size cap.
// Whatever it cannot take is skipped and named, never guessed.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/textdecode.h"

namespace zyr::fileio {

/// What an import left out, and why ("line 12: line too long (2000000 characters)").
struct SkipNote {
    int line = 0; // 1-based line in the source; 0 = the whole source
    std::string reason;
    const char* unit = "line"; // what `line` counts ("line", "row", "channel", ...)
};
using SkipList = std::vector<SkipNote>;

/// Formats a skip list as lines "line N: reason" (or just "reason" for line 0).
std::string formatSkips(const SkipList& skips);

struct CsvLimits {
    std::size_t maxBytes = 32u << 20;      // whole file
    std::size_t maxRecords = 14500;        // records kept; the rest is reported
    std::size_t maxRecordChars = 4u << 20; // one record (a line of a megabyte is fine)
    std::size_t maxFields = 1000;          // fields of one record; the rest are dropped
};

struct CsvRecord {
    std::vector<std::string> fields; // quotes removed, control characters dropped
    std::string raw;                 // the record as written, line breaks as blanks
    int line = 0;                    // first source line of the record
};

struct CsvReadResult {
    bool ok = true;      // false: nothing read (file missing, too large)
    std::string message; // why nothing was read
    std::vector<CsvRecord> records;
    SkipList skipped;
    bool truncated = false; // more records than maxRecords
    SourceEncoding encoding = SourceEncoding::Latin1;
    char delimiter = ',';
};

/// Reads CSV text (raw bytes of a file). `delimiter` 0 = find it: a comma unless the first
/// lines have none and hold tabs or semicolons.
CsvReadResult readCsv(std::string_view bytes, const CsvLimits& limits = {}, char delimiter = 0);
/// Reads a file (refused before reading when larger than the cap).
CsvReadResult readCsvFile(const std::filesystem::path& path, const CsvLimits& limits = {},
                          char delimiter = 0);

/// Reads a whole file within a size cap; false with a message when missing, unreadable or
/// too large.
bool readFileCapped(const std::filesystem::path& path, std::size_t maxBytes, std::string& out,
                    std::string& message);

/// One field for writing: quoted (with doubled quotes) only when it holds the delimiter, a
/// quote or a line break.
std::string csvField(std::string_view text, char delimiter = ',');

} // namespace zyr::fileio
