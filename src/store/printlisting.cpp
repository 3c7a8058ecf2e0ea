/*
 * Builds the print listings as page data from a BankStore for the window's printer to render.
 * printListing maps a dialog choice onto channelPages, trunkIdPage or searchBankPage, and each of
 * these builds its page the same way: header() adds the title with the date and the listing's own
 * header lines, then come a column heading line, a Rule line, one line per record and a Footer
 * line. Stored values are code strings, turned into display texts through small tables; a value
 * that is not a code, or is past its table, prints as an empty column. PrintLine::plain joins a
 * line's pieces for previews and tests.
 */
#include "store/printlisting.h"

#include <array>

#include "store/frequency.h"
#include "store/searchsteps.h"
#include "store/textutil.h"
#include "store/valuetables.h"

namespace zyr {

namespace {

using Kind = PrintLine::Kind;

// An empty Text line and a Rule line both have no pieces; only their kind tells the renderer to
// draw a rule.
PrintLine text(std::vector<PrintPiece> pieces) {
    return {Kind::Text, std::move(pieces)};
}
PrintLine emptyLine() {
    return {Kind::Text, {}};
}
PrintLine rule() {
    return {Kind::Rule, {}};
}
PrintLine footer(std::string t) {
    return {Kind::Footer, {{0, std::move(t)}}};
}

/// Title line, then the listing's own header lines, then an empty line.
void header(PrintPage& p, const PrintContext& ctx, std::vector<std::string> lines) {
    p.lines.push_back(text({{0, std::string(kPrintTitle) + "   " + ctx.date}}));
    p.lines.push_back(emptyLine());
    for (auto& l : lines)
        p.lines.push_back(text({{0, std::move(l)}}));
    p.lines.push_back(emptyLine());
}

std::string fileNameText(const BankStore& store) {
    return "Filename: " + (store.fileName.empty() ? std::string("Untitled") : store.fileName);
}

/// The whole text is a non-negative decimal number (a stored code).
bool isCode(const std::string& t) {
    // At most six digits keeps std::stoi within int range; a sign or an inner blank rejects the
    // text, so callers trim first.
    if (t.empty() || t.size() > 6) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

// Example: "  3 " trims to "3" and gives table[3]; "12" against a four-entry table, or "x", gives
// "".
std::string fromTable(const std::string& stored, const std::vector<const char*>& table) {
    const std::string t = trim(stored);
    if (!isCode(t)) return {};
    const auto i = static_cast<std::size_t>(std::stoi(t));
    return i < table.size() ? table[i] : std::string();
}

} // namespace

// Tab t means the 0-based column t - 1, so tabs 0 and 1 both start at column 0. A text already at
// or past its column gets a single blank instead, so pieces never run together. Example: {1,"5: "}
// then {7,"146.0"} pads "5: " to six characters, giving "5:    146.0".
std::string PrintLine::plain() const {
    std::string out;
    for (const auto& p : pieces) {
        const std::size_t col = p.tab > 0 ? static_cast<std::size_t>(p.tab - 1) : 0;
        if (out.size() < col)
            out.append(col - out.size(), ' ');
        else if (!out.empty())
            out += ' ';
        out += p.text;
    }
    return out;
}

// ---- Value texts -----------------------------------------------------------------------

std::string printOnOff(const std::string& stored) {
    // Anything but "1" after trimming, including an empty value, prints "Off".
    return trim(stored) == "1" ? "On" : "Off";
}

std::string printDelay(const std::string& stored) {
    return fromTable(stored, {"None", "1", "2", "4", "Inf.", "-2", "-5", "-10"});
}

std::string printMode(const std::string& stored) {
    return fromTable(stored, {"FM", "WFM", "AM", "NFM"});
}

std::string printStep(const std::string& stored) {
    return fromTable(stored,
                     {"5.0", "7.5", "10.0", "12.5", "25.0", "50.0", "100", "Auto", "6.25", "20.0"});
}

std::string printPlDpl(const std::string& stored) {
    std::string t = trim(stored);
    // An edited channel not yet saved may hold the grid's own "None" (or nothing), which the
    // data check writes as code 0: printed as the grid shows it.
    if (t.empty() || t == "None") return "None";
    // A trailing "L" shifts the code by 149. Example: "12L" becomes 161, which is in 150..291 and
    // goes to plDplDisplay as "161". A code outside 0..142 and 150..291, such as 145, prints "--".
    const bool lockout = !t.empty() && t.back() == 'L'; // "12L" from imports
    if (lockout) t.pop_back();
    if (!isCode(t)) return "--";
    const int code = std::stoi(t) + (lockout ? 149 : 0);
    if ((code >= 0 && code <= 142) || (code >= 150 && code <= 291))
        return plDplDisplay(std::to_string(code));
    return "--";
}

std::string searchStepText(const std::string& code, ReceiverModel model) {
    return searchStepShown(code, model);
}

// ---- Pages -----------------------------------------------------------------------------

std::vector<PrintPage> channelPages(const BankStore& store, int bank, int firstPageNumber,
                                    int pageTotal, const PrintContext& ctx) {
    std::vector<PrintPage> pages;
    // Bank indexes 0..kDummyBank are accepted, and the last one is labelled "Dummy". Any other
    // index gives no pages.
    if (bank < 0 || bank > kDummyBank) return pages;
    const std::string bankName = bank == kDummyBank ? "Dummy" : std::to_string(bank + 1);
    // A bank's 100 rows are split over two pages: rows 1..50, then rows 51..100.
    for (int half = 0; half < 2; ++half) {
        PrintPage p;
        header(p, ctx,
               {"Bank: " + bankName, "Bankname: " + store.bankTags[bank], fileNameText(store)});
        p.lines.push_back(text({{7, "Frequency"},
                                {21, "Tag"},
                                {52, "Trunk"},
                                {60, "Delay"},
                                {70, "Record"},
                                {79, "Beep"},
                                {88, "PL/DPL"},
                                {97, "L.out"},
                                {105, "ATT"},
                                {111, "Mode"},
                                {118, "Step"}}));
        p.lines.push_back(rule());
        for (int r = half * 50 + 1; r <= half * 50 + 50; ++r) {
            const ChannelRecord& rec = store.row(bank, r);
            const std::string number = std::to_string(channelNumber(bank, r)) + ": ";
            // A row whose frequency value is not positive prints only its number and "Empty".
            if (frequencyValue(rec[FFrequency]) > 0) {
                p.lines.push_back(text({{1, number},
                                        {7, rec[FFrequency]},
                                        {21, rec[FTag]},
                                        {52, printOnOff(rec[FTrunk])},
                                        {60, printDelay(rec[FDelayTime])},
                                        {70, printOnOff(rec[FRecord])},
                                        {79, printOnOff(rec[FBeepAlert])},
                                        {88, printPlDpl(rec[FPlDpl])},
                                        {97, printOnOff(rec[FLockOut])},
                                        {105, printOnOff(rec[FAttenuator])},
                                        {111, printMode(rec[FMode])},
                                        {118, printStep(rec[FStep])}}));
            } else {
                p.lines.push_back(text({{1, number}, {8, "Empty"}}));
            }
            // A blank line follows every tenth row. Row 100 is left out because two blank lines
            // follow it anyway.
            if (r % 10 == 0 && r < 100) p.lines.push_back(emptyLine());
        }
        p.lines.push_back(emptyLine());
        p.lines.push_back(emptyLine());
        // The two halves are numbered firstPageNumber and firstPageNumber + 1.
        p.lines.push_back(footer(std::string(kPrintNotice) + "   ---   Page " +
                                 std::to_string(firstPageNumber + half) + " / " +
                                 std::to_string(pageTotal)));
        pages.push_back(std::move(p));
    }
    return pages;
}

PrintPage trunkIdPage(const BankStore& store, int bank, const PrintContext& ctx) {
    PrintPage p;
    // Trunk ID pages end their rule 1500 twips short of the page width instead of the default
    // 2000.
    p.ruleInsetTwips = 1500;
    // Only channel banks have trunk IDs. Any other index returns a page with no lines.
    if (bank < 0 || bank >= kChannelBanks) return p;
    header(p, ctx,
           {"Bank: " + std::to_string(bank + 1), "Bankname: " + store.bankTags[bank],
            fileNameText(store)});
    p.lines.push_back(text({{8, "ID"}, {22, "Tag"}, {68, "ID"}, {82, "Tag"}}));
    p.lines.push_back(rule());
    const auto& ids = store.trunkIdTable[bank];
    const auto& names = store.idListNames[bank];
    // The ten ID lists print as five pairs, with list L on the left and list L + 5 on the right.
    for (int list = 1; list <= 5; ++list) {
        const int right = list + 5;
        p.lines.push_back(text({{1, names[list - 1]}, {60, names[right - 1]}}));
        for (int e = 1; e <= 10; ++e) {
            // Entry e of list L is row (L - 1) * 10 + (e mod 10): entry 10 is the list's row 0.
            const auto& l = ids[(list - 1) * 10 + e % 10];
            const auto& rr = ids[(right - 1) * 10 + e % 10];
            // Example: list 3, entry 10 is labelled "3-10: " and reads row 20 of the bank's table.
            const std::string entry = "-" + std::to_string(e) + ": ";
            p.lines.push_back(text({{1, std::to_string(list) + entry},
                                    {8, l[0]},
                                    {22, l[1]},
                                    {60, std::to_string(right) + entry},
                                    {68, rr[0]},
                                    {82, rr[1]}}));
        }
        p.lines.push_back(emptyLine());
    }
    p.lines.push_back(emptyLine());
    p.lines.push_back(emptyLine());
    p.lines.push_back(footer(kPrintNotice));
    return p;
}

PrintPage searchBankPage(const BankStore& store, const PrintContext& ctx) {
    // The stored mode code indexes this table; a code outside 0..5 prints "-", the same as code 0.
    static const std::array<const char*, 6> modes = {"-", "AM", "FM", "WFM", "NFM", "Auto"};
    PrintPage p;
    header(p, ctx, {"Search / Edge data.", fileNameText(store)});
    p.lines.push_back(
        text({{6, "Start"}, {22, "End"}, {38, "Mode"}, {48, "Step"}, {60, "Comments"}}));
    p.lines.push_back(rule());
    for (int n = 1; n <= 10; ++n) {
        const auto& s = store.searchBankData[n - 1];
        const std::string number = std::to_string(n) + ": ";
        // A search entry whose start frequency is not positive prints as "Empty".
        if (frequencyValue(s[0]) <= 0) {
            p.lines.push_back(text({{1, number}, {8, "Empty"}}));
            continue;
        }
        const auto m = valInteger(s[2]);
        // A step function in the context replaces the default lookup, and an empty result prints
        // as "--".
        std::string step =
            ctx.searchStep ? ctx.searchStep(s[3], ctx.model) : searchStepText(s[3], ctx.model);
        if (step.empty()) step = "--";
        p.lines.push_back(text({{1, number},
                                {6, s[0]},
                                {22, s[1]},
                                {38, m >= 0 && m <= 5 ? modes[m] : modes[0]},
                                {48, step},
                                {60, s[4]}}));
    }
    p.lines.push_back(footer(kPrintNotice));
    return p;
}

std::vector<PrintPage> printListing(const BankStore& store, PrintChoice choice, int currentBank,
                                    const PrintContext& ctx) {
    std::vector<PrintPage> pages;
    switch (choice) {
    case PrintChoice::AllTrunkIds:
        for (int b = 0; b < kChannelBanks; ++b)
            pages.push_back(trunkIdPage(store, b, ctx));
        break;
    case PrintChoice::ActiveBankTrunkIds:
        // An active bank outside the channel banks yields no page.
        if (currentBank >= 0 && currentBank < kChannelBanks)
            pages.push_back(trunkIdPage(store, currentBank, ctx));
        break;
    case PrintChoice::AllMemoryBanks:
        for (int b = 0; b <= kDummyBank; ++b)
            for (auto& p : channelPages(store, b, 2 * b + 1, 2 * (kDummyBank + 1), ctx))
                pages.push_back(std::move(p));
        break;
    case PrintChoice::ActiveBank:
        // An out-of-range active bank leaves the list empty, because channelPages returns no pages
        // for it.
        pages = channelPages(store, currentBank, 1, 2, ctx);
        break;
    case PrintChoice::SearchData:
        pages.push_back(searchBankPage(store, ctx));
        break;
    }
    return pages;
}

std::string printErrorMessage(const std::string& listing, int errorNumber,
                              const std::string& description) {
    // Example: listing "Problem in search printerroutine", number 5 and text "x" give three CR LF
    // separated lines: the listing text, " Err = 5" and " Error: x".
    return listing + "\r\n Err = " + std::to_string(errorNumber) + "\r\n Error: " + description;
}

} // namespace zyr
