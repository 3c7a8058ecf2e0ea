/*
 * Reads and writes the small one-value-per-line files in the program folder: bank tags, trunk
 * types, window placement, column widths, the last file name, default channel data and the custom
 * band plan. Every reader goes through readTextLines and treats a missing file as failure or as
 * defaults; a short file fills only the leading entries and leaves the rest as they were. Writers
 * emit one line per value through writeTextLines, quoting strings that inputField would otherwise
 * cut so they read back unchanged.
 */
#include "app/sidefiles.h"

#include <algorithm>

#include "app/textfile.h"
#include "platform/folders.h"
#include "store/textutil.h"

namespace zyr {

std::filesystem::path sideFilePath(const std::string& name) {
    return programFolder() / name;
}

// ---- names.dat ----------------------------------------------------------------------------

bool readBankTags(const std::filesystem::path& path, std::array<std::string, 12>& tags) {
    const auto lines = readTextLines(path);
    if (!lines) return false;
    // Whole lines (blanks of centred tags kept); a comma would break the MEM file's fields.
    for (std::size_t i = 0; i < 11 && i < lines->size(); ++i) {
        std::string t = (*lines)[i];
        std::replace(t.begin(), t.end(), ',', ';');
        tags[i] = std::move(t);
    }
    return true;
}

bool writeBankTags(const std::filesystem::path& path, const std::array<std::string, 12>& tags) {
    return writeTextLines(path, std::vector<std::string>(tags.begin(), tags.begin() + 11));
}

// ---- ttype.dat ----------------------------------------------------------------------------

bool readTrunkTypes(const std::filesystem::path& path, std::array<std::string, 10>& types) {
    const auto lines = readTextLines(path);
    if (!lines) return false;
    for (std::size_t i = 0; i < types.size() && i < lines->size(); ++i) {
        const std::string t = inputField((*lines)[i]);
        // A value whose integer is negative is replaced by "0", so "-3" reads as "0".
        types[i] = valInteger(t) < 0 ? "0" : t;
    }
    return true;
}

bool writeTrunkTypes(const std::filesystem::path& path, const std::array<std::string, 10>& types) {
    // A value that the field reader would cut (a comma, blanks around it) is written in
    // quotes, so that it reads back as it was; a trunk type code never needs them.
    std::vector<std::string> lines;
    for (const auto& t : types) {
        // For example, "1,2" or " 5" is written in quotes. A value holding a quote after its first
        // character is written as it stands.
        const bool cut =
            t.find(',') != std::string::npos || t != trim(t) || (!t.empty() && t.front() == '"');
        lines.push_back(cut && t.find('"', 1) == std::string::npos ? "\"" + t + "\"" : t);
    }
    return writeTextLines(path, lines);
}

// ---- window.dat ---------------------------------------------------------------------------

WindowPlacement readWindowPlacement(const std::filesystem::path& path) {
    WindowPlacement w;
    const auto lines = readTextLines(path);
    if (!lines) return w; // missing: maximised
    w.found = true;
    w.state = 0;
    // Lines past the end read as 0, so a three-line file gives a height of 0 and a state of 0.
    auto num = [&](std::size_t i) { return i < lines->size() ? lineToInt((*lines)[i]) : 0; };
    w.left = num(0);
    w.top = num(1);
    w.width = num(2);
    w.height = num(3);
    w.state = num(4);
    // Only negative values are replaced; a zero width or height is kept.
    if (w.left < 0) w.left = 100;
    if (w.top < 0) w.top = 100;
    if (w.width < 0) w.width = 1000;
    if (w.height < 0) w.height = 1000;
    return w;
}

bool writeWindowPlacement(const std::filesystem::path& path, const WindowPlacement& w) {
    return writeTextLines(path,
                          {std::to_string(w.left), std::to_string(w.top), std::to_string(w.width),
                           std::to_string(w.height), std::to_string(w.state)});
}

// ---- column widths ------------------------------------------------------------------------

std::filesystem::path columnWidthPath(bool layout785) {
    return sideFilePath(layout785 ? "tabw785.ini" : "tabw250.ini");
}

std::vector<int> readColumnWidths(const std::filesystem::path& path, bool layout785) {
    std::vector<int> widths;
    const auto lines = readTextLines(path);
    if (!lines) return widths;
    // The 785 layout has 11 columns clamped to 100..7000, the other 10 columns clamped to
    // 10..9000, so "5" reads as 100 or 10 respectively. A short file returns fewer widths than
    // count.
    const std::size_t count = layout785 ? 11 : 10;
    const int lo = layout785 ? 100 : 10;
    const int hi = layout785 ? 7000 : 9000;
    for (std::size_t i = 0; i < count && i < lines->size(); ++i)
        widths.push_back(std::clamp(lineToInt((*lines)[i]), lo, hi));
    return widths;
}

bool writeColumnWidths(const std::filesystem::path& path, const std::vector<int>& widths) {
    std::vector<std::string> lines;
    for (int w : widths)
        lines.push_back(std::to_string(w));
    return writeTextLines(path, lines);
}

// ---- lastfile.ini -------------------------------------------------------------------------

std::string readLastFile(const std::filesystem::path& path) {
    const auto lines = readTextLines(path);
    // A missing or empty file gives an empty name.
    if (!lines || lines->empty()) return {};
    return inputField(lines->front());
}

bool shouldWriteLastFile(int loadlast, const std::string& fileName) {
    // rfind with position 0 is a prefix test: "Untitled1.mem" is not written, but "MyUntitled.mem"
    // is.
    return loadlast == 1 && !fileName.empty() && fileName.rfind("Untitled", 0) != 0;
}

bool writeLastFile(const std::filesystem::path& path, const std::string& fileName) {
    // Read back as one Input # field: a name a comma or outer blanks would cut is quoted.
    const bool quote =
        !fileName.empty() && (fileName.find(',') != std::string::npos || fileName.front() == ' ' ||
                              fileName.back() == ' ' || fileName.front() == '"');
    return writeTextLines(path, {quote ? "\"" + fileName + "\"" : fileName});
}

// ---- defdata.ini --------------------------------------------------------------------------

bool readDefaultData(const std::filesystem::path& path, DefaultChannelData& d) {
    const auto lines = readTextLines(path);
    if (!lines) return false;
    for (std::size_t i = 0; i < 22 && i < lines->size(); ++i) {
        const int v = lineToInt((*lines)[i]);
        if (i < 11)
            d.enabled[i] = (v == 0 || v == 1) ? v : 0;
        else
            d.values[i - 11] = v;
    }
    return true;
}

bool writeDefaultData(const std::filesystem::path& path, const DefaultChannelData& d) {
    std::vector<std::string> lines;
    for (int v : d.enabled)
        lines.push_back(std::to_string(v));
    for (int v : d.values)
        lines.push_back(std::to_string(v));
    return writeTextLines(path, lines);
}

// ---- bandplan.dat -------------------------------------------------------------------------

std::optional<std::array<std::string, 3>> parseBandplanLine(const std::string& line) {
    //  FR162.000 MD0 ST3
    //  ^ fr      ^ md ^ st      bound = [fr+2, md-2], mode = md+2, step = st+2
    const auto fr = line.find("FR");
    // For example, "FR162.000 MD0 ST3" gives fr 0, md 10 and st 14, which yield the bound
    // "162.000" (length md-fr-3 = 7), mode "0" and step "3". charAt returns "" past the end of the
    // line.
    const auto md = line.find("MD");
    const auto st = line.find("ST");
    if (fr == std::string::npos || md == std::string::npos || st == std::string::npos)
        return std::nullopt;
    if (md < fr + 3) return std::nullopt; // no room for a bound: the row stays empty
    auto charAt = [&](std::size_t i) { return i < line.size() ? line.substr(i, 1) : ""; };
    return std::array<std::string, 3>{line.substr(fr + 2, md - fr - 3), charAt(md + 2),
                                      charAt(st + 2)};
}

std::optional<CustomBandplan> readBandplanFile(const std::filesystem::path& path) {
    const auto lines = readTextLines(path);
    if (!lines) return std::nullopt;
    CustomBandplan plan{};
    // Lines past the plan size are ignored, and a line that does not parse leaves its row with the
    // empty strings of plan{}.
    for (std::size_t n = 0; n < plan.size() && n < lines->size(); ++n)
        if (auto row = parseBandplanLine((*lines)[n])) plan[n] = *row;
    return plan;
}

void applyCustomBandplan(BankStore& store, const CustomBandplan& plan) {
    for (int r = 0; r < kCustomBandplanRows; ++r)
        for (int f = 0; f < 3; ++f)
            store.cell(kBandplanBank, r, f + 1) = plan[r][f];
}

CustomBandplanResult loadCustomBandplan(BankStore& store, int& bandplanSetting,
                                        const std::filesystem::path& path) {
    CustomBandplanResult res;
    const auto plan = readBandplanFile(path);
    // A missing file applies an empty plan, clearing rows left from earlier. Only then does a
    // Custom setting (2) fall back to 0 with a message; a file that exists but holds no valid rows
    // keeps the setting.
    applyCustomBandplan(store, plan ? *plan : CustomBandplan{});
    res.found = plan.has_value();
    if (!res.found && bandplanSetting == 2) {
        bandplanSetting = 0;
        res.message = kCustomBandplanMissing;
    }
    return res;
}

} // namespace zyr
