/*
 * Builds each export as one string in memory, ending every line with CRLF, and writes it with an
 * atomic replace. The channel, search and trunk ID exports turn the store's stored codes into
 * display texts through small lookup helpers; each helper gives an empty field for a code outside
 * its table. The CHIRP export instead fills the columns it cannot derive with fixed defaults. A
 * caller builds a text, picks the name with csvExportPath and hands both to writeExportFile.
 */
#include "fileio/csvexport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "fileio/csvreader.h"
#include "platform/atomicfile.h"
#include "store/frequency.h"
#include "store/searchsteps.h"
#include "store/textutil.h"
#include "store/valuetables.h"

namespace zyr::fileio {

namespace {

const char* kEol = "\r\n";

// The export is not quoted: separators and quotes in a tag become blanks / apostrophes.
std::string plainText(std::string_view t) {
    std::string s(t);
    // For example, a tag "A,B" is written as "A B", so a tag never splits a line or adds a column.
    for (char& c : s) {
        if (c == ',' || c == ';' || c == '\r' || c == '\n')
            c = ' ';
        else if (c == '"')
            c = '\'';
    }
    return s;
}

std::string onOff(const std::string& v) {
    if (v == "0") return "Off";
    if (v == "1") return "On";
    return {};
}

std::string delayText(const std::string& v) {
    static const char* const t[] = {"None", "1", "2", "4", "Inf.", "-2", "-5", "-10"};
    // Only one digit 0..7 indexes the table, e.g. "5" gives "-2". Any other text, "" or "10"
    // included, gives an empty field.
    if (v.size() == 1 && v[0] >= '0' && v[0] <= '7') return t[v[0] - '0'];
    return {};
}

std::string modeText(const std::string& v) {
    static const char* const t[] = {"FM", "WFM", "AM", "NFM"};
    if (v.size() == 1 && v[0] >= '0' && v[0] <= '3') return t[v[0] - '0'];
    return {};
}

std::string stepTextOf(const std::string& v) {
    if (v.size() == 1 && v[0] >= '0' && v[0] <= '9') return stepText(v[0] - '0');
    return {};
}

std::string plDplText(const std::string& v) {
    const std::string t = trim(v);
    if (t.empty()) return {};
    const int code = plDplCode(t);
    // Only "0" and "0L" show as "None"; any other text that plDplCode maps to 0 is written as an
    // empty field.
    if (code == 0) return (t == "0" || t == "0L") ? "None" : "";
    // Codes 143..149 and codes above 291 are written as an empty field.
    if ((code >= 1 && code <= 142) || (code >= 150 && code <= 291)) return plDplDisplay(t);
    return {};
}

bool used(const BankStore& s, int bank, int row) {
    // A row is used only when its frequency parses to a positive value, so a blank or zero
    // frequency counts as empty.
    return frequencyValue(s.cell(bank, row, FFrequency)) > 0;
}

} // namespace

std::string exportChannelsCsv(const BankStore& store, const std::vector<int>& banks) {
    std::string out = "Bank,Channel,Frequency,Tag,Trunk,Delay Time,Record,Beep Alert,PL/DPL,"
                      "Lockout,Attenuator,Mode,Step";
    out += kEol;
    for (const int b : banks) {
        // A bank index outside 0..kDummyBank is passed over without output; each accepted bank
        // gives exactly kRowsPerBank lines.
        if (b < 0 || b > kDummyBank) continue;
        for (int r = 1; r <= kRowsPerBank; ++r) {
            if (!used(store, b, r)) {
                // An unused row is still written as "Empty", so each channel keeps its place in
                // the file.
                out += "Empty,,,,,,,,,,,";
                out += kEol;
                continue;
            }
            const ChannelRecord& rec = store.row(b, r);
            // The bank is shown 1-based (b + 1). Only the frequency and the tag are copied as
            // text; every other column is decoded from its code.
            out += std::to_string(b + 1) + ',' + std::to_string(channelNumber(b, r)) + ',' +
                   plainText(rec[FFrequency]) + ',' + plainText(rec[FTag]) + ',' +
                   onOff(rec[FTrunk]) + ',' + delayText(rec[FDelayTime]) + ',' +
                   onOff(rec[FRecordOutput]) + ',' + onOff(rec[FBeepAlert]) + ',' +
                   plDplText(rec[FPlDpl]) + ',' + onOff(rec[FLockOut]) + ',' +
                   onOff(rec[FAttenuator]) + ',' + modeText(rec[FMode]) + ',' +
                   stepTextOf(rec[FStep]);
            out += kEol;
        }
    }
    return out;
}

std::string exportSearchCsv(const BankStore& store) {
    std::string out = "Start,End,Tag,Mode,Step";
    out += kEol;
    static const char* const modes[] = {"-", "AM", "FM", "WFM", "NFM", "Auto"};
    for (const auto& s : store.searchBankData) {
        // The code reads s[0] as the start, s[1] as the end, s[2] as the mode digit, s[3] as the
        // step and s[4] as the tag. A range with a start that is not positive is written as Empty.
        if (frequencyValue(s[0]) <= 0) {
            out += "Empty,,,,";
            out += kEol;
            continue;
        }
        std::string mode;
        // Search modes use their own table, unlike channel modes: "2" gives "FM" and "0" gives
        // "-".
        if (s[2].size() == 1 && s[2][0] >= '0' && s[2][0] <= '5') mode = modes[s[2][0] - '0'];
        std::string step = trim(s[3]) == "0" ? "-" : searchStepName(trim(s[3]));
        out += plainText(s[0]) + ',' + plainText(s[1]) + ',' + plainText(s[4]) + ',' + mode + ',' +
               step;
        out += kEol;
    }
    return out;
}

std::string exportTrunkIdsCsv(const BankStore& store, const std::vector<int>& banks) {
    std::string out = "Index,ID,Tag";
    out += kEol;
    for (const int b : banks) {
        if (b < 0 || b >= kChannelBanks) continue;
        for (int i = 1; i <= 100; ++i) {
            // Trace: i = 9 gives list 1, pos 9, row 9; i = 10 gives list 1, pos 10, row 0; i = 11
            // gives list 2, pos 1, row 11; i = 100 gives row 90. Each row 0..99 is visited once.
            const int list = (i - 1) / 10 + 1, pos = (i - 1) % 10 + 1;
            const int row = (list - 1) * 10 + pos % 10; // entry 10 of a list is its row 0
            const auto& rec =
                store.trunkIdTable[static_cast<std::size_t>(b)][static_cast<std::size_t>(row)];
            out += std::to_string(list) + '_' + std::to_string(pos) + ',' + plainText(rec[0]) +
                   ',' + plainText(rec[1]);
            out += kEol;
        }
    }
    return out;
}

std::string exportChirpCsv(const BankStore& store, const std::vector<int>& banks) {
    std::string out =
        "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
        "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";
    out += kEol;
    // With one bank, Location is the row 1..100; with several banks, it is the number from
    // channelNumber.
    const bool oneBank = banks.size() == 1;
    for (const int b : banks) {
        if (b < 0 || b > kDummyBank) continue;
        for (int r = 1; r <= kRowsPerBank; ++r) {
            if (!used(store, b, r)) continue;
            const ChannelRecord& rec = store.row(b, r);
            const int code = plDplCode(rec[FPlDpl]);
            std::string tone, ctone = "88.5", dcs = "023";
            // Codes 1..38 index the tone table directly. Codes 39..142 are DCS codes offset by 39,
            // e.g. code 39 gives dcsTable()[0]. Any other code leaves Tone empty, with 88.5 and
            // 023 as the defaults.
            if (code >= 1 && code <= 38) {
                tone = "TSQL";
                ctone = toneTable()[static_cast<std::size_t>(code)];
            } else if (code >= 39 && code <= 142) {
                tone = "DTCS";
                dcs = dcsTable()[static_cast<std::size_t>(code - 39)];
            }
            std::string step = "5.00";
            static const char* const steps[] = {"5.00",  "7.50",   "10.00", "12.50", "25.00",
                                                "50.00", "100.00", "5.00",  "6.25",  "20.00"};
            if (rec[FStep].size() == 1 && rec[FStep][0] >= '0' && rec[FStep][0] <= '9')
                step = steps[rec[FStep][0] - '0'];
            std::string mode = modeText(rec[FMode]);
            // An unset or unknown mode code is written as FM.
            if (mode.empty()) mode = "FM";
            const std::string loc = std::to_string(oneBank ? r : channelNumber(b, r));
            out += loc + ',' + csvField(trim(rec[FTag])) + ',' +
                   formatUnits(frequencyValue(rec[FFrequency]), 1, 5) + "0,,0.000000," + tone +
                   ",88.5," + ctone + ',' + dcs + ",NN," + dcs + ",Tone->Tone," + mode + ',' +
                   step + ',' + (rec[FLockOut] == "1" ? "S" : "") + ",," +
                   csvField(trim(rec[FComments])) + ",,,,";
            out += kEol;
        }
    }
    return out;
}

std::filesystem::path csvExportPath(const std::filesystem::path& path) {
    const std::string name = toLowerLatin1(path.filename().string());
    // The search ignores case and accepts ".csv" anywhere in the name: "data.csv.bak" is kept as
    // it is, while "data.txt" becomes "data.txt.CSV".
    if (name.find(".csv") != std::string::npos) return path;
    std::filesystem::path p = path;
    p += ".CSV";
    return p;
}

bool writeExportFile(const std::filesystem::path& path, const std::string& text,
                     std::string& message) {
    const AtomicWriteResult w = writeFileAtomic(path, text);
    // The prefix is followed by the reason that writeFileAtomic reports for this path; message is
    // left untouched on success.
    if (!w) message = "Problem in export routine 1.\n" + w.message(path);
    return w.ok;
}

} // namespace zyr::fileio
