#pragma once
// The two grid layouts and the commit/show conversions between the store's codes and the
// grid's display texts. Pure functions over one row, used by the grid, the command line
// (`mem dump`) and every import that fills the store through display texts.

#include <string>
#include <string_view>
#include <vector>

#include "store/bankstore.h"
#include "store/receivermodel.h"

namespace zyr {

/// What a display or commit depends on: the model (layout, 6.25 kHz step) and "zero".
struct DisplayContext {
    ReceiverModel model = ReceiverModel::UBC3300;
    bool zero = false; // setting "zero": hide leading zeros of frequencies
};

/// Data fields of grid columns 1..N (index 0 = number column, field 0).
/// BC250D layout: 1 2 3 5 7 8 9 10 11 12; BC785D layout: 1 2 3 5 4 7 8 9 10 11 12.
const std::vector<int>& gridFields(bool layout785);
/// Header texts of grid columns 1..N (index 0 is the number column, header "").
const std::vector<std::string>& gridHeaders(bool layout785);
/// Field vocabulary look-up by header text (1..13, the "Record" header gives 6); 0 = none.
int fieldOfHeader(std::string_view header);
/// Short field titles used internally ("Frequency", "Tag:", ...) by field 1..12.
std::string fieldTitle(int field);

/// Display text of one field of a row (empty for every field of an empty channel but the
/// frequency, which shows nothing either when it is 0).
std::string showField(const ChannelRecord& rec, int field, const DisplayContext& ctx);
/// Display texts of grid columns 1..N for a row.
std::vector<std::string> showRow(const ChannelRecord& rec, const DisplayContext& ctx);

/// Copies grid cells (columns 1..N) into the row's shown fields, then normalises the row.
void commitRow(const std::vector<std::string>& cells, ChannelRecord& rec,
               const DisplayContext& ctx);
/// Commit normalisation of a row already holding display texts in its fields: frequency
/// formatted and clamped; on a non-empty channel on/off, mode, delay, step and PL/DPL texts
/// turned into codes and the comment cut to 40 characters.
void normaliseCommittedRow(ChannelRecord& rec, const DisplayContext& ctx);

} // namespace zyr
