#pragma once
// The small side files of the program folder: "names.dat",
// "ttype.dat", "window.dat", "tabw250.ini"/"tabw785.ini", "lastfile.ini", "defdata.ini" and
// the read-only custom bandplan "bandplan.dat". All are 8-bit text with CR LF lines. Readers
// take what a file holds and keep the caller's values for the rest; writers write safely and
// report failure, which the exit sequence ignores.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "store/bankstore.h"
#include "store/defaultdata.h"

namespace zyr {

/// programFolder() / name.
std::filesystem::path sideFilePath(const std::string& name);

// ---- names.dat: bank tags 0..10 ---------------------------------------------------------
/// Replaces tags 0..10 by the file's lines (a "," becomes ";"). False when the file is
/// missing (tags unchanged).
bool readBankTags(const std::filesystem::path& path, std::array<std::string, 12>& tags);
bool writeBankTags(const std::filesystem::path& path, const std::array<std::string, 12>& tags);

// ---- ttype.dat: TrunkType of banks 0..9 -------------------------------------------------
/// Replaces the types by the file's lines; a negative value reads as "0". False when missing.
bool readTrunkTypes(const std::filesystem::path& path, std::array<std::string, 10>& types);
bool writeTrunkTypes(const std::filesystem::path& path, const std::array<std::string, 10>& types);

// ---- window.dat: main window position and size ------------------------------------------
struct WindowPlacement {
    bool found = false; // false: the file was missing and the window starts maximised
    int left = 0;       // twips
    int top = 0;
    int width = 0;
    int height = 0;
    int state = 2; // 0 normal, 1 minimised, 2 maximised
    bool maximised() const { return !found || state == 2; }
    bool operator==(const WindowPlacement&) const = default;
};
/// Left/top below 0 -> 100, width/height below 0 -> 1000.
WindowPlacement readWindowPlacement(const std::filesystem::path& path);
bool writeWindowPlacement(const std::filesystem::path& path, const WindowPlacement& w);

// ---- tabw250.ini / tabw785.ini: grid column widths -------------------------------------
/// "tabw785.ini" for the BC785D layout, else "tabw250.ini" (program folder).
std::filesystem::path columnWidthPath(bool layout785);
/// Widths of columns 1..10 (BC250D layout) or 1..11 (BC785D layout), one per line, clamped to
/// 10..9000 (tabw250.ini) or 100..7000 (tabw785.ini). Fewer when the file is short, none when
/// it is missing.
std::vector<int> readColumnWidths(const std::filesystem::path& path, bool layout785);
bool writeColumnWidths(const std::filesystem::path& path, const std::vector<int>& widths);

// ---- lastfile.ini -----------------------------------------------------------------------
/// The last file's path (one field of the first line), empty when none.
std::string readLastFile(const std::filesystem::path& path);
/// True when exit writes "lastfile.ini": "loadlast" = 1 and the name is neither empty nor
/// begins with "Untitled".
bool shouldWriteLastFile(int loadlast, const std::string& fileName);
bool writeLastFile(const std::filesystem::path& path, const std::string& fileName);

// ---- defdata.ini ------------------------------------------------------------------------
/// 22 lines: flags 0..10 (other than 0/1 -> 0), then values 0..10 as read. False when the
/// file is missing (the start defaults stay).
bool readDefaultData(const std::filesystem::path& path, DefaultChannelData& d);
bool writeDefaultData(const std::filesystem::path& path, const DefaultChannelData& d);

// ---- bandplan.dat: the custom plan --------------------------------------------------------
constexpr int kCustomBandplanRows = 50;
/// Rows 0..49: lower bound text, mode code, step code (empty texts = row not filled).
using CustomBandplan = std::array<std::array<std::string, 3>, kCustomBandplanRows>;

inline constexpr const char* kCustomBandplanMissing =
    "Custum Bandplan bandplan.dat not found in working directory!";

/// One line cut by the "FR", "MD", "ST" markers; nullopt when a marker is missing.
std::optional<std::array<std::string, 3>> parseBandplanLine(const std::string& line);
/// The first 50 lines of the file; nullopt when it is missing.
std::optional<CustomBandplan> readBandplanFile(const std::filesystem::path& path);
/// Puts the rows into fields 1..3 of rows 0..49 of bank 12 (`BandplanRows`).
void applyCustomBandplan(BankStore& store, const CustomBandplan& plan);

struct CustomBandplanResult {
    bool found = false;
    std::string message; // kCustomBandplanMissing when "bandplan" was 2 and the file missing
};
/// Reads "bandplan.dat" into the store; when it is missing and `bandplanSetting` is 2 the
/// setting becomes 0 and the message is returned.
CustomBandplanResult loadCustomBandplan(BankStore& store, int& bandplanSetting,
                                        const std::filesystem::path& path);

} // namespace zyr
