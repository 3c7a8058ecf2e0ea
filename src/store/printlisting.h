#pragma once
// The page content of the print listings as data: channel pages, trunk ID pages
// and the search bank page. A page is a list of lines; a line is a list of pieces, each a
// text at a tab column (a multiple of the font's average character width; tab 0 = the left
// margin). The window renders them with its printer (Arial 8.25 pt, origin 1000 twips right
// and 500 twips down), draws a rule 100 twips below the heading line for a `Rule` line, and
// prints the `Footer` line at page height - 3000 twips.

#include <functional>
#include <string>
#include <vector>

#include "store/bankstore.h"
#include "store/receivermodel.h"

namespace zyr {

/// The program's title text of every listing's first line (followed by the date).
inline constexpr const char* kPrintTitle = "ZYR250 - Memory listing";
/// The fixed notice text of the footer line.
inline constexpr const char* kPrintNotice = "Printed with ZYR250";

struct PrintPiece {
    int tab = 0;
    std::string text;
    bool operator==(const PrintPiece&) const = default;
};

struct PrintLine {
    enum class Kind { Text, Rule, Footer };
    Kind kind = Kind::Text;
    std::vector<PrintPiece> pieces; // empty for an empty line and for the rule
    /// The pieces' texts joined, each padded with blanks to its tab column (for tests and
    /// plain-text previews).
    std::string plain() const;
};

struct PrintPage {
    std::vector<PrintLine> lines;
    int ruleInsetTwips = 2000; // the rule ends at the page width less this (1500: trunk IDs)
};

/// What every listing needs from outside the store.
struct PrintContext {
    std::string date; // the current date in the system's short date format
    ReceiverModel model = ReceiverModel::UBC3300;
    /// The step text the search range editor shows for a stored search step code ("" when
    /// there is none, printed as "--"). Defaults to `searchStepText`.
    std::function<std::string(const std::string& code, ReceiverModel model)> searchStep;
};

/// The print dialog's choices (form `printie`, "Let's Print...").
enum class PrintChoice {
    AllTrunkIds,        // "All trunk ID's / Tag's": banks 1..10, a page each
    ActiveBankTrunkIds, // "Trunk ID's from active bank"
    AllMemoryBanks,     // "All Memory Banks": banks 1..10 and Dummy, 22 pages
    ActiveBank,         // "Active Bank": two pages
    SearchData,         // "Search / Edge Data"
};

/// Value texts of the channel pages.
std::string printOnOff(const std::string& stored); // "On" for "1", else "Off"
std::string printDelay(const std::string& stored); // 0..7 "None" "1" "2" "4" "Inf." .. "-10"
std::string printMode(const std::string& stored);  // 0..3 "FM" "WFM" "AM" "NFM"
std::string printStep(const std::string& stored);  // 0..9, code 6 prints "100"
std::string printPlDpl(const std::string& stored); // display text, "--" when unknown

/// Step text of a stored search step code as the search range editor shows it (the code
/// table of store/searchsteps.h): "" when the code names no step or the model lacks it.
std::string searchStepText(const std::string& code, ReceiverModel model);

/// The two channel pages of bank index 0..10, numbered `firstPageNumber` and the next, of
/// `pageTotal`.
std::vector<PrintPage> channelPages(const BankStore& store, int bank, int firstPageNumber,
                                    int pageTotal, const PrintContext& ctx);
/// The trunk ID page of bank index 0..9.
PrintPage trunkIdPage(const BankStore& store, int bank, const PrintContext& ctx);
/// The search bank page.
PrintPage searchBankPage(const BankStore& store, const PrintContext& ctx);

/// Every page of a print dialog choice (`currentBank` for the "active" choices).
std::vector<PrintPage> printListing(const BankStore& store, PrintChoice choice, int currentBank,
                                    const PrintContext& ctx);

/// The failure message of a listing: text, CR LF, " Err = " number, CR LF, " Error: " text.
/// Listing texts: "Problem in printerroutine bank: " + bank index, "Problem in printerroutine
/// trunk: " + bank index, "Problem in search printerroutine", "Problem in printerroutine #1".
std::string printErrorMessage(const std::string& listing, int errorNumber,
                              const std::string& description);

} // namespace zyr
