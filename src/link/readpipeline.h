#pragma once
// Reading the receiver into the BankStore: the model check, the Frequencies stage (channels
// by the seven-exchange chain with the watchdog and its retries), the registered later
// stages in the order Trunk Id's -> Trunk Bank Settings -> Search Events, and the end of
// the download (priority channels). A channel's fields are collected first and written
// into its row only when the channel is complete, so STOP or a time-out never leaves a
// half-written channel.

#include <optional>

#include "link/transfer.h"

namespace zyr {

/// Reads one channel through the "MA" .. "CS" chain, starting from `base` (the row as
/// it stands). Nothing when the "MA" reply lacks the channel marker (the row keeps its
/// values). Throws ReplyLost / TransferStopped.
Task<std::optional<ChannelRecord>> readChannel(TransferContext& c, int ch, ChannelRecord base);

/// Reads one channel with the watchdog's retries (line reset, the channel again from "MA").
Task<std::optional<ChannelRecord>> readChannelWithRetries(TransferContext& c, int ch,
                                                          ChannelRecord base);

/// The Frequencies stage of a download (no validation, no model check).
Task<void> readFrequencies(TransferContext& c);

/// "Reading Prio Channels": "PC" of every bank into `PriorityChannels`.
Task<void> readPriorityChannels(TransferContext& c);

/// "Read Data": validation, model check, the ticked stages, the end of the download.
Task<void> runRead(TransferContext& c);

/// "channel 17" or "channels 17 to 100": what is left of a transfer from `ch` on.
std::string channelsFrom(int ch, int last);

/// The first problem of a download selection, or nothing when it can start.
std::optional<std::string> validateReadSelection(const TransferSelection& sel);

} // namespace zyr
