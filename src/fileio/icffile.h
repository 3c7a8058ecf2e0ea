#pragma once
// Icom clone files (.icf): a model line, "#Key=Value" lines and hexadecimal data lines
// ("AAAA" or "AAAAAAAA" address, "LL" length, 2*LL data digits). The reader checks every
// data line (hex digits, length, addresses in order) and the "#CD=" digest when the file
// has one, and decodes the channels of the IC-R2 layout: eight banks A..H of 50 channels,
// channel ch of bank k on data line 50*k + ch.
//
// IC-R2 channel line (positions 1-based; the first six are address and length):
//   0000 10 0 145 5000 ........ M ..S NNNNNNNNNNNN
//   1..4 address, 5..6 length, 7 thousands digit (AND 3; "FFF" at 7..9 = empty channel),
//   8..10 MHz, 11..14 decimals (13: the kHz digit, a code for the 1/4 kHz steps),
//   23 mode nibble, 26 step code, 27..38 name as six hexadecimal bytes (FF = blank).

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/csvreader.h"
#include "fileio/importplan.h"

namespace zyr::fileio {

constexpr int kIcfBanks = 8;
constexpr int kIcfChannelsPerBank = 50;

/// One decoded IC-R2 channel.
struct IcfChannel {
    bool valid = false;    // false: its line was damaged (see the file's problems)
    std::string frequency; // "0145.5000" or "" (empty channel)
    std::string mode;      // "0".."2" or "" (no mode)
    std::string step;      // `Step` code or "" (left unchanged)
    std::string name;      // always six characters
};

struct IcfFile {
    bool ok = false;
    std::string message; // why nothing can be imported
    std::string model;   // the model line (8 hex digits)
    std::vector<std::string> headerLines;
    std::vector<std::string> dataLines; // as in the file, without line ends
    SkipList problems;                  // damaged lines and what was done about them
    bool r2Layout = false;              // the channels below are decoded
    std::array<std::array<IcfChannel, kIcfChannelsPerBank>, kIcfBanks> channels{};
};

/// Name of a known Icom model code, "" when not known.
std::string icfModelName(std::string_view modelCode);

IcfFile readIcf(std::string_view bytes);
IcfFile readIcfFile(const std::filesystem::path& path);

/// Decodes one IC-R2 channel line. `valid` false when the line is too short or its
/// frequency digits are not decimal.
IcfChannel decodeIcfChannel(std::string_view line);

/// ICF bank `srcBank` (0..7) into rows 1..50 of `dstBank` (0..10): frequency, name, mode and
/// step (a step code outside the table leaves the row's step). Damaged channels are skipped
/// and named.
ImportPlan planIcfImport(const IcfFile& icf, int srcBank, int dstBank);
/// Banks A..H into banks 1..8.
ImportPlan planIcfImportAll(const IcfFile& icf);

} // namespace zyr::fileio
