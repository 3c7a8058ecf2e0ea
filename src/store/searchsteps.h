#pragma once
// Step codes of the search banks (`SearchBankData` field 3). One code means one step on every
// model, so a MEM file keeps its meaning whichever receiver it goes to, the download stores
// what the editor shows and the print-out and CSV export read it the same way:
//
//   code  1    2    3     4     5    6    7     8      9      10
//   step  5    7.5  10    12.5  25   50   100   Auto   6.25   20   (kHz)
//
// Codes 1..8 are the BC250D/BC785D menu positions; 6.25 and 20 kHz, which only the later
// models have, take the codes after them. The receivers' own menus number the steps
// differently per model, so the upload translates a code into the model's menu digit
// (`searchStepMenuOption`) and the download translates back.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/receivermodel.h"

namespace zyr {

/// The model's search steps in menu order: "5", "6.25" (BC296D/BC796D/UBC3300), "7.5",
/// "10", "12.5", "20" (UBC3300), "25", "50", "100", "Auto".
std::vector<std::string> searchStepList(ReceiverModel model);

/// Code of a step text as the lists spell it ("5" .. "Auto"); 0 when it names no step.
int searchStepCode(std::string_view stepText);
/// Step text of a code 1..10; "" for anything else (also for a non-numeric text).
std::string searchStepName(int code);
std::string searchStepName(std::string_view storedCode);

/// The step the editor shows for a stored code on `model`: its text when the model has that
/// step, else "".
std::string searchStepShown(std::string_view storedCode, ReceiverModel model);

/// Position 1..10 of the code's step in the model's search bank menu (position 10 is keyed
/// as the digit 0); nothing when the model has no such step.
std::optional<int> searchStepMenuOption(int code, ReceiverModel model);
/// The model's menu line text of a position, e.g. "2:6.25KHz", "0:AUTO".
std::string searchStepMenuText(int option, ReceiverModel model);

} // namespace zyr
