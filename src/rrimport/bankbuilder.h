#pragma once
// Turns the ticked RadioReference items into the data of one bank: channel rows, the bank
// tag, and for a trunk system the bank's trunk type, trunk bank settings, system flags and
// ID table. The whole result is computed on a copy of the bank first (`BankImage`), shown
// as a preview if wanted, and written into the store in one step: no other bank is touched,
// and nothing is written when the result is not applied.

#include <array>
#include <string>
#include <vector>

#include "rrimport/rrservice.h"
#include "store/bankstore.h"

namespace zyr::rr {

/// Everything of one bank that an import may change.
struct BankImage {
    int bank = 0;                                       // 0..9
    std::array<ChannelRecord, kRowsPerBank + 1> rows{}; // rows 1..100 (0 unused)
    std::string bankTag;
    std::string trunkType;
    std::array<std::array<std::string, 8>, 3> trunkBankSettings{};
    std::array<std::string, 10> trunkSystemInfo{};
    std::array<std::array<std::string, kTrunkIdFields>, kTrunkIdRows> trunkIdTable{};
};

BankImage takeBankImage(const BankStore& store, int bank);
/// Writes the image into its bank of the store and marks the store changed.
void applyBankImage(BankStore& store, const BankImage& image);

enum class BankNameChoice { DontChange, UseName, Custom };

/// The import window's choices.
struct ImportOptions {
    int bank = 0;             // 0..9
    std::string startChannel; // "Starting at channel:" as typed
    BankNameChoice bankName = BankNameChoice::DontChange;
    std::string nameText;       // "Use Agency/County Name:" text
    std::string customText;     // "Custom:" text
    bool removeSpaces = true;   // Check3
    bool useDisplayTags = true; // Check5
    bool upperCase = false;     // Check7
    bool tagFilter = false;     // setting "useroptc1"
    bool ccPrimary = true;      // Check8(0)
    bool ccAlternate = true;    // Check8(1)
};

struct SiteFrequencyInput {
    std::string freqText; // MHz as delivered
    int lcn = 0;
    std::string use;
};

struct TalkgroupInput {
    std::int32_t tgDec = 0;
    std::string descr, alpha;
};

struct ConventionalInput {
    std::string outText; // MHz as delivered
    std::string descr, alpha, tone;
};

struct ImportOutcome {
    BankImage image; // the bank after the import
    std::vector<std::string> warnings;
    std::vector<int> channelRows; // rows written, in order
    std::vector<int> idRows;      // ID table rows written, in order
};

/// Trunk import: site frequencies, bank tag, trunk type, band plan, talkgroups, flags.
ImportOutcome buildTrunkImport(const BankImage& before, const ImportOptions& opt,
                               const SystemSummary& sys,
                               const std::vector<SiteFrequencyInput>& freqs,
                               const std::vector<TalkgroupInput>& talkgroups);

/// Conventional and agency import: channels from the starting channel on, then bank tag.
ImportOutcome buildFrequencyImport(const BankImage& before, const ImportOptions& opt,
                                   const std::vector<ConventionalInput>& freqs);

/// The bank tag an option gives ("Don't change" keeps `current`).
std::string bankTagFor(const ImportOptions& opt, const std::string& current);
/// `PlDpl` of a tone text ("67.0 PL" -> "1", "23 DPL" -> "39", "CSQ" -> "").
std::string plDplFromTone(const std::string& tone);
/// An LTR id padded to six digits, other types as the decimal id; 0 gives "".
std::string trunkIdText(std::int32_t tgDec, bool ltr);
/// The trunk type code ("1".."8") of a system and its selected site frequencies.
std::string trunkTypeCode(const SystemSummary& sys, const std::vector<SiteFrequencyInput>& freqs);

inline constexpr const char* kTooManyIdsWarning =
    "WARNING: You are importing more than 100 trunk id's but your scanner can only store 100 "
    "TG id's per system!";

} // namespace zyr::rr

namespace zyr::rr {

/// Builder inputs of the records.
inline SiteFrequencyInput siteInput(const SiteFrequency& f) {
    return {f.freqText, f.lcn, f.use};
}
inline TalkgroupInput talkgroupInput(const Talkgroup& t) {
    return {t.tgDec, t.tgDescr, t.tgAlpha};
}
inline ConventionalInput conventionalInput(const FrequencyEntry& f) {
    return {f.outText, f.descr, f.alpha, f.tone};
}

} // namespace zyr::rr
