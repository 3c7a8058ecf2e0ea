#pragma once
// Search bank data as the search range editor and the extender handle it: the preset ranges
// of "SEARCH.TXT", the validation of an edited row (coverage clamps) and the storing of the
// ten rows into `SearchBankData` and its mirror `SearchRanges`.
//
// A row is a search bank's ten texts: 0 lower limit, 1 upper limit (MHz), 2 mode list
// position 0..5 ("-", "AM", "FM", "WFM", "NFM", "Auto"), 3 step code (store/searchsteps.h),
// 4 tag (16 characters), 5..9 unused.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/bankstore.h"
#include "store/receivermodel.h"

namespace zyr {

using SearchBankRow = std::array<std::string, 10>;
using SearchBankRows = std::array<SearchBankRow, 10>;

inline constexpr const char* kSearchPresetFile = "SEARCH.TXT";
inline constexpr int kMaxSearchPresets = 200;
inline constexpr int kSearchPresetHeaderLines = 3;

/// The mode list of the editor; a row's field 2 is a position in it.
inline constexpr std::array<const char*, 6> kSearchModes = {"-", "AM", "FM", "WFM", "NFM", "Auto"};

/// One preset range as read from "SEARCH.TXT", normalised: limits as "dddd.dddd", mode
/// "FM", "NFM", "AM" or "WFM", step "5", "7.5", "10", "12.5", "25", "50" or "100".
struct SearchPreset {
    std::string start = "0000.0000";
    std::string end = "0000.0000";
    std::string mode = "FM";
    std::string step = "5";
    std::string tag;
    bool operator==(const SearchPreset&) const = default;
};

/// The comma-separated fields of one line as Input # reads them: blanks around a field
/// removed, a quoted field taken up to its closing quote (commas inside it kept).
std::vector<std::string> splitInputLine(std::string_view line);

/// A limit of a preset as frequency text "dddd.dddd"; negative or unreadable values give 0.
std::string presetFrequency(std::string_view text);
/// "FM" unless the text holds "NFM", "AM" or "WFM", tested in that order, the last match
/// winning (letter case ignored).
std::string presetMode(std::string_view text);
/// "5" unless the text holds "25", "10", "2." (12.5), "7." (7.5), "100" or "50", tested in
/// that order, the last match winning. So "6.25" reads as "25".
std::string presetStep(std::string_view text);
/// A preset of the fields start, end, mode, step, tag (missing fields read as empty).
SearchPreset makePreset(const std::vector<std::string>& fields);

/// The presets of a "SEARCH.TXT" text: three header lines skipped, then one preset per
/// non-blank line, at most 200.
std::vector<SearchPreset> parseSearchPresets(std::string_view text);
/// The presets of a file; none when it cannot be read.
std::vector<SearchPreset> readSearchPresets(const std::filesystem::path& path);
/// "SEARCH.TXT" in the program folder (a file whose name differs only in letter case is
/// taken when there is no exact match, as a user may have saved "search.txt").
std::filesystem::path searchPresetPath();
/// The presets of the program folder's file.
std::vector<SearchPreset> loadSearchPresets();

/// A preset's line in the editor's preset lists: start " - " end " - " tag.
std::string presetListText(const SearchPreset& p);
/// The editor lists a preset only when its start is above 0.
bool presetListed(const SearchPreset& p);

/// The preset file this program ships (the text of data/SEARCH.TXT).
std::string_view defaultSearchPresetText();
/// Writes the shipped "SEARCH.TXT" into the program folder when no preset file is there; a
/// user's own file is never touched. True when a preset file is there afterwards.
bool ensureSearchPresetFile();

// ---- editor rows ------------------------------------------------------------------------

/// A limit as validation leaves it, in 10 Hz units: the number the text starts with, a
/// value other than 0 clamped to the receivers' coverage (below 25 MHz -> 25, above 1300 ->
/// 1300, 513..805 -> 512, 961..1239 -> 956, by whole MHz).
std::int64_t clampSearchLimit(std::string_view text);
/// Fields 0 and 1 validated: numeric values, a 0 on either side empties both, coverage
/// clamps, "dddd.dddd", a start above the end swapped with it; field 4 cut to 16
/// characters. True when the limits were swapped (the caller says so).
bool validateSearchRow(SearchBankRow& row);
/// Stores fields 0..4 of the ten rows into `SearchBankData` and mirrors the limits and the
/// tag into `SearchRanges` (bank 11 rows 0..9 fields 1, 2 and 5). Sets the store's dirty
/// flag when anything changed.
void storeSearchRows(BankStore& store, const SearchBankRows& rows);
/// The ten rows of `SearchBankData`.
SearchBankRows searchRowsOf(const BankStore& store);

/// Fills a row from a preset: limits, the first 16 characters of the tag, the mode position
/// of the preset's mode and the step code of its step when the model lists that step.
void applyPresetToRow(SearchBankRow& row, const SearchPreset& p, ReceiverModel model);

} // namespace zyr
