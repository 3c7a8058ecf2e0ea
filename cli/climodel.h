#pragma once
// The receiver model a command works for when its result depends on one (the data check,
// the grid's columns, frequency acceptance, the 6.25 kHz step of an import).

#include <optional>

#include "store/receivermodel.h"

namespace zyr::cli {

/// `--model` when given; else the model the program has stored in the per-user settings;
/// else the model flags' defaults. The last two are said on standard error, so that nobody
/// mistakes a result worked out for another receiver.
ReceiverModel commandModel(const std::optional<ReceiverModel>& given);

} // namespace zyr::cli
