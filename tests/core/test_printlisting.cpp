// Page content of the print listings.
#include <gtest/gtest.h>

#include "store/bankstore.h"
#include "store/printlisting.h"

using namespace zyr;

namespace {

// Builds a store reset for a new file and names it so the header line "Filename: scanner.mem" can
// be checked; the store is returned by value, so each test starts from its own copy.
BankStore newStore() {
    BankStore s;
    s.resetForNew(false);
    s.fileName = "scanner.mem";
    return s;
}

// Returns the first line whose first piece text equals `first` exactly, skipping lines with no
// pieces; it returns nullptr when nothing matches, and the pointer stays valid only while the page
// lives.
const PrintLine* lineStartingWith(const PrintPage& p, const std::string& first) {
    for (const auto& l : p.lines)
        if (!l.pieces.empty() && l.pieces.front().text == first) return &l;
    return nullptr;
}

// Expects, without stopping the test, that the last line is the footer, and returns it either way;
// the page must hold at least one line.
const PrintLine& footerOf(const PrintPage& p) {
    EXPECT_EQ(p.lines.back().kind, PrintLine::Kind::Footer);
    return p.lines.back();
}

// A fixed date keeps the title line predictable; the model matters because step texts differ
// between receivers.
PrintContext ctx(ReceiverModel m = ReceiverModel::BC250D) {
    PrintContext c;
    c.date = "12.03.2024";
    c.model = m;
    return c;
}

} // namespace

// Each case feeds a stored code through one formatter. For printPlDpl, an empty, whitespace-only
// or "None" value prints as "None", while "145", "300" and "abc" print as "--".
TEST(PrintValues, Texts) {
    struct Case {
        std::string (*fn)(const std::string&);
        const char* stored;
        const char* printed;
    } cases[] = {
        {printDelay, "3", "4"},       {printDelay, "7", "-10"},    {printDelay, "0", "None"},
        {printStep, "6", "100"},      {printStep, "8", "6.25"},    {printStep, "9", "20.0"},
        {printMode, "3", "NFM"},      {printOnOff, "1", "On"},     {printOnOff, "0", "Off"},
        {printPlDpl, "0", "None"},    {printPlDpl, "12", "100.0"}, {printPlDpl, "39", "023"},
        {printPlDpl, "150", "-67.0"}, {printPlDpl, "291", "-754"}, {printPlDpl, "12L", "-100.0"},
        {printPlDpl, "145", "--"},    {printPlDpl, "300", "--"},   {printPlDpl, "", "None"},
        {printPlDpl, "None", "None"}, {printPlDpl, " ", "None"},   {printPlDpl, "abc", "--"},
    };
    // The stored value is streamed into the failure message so a failing row in the table can be
    // identified.
    for (const auto& c : cases)
        EXPECT_EQ(c.fn(c.stored), c.printed) << c.stored;
}

// Each bank takes two pages, so banks 1 to 10 fill pages 0 to 19, and two dummy pages follow. Row
// numbers go on past bank 10: bank index b covers rows b*100+1 to b*100+100, so the dummy bank
// ends at row 1100.
TEST(PrintChannels, AllMemoryBanksIs22PagesWithDummyLast) {
    BankStore s = newStore();
    const auto pages = printListing(s, PrintChoice::AllMemoryBanks, 0, ctx());
    ASSERT_EQ(pages.size(), 22u);
    EXPECT_TRUE(lineStartingWith(pages[0], "Bank: 1"));
    EXPECT_TRUE(lineStartingWith(pages[19], "Bank: 10"));
    for (int i : {20, 21}) {
        EXPECT_TRUE(lineStartingWith(pages[i], "Bank: Dummy"));
        EXPECT_TRUE(lineStartingWith(pages[i], "Bankname: Dummy"));
    }
    EXPECT_EQ(footerOf(pages[20]).pieces[0].text,
              std::string(kPrintNotice) + "   ---   Page 21 / 22");
    EXPECT_EQ(footerOf(pages[21]).pieces[0].text,
              std::string(kPrintNotice) + "   ---   Page 22 / 22");
    EXPECT_TRUE(lineStartingWith(pages[21], "1100: "));
}

