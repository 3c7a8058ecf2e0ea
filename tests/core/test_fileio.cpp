// File import and export: the CSV reader, the CSV Mapper, known layouts, frequency tokens,
// ICF files, MEM imports and the CSV export.
#include <gtest/gtest.h>

#include <filesystem>

#include "fileio/csvexport.h"
#include "fileio/csvimport.h"
#include "fileio/csvmapper.h"
#include "fileio/csvreader.h"
#include "fileio/icffile.h"
#include "fileio/md5.h"
#include "fileio/memimport.h"
#include "fileio/textfreq.h"
#include "store/memfile.h"
#include "support/testsupport.h"

using namespace zyr;
using namespace zyr::fileio;
namespace fs = std::filesystem;

namespace {

// Fixtures kept in this source tree, found from ZYR_SOURCE_DIR. Shared fixtures come through
// test::fixturePath, and the tests that use them skip when the files are absent.
fs::path ownFixture(const std::string& name) {
    return fs::path(ZYR_SOURCE_DIR) / "tests" / "fixtures" / "fileio" / name;
}

// Keeps only the fields of each record, so a case compares with a plain nested vector.
std::vector<std::vector<std::string>> fieldsOf(const CsvReadResult& r) {
    std::vector<std::vector<std::string>> out;
    for (const auto& rec : r.records)
        out.push_back(rec.fields);
    return out;
}

// A store with bank `b` filled with varied channels.
void fillBank(BankStore& s, int b) {
    // Rows 1..100 get values that vary by row. The frequency is 140+r MHz with (r*125) % 10000 as
    // decimals, so row 8 gives "0148.1000", and each flag cycles with its own period, giving round
    // trips many combinations.
    for (int r = 1; r <= 100; ++r) {
        auto& rec = s.row(b, r);
        char f[16];
        std::snprintf(f, sizeof f, "%04d.%04d", 140 + r, (r * 125) % 10000);
        rec[FFrequency] = f;
        // Every seventh tag carries spaces on both sides, to show that padding survives the native
        // export.
        rec[FTag] = r % 7 == 0 ? "  Centred  " : "Ch " + std::to_string(r);
        rec[FTrunk] = r % 2 ? "1" : "0";
        rec[FDelayTime] = std::to_string(r % 8);
        rec[FRecordOutput] = r % 3 ? "0" : "1";
        rec[FBeepAlert] = r % 5 ? "0" : "1";
        // Taking the remainder by 143 keeps tone codes in 0..142.
        rec[FPlDpl] = std::to_string((r * 3) % 143);
        rec[FLockOut] = r % 4 ? "0" : "1";
        rec[FAttenuator] = r % 6 ? "0" : "1";
        rec[FMode] = std::to_string(r % 4);
        rec[FStep] = std::to_string(r % 10);
    }
}

} // namespace

// ---- CSV reader ------------------------------------------------------------------------

