// Search banks: the SEARCH.TXT presets and their normalisation, the validation of edited
// rows, the step codes per model, golden transcripts of the Search Events stages and the
// extender's programming, and a round trip of the ten banks through every simulated model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "app/textfile.h"
#include "link_test_rig.h"
#include "search/searchpresets.h"
#include "search/searchstages.h"
#include "store/printlisting.h"
#include "store/searchsteps.h"

using namespace zyr;
using namespace zyr::linktest;

namespace {

// The five simulated models that the per-model loops below run through.
constexpr ReceiverModel kModels[] = {ReceiverModel::BC250D, ReceiverModel::BC785D,
                                     ReceiverModel::BC296D, ReceiverModel::BC796D,
                                     ReceiverModel::UBC3300};

// Fills the five fields the tests use and leaves the other five of the ten-field row empty.
SearchBankRow row(std::string start, std::string end, std::string mode, std::string step,
                  std::string tag) {
    return {std::move(start),
            std::move(end),
            std::move(mode),
            std::move(step),
            std::move(tag),
            "",
            "",
            "",
            "",
            ""};
}

// Commands with the time since the first one.
std::vector<std::pair<std::string, std::int64_t>> timed(const RecordingPort& p, std::size_t from) {
    // Offsets are relative to the command at from, so the first entry is always 0. When from is at
    // or past the log's end the loop never runs and log[from] is never read.
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (std::size_t i = from; i < p.log.size(); ++i)
        out.emplace_back(p.log[i].cmd, p.log[i].at - p.log[from].at);
    return out;
}

} // namespace

// ---- presets -------------------------------------------------------------------------------

TEST(SearchPresets, ModeAndStepNormalisation) {
    const struct {
        const char* in;
        const char* mode;
    } modes[] = {{"FM", "FM"},   {"NFM", "NFM"}, {"AM", "AM"},  {"WFM", "WFM"},
                 {"nfm", "NFM"}, {"", "FM"},     {"USB", "FM"}, {"AM/FM", "AM"}};
    // Modes are matched case-insensitively. Empty or unknown text falls back to FM, and "AM/FM" is
    // taken as AM.
    for (const auto& c : modes)
        EXPECT_EQ(presetMode(c.in), c.mode) << c.in;

    const struct {
        const char* in;
        const char* step;
    } steps[] = {{"5", "5"},       {"6.25", "25"}, {"7.5", "7.5"}, {"10", "10"},
                 {"12.5", "12.5"}, {"25", "25"},   {"50", "50"},   {"100", "100"},
                 {"Auto", "5"},    {"", "5"},      {"20", "5"},    {"12.5 kHz", "12.5"}};
    // "Auto", "20", empty text and other unknown steps fall back to "5", and a trailing unit is
    // ignored. "6.25" normalises to "25".
    for (const auto& c : steps)
        EXPECT_EQ(presetStep(c.in), c.step) << c.in;

    // Frequencies are trimmed and formatted as four integer and four decimal digits; text that
    // isn't a non-negative number gives all zeros.
    EXPECT_EQ(presetFrequency("118"), "0118.0000");
    EXPECT_EQ(presetFrequency(" 162.55 "), "0162.5500");
    EXPECT_EQ(presetFrequency("462.5625"), "0462.5625");
    EXPECT_EQ(presetFrequency("abc"), "0000.0000");
    EXPECT_EQ(presetFrequency("-5"), "0000.0000");
}