TEST(PrintChannels, ActiveBankPageContent) {
    BankStore s = newStore();
    s.bankTags[3] = "County";
    auto& r = s.row(3, 1);
    r[FFrequency] = "0145.5000";
    r[FTag] = "Fire";
    r[FTrunk] = "0";
    r[FRecord] = "1";
    r[FDelayTime] = "3";
    r[FBeepAlert] = "0";
    r[FPlDpl] = "12";
    r[FLockOut] = "1";
    r[FAttenuator] = "0";
    r[FMode] = "3";
    r[FStep] = "6";
    // Bank index 3 is printed as "Bank: 4", and its rows are numbered 301 to 400, so row(3, 1)
    // appears as "301: ".
    const auto pages = printListing(s, PrintChoice::ActiveBank, 3, ctx(ReceiverModel::BC250D));
    ASSERT_EQ(pages.size(), 2u);
    const PrintPage& p1 = pages[0];
    EXPECT_EQ(p1.lines[0].plain(), std::string(kPrintTitle) + "   12.03.2024");
    EXPECT_EQ(p1.lines[2].plain(), "Bank: 4");
    EXPECT_EQ(p1.lines[3].plain(), "Bankname: County");
    EXPECT_EQ(p1.lines[4].plain(), "Filename: scanner.mem");
    EXPECT_EQ(p1.lines[7].kind, PrintLine::Kind::Rule);
    EXPECT_EQ(p1.ruleInsetTwips, 2000);

    const PrintLine* used = lineStartingWith(p1, "301: ");
    ASSERT_TRUE(used);
    // Each piece pairs a column with its text. Delay "3" prints "4" and PL/DPL "12" prints
    // "100.0", matching the value table above.
    const std::vector<PrintPiece> expected = {
        {1, "301: "}, {7, "0145.5000"}, {21, "Fire"}, {52, "Off"},  {60, "4"},    {70, "On"},
        {79, "Off"},  {88, "100.0"},    {97, "On"},   {105, "Off"}, {111, "NFM"}, {118, "100"}};
    EXPECT_EQ(used->pieces, expected);
    // A row with no data prints only its number and "Empty" at column 8.
    EXPECT_EQ(lineStartingWith(p1, "302: ")->pieces,
              (std::vector<PrintPiece>{{1, "302: "}, {8, "Empty"}}));

    // Blank lines after rows 10..50 on page 1 and 60..90 on page 2.
    auto blanksBetweenRows = [](const PrintPage& p) {
        int n = 0;
        bool inRows = false;
        for (const auto& l : p.lines) {
            if (l.kind == PrintLine::Kind::Rule)
                inRows = true;
            else if (inRows && l.kind == PrintLine::Kind::Text && l.pieces.empty())
                ++n;
        }
        return n - 2; // the two empty lines before the footer
    };
    // Page 1 holds rows 301 to 350, with blanks after 310, 320, 330, 340 and 350, which makes 5.
    // Page 2 holds rows 351 to 400, with blanks after 360, 370, 380 and 390, which makes 4, since
    // none follows the last row.
    EXPECT_EQ(blanksBetweenRows(pages[0]), 5);
    EXPECT_EQ(blanksBetweenRows(pages[1]), 4);
    EXPECT_TRUE(lineStartingWith(pages[1], "351: "));
    EXPECT_TRUE(lineStartingWith(pages[1], "400: "));
    EXPECT_EQ(footerOf(pages[0]).pieces[0].text, std::string(kPrintNotice) + "   ---   Page 1 / 2");
    EXPECT_EQ(footerOf(pages[1]).pieces[0].text, std::string(kPrintNotice) + "   ---   Page 2 / 2");
}

