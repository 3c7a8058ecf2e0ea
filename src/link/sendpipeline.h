#pragma once
// Sending the BankStore to the receiver: the model check, the active bank lists, the
// Frequencies stage (the eleven-exchange chain per channel with the watchdog and its
// retries), the registered later stages in the order Trunk Bank Settings -> Trunk Id's ->
// Search Events, and the end of the upload (bank tags and priority channels). Also Delete
// Bank and the changed-only upload, which sends only the channels that differ from what the
// receiver last held and reads each one back to verify it.

#include <optional>
#include <string>
#include <vector>

#include "link/transfer.h"

namespace zyr {

/// Commands of a keyed frequency entry (without the final "KEY14"): the integer digits
/// without leading zeros, "KEY03", the decimals without trailing zeros, "KEY04" twice.
std::vector<std::string> keyedEntryKeys(const std::string& frequencyText);
/// True when the channel's step differs from the step of its native band.
bool stepIsNotNative(const ChannelRecord& rec);

/// Sends one channel (from its "MA" to its "CS"); throws ReplyLost / TransferStopped.
Task<void> sendChannel(TransferContext& c, int ch);
/// Sends one channel with the watchdog's retries.
Task<void> sendChannelWithRetries(TransferContext& c, int ch);

/// The Frequencies stage of an upload, after validation and confirmation, over `channels`
/// (ascending).
Task<void> sendFrequencies(TransferContext& c, std::vector<int> channels);

/// The first problem of an upload selection, or nothing when it can start.
std::optional<std::string> validateSendSelection(const TransferSelection& sel,
                                                 const BankStore& store);

/// "&Send Data": model check, active bank lists, the ticked stages, end of upload. With
/// `sel.changedOnly` the channels are chosen by the receiver's snapshot and verified.
Task<void> runSend(TransferContext& c);

/// "&Delete Bank" of `sel.bank`.
Task<void> runDeleteBank(TransferContext& c);

/// Channels of `span` whose wire image differs from the snapshot (all when unknown).
std::vector<int> changedChannels(const TransferContext& c, ChannelSpan span);

} // namespace zyr