TEST(CsvReader, QuotesLineBreaksEncodings) {
    struct Case {
        const char* name;
        std::string in;
        std::vector<std::vector<std::string>> want;
    };
    // An unclosed quote does not swallow the following lines, and tabs split fields only when a
    // line holds no comma.
    const std::vector<Case> cases = {
        {"crlf and blank lines", "a,b\r\n\r\n\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"last line without end is kept", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"quoted comma and doubled quote",
         "\"x, y\",\"say \"\"hi\"\"\"\n",
         {{"x, y", "say \"hi\""}}},
        {"line break inside quotes", "\"two\r\nlines\",z\n", {{"two\nlines", "z"}}},
        {"UTF-8 BOM and accents", "\xEF\xBB\xBFna\xC3\xAFve,1\n", {{"na\xEFve", "1"}}},
        {"UTF-8 without BOM", "Z\xC3\xBCrich,2\n", {{"Z\xFCrich", "2"}}},
        {"Latin-1 stays", "Z\xFCrich,3\n", {{"Z\xFCrich", "3"}}},
        {"UTF-16LE with BOM",
         std::string("\xFF\xFE"
                     "a\0,\0b\0\n\0",
                     10),
         {{"a", "b"}}},
        {"unclosed quote reads the line as text",
         "\"open,1\nnext,2\n",
         {{"open", "1"}, {"next", "2"}}},
        {"control characters dropped",
         "a\x01"
         "b,c\n",
         {{"ab", "c"}}},
        {"tabs when there is no comma", "a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
    };
    for (const Case& c : cases) {
        // Each input must read without error into exactly these records: blank lines, line endings
        // and byte order marks leave nothing in the fields.
        const CsvReadResult r = readCsv(c.in);
        EXPECT_TRUE(r.ok) << c.name;
        EXPECT_EQ(fieldsOf(r), c.want) << c.name;
    }
}

TEST(CsvReader, LimitsAreReportedNotFatal) {
    // A line of a megabyte is read whole.
    const std::string big(1 << 20, 'x');
    // With default limits a field of a megabyte is kept whole.
    CsvReadResult r = readCsv("a," + big + "\nb,c\n");
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].fields[1].size(), big.size());

    CsvLimits lim;
    lim.maxRecordChars = 100;
    // A record over maxRecordChars is skipped and reported with its 1-based line, and reading goes
    // on with the next line.
    r = readCsv("a," + std::string(500, 'y') + "\nb,c\n", lim);
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].fields[0], "b");
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].line, 1);

    lim = {};
    lim.maxRecords = 3;
    // maxRecords stops after three records and sets truncated rather than failing.
    r = readCsv("1,a\n2,b\n3,c\n4,d\n5,e\n", lim);
    EXPECT_EQ(r.records.size(), 3u);
    EXPECT_TRUE(r.truncated);

    lim = {};
    lim.maxBytes = 10;
    // maxBytes fails the whole read: 16 bytes pass the default limits but exceed a limit of 10,
    // giving a "too large" message.
    r = readCsv("0123456789ABCDEF");
    EXPECT_TRUE(r.ok);
    r = readCsv("0123456789ABCDEF", lim);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("too large"), std::string::npos);
}

// ---- CSV Mapper --------------------------------------------------------------------------

TEST(CsvMapper, OpenFollowsTheLineRules) {
    CsvMapper m;
    const MapperOpenResult r = m.openFile(ownFixture("scanlist.csv"), LineRules{});
    ASSERT_TRUE(r.ok);
    // The title line without a comma is dropped; row 1 stays empty; the last line counts.
    EXPECT_EQ(r.accepted, 5);
    EXPECT_EQ(r.rejected, 1);
    EXPECT_EQ(m.rowCount(), 15);
    // Row 0 holds the headings, as KeywordLabels shows; removeEmptyLines moves the first data line
    // up to row 1.
    EXPECT_EQ(m.cell(1, 1), "");
    EXPECT_EQ(m.cell(2, 1), "154.4300");
    EXPECT_EQ(m.cell(2, 2), "FM");             // lower-case mode between commas
    EXPECT_EQ(m.cell(2, 3), "Fire, Dispatch"); // quoted comma kept in one cell
    EXPECT_EQ(m.cell(5, 3), "Line break");
    EXPECT_EQ(m.cell(6, 1), "1250.0000");
    EXPECT_EQ(m.label(1), ColumnLabel::Frequency); // from the content
    EXPECT_EQ(m.label(2), ColumnLabel::Mode);      // "FM" keyword
    m.removeEmptyLines();
    EXPECT_EQ(m.cell(1, 1), "154.4300");
}

