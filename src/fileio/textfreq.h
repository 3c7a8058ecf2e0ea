#pragma once
// Advanced Data Import: every token of a text that looks like a frequency ("154.4300",
// "154.43MHz", "<td>460.125</td>"), listed once each in the order found, and the export of
// the chosen ones into consecutive channels of a bank.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "fileio/importplan.h"

namespace zyr::fileio {

/// Found items beyond this count stop the reading (the list holds at most one more).
constexpr std::size_t kFoundLimit = 1000;
/// Characters of clipboard text that are scanned.
constexpr std::size_t kClipboardScanLimit = 58000;
/// Items one export writes at most.
constexpr std::size_t kExportLimit = 100;

/// The candidate a token yields, or "" when it yields none.
std::string frequencyCandidate(std::string_view token);

class FrequencyFinder {
public:
    /// Scans a text (already Latin-1); nothing happens once the list is full.
    void scan(std::string_view text);
    /// Reads a file line by line (decoded to Latin-1 first), stopping after the line that
    /// filled the list. False with a message when the file cannot be read.
    bool scanFile(const std::filesystem::path& path, std::string& message);
    /// Scans raw bytes of a file the same way (BOM and encodings handled).
    void scanBytes(std::string_view bytes);
    /// Clipboard text: only its first kClipboardScanLimit characters are scanned.
    void scanClipboard(std::string_view text) { scan(text.substr(0, kClipboardScanLimit)); }

    const std::vector<std::string>& found() const { return m_found; }
    bool full() const { return m_found.size() > kFoundLimit; }
    void clear();

private:
    void add(std::string_view token);
    std::vector<std::string> m_found;
    std::unordered_set<std::string> m_seen;
};

/// Frequencies of the first 100 items into channels start, start + 1, ... of the bank, up to
/// channel 100; no other field changes. Items outside 25..1300 MHz are skipped and named.
ImportPlan planFrequencyExport(const std::vector<std::string>& items, int bank, int startRow);

} // namespace zyr::fileio
