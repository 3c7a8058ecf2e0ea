#pragma once
// The few lines a transfer ends with: what was read or sent, how many channels, the retries,
// the time it took and anything that did not come across, named. Also the plain progress
// words of the status line and the changed-only upload's estimate. The transfer window, the
// search window and zyr250-cli show the same texts.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/transfer.h"

namespace zyr {

/// The data sets by the captions of the transfer window.
inline constexpr const char* kDataFrequencies = "Frequencies";
inline constexpr const char* kDataTrunkIds = "Trunk Id's";
inline constexpr const char* kDataTrunkBankSettings = "Trunk Bank Settings";
inline constexpr const char* kDataSearchEvents = "Search Events";

enum class TransferKind { Read, Send, DeleteBank };

struct TransferSummary {
    std::string headline;             // one line: the status line or the box's text
    std::vector<std::string> details; // the "Details" lines
    /// Headline and details, one per line.
    std::string text() const;
};

/// The summary of a finished run from its result and the selection it ran with.
TransferSummary summarizeTransfer(TransferKind kind, const TransferSelection& sel,
                                  const TransferResult& r);

/// "under 1 s", "45 s", "2 min 5 s", "1 h 3 min".
std::string durationText(std::int64_t ms);
/// A rounded estimate: "about 40 seconds", "about 1 minute", "about 12 minutes".
std::string approxDurationText(std::int64_t ms);

/// "Reading channel 2 of 100", or with the channel named apart from its place in the run:
/// "Sending channel 205 (5 of 100)".
std::string channelProgressText(const char* verb, int channel, int index, int total);

/// The time a send of `filled` channels with a frequency and `empty` ones takes under the
/// link's pacing, read-back included when `verify`.
std::int64_t estimateSendMs(int filled, int empty, int delay1, int linkDelay, bool replyPaced,
                            bool verify);

/// The line the changed-only upload adds to its question: how many of the `total` channels
/// differ (`differ`), or, with no record of the receiver yet (no `differ`), that a full send
/// is needed and about how long it takes.
std::string changedOnlyNote(int total, std::optional<int> differ, std::int64_t fullSendMs);

/// Notes a data set that ran to its end in the run's result.
void noteDataSet(TransferContext& c, const char* name);

} // namespace zyr
