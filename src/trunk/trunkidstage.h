#pragma once
// The "Trunk Id's" stage of the transfer window in both directions: the ten ID list tags of
// every bank, the IDs of the ten lists, their tags, beep alerts and (BC7xx, with the setting
// "Read/Send Record from trunk id's ") record flags. The pipelines run the stage between
// their other stages; `registerTrunkIdStages` hands it to them.

#include <string>
#include <vector>

#include "link/transfer.h"

namespace zyr {

/// "Read T Data": list tags into `IdListNames`, IDs into field 0 of `TrunkIdTable`, tags
/// (field 1), record (field 2) and beep (field 3) of every ID found. Banks whose receiver
/// trunk type is 9 (EDACS SCAT) hold no IDs and are skipped.
Task<void> readTrunkIdStage(TransferContext& c);

/// The upload: the re-confirmation after a single-bank trunk read, list tags, then every ID
/// slot of the selection (trunk type first where the receiver's differs, empty IDs deleted
/// with "Delete Empty Trunk Id's during upload"), logged in TRUNCK.TXT.
Task<void> sendTrunkIdStage(TransferContext& c);

/// Sets `readTrunkIds` and `sendTrunkIds`.
void registerTrunkIdStages(TransferStages& stages);

/// ID slots (bank * 100 + list * 10 + entry digit) of a selection: one bank for
/// "Single Bank:", all thousand otherwise.
struct IdSlotSpan {
    int first = 0;
    int last = 999;
    bool operator==(const IdSlotSpan&) const = default;
};
IdSlotSpan idSlotSpan(const TransferSelection& sel);

/// The ID as the receiver takes it: on EDACS banks (types 6 and 7) an ID ending in "----" is
/// cut to its first 3 characters and a 6-character ID ending in "-" to its first 5.
std::string wireTrunkId(int trunkType, const std::string& id);

/// The menu keys that reach the record flag of an ID (BC7xx): "KEY09", "KEY11", 2, 2, the
/// bank digit, 3, the list digit, "KEY03", the entry digit, "KEY04", 3.
std::vector<std::string> idRecordMenuKeys(int bank, int list, int entry);

} // namespace zyr

namespace zyr::linktext {

// ---- trunk IDs (read) ---------------------------------------------------------------------
inline constexpr const char* kReadingIdListTags = "Reading ID list tags";
inline constexpr const char* kReadIdListTagsCount = "Read ID list tags/ ";
inline constexpr const char* kIdListTagsOk = "ID tags read Ok";
inline constexpr const char* kIdListRetry = "ID list read retry: ";
inline constexpr const char* kIdListTimeout = "ID list tag time-out!";
inline constexpr const char* kReadingIds = "Reading id's";
inline constexpr const char* kReadIdList = "Read ID list / ";
inline constexpr const char* kIdReadOk = "ID read Ok";
inline constexpr const char* kReadingIdTags = "Reading list tags";
inline constexpr const char* kReadIdTags = "Read ID tags / ";
inline constexpr const char* kReadIdBeep = "Read ID beep alert / ";

// ---- trunk IDs (send) ---------------------------------------------------------------------
inline constexpr const char* kSendingListTags = "Sending List Tags";
inline constexpr const char* kListTagsSent = "Done - Sending List Tags";
inline constexpr const char* kDeleteId = "Delete ID:";
inline constexpr const char* kSendingTrunkData = "Sending trunkdata ";
inline constexpr const char* kReconfirmOneTrunkBank =
    "You previously downloaded trunk data from one bank and now you want to upload all banks.";
inline constexpr const char* kReconfirmIdsCleared = "All remaining trunk id's will be cleared!";

} // namespace zyr::linktext