// The test expects list = row/10 + 1 and entry = row%10, with 0 read as 10. Row 20 prints as
// "3-10", row 21 as "3-1" and row 70 as "8-10". The second index of idListNames is that list
// number minus one.
TEST(PrintTrunk, EntryTenOfListThreeIsRowTwenty) {
    BankStore s = newStore();
    s.idListNames[2][2] = "Fire lists";
    s.idListNames[2][7] = "EMS lists";
    s.trunkIdTable[2][20] = {"012345", "Fire Disp", "", "", ""};
    s.trunkIdTable[2][21] = {"000100", "Fire 1", "", "", ""};
    s.trunkIdTable[2][70] = {"000777", "EMS 10", "", "", ""};
    const auto pages = printListing(s, PrintChoice::ActiveBankTrunkIds, 2, ctx());
    ASSERT_EQ(pages.size(), 1u);
    const PrintPage& p = pages[0];
    // Trunk pages indent their rule by 1500 twips, against 2000 on channel pages.
    EXPECT_EQ(p.ruleInsetTwips, 1500);
    EXPECT_EQ(lineStartingWith(p, "Fire lists")->pieces,
              (std::vector<PrintPiece>{{1, "Fire lists"}, {60, "EMS lists"}}));
    EXPECT_EQ(lineStartingWith(p, "3-10: ")->pieces, (std::vector<PrintPiece>{{1, "3-10: "},
                                                                              {8, "012345"},
                                                                              {22, "Fire Disp"},
                                                                              {60, "8-10: "},
                                                                              {68, "000777"},
                                                                              {82, "EMS 10"}}));
    EXPECT_EQ(lineStartingWith(p, "3-1: ")->pieces[1].text, "000100");
    // A single-page listing's footer is the bare notice, with no "Page n / m" suffix.
    EXPECT_EQ(footerOf(p).pieces[0].text, kPrintNotice);
    // The all-banks trunk listing is expected to give ten pages.
    EXPECT_EQ(printListing(s, PrintChoice::AllTrunkIds, 0, ctx()).size(), 10u);
}

TEST(PrintSearch, BankPage) {
    BankStore s = newStore();
    s.searchBankData[0] = {"0145.0000", "0148.0000", "3", "9", "Two metre", "", "", "", "", ""};
    s.searchBankData[1] = {"0400.0000", "0470.0000", "2", "", "UHF", "", "", "", "", ""};
    // Search data prints its own mode and step texts. Here mode "3" gives "WFM" and step "9" on
    // this model gives "6.25", which differs from the channel formatters.
    PrintPage p = searchBankPage(s, ctx(ReceiverModel::BC296D));
    EXPECT_EQ(lineStartingWith(p, "Search / Edge data.") != nullptr, true);
    EXPECT_EQ(lineStartingWith(p, "1: ")->pieces, (std::vector<PrintPiece>{{1, "1: "},
                                                                           {6, "0145.0000"},
                                                                           {22, "0148.0000"},
                                                                           {38, "WFM"},
                                                                           {48, "6.25"},
                                                                           {60, "Two metre"}}));
    // An empty step field in a stored search bank prints as "--".
    EXPECT_EQ(lineStartingWith(p, "2: ")->pieces[4].text, "--");
    EXPECT_EQ(lineStartingWith(p, "3: ")->pieces,
              (std::vector<PrintPiece>{{1, "3: "}, {8, "Empty"}}));
    // One code per step on every model; a step the model lacks prints as none.
    EXPECT_EQ(searchStepText("6", ReceiverModel::BC250D), "50");
    EXPECT_EQ(searchStepText("6", ReceiverModel::UBC3300), "50");
    EXPECT_EQ(searchStepText("10", ReceiverModel::UBC3300), "20");
    EXPECT_EQ(searchStepText("10", ReceiverModel::BC296D), "");
    EXPECT_EQ(searchStepText("9", ReceiverModel::BC250D), "");
    EXPECT_EQ(footerOf(p).pieces[0].text, kPrintNotice);
}

// The message joins its three parts with CRLF, and the second and third parts begin with a space.
TEST(PrintErrors, MessageText) {
    EXPECT_EQ(printErrorMessage("Problem in printerroutine bank: 3", 482, "Printer error"),
              "Problem in printerroutine bank: 3\r\n Err = 482\r\n Error: Printer error");
}
