#pragma once
// Value vocabularies of a channel: the CTCSS tone and DCS code tables, the PL/DPL code
// numbers, delay, step and mode codes, and the pick lists the grid offers per model.

#include <string>
#include <string_view>
#include <vector>

#include "store/receivermodel.h"

namespace zyr {

/// `ToneTable` entries 1..38 ("67.0" .. "250.3"); index 0 unused.
const std::vector<std::string>& toneTable();
/// `DcsTable` entries 0..103 ("023" .. "754").
const std::vector<std::string>& dcsTable();

/// Display text of a stored PL/DPL value: "None" for 0, a tone for 1..38, a DCS code for
/// 39..142, "-" + tone for 150..187, "-" + code for 188..291. A value with the letter "L"
/// (e.g. "12L" from imports) counts as its numeric part + 149. Other values show as stored.
std::string plDplDisplay(std::string_view stored);
/// Numeric code of a stored PL/DPL value (handles the "L" form); 0 when not a number.
int plDplCode(std::string_view stored);
/// Commit of a PL/DPL cell: the text is looked up among tones, DCS codes and their lockout
/// forms; an empty cell becomes "0"; anything else stays as entered.
std::string plDplCommit(std::string_view display);
/// The PL/DPL pick list: "None", tones, DCS codes, tone lockouts, DCS lockouts.
const std::vector<std::string>& plDplPickList();
/// The DCS-only pick list (`dcsc`).
const std::vector<std::string>& dcsPickList();

/// Delay display per layout ("0".."7").
std::string delayDisplay(std::string_view stored, bool layout785);
/// Delay commit per layout; texts outside the vocabulary stay as entered.
std::string delayCommit(std::string_view display, bool layout785);
/// Delay pick list per layout (values only, no empty entry).
std::vector<std::string> delayPickList(bool layout785);

/// Step display: "0" "5.0", "1" "7.5", ... "7" "Auto", "8" "6.25", "9" "20.0".
std::string stepDisplay(std::string_view stored);
/// Step commit; "6.25" becomes "8" only with `x96`, else "0".
std::string stepCommit(std::string_view display, bool x96);
/// Step pick list of the model (table order; values only, no empty entry).
std::vector<std::string> stepPickList(ReceiverModel m);
/// Display text of step code 0..9 (empty for other codes).
std::string stepText(int code);

/// Mode: "0" FM, "1" WFM, "2" AM, "3" NFM.
std::string modeDisplay(std::string_view stored);
std::string modeCommit(std::string_view display);

/// On/off fields: "0" "Off", "1" "On".
std::string onOffDisplay(std::string_view stored);
std::string onOffCommit(std::string_view display, bool emptyIsOff);

/// True for the on/off fields 3, 4, 6, 7, 9, 10.
bool isOnOffField(int field);

} // namespace zyr