TEST(SearchPresets, FileLayout) {
    const std::string text = "header 1\r\nheader, 2\r\nheader 3\r\n"
                             "118,137,am,25,\"Air, civil\"\r\n"
                             "\r\n"
                             "  144 , 148 , FM , 6.25 , Two metre  \r\n"
                             "0,0,FM,5,Placeholder\r\n"
                             "450,470\r\n";
    // The first three lines are headers and are skipped, and the blank line is dropped. The quoted
    // tag keeps its comma and fields are trimmed. A line with only two limits gets FM, step 5 and
    // an empty tag.
    const auto p = parseSearchPresets(text);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0], (SearchPreset{"0118.0000", "0137.0000", "AM", "25", "Air, civil"}));
    EXPECT_EQ(p[1], (SearchPreset{"0144.0000", "0148.0000", "FM", "25", "Two metre"}));
    // A 0..0 preset is parsed but not listed.
    EXPECT_FALSE(presetListed(p[2]));
    EXPECT_TRUE(presetListed(p[0]));
    EXPECT_EQ(p[3], (SearchPreset{"0450.0000", "0470.0000", "FM", "5", ""}));
    EXPECT_EQ(presetListText(p[1]), "0144.0000 - 0148.0000 - Two metre");

    // at most 200 presets
    std::string many = "a\nb\nc\n";
    for (int i = 0; i < 250; ++i)
        many += std::to_string(100 + i) + ",101,FM,5,T" + std::to_string(i) + "\n";
    // Parsing stops after 200 presets and keeps the first 200, so the last tag is T199.
    const auto capped = parseSearchPresets(many);
    ASSERT_EQ(capped.size(), 200u);
    EXPECT_EQ(capped.back().tag, "T199");

    // header only, or no file at all
    EXPECT_TRUE(parseSearchPresets("only\nheaders\nhere\n").empty());
    test::TempHome home;
    // The temporary home holds no preset file, so loading finds nothing.
    EXPECT_TRUE(loadSearchPresets().empty());
}

TEST(SearchPresets, ShippedFileIsWrittenWhenMissingAndNeverOverwritten) {
    // The repository's data file and the text built into the program are the same.
    const auto repo = readTextLines(std::filesystem::path(ZYR_SOURCE_DIR) / "data" / "SEARCH.TXT");
    ASSERT_TRUE(repo.has_value());
    EXPECT_EQ(*repo, splitLines(defaultSearchPresetText()));

    const auto shipped = parseSearchPresets(defaultSearchPresetText());
    // Each shipped preset must be listed, have a tag of at most 16 characters and a step the
    // extender can program.
    ASSERT_GE(shipped.size(), 40u);
    for (const auto& p : shipped) {
        SCOPED_TRACE(p.tag);
        EXPECT_TRUE(presetListed(p));
        EXPECT_LE(p.tag.size(), 16u);
        EXPECT_FALSE(extenderStepCommand(p.step).empty());
        // within the receivers' coverage: validation leaves every range as it is
        SearchBankRow r = row(p.start, p.end, "2", "1", p.tag);
        validateSearchRow(r);
        EXPECT_EQ(r[0], p.start);
        EXPECT_EQ(r[1], p.end);
        // Comparing the strings works because both limits share the fixed "0000.0000" width, so
        // lexical order is numeric order.
        EXPECT_LT(p.start, p.end);
    }

    test::TempHome home;
    // With no file present the shipped text is written out with CRLF line ends, and loading it
    // gives exactly the parsed presets.
    EXPECT_TRUE(ensureSearchPresetFile());
    const auto written = test::readFileBytes(home.file("SEARCH.TXT"));
    EXPECT_NE(written.find("\r\n"), std::string::npos);
    EXPECT_EQ(loadSearchPresets(), shipped);

    // A user's own file, also under a lower-case name, is the one that counts.
    std::filesystem::remove(home.file("SEARCH.TXT"));
    const std::string mine = "x\ny\nz\n25,30,AM,5,Mine\n";
    test::writeFileBytes(home.file("search.txt"), mine);
    // An existing lower-case file counts as present: it is not overwritten, and searchPresetPath
    // resolves to it.
    EXPECT_TRUE(ensureSearchPresetFile());
    EXPECT_EQ(test::readFileBytes(searchPresetPath()), mine);
    ASSERT_EQ(loadSearchPresets().size(), 1u);
    EXPECT_EQ(loadSearchPresets()[0].tag, "Mine");
}

// ---- editor rows ---------------------------------------------------------------------------

