#pragma once
// CSV export of channel banks, search ranges and trunk ID tables, with the texts the Memory
// Manager shows; and a CHIRP generic CSV of channel banks for other radios' software.

#include <filesystem>
#include <string>
#include <vector>

#include "store/bankstore.h"

namespace zyr::fileio {

enum class ExportWhat { Channels, Search, TrunkIds };
enum class ExportFormat { Zyr, Chirp };

/// "Bank,Channel,Frequency,Tag,..." and one line per row 1..100 of each bank (0..10).
std::string exportChannelsCsv(const BankStore& store, const std::vector<int>& banks);
/// "Start,End,Tag,Mode,Step" and the ten search banks.
std::string exportSearchCsv(const BankStore& store);
/// "Index,ID,Tag" and the 100 entries 1_1 .. 10_10 of each bank (0..9).
std::string exportTrunkIdsCsv(const BankStore& store, const std::vector<int>& banks);
/// CHIRP generic CSV (21 columns) of the used channels of the banks.
std::string exportChirpCsv(const BankStore& store, const std::vector<int>& banks);

/// The name written: one without ".csv" (any case) gets ".CSV" appended.
std::filesystem::path csvExportPath(const std::filesystem::path& path);
/// Writes text beside the target and renames it over; false with a message on failure
/// ("Problem in export routine 1." plus the reason), the old file then stays as it was.
bool writeExportFile(const std::filesystem::path& path, const std::string& text,
                     std::string& message);

} // namespace zyr::fileio
