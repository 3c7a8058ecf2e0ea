#pragma once
// A labelled CSV grid (the CSV Mapper's) turned into channels or trunk IDs of one bank.

#include <string>
#include <string_view>
#include <vector>

#include "fileio/csvmapper.h"
#include "fileio/importplan.h"

namespace zyr::fileio {

struct CsvImportOptions {
    int bank = 0;     // 0..10 (trunk IDs: 0..9)
    int startRow = 1; // first channel row (1..100) or trunk ID entry (1..100)
    bool x96 = true;  // the model has the 6.25 kHz step
};

/// Channels from rows 1..last of the grid (the recognised header row excluded), in order,
/// into consecutive rows of the bank. A row without a usable frequency is skipped and named;
/// so are rows that do not fit into the bank. Fields without a labelled column get the
/// bandplan's mode and step and the usual defaults (delay 2 s, everything else off).
/// Without a frequency column but with a "Trunk ID" column the IDs and tags go into the
/// bank's trunk ID lists instead. Nothing labelled: an empty plan with a note.
ImportPlan planCsvImport(const CsvMapper& grid, const CsvImportOptions& opt);

// Value readers shared with the other imports; each returns false when the text means
// nothing it knows (the caller then keeps the default and may note it).
bool modeCodeOf(std::string_view text, std::string& code);           // FM/AM/WFM/NFM/FMN/...
bool stepCodeOf(std::string_view text, bool x96, std::string& code); // "12.5", "5 kHz", ...
bool toneCodeOf(std::string_view text, std::string& code);           // "114.8", "114.8 PL"
bool dcsCodeOf(std::string_view text, std::string& code);            // "023", "D023N", "023 DPL"
bool subtoneCodeOf(std::string_view text, std::string& code);        // either, or "CSQ"/"None"
bool onOffOf(std::string_view text, bool& on);                       // On/Off, Y/N, 1/0, locked, S
bool delayCodeOf(std::string_view text, std::string& code);          // "None", "2", "Inf.", "-5"

} // namespace zyr::fileio