TEST(SearchRows, Validation) {
    const struct {
        const char* start;
        const char* end;
        const char* wantStart;
        const char* wantEnd;
        bool turned = false; // reported as turned round
    } cases[] = {
        {"600", "700", "0512.0000", "0512.0000"},  // 513..805 -> 512
        {"900", "1000", "0900.0000", "0956.0000"}, // 961..1239 -> 956
        {"0", "150", "0000.0000", "0000.0000"},    // a 0 empties both
        {"150", "", "0000.0000", "0000.0000"},
        {"10", "30", "0025.0000", "0030.0000"},     // below 25
        {"0.5", "30", "0025.0000", "0030.0000"},    // below 1 MHz is below 25 as well
        {"1240", "1400", "1240.0000", "1300.0000"}, // above 1300
        {"118.0125", "136.975", "0118.0125", "0136.9750"},
        {"512.9", "960.9", "0512.9000", "0960.9000"}, // whole MHz decides
        {"-5", "30", "0025.0000", "0030.0000"},
        {"145abc", "146", "0145.0000", "0146.0000"},     // the number the text starts with
        {"460", "450", "0450.0000", "0460.0000", true},  // reversed: turned round
        {"1000", "800", "0512.0000", "0956.0000", true}, // clamped first, then turned round
    };
    // Limits in 513..805 become 512 and limits in 961..1239 become 956; anything below 25 rises to
    // 25 and anything above 1300 drops to 1300. A zero or empty limit empties both. Only the whole
    // MHz is compared, so 512.9 survives. For 1000/800 the clamping gives 956/512, and the pair is
    // then swapped, with true returned. The tag is cut to 16 characters.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.end);
        SearchBankRow r = row(c.start, c.end, "1", "2", "A tag longer than sixteen");
        EXPECT_EQ(validateSearchRow(r), c.turned);
        EXPECT_EQ(r[0], c.wantStart);
        EXPECT_EQ(r[1], c.wantEnd);
        EXPECT_EQ(r[4], "A tag longer tha");
    }
}

TEST(SearchRows, StoreMirrorsSearchRanges) {
    BankStore s;
    SearchBankRows rows = searchRowsOf(s);
    rows[3] = row("0118.0000", "0137.0000", "1", "5", "Air");
    // Each row goes into searchBankData, and its limits and tag are mirrored into the kSearchBank
    // rows one column further on: start at 1, end at 2 and tag at 5.
    storeSearchRows(s, rows);
    EXPECT_EQ(s.searchBankData[3][0], "0118.0000");
    EXPECT_EQ(s.searchBankData[3][3], "5");
    EXPECT_EQ(s.row(kSearchBank, 3)[1], "0118.0000");
    EXPECT_EQ(s.row(kSearchBank, 3)[2], "0137.0000");
    EXPECT_EQ(s.row(kSearchBank, 3)[5], "Air");
    // dirty is raised only when something changed, so a second identical store leaves it false.
    EXPECT_TRUE(s.dirty);
    s.dirty = false;
    storeSearchRows(s, rows); // nothing changed
    EXPECT_FALSE(s.dirty);
}

TEST(SearchRows, PresetFillsRow) {
    const SearchPreset p{"0462.5500", "0462.7250", "NFM", "12.5", "FRS and GMRS channels"};
    for (auto m : kModels) {
        SearchBankRow r = row("1", "2", "5", "8", "old");
        applyPresetToRow(r, p, m);
        // On every model NFM maps to mode code 4 and 12.5 kHz to step code 4, and the tag is cut
        // to 16 characters.
        EXPECT_EQ(r, row("0462.5500", "0462.7250", "4", "4", "FRS and GMRS cha"));
    }
}

// ---- step codes ----------------------------------------------------------------------------