TEST(CsvMapper, LineRulesTable) {
    struct Case {
        const char* line;
        LineRules rules;
        bool want;
    };
    LineRules freq;
    freq.frequency = true;
    LineRules digits4;
    digits4.digits = true;
    digits4.minDigits = 4;
    LineRules dash;
    dash.dash = true;
    LineRules text;
    text.text = true;
    text.textValue = "Fire";
    // With no rules a line needs only a comma. Frequency wants a value in range (154.4300 passes,
    // 12.5 and 1300.0000 fail), digits wants at least minDigits digits, dash wants a '-' and text
    // wants a case-sensitive match of textValue.
    const std::vector<Case> cases = {
        {"Title without commas", LineRules{}, false},
        {"a,b", LineRules{}, true},
        {"Fire 154.4300 MHz,x", freq, true},
        {"12.5,x", freq, false},
        {"1300.0000,x", freq, false},
        {"ab 123,x", digits4, false},
        {"ab 1234,x", digits4, true},
        {"a-b,c", dash, true},
        {"a,b", dash, false},
        {"Fire,1", text, true},
        {"fire,1", text, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineAccepted(c.line, c.rules), c.want) << c.line;
}

TEST(CsvMapper, KeywordLabelsAreCaseSensitive) {
    CsvMapper m;
    // Only the exact heading "Frequency" labels a column, which is then renamed "Frequency (MHz)"
    // in row 0. "freq" stays Unknown, and content such as "FM" in a later row labels column 4.
    m.openBytes("x,freq,Frequency,y\nx,1,2,y\nz,3,4,FM\n", LineRules{});
    EXPECT_EQ(m.label(2), ColumnLabel::Unknown);
    EXPECT_EQ(m.label(3), ColumnLabel::Frequency);
    EXPECT_EQ(m.label(4), ColumnLabel::Mode); // "FM" in the third row
    EXPECT_EQ(m.cell(0, 3), "Frequency (MHz)");
}

TEST(CsvMapper, EditingCommands) {
    CsvMapper m;
    m.openBytes("3,c,x\n1,a,y\n2,b,z\n", LineRules{});
    // Repeating sortRows with the same arguments toggles the direction.
    m.sortRows(1, 2, 4);
    EXPECT_EQ(m.cell(2, 2), "a");
    m.sortRows(1, 2, 4);
    EXPECT_EQ(m.cell(2, 2), "c"); // second sort runs descending
    // copyText puts tabs between cells and a lone CR after each row; the rect {2, 1, 3, 2} covers
    // rows 2..3 and columns 1..2 of the now descending rows.
    EXPECT_EQ(m.copyText({2, 1, 3, 2}), "3\tc\r2\tb\r");
    // paste accepts CR LF and returns the rect it filled: two rows from row 5 end at row 6, and
    // two cells end at column 2.
    const CellRect pasted = m.paste("p\tq\r\nr\ts\r\n", 5, 1);
    EXPECT_EQ(pasted.row2, 6);
    EXPECT_EQ(pasted.col2, 2);
    EXPECT_EQ(m.cell(6, 2), "s");
    m.fillDown({2, 3, 4, 3});
    EXPECT_EQ(m.cell(4, 3), m.cell(2, 3));
    // Replaces "p" with "P!" in cells of the rect.
    m.replaceText({2, 1, 6, 3}, "p", "P!");
    EXPECT_EQ(m.cell(5, 1), "P!");
    m.toUpper({2, 2, 2, 2});
    EXPECT_EQ(m.cell(2, 2), "C");
    const int rows = m.rowCount();
    // removeRows takes out rows 2..3 and keeps rowCount, so the row that held "a" moves up to row
    // 2.
    m.removeRows(2, 3);
    EXPECT_EQ(m.rowCount(), rows);
    EXPECT_EQ(m.cell(2, 2), "a");
}

TEST(CsvMapper, SaveWritesMarkerAndQuotesWhereNeeded) {
    CsvMapper m; // New: 5 columns, 5 rows
    m.setCell(1, 1, "a,b");
    m.setCell(1, 2, "plain");
    // csvText starts with the marker line, writes each row's number before its cells, quotes only
    // the cell holding a comma and ends lines with CR LF.
    const std::string text = m.csvText();
    EXPECT_EQ(text.rfind("TrunkPagescoop,data,Toveg,Corvania\r\n", 0), 0u);
    EXPECT_NE(text.find("1,\"a,b\",plain,,,\r\n"), std::string::npos);
    int lines = 0;
    for (const char c : text)
        lines += c == '\n';
    EXPECT_EQ(lines, 5); // marker + rows 1..4
}

// ---- Known layouts on the real files -----------------------------------------------------

TEST(CsvLayouts, RealFilesAreRecognisedAndImport) {
    struct Case {
        const char* file;
        KnownLayout layout;
        const char* firstFreq;
        const char* firstTag;
    };
    const std::vector<Case> cases = {
        {"csv/chirp_tests/Generic_CSV.csv", KnownLayout::Chirp, "0443.1000", "H-TAC1"},
        {"csv/reband_samples/chirp.csv", KnownLayout::Chirp, "0162.4000", "NOAA WX1"},
        {"csv/chirp_tests/rtcsv_ftm400.csv", KnownLayout::RtSystems, "0145.1800", "Poway, M"},
        {"csv/chirp_tests/rtcsv_ft3d.csv", KnownLayout::RtSystems, "0146.5200", "2m Calling"},
        {"csv/reband_samples/radioreference.csv", KnownLayout::RrFrequencies, "0162.4000", "NOAA1"},
        {"csv/reband_samples/bc125at.csv", KnownLayout::Bc125at, "0162.4000", "NOAA WX1"},
        {"csv/chirp_stock_configs/US Marine VHF Channels.csv", KnownLayout::Chirp, "0156.0500",
         "SEA 01"},
    };
    int found = 0;
    for (const Case& c : cases) {
        const fs::path p = test::fixturePath(c.file);
        if (!fs::exists(p)) continue;
        ++found;
        CsvMapper m;
        const MapperOpenResult r = m.openFile(p, LineRules{});
        ASSERT_TRUE(r.ok) << c.file;
        EXPECT_EQ(m.layout(), c.layout) << c.file;
        // Imports into bank 3 from row 1; the checks show the first channel lands at 3/1 with its
        // frequency in four-digit form and bank 4 untouched.
        const ImportPlan plan = planCsvImport(m, {3, 1, true});
        ASSERT_FALSE(plan.rows.empty()) << c.file << "\n" << formatSkips(plan.skipped);
        BankStore s;
        applyImport(s, plan);
        EXPECT_EQ(s.cell(3, 1, FFrequency), c.firstFreq) << c.file;
        EXPECT_EQ(s.cell(3, 1, FTag), c.firstTag) << c.file;
        EXPECT_EQ(s.cell(4, 1, FFrequency), "") << "only the chosen bank is written";
    }
    // The test skips only when none of the shared files exist; any file found is checked.
    if (found == 0) GTEST_SKIP() << "../shared/fixtures/csv not present";
}

TEST(CsvLayouts, EveryChirpStockListIsImportedOrAccountedFor) {
    const fs::path dir = test::fixturePath("csv/chirp_stock_configs");
    if (!fs::is_directory(dir)) GTEST_SKIP() << "../shared/fixtures/csv not present";
    for (const auto& e : fs::directory_iterator(dir)) {
        CsvMapper m;
        const MapperOpenResult r = m.openFile(e.path(), LineRules{});
        const std::string name = e.path().filename().string();
        ASSERT_TRUE(r.ok) << name;
        EXPECT_EQ(m.layout(), KnownLayout::Chirp) << name;
        // Bank 0 from row 1 is enough here, as only the counts are compared.
        const ImportPlan plan = planCsvImport(m, {0, 1, true});
        // Every line after the header is either a channel or named in the skip list.
        EXPECT_EQ(plan.rows.size() + plan.skipped.size(), static_cast<std::size_t>(r.accepted - 1))
            << name << "\n"
            << formatSkips(plan.skipped);
    }
}

TEST(CsvLayouts, ChirpTonesFollowTheToneMode) {
    CsvMapper m;
    m.openBytes("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
                "DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment\n"
                "1,A,146.520000,,0.0,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,\n"
                "2,B,146.540000,,0.0,TSQL,88.5,100.0,023,NN,023,Tone->Tone,NFM,12.50,S,50W,\n"
                "3,C,146.560000,,0.0,DTCS,88.5,88.5,754,NN,023,Tone->Tone,DV,5.00,,50W,\n",
                LineRules{});
    // Row 1 has no Tone mode, so its tone stays 0 despite the 88.5 columns. Row 2 uses TSQL and
    // takes cToneFreq, with NFM giving mode 3, 12.50 giving step 3 and Skip "S" giving lock out 1.
    // Row 3 is DV and becomes the single skip.
    const ImportPlan plan = planCsvImport(m, {0, 1, true});
    BankStore s;
    applyImport(s, plan);
    EXPECT_EQ(s.cell(0, 1, FPlDpl), "0");
    EXPECT_EQ(s.cell(0, 2, FPlDpl), "12"); // 100.0 Hz
    EXPECT_EQ(s.cell(0, 2, FMode), "3");
    EXPECT_EQ(s.cell(0, 2, FStep), "3");
    EXPECT_EQ(s.cell(0, 2, FLockOut), "1");
    ASSERT_EQ(plan.skipped.size(), 1u); // DV cannot be received
    EXPECT_NE(plan.skipped[0].reason.find("DV"), std::string::npos);
}

TEST(CsvLayouts, TalkgroupsGoIntoTheIdLists) {
    CsvMapper m;
    m.openFile(ownFixture("talkgroups.csv"), LineRules{});
    EXPECT_EQ(m.layout(), KnownLayout::RrTalkgroups);
    // Talkgroups are written to trunkIdTable of bank 2, with the ID in column 0 and the name in
    // column 1, its quoted comma kept. No channel rows are planned and one line of the file is
    // skipped.
    const ImportPlan plan = planCsvImport(m, {2, 1, true});
    BankStore s;
    applyImport(s, plan);
    EXPECT_EQ(s.trunkIdTable[2][1][0], "100");
    EXPECT_EQ(s.trunkIdTable[2][2][1], "Fire, Main");
    ASSERT_EQ(plan.skipped.size(), 1u);
    EXPECT_TRUE(plan.rows.empty());
}

// ---- Import plans are all or nothing; export -> import round trip ------------------------

TEST(CsvExport, RoundTripOfAFullBank) {
    // Each format is exported from bank 4, reopened through the mapper and imported into bank 7;
    // every field but FRecord must match, with no skips.
    for (const ExportFormat fmt : {ExportFormat::Zyr, ExportFormat::Chirp}) {
        BankStore src;
        fillBank(src, 4);
        if (fmt == ExportFormat::Chirp) // CHIRP has no trunk, delay, beep, record, attenuator
            for (int r = 1; r <= 100; ++r) {
                auto& rec = src.row(4, r);
                rec[FTrunk] = rec[FRecordOutput] = rec[FBeepAlert] = rec[FAttenuator] = "0";
                rec[FDelayTime] = "2";
                if (rec[FStep] == "7") rec[FStep] = "0"; // Auto has no CHIRP form
                // Plain tags replace the padded ones of fillBank, so padding plays no part in the
                // CHIRP comparison.
                rec[FTag] = "Ch " + std::to_string(r);
            }
        const std::string text =
            fmt == ExportFormat::Zyr ? exportChannelsCsv(src, {4}) : exportChirpCsv(src, {4});
        CsvMapper m;
        m.openBytes(text, LineRules{});
        const ImportPlan plan = planCsvImport(m, {7, 1, true});
        EXPECT_TRUE(plan.skipped.empty()) << formatSkips(plan.skipped);
        BankStore dst;
        applyImport(dst, plan);
        for (int r = 1; r <= 100; ++r)
            for (int f = FFrequency; f <= FStep; ++f) {
                if (f == FRecord) continue; // field 4 is not part of the export
                EXPECT_EQ(dst.cell(7, r, f), src.cell(4, r, f))
                    << "format " << static_cast<int>(fmt) << " row " << r << " field " << f;
            }
    }
}

TEST(CsvExport, LinesAsTheEditorShowsThem) {
    BankStore s;
    s.row(2, 5) = {"",  "0145.5000", "Fire, Main", "1", "0", "3", "1",
                   "0", "150",       "1",          "0", "3", "8", ""};
    const std::string ch = exportChannelsCsv(s, {2});
    // Values appear in editor form. The second field joins bank and row (bank 2 row 5 as 205), the
    // comma in the tag becomes a space so no quoting is needed, flags read On or Off, mode 3 reads
    // NFM and step code 8 reads 6.25.
    EXPECT_NE(ch.find("\r\n3,205,0145.5000,Fire  Main,On,4,On,Off,-67.0,On,Off,NFM,6.25\r\n"),
              std::string::npos);
    // A row with no frequency is written as "Empty" with the remaining fields blank.
    EXPECT_NE(ch.find("\r\nEmpty,,,,,,,,,,,\r\n"), std::string::npos);

    s.trunkIdTable[1][11] = {"1234", "Ops", "", "", ""};
    s.trunkIdTable[1][0] = {"99", "Ten", "", "", ""}; // entry 10 of list 1
    const std::string ids = exportTrunkIdsCsv(s, {1});
    // ID slots are written as two numbers joined by an underscore: slot 11 of list 1 gives "2_1",
    // and slot 0 gives "1_10".
    EXPECT_NE(ids.find("\r\n2_1,1234,Ops\r\n"), std::string::npos);
    EXPECT_NE(ids.find("\r\n1_10,99,Ten\r\n"), std::string::npos);

    s.searchBankData[0] = {"0118.0000", "0136.9750", "2", "4", "Air"};
    // The search export puts the tag third, after start and end, and writes mode and step as text.
    const std::string sr = exportSearchCsv(s);
    EXPECT_NE(
        sr.find("Start,End,Tag,Mode,Step\r\n0118.0000,0136.9750,Air,FM,12.5\r\nEmpty,,,,\r\n"),
        std::string::npos);

    // csvExportPath keeps a given .csv extension and adds upper-case ".CSV" when there is none.
    EXPECT_EQ(csvExportPath("out/export.csv"), fs::path("out/export.csv"));
    EXPECT_EQ(csvExportPath("out/export"), fs::path("out/export.CSV"));
}

// ---- Advanced data import -----------------------------------------------------------------

TEST(TextFrequencies, TokensTable) {
    struct Case {
        const char* token;
        const char* want;
    };
    // A candidate is the first number holding a dot with digits on both sides. Text around it is
    // dropped, zero gives empty, and a long number is cut to 15 characters, the dot included.
    const std::vector<Case> cases = {
        {"154.4300", "154.4300"},
        {"154.43MHz", "154.43"},
        {"x1.2", "1.2"},
        {".5", ""},
        {"5.", ""},
        {"a.b", ""},
        {"0.0", ""},
        {"12345678901234.567", "12345678901234."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frequencyCandidate(c.token), c.want) << c.token;

    FrequencyFinder f;
    // scan splits on spaces, semicolons, commas and tabs and keeps one of each exact duplicate;
    // "154.43" and "154.430" count as different values.
    f.scan("Fire 154.4300 MHz;154.43,154.430\t154.4300");
    EXPECT_EQ(f.found(), (std::vector<std::string>{"154.4300", "154.43", "154.430"}));
    f.clear();
    std::string clip(60000, ' ');
    clip.replace(57990, 8, "151.1000");
    clip.replace(58500, 8, "152.2000");
    // scanClipboard reads only the start of the text: a value at offset 57990 is found, one at
    // 58500 is not.
    f.scanClipboard(clip);
    EXPECT_EQ(f.found(), (std::vector<std::string>{"151.1000"}));
}

TEST(TextFrequencies, WebPageAndExportIntoABank) {
    FrequencyFinder f;
    std::string msg;
    ASSERT_TRUE(f.scanFile(ownFixture("webpage.html"), msg)) << msg;
    // No range check is made here: "1.2" and "12.10.202" are found as well.
    EXPECT_EQ(f.found(), (std::vector<std::string>{"154.4300", "460.125", "1.2", "12.10.202"}));

    BankStore s;
    s.row(0, 95)[FTag] = "kept";
    std::vector<std::string> items;
    for (int i = 0; i < 10; ++i)
        items.push_back(std::to_string(150 + i) + ".5");
    // Ten items from row 95 fit only rows 95..100, so six are planned and four skipped. Only the
    // frequency field is written, as the kept tag shows.
    const ImportPlan plan = planFrequencyExport(items, 0, 95);
    applyImport(s, plan);
    EXPECT_EQ(s.cell(0, 95, FFrequency), "0150.5000");
    EXPECT_EQ(s.cell(0, 95, FTag), "kept");
    EXPECT_EQ(s.cell(0, 100, FFrequency), "0155.5000");
    EXPECT_EQ(plan.rows.size(), 6u);
    EXPECT_EQ(plan.skipped.size(), 4u);

    const ImportPlan low = planFrequencyExport({"1.2", "460.125"}, 1, 1);
    ASSERT_EQ(low.rows.size(), 1u);
    // The one kept item goes to row 1 and the other is skipped.
    EXPECT_EQ(low.rows[0].row, 1);
    EXPECT_EQ(low.skipped.size(), 1u);
}

// ---- ICF -----------------------------------------------------------------------------------

TEST(Icf, KnownIcR2Channels) {
    const IcfFile icf = readIcfFile(ownFixture("icr2_known.icf"));
    ASSERT_TRUE(icf.ok) << icf.message;
    EXPECT_TRUE(icf.problems.empty()) << formatSkips(icf.problems);
    struct Case {
        int bank, ch;
        const char *freq, *mode, *step, *name;
    };
    const std::vector<Case> cases = {
        {0, 0, "0145.5000", "0", "0", "TOWER "},  {0, 1, "", "2", "4", "ABC   "},
        {0, 2, "0162.4062", "", "5", "NOAA  "},   {0, 3, "0851.0125", "0", "2", "TRUNK1"},
        {0, 4, "0460.1250", "1", "3", "FIRE  "},  {1, 0, "0118.1000", "2", "2", "AIR   "},
        {7, 49, "0430.0000", "0", "6", "LAST  "},
    };
    for (const Case& c : cases) {
        // Channels are indexed by bank and channel from 0, and names keep their six-character
        // padding. An empty frequency or mode still counts as a valid channel.
        const IcfChannel& ch = icf.channels[c.bank][c.ch];
        EXPECT_TRUE(ch.valid);
        EXPECT_EQ(ch.frequency, c.freq) << c.bank << "/" << c.ch;
        EXPECT_EQ(ch.mode, c.mode) << c.bank << "/" << c.ch;
        EXPECT_EQ(ch.step, c.step) << c.bank << "/" << c.ch;
        EXPECT_EQ(ch.name, c.name) << c.bank << "/" << c.ch;
    }
    BankStore s;
    s.row(4, 1)[FPlDpl] = "12";
    // ICF bank 0 goes to store bank 4 from row 1, writing only the fields the ICF holds, so the
    // tone set beforehand stays.
    applyImport(s, planIcfImport(icf, 0, 4));
    EXPECT_EQ(s.cell(4, 1, FFrequency), "0145.5000");
    EXPECT_EQ(s.cell(4, 1, FPlDpl), "12"); // other fields stay
    EXPECT_TRUE(bankHasChannels(s, 4));
    BankStore all;
    // The whole-file plan maps ICF bank b channel c to store bank b row c+1, so 7/49 lands at 7/50
    // and bank 8 stays empty.
    applyImport(all, planIcfImportAll(icf));
    EXPECT_EQ(all.cell(7, 50, FFrequency), "0430.0000");
    EXPECT_EQ(all.cell(8, 1, FFrequency), "");
}

TEST(Icf, DamagedFiles) {
    const std::string good = test::readFileBytes(ownFixture("icr2_known.icf"));
    std::string truncated = good;
    truncated.replace(truncated.find("00001001455000"), 38, "000010014550"); // line 0 cut
    IcfFile icf = readIcf(truncated);
    ASSERT_TRUE(icf.ok);
    ASSERT_FALSE(icf.problems.empty());
    EXPECT_NE(icf.problems[0].reason.find("Problem in datafile line: 0"), std::string::npos);
    const ImportPlan plan = planIcfImport(icf, 0, 0);
    EXPECT_EQ(plan.rows.size(), 49u); // the damaged channel is left out, not guessed
    EXPECT_EQ(plan.skipped.size(), 1u);

    // Too few lines: nothing is decoded.
    icf = readIcf(good.substr(0, good.size() / 2));
    EXPECT_FALSE(icf.ok);
    EXPECT_EQ(icf.message.rfind("Not a valid file!", 0), 0u);

    // A digest line that does not match the data.
    std::string withCd = good;
    withCd.insert(withCd.find("#\r\n") + 3, "#CD=00000000000000000000000000000000\r\n");
    icf = readIcf(withCd);
    // The digest line goes right after the first "#" line, and a mismatch fails the whole read.
    EXPECT_FALSE(icf.ok);
    EXPECT_NE(icf.message.find("digest"), std::string::npos);
    // md5Hex gives upper-case hex, checked against the well-known MD5 digest of "abc".
    EXPECT_EQ(md5Hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(md5Hex(""), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(Icf, RealFilesOfOtherModelsAreReadButNotDecoded) {
    int found = 0;
    for (const char* name : {"icom/icf/ICR6_default_usa.icf", "icom/icf/IC2820H_Sample.icf",
                             "icom/icf/ID5100_RR.icf"}) {
        const fs::path p = test::fixturePath(name);
        if (!fs::exists(p)) continue;
        ++found;
        const IcfFile icf = readIcfFile(p);
        // Other models' files are read line by line without problems but are refused for decoding,
        // so their import plan is empty.
        EXPECT_FALSE(icf.ok) << name;
        EXPECT_NE(icf.message.find("only the IC-R2"), std::string::npos) << icf.message;
        EXPECT_TRUE(icf.problems.empty()) << name << formatSkips(icf.problems);
        EXPECT_GT(icf.dataLines.size(), 1000u);
        EXPECT_TRUE(planIcfImport(icf, 0, 0).empty());
    }
    if (found == 0) GTEST_SKIP() << "../shared/fixtures/icom not present";
}

// ---- MEM imports ---------------------------------------------------------------------------

TEST(MemImport, ChannelsAndTrunkIdsOfChosenBanks) {
    test::TempHome home;
    BankStore src;
    fillBank(src, 2);
    src.trunkIdTable[6][3] = {"777", "Dispatch", "", "", ""};
    src.bankTags[2] = "Source tag";
    const fs::path file = home.file("src.mem");
    // The source goes through saveMem, so readMemSource reads back a written file.
    ASSERT_TRUE(saveMem(src, file).ok);

    const MemSource m = readMemSource(file);
    ASSERT_TRUE(m.ok) << m.message;
    BankStore dst;
    dst.bankTags[5] = "Mine";
    dst.row(5, 1)[FComments] = "my note";
    // planMemChannels copies bank 2 of the file into bank 5. Channel fields are replaced, the
    // comments field and the bank tag of the target stay, and the store is marked dirty.
    applyImport(dst, planMemChannels(*m.store, 2, 5));
    EXPECT_EQ(dst.cell(5, 1, FFrequency), src.cell(2, 1, FFrequency));
    EXPECT_EQ(dst.cell(5, 100, FStep), src.cell(2, 100, FStep));
    EXPECT_EQ(dst.cell(5, 1, FComments), "my note");
    EXPECT_EQ(dst.bankTags[5], "Mine");
    EXPECT_TRUE(dst.dirty);

    // Trunk ID list 6 of the file fills list 0 of the target, with slot numbers unchanged.
    applyImport(dst, planMemTrunkIds(*m.store, 6, 0));
    EXPECT_EQ(dst.trunkIdTable[0][3][0], "777");

    // A file cut short is refused whole.
    std::string bytes = test::readFileBytes(file);
    // A third of a valid file is refused whole, while content of another kind gets its own "File
    // is not compatible." message.
    test::writeFileBytes(home.file("cut.mem"), bytes.substr(0, bytes.size() / 3));
    const MemSource cut = readMemSource(home.file("cut.mem"));
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.message.rfind("Not a valid file!", 0), 0u);
    test::writeFileBytes(home.file("other.mem"), "HELLO,1\r\n");
    EXPECT_EQ(readMemSource(home.file("other.mem")).message, "File is not compatible.");
}
