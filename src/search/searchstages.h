#pragma once
// The search banks on the link: the Search Events stages of Read Data and Send Data, the
// same sequences for the search range editor's working copy, the editor's and the
// extender's opening sequences, and the extender's programming of a preset into search bank
// 10. Step codes follow store/searchsteps.h: the download turns the receiver's menu line
// into the code, the upload keys the code's position in the model's menu, so what the
// editor shows is what the receiver gets on every model.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/commands.h"
#include "link/task.h"
#include "link/transfer.h"
#include "link/transport.h"
#include "search/searchpresets.h"

namespace zyr {

inline constexpr const char* kReadSearchStatus = "Read search data";
/// What the search range editor says when "SI" names no receiver (Read, Send).
inline constexpr const char* kEditorNoScannerRead =
    "No BC250/296/785/796 scanner detected at comport. Check baudrate/comport/ scanner is in "
    "remote mode";
inline constexpr const char* kEditorNoScannerSend =
    "No scanner detected at comport. Check baudrate/comport/BC250 is in remote mode";
/// The second line of the search windows' message about a port that is not open.
inline constexpr const char* kEditorPortBusyLine2 =
    "Close the other software or select the right comport in communication setup";
/// "Send search data 1/6" .. "Send search data 6/6".
std::string sendSearchStatus(int step);

// LCD1 [SEARCH BANK     ][                ]\rLCD2 [...]\rLCD3 [2:6.25KHz       ][*****...
//       ^line 1 (16)                                        ^line 3 text (16)
/// The tag of a bank menu display: the 16 characters after "LCD3 [", right-trimmed.
std::optional<std::string> searchTagFromMenu(std::string_view display);
/// Mode position 1..5 of the selected line "[1:AM" .. "[5:AUTO".
std::optional<int> searchModeFromMenu(std::string_view display);
/// Step code of the selected step line of the model's menu.
std::optional<int> searchStepFromMenu(std::string_view display, ReceiverModel model);

/// Reads the ten search banks into `rows`: "LL"/"LU" per bank with 0.2 s waits, then tag,
/// mode and step through the bank menu probes. A field whose reply is missing or unreadable
/// keeps its value. Progress 0..9, 11..20, 20 + 8 x bank, finally 0.
Task<void> readSearchBanks(Transport& t, ReceiverModel model, SearchBankRows& rows);
/// Sends the ten rows: limits, tags, mode and step through the bank menu set (banks with a
/// lower limit above 0), limits again; 0.1 s after each command, replies discarded. A step
/// the model has no menu line for is not keyed.
Task<void> sendSearchBanks(Transport& t, ReceiverModel model, const SearchBankRows& rows);

/// The Search Events stages of the transfer window (on the store's `SearchBankData`).
Task<void> readSearchStage(TransferContext& c);
Task<void> sendSearchStage(TransferContext& c);
/// Sets `readSearchEvents` and `sendSearchEvents`.
void registerSearchStages(TransferStages& stages);

/// The search range editor's model check: "SI", 0.3 s, "SI", 0.3 s, read. A closed port is
/// reported first (the two-line port message). Nothing when no model is named (a UBC3300
/// only counts with `ubc3300Support`).
Task<std::optional<ReceiverModel>> searchModelCheck(Transport& t, bool ubc3300Support);

/// The search range editor's opening: flush, events off, then "MA001", the leave key,
/// "IDF", "CDF", "QUF" each followed by 0.1 s, flush.
Task<void> searchEditorOpening(Transport& t, Family family);
/// The extender's opening: flush, events off, 0.1 s, "KEY01", "KEY01", "IDF", "CDF", "QUF"
/// each followed by 0.1 s, flush.
Task<void> searchExtenderOpening(Transport& t);
/// The step command of a preset's step text ("ST 25K"); "" for a step without one.
std::string extenderStepCommand(std::string_view step);
/// Programs a preset into search bank 10 and starts searching it, the link delay after
/// every command: "KEY01", limits, tag, "KEY01", "KEY09", "CB J", mode, step.
Task<void> programExtendedSearch(Transport& t, const SearchPreset& p);
/// A search key of the extender window: sent, the link delay, its answer taken off the line.
Task<void> extenderKey(Transport& t, std::string key);

} // namespace zyr