TEST(SearchSteps, OneCodePerStepOnEveryModel) {
    // code -> step, and the menu digit each model keys for it
    const struct {
        int code;
        const char* step;
        const char* bc250; // "" = the model has no such step
        const char* bc296;
        const char* ubc3300;
    } cases[] = {
        {1, "5", "1:5KHz", "1:5KHz", "1:5KHz"},
        {9, "6.25", "", "2:6.25KHz", "2:6.25KHz"},
        {2, "7.5", "2:7.5KHz", "3:7.5KHz", "3:7.5KHz"},
        {3, "10", "3:10KHz", "4:10KHz", "4:10KHz"},
        {4, "12.5", "4:12.5KHz", "5:12.5KHz", "5:12.5KHz"},
        {10, "20", "", "", "6:20KHz"},
        {5, "25", "5:25KHz", "6:25KHz", "7:25KHz"},
        {6, "50", "6:50KHz", "7:50KHz", "8:50KHz"},
        {7, "100", "7:100KHz", "8:100KHz", "9:100KHz"},
        {8, "Auto", "8:AUTO", "9:AUTO", "0:AUTO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(searchStepCode(c.step), c.code);
        EXPECT_EQ(searchStepName(c.code), c.step);
        const std::pair<ReceiverModel, const char*> lines[] = {{ReceiverModel::BC250D, c.bc250},
                                                               {ReceiverModel::BC785D, c.bc250},
                                                               {ReceiverModel::BC296D, c.bc296},
                                                               {ReceiverModel::BC796D, c.bc296},
                                                               {ReceiverModel::UBC3300, c.ubc3300}};
        for (const auto& [m, line] : lines) {
            const auto option = searchStepMenuOption(c.code, m);
            // *line != 0 tests for an empty string, meaning the model has no such step.
            ASSERT_EQ(option.has_value(), *line != 0) << modelName(m);
            if (option) {
                EXPECT_EQ(searchStepMenuText(*option, m), line);
            }
            // A step the model lacks is shown blank, both in the editor and in the print-out.
            EXPECT_EQ(searchStepShown(std::to_string(c.code), m), *line ? c.step : "");
            // the print-out shows what the editor shows
            EXPECT_EQ(searchStepText(std::to_string(c.code), m), *line ? c.step : "");
        }
    }
    // Unknown text gives code 0, and an unknown or out-of-range code gives an empty name.
    EXPECT_EQ(searchStepCode("-"), 0);
    EXPECT_EQ(searchStepName("x"), "");
    EXPECT_EQ(searchStepName("11"), "");
}

// ---- the Search Events stages --------------------------------------------------------------

TEST(SearchStages, ReadStageGoldenTranscript) {
    Rig rig(ReceiverModel::BC250D);
    // Receiver limits have eight digits without a point, and the stage turns "01180000" into
    // "0118.0000". Step option 4 on the BC250D is 12.5 kHz, which is stored as code 4.
    rig.rx->searchBank(0) = {"01180000", "01369750", 1, 4, "Air band"};
    const std::size_t from = rig.port.log.size();
    rig.run([](TransferContext& c) { return readSearchStage(c); });
    const auto t = timed(rig.port, from);

    // limits: "LL A".."LL J", "LU A".."LU J", 0.2 s apart
    ASSERT_GE(t.size(), 20u);
    for (int b = 0; b < 10; ++b) {
        const std::string letter(1, static_cast<char>('A' + b));
        EXPECT_EQ(t[b], std::make_pair("LL " + letter, std::int64_t{200} * b));
        EXPECT_EQ(t[10 + b], std::make_pair("LU " + letter, std::int64_t{200} * (10 + b)));
    }
    // then per bank three bank menu probes: tag (4), mode (3), step (2); the last key of a
    // probe has no pause of its own, but its "OK" is waited for (one 20 ms listening step)
    // before the next probe starts
    const std::vector<std::pair<std::string, std::int64_t>> bankA = {
        {"KEY07", 4000},   {"KEY09H", 4200},  {"KEY02 1", 4400}, {"KEY02 4", 4600},
        {"LCD", 4800},     {"KEY07", 4900},   {"KEY07", 4920},   {"KEY09H", 5120},
        {"KEY02 1", 5320}, {"KEY02 3", 5520}, {"LCD", 5720},     {"KEY07", 5820},
        {"KEY07", 5840},   {"KEY09H", 6040},  {"KEY02 1", 6240}, {"KEY02 2", 6440},
        {"LCD", 6640},     {"KEY07", 6740}};
    EXPECT_EQ(std::vector(t.begin() + 20, t.begin() + 38), bankA);
    // The total is 20 limit queries plus 10 banks × 18 probe commands.
    EXPECT_EQ(t.size(), 20u + 10 * 18);
    EXPECT_EQ(t.back().first, "KEY07");
    // Index 20 + 9·18 + 2 is the bank digit of bank 10's first probe.
    EXPECT_EQ(t[20 + 9 * 18 + 2].first, "KEY02 0"); // bank 10 is the digit 0

    EXPECT_EQ(rig.store.searchBankData[0], row("0118.0000", "0136.9750", "1", "4", "Air band"));
    // an untouched receiver bank: limits 0, mode AUTO, step AUTO
    EXPECT_EQ(rig.store.searchBankData[1], row("0000.0000", "0000.0000", "5", "8", ""));
}

TEST(SearchStages, ReadStoresOneCodePerStepOnEveryModel) {
    for (auto m : kModels) {
        SCOPED_TRACE(modelName(m));
        Rig rig(m, 25);
        const auto steps = searchStepList(m);
        // bank b shows menu line b + 1 of the model's step menu
        for (int b = 0; b < 10; ++b) {
            auto& sb = rig.rx->searchBank(b);
            sb.lower = "01440000";
            sb.upper = "01480000";
            sb.stepOption = b < static_cast<int>(steps.size()) ? b + 1 : 1;
            sb.modeOption = b % 5 + 1;
        }
        rig.run([](TransferContext& c) { return readSearchStage(c); });
        for (int b = 0; b < 10; ++b) {
            const std::string want = steps[b < static_cast<int>(steps.size()) ? b : 0];
            // The stored code must name the model's step at that line, so the stage translates
            // menu lines back through each model's own list.
            EXPECT_EQ(searchStepName(rig.store.searchBankData[b][3]), want) << b;
            EXPECT_EQ(rig.store.searchBankData[b][2], std::to_string(b % 5 + 1));
        }
    }
}

TEST(SearchStages, ReadKeepsFieldsWithoutAReply) {
    Rig rig(ReceiverModel::BC296D);
    rig.store.searchBankData[2] = row("0030.0000", "0050.0000", "2", "3", "Low band");
    // With the transport closed no probe gets a reply, and each field keeps its value.
    rig.job.transport().close(); // nothing answers
    rig.run([](TransferContext& c) { return readSearchStage(c); });
    EXPECT_EQ(rig.store.searchBankData[2], row("0030.0000", "0050.0000", "2", "3", "Low band"));
}

TEST(SearchStages, SendStageGoldenTranscript) {
    Rig rig(ReceiverModel::UBC3300);
    // Bank A asks for mode 1 and step code 10, and bank B for mode 0 and step 8. Bank C's zero
    // limits leave it without a range.
    rig.store.searchBankData[0] = row("0118.0000", "0136.9750", "1", "10", "Air band");
    rig.store.searchBankData[1] = row("0144.0000", "0148.0000", "0", "8", "Two metre");
    rig.store.searchBankData[2] = row("0", "0", "2", "3", "Unused");
    const std::size_t from = rig.port.log.size();
    std::vector<std::string> statuses;
    rig.job.transport().observer().status = [&](const std::string& s) { statuses.push_back(s); };
    rig.run([](TransferContext& c) { return sendSearchStage(c); });
    const auto t = timed(rig.port, from);

    std::vector<std::pair<std::string, std::int64_t>> want;
    std::int64_t at = 0;
    auto add = [&](std::string cmd, int after) {
        want.emplace_back(std::move(cmd), at);
        at += after;
    };
    const char* lowers[] = {"01180000", "01440000", "00000000"};
    const char* uppers[] = {"01369750", "01480000", "00000000"};
    auto limits = [&](bool lower) {
        for (int b = 0; b < 10; ++b) {
            const std::string letter(1, static_cast<char>('A' + b));
            const std::string f = b < 3 ? (lower ? lowers[b] : uppers[b]) : "00000000";
            // Limits go out as eight digits without the point, with the bank letter last; banks
            // without data send zeros.
            add((lower ? "LL" : "LU") + f + " " + letter, 100);
        }
    };
    limits(true);
    limits(false);
    const char* tags[] = {"Air band", "Two metre", "Unused"};
    for (int b = 0; b < 10; ++b)
        add("TA S " + std::string(1, static_cast<char>('A' + b)) + " " + (b < 3 ? tags[b] : ""),
            100);
    // bank A: mode AM (1), step 20 kHz (code 10, the UBC3300's sixth line); bank B: mode
    // "-" is not keyed, step Auto is the tenth line, keyed as 0; bank C has no range.
    // The last key of a walk has no pause of its own: its "OK" is waited for (one 20 ms
    // listening step), then 0.1 s.
    for (const char* c : {"KEY07", "KEY09H", "KEY02 1", "KEY02 3", "KEY02 1"})
        add(c, 100);
    add("KEY07", 120);
    for (const char* c : {"KEY07", "KEY09H", "KEY02 1", "KEY02 2", "KEY02 6"})
        add(c, 100);
    add("KEY07", 120);
    for (const char* c : {"KEY07", "KEY09H", "KEY02 2", "KEY02 2", "KEY02 0"})
        add(c, 100);
    add("KEY07", 120);
    // After the walks, all twenty limit commands go out a second time.
    limits(true);
    limits(false);
    EXPECT_EQ(t, want);
    // Six statuses, numbered 1/6 to 6/6, are reported in order.
    EXPECT_EQ(statuses, (std::vector<std::string>{"Send search data 1/6", "Send search data 2/6",
                                                  "Send search data 3/6", "Send search data 4/6",
                                                  "Send search data 5/6", "Send search data 6/6"}));
}

TEST(SearchStages, SendKeysTheModelsMenuDigitAndSkipsAStepItLacks) {
    const struct {
        ReceiverModel model;
        const char* code;
        const char* key; // "" = no step keyed
    } cases[] = {
        {ReceiverModel::BC250D, "5", "KEY02 5"},  {ReceiverModel::BC296D, "5", "KEY02 6"},
        {ReceiverModel::UBC3300, "5", "KEY02 7"}, {ReceiverModel::BC250D, "9", ""},
        {ReceiverModel::BC785D, "8", "KEY02 8"},  {ReceiverModel::BC796D, "9", "KEY02 2"},
        {ReceiverModel::BC296D, "10", ""},        {ReceiverModel::BC250D, "0", ""},
    };
    // Code 5 (25 kHz) is keyed with the model's own menu digit: 5, 6 or 7. A step the model lacks,
    // or code 0, produces no walk at all, since mode "0" isn't walked either.
    for (const auto& c : cases) {
        SCOPED_TRACE(modelName(c.model) + " code " + c.code);
        Rig rig(c.model, 25);
        rig.store.searchBankData[4] = row("0400.0000", "0410.0000", "0", c.code, "");
        const std::size_t from = rig.port.log.size();
        rig.run([](TransferContext& ctx) { return sendSearchStage(ctx); });
        const auto cmds = commands(rig.port, from);
        const auto it = std::find(cmds.begin(), cmds.end(), "KEY09H");
        if (!*c.key) {
            EXPECT_EQ(it, cmds.end());
            continue;
        }
        ASSERT_NE(it, cmds.end());
        // Row index 4 is bank 5.
        EXPECT_EQ(*(it + 1), "KEY02 5"); // bank 5
        EXPECT_EQ(*(it + 2), "KEY02 2"); // the step item
        EXPECT_EQ(*(it + 3), c.key);
    }
}

TEST(SearchStages, RoundTripOfTenBanksOnEveryModel) {
    for (auto m : kModels) {
        SCOPED_TRACE(modelName(m));
        Rig rig(m, 25);
        const auto steps = searchStepList(m);
        SearchBankRows sent{};
        for (int b = 0; b < 10; ++b) {
            // Steps cycle through the model's list, so every step it offers is sent and read back
            // at least once.
            const std::string step = steps[static_cast<std::size_t>(b) % steps.size()];
            char lo[16], hi[16];
            // Limits stay below the first coverage gap, with bank 9 giving 0390.1125 to 0420.0000,
            // so validation clamps nothing and the read-back can match exactly.
            std::snprintf(lo, sizeof lo, "%04d.%04d", 30 + 40 * b, 125 * b);
            std::snprintf(hi, sizeof hi, "%04d.0000", 60 + 40 * b);
            sent[b] = row(lo, hi, std::to_string(b % 5 + 1), std::to_string(searchStepCode(step)),
                          "Range " + std::to_string(b + 1));
        }
        rig.store.searchBankData = sent;
        rig.run([](TransferContext& c) { return sendSearchStage(c); });

        // The store is cleared so that every compared field must come from the read.
        rig.store.searchBankData = {};
        rig.run([](TransferContext& c) { return readSearchStage(c); });
        for (int b = 0; b < 10; ++b)
            EXPECT_EQ(rig.store.searchBankData[b], sent[b]) << "bank " << b + 1;
    }
}

TEST(SearchStages, RegisteredAsTransferStages) {
    TransferStages stages;
    // registerSearchStages hooks the read stage into readSearchEvents, as the bank read back below
    // shows.
    registerSearchStages(stages);
    Rig rig(ReceiverModel::BC785D, 25);
    rig.rx->searchBank(9) = {"04000000", "04100000", 4, 3, "UHF"};
    rig.run([&](TransferContext& c) { return stages.readSearchEvents(c); });
    // On the BC785D, step option 3 is 10 kHz and is stored as code 3; mode option 4 is stored as
    // 4.
    EXPECT_EQ(rig.store.searchBankData[9], row("0400.0000", "0410.0000", "4", "3", "UHF"));
}

// ---- the extender --------------------------------------------------------------------------

TEST(SearchExtender, ProgrammingTranscript) {
    const struct {
        SearchPreset preset;
        std::vector<std::string> want;
    } cases[] = {
        {{"0462.5500", "0467.7250", "FM", "25", "FRS"},
         {"KEY01", "LL04625500 J", "LU04677250 J", "TA S J FRS", "KEY01", "KEY09", "CB J", "RM FM",
          "ST 25K"}},
        {{"0118.0000", "0137.0000", "AM", "12.5", ""},
         {"KEY01", "LL01180000 J", "LU01370000 J", "TA S J ", "KEY01", "KEY09", "CB J", "RM AM",
          "ST 12.5K"}},
        // a step outside the seven is programmed without a step command
        {{"0030.0000", "0050.0000", "NFM", "Auto", "Low"},
         {"KEY01", "LL00300000 J", "LU00500000 J", "TA S J Low", "KEY01", "KEY09", "CB J",
          "RM NFM"}},
    };
    // Bank J is programmed: its limits without the point and its tag, then KEY01, KEY09, CB J, the
    // mode, and the step in kHz with a K suffix.
    for (const auto& c : cases) {
        Rig rig(ReceiverModel::BC296D, 100);
        const std::size_t from = rig.port.log.size();
        bool done = false;
        // The completion ignores any exception, and done is set either way.
        startDetached(programExtendedSearch(rig.job.transport(), c.preset),
                      [&](std::exception_ptr) { done = true; });
        rig.clock.runUntil([&] { return done; });
        const auto t = timed(rig.port, from);
        ASSERT_EQ(t.size(), c.want.size());
        for (std::size_t i = 0; i < t.size(); ++i) {
            EXPECT_EQ(t[i].first, c.want[i]);
            // Commands follow one another at exactly the link delay, starting from the first.
            EXPECT_EQ(t[i].second, static_cast<std::int64_t>(100 * i)); // the link delay
        }
        EXPECT_EQ(rig.rx->searchBank(9).tag, c.preset.tag);
        // After programming, the receiver's flag for bank 10 is set.
        EXPECT_TRUE(rig.rx->searchBanks()[9]);
    }
}

TEST(SearchExtender, OpeningSequences) {
    Rig rig(ReceiverModel::BC785D);
    std::size_t from = rig.port.log.size();
    bool done = false;
    startDetached(searchExtenderOpening(rig.job.transport()),
                  [&](std::exception_ptr) { done = true; });
    rig.clock.runUntil([&] { return done; });
    // The extender opening keys KEY01 twice, then IDF, CDF and QUF, one delay apart.
    EXPECT_EQ(timed(rig.port, from),
              (std::vector<std::pair<std::string, std::int64_t>>{
                  {"KEY01", 0}, {"KEY01", 100}, {"IDF", 200}, {"CDF", 300}, {"QUF", 400}}));

    from = rig.port.log.size();
    done = false;
    startDetached(searchEditorOpening(rig.job.transport(), Family::BC7xx),
                  [&](std::exception_ptr) { done = true; });
    rig.clock.runUntil([&] { return done; });
    // On the BC7xx family the search editor opening addresses memory 1 and keys KEY09 instead.
    EXPECT_EQ(commands(rig.port, from),
              (std::vector<std::string>{"MA001", "KEY09", "IDF", "CDF", "QUF"}));
}
