/*
 * Finds frequency-like tokens in text and turns chosen ones into an ImportPlan. FrequencyFinder
 * splits text at separator characters and passes each token to frequencyCandidate. It keeps each
 * distinct candidate once, in first-seen order, and stops once the list grows past kFoundLimit.
 * scanFile reads a size-capped file, and scanBytes decodes it to Latin-1 and feeds it line by line
 * to scan. planFrequencyExport writes only the frequency field into consecutive rows of one bank
 * and lists each item it cannot place in the plan's skip list.
 */
#include "fileio/textfreq.h"

#include <algorithm>

#include "fileio/csvreader.h"
#include "fileio/textdecode.h"
#include "store/frequency.h"
#include "store/textutil.h"

namespace zyr::fileio {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The point is not a separator, while '-' and '>' are, so "154.4-155.0" yields two tokens and a
// tag end splits "<td>460.125" into "<td" and "460.125".
bool isSeparator(char c) {
    switch (c) {
    case ';':
    case '>':
    case '-':
    case ',':
    case '\t':
    case ' ':
    case '\r':
    case '\n':
        return true;
    default:
        return false;
    }
}

} // namespace

std::string frequencyCandidate(std::string_view token) {
    const std::size_t dot = token.find('.');
    // The first point must sit between a digit on each side; for example ".5" and "5." yield
    // nothing.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= token.size()) return {};
    if (!isDigit(token[dot - 1]) || !isDigit(token[dot + 1])) return {};
    std::size_t before = 0, after = 0;
    // The non-digits on each side are counted and that many characters are cut from the start and
    // end; for example "154.43MHz" has 0 before and 3 after, leaving "154.43".
    for (std::size_t i = 0; i < dot; ++i)
        before += !isDigit(token[i]);
    for (std::size_t i = dot + 1; i < token.size(); ++i)
        after += !isDigit(token[i]);
    // A token made entirely of non-digits leaves nothing to keep.
    if (before + after >= token.size()) return {};
    std::string_view t = token.substr(before, token.size() - before - after);
    t = t.substr(0, 15);
    // It must read as a number above 0 the way Val() reads it: digits and one point from
    // the start (no arithmetic, so a 15-digit token cannot overflow).
    bool point = false, nonZero = false;
    // The check reads digits and at most one point, stopping at the first other character; "0.000"
    // has no non-zero digit and is rejected.
    for (const char c : t) {
        if (c == '.' && !point)
            point = true;
        else if (isDigit(c))
            nonZero = nonZero || c != '0';
        else
            break;
    }
    if (!nonZero) return {};
    return std::string(t);
}

void FrequencyFinder::add(std::string_view token) {
    // Tokens without a point are rejected before any string is built. Duplicates are matched by
    // exact text, so "154.43" and "154.430" are both kept.
    if (token.find('.') == std::string_view::npos) return;
    std::string c = frequencyCandidate(token);
    if (c.empty() || m_seen.count(c)) return;
    m_seen.insert(c);
    m_found.push_back(std::move(c));
}

void FrequencyFinder::scan(std::string_view text) {
    if (full()) return;
    std::size_t start = 0;
    // i runs up to text.size() inclusive so that the last token is flushed without a trailing
    // separator.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSeparator(text[i])) continue;
        // Consecutive separators give zero-length spans, which are skipped.
        if (i > start) add(text.substr(start, i - start));
        start = i + 1;
        // One long line (a minified web page) must not grow the list without end.
        if (full()) break;
    }
}

void FrequencyFinder::scanBytes(std::string_view bytes) {
    const DecodedText dec = decodeToLatin1(bytes);
    std::string_view t = dec.text;
    std::size_t start = 0;
    // Lines end at CR or LF, so CRLF gives an extra empty line that scans to nothing; the loop
    // stops after the line that filled the list.
    while (start < t.size() && !full()) {
        std::size_t end = t.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = t.size();
        scan(t.substr(start, end - start));
        start = end + 1;
    }
}

bool FrequencyFinder::scanFile(const std::filesystem::path& path, std::string& message) {
    std::string bytes;
    // The read is capped at 64u << 20 bytes (64 MiB); the message comes from readFileCapped.
    if (!readFileCapped(path, 64u << 20, bytes, message)) return false;
    scanBytes(bytes);
    return true;
}

void FrequencyFinder::clear() {
    m_found.clear();
    m_seen.clear();
}

ImportPlan planFrequencyExport(const std::vector<std::string>& items, int bank, int startRow) {
    ImportPlan plan;
    if (bank < 0 || bank > kDummyBank) {
        plan.skipped.push_back({0, "no such bank: nothing imported"});
        return plan;
    }
    // A start row below 1, such as 0 from unreadable text, is raised to 1.
    int ch = std::max(1, startRow);
    // Only the first kExportLimit items are considered; the loop at the end reports the rest.
    const std::size_t n = std::min(items.size(), kExportLimit);
    for (std::size_t i = 0; i < n; ++i) {
        // Once channel 100 is passed, every remaining item gets its own skip entry; skip numbers
        // are 1-based item positions.
        if (ch > kRowsPerBank) {
            plan.skipped.push_back(
                {static_cast<int>(i + 1), items[i] + ": past channel 100", "item"});
            continue;
        }
        const std::int64_t v = frequencyValue(items[i]);
        // The bounds 25 * 100000 and 1300 * 100000 are 2,500,000 and 130,000,000 in
        // frequencyValue's units, matching the 25..1300 MHz in the message.
        if (v < 25 * 100000LL || v > 1300 * 100000LL) {
            plan.skipped.push_back(
                {static_cast<int>(i + 1), items[i] + ": outside 25..1300 MHz", "item"});
            continue;
        }
        // ch advances only when a row is written, so items skipped for their range leave no gap;
        // for example start 5 with items good, bad, good fills rows 5 and 6.
        plan.rows.push_back({bank, ch++, {{FFrequency, commitFrequency(items[i], false)}}});
    }
    for (std::size_t i = n; i < items.size(); ++i)
        plan.skipped.push_back({static_cast<int>(i + 1),
                                items[i] + ": only 100 items are exported at a time", "item"});
    return plan;
}

} // namespace zyr::fileio
