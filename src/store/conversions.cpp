/*
 * Maps grid columns to channel fields and converts one row between stored codes and display texts.
 * gridFields and gridHeaders are parallel lists chosen by layout. showRow walks gridFields through
 * showField, and commitRow writes cells back through the same map before normaliseCommittedRow
 * turns display texts into codes with the frequency and value-table helpers.
 */
#include "store/conversions.h"

#include "store/frequency.h"
#include "store/valuetables.h"

namespace zyr {

// Column 0 maps to field 0. The BC250D list leaves out field 4 (Record), and the BC785D list puts
// it after Delay Time (5); fields 6 and 13 are never grid columns.
const std::vector<int>& gridFields(bool layout785) {
    static const std::vector<int> f250 = {0, 1, 2, 3, 5, 7, 8, 9, 10, 11, 12};
    static const std::vector<int> f785 = {0, 1, 2, 3, 5, 4, 7, 8, 9, 10, 11, 12};
    return layout785 ? f785 : f250;
}

const std::vector<std::string>& gridHeaders(bool layout785) {
    static const std::vector<std::string> h250 = {"",           "Freq. (MHz)", "Tag",    "Trunk",
                                                  "Delay Time", "Beep Alert",  "PL/DPL", "Lock Out",
                                                  "Attenuator", "Mode",        "Step"};
    static const std::vector<std::string> h785 = {
        "",           "Freq. (MHz)", "Tag",      "Trunk",      "Delay Time", "Record",
        "Beep Alert", "PL/DPL",      "Lock Out", "Attenuator", "Mode",       "Step"};
    return layout785 ? h785 : h250;
}

// The array index is the field number. "Record" sits at index 6, so that header gives field 6
// (Record output), and fields 0 and 4 are never returned.
int fieldOfHeader(std::string_view header) {
    static const char* vocab[] = {nullptr,      "Freq. (MHz)", "Tag",        "Trunk",   nullptr,
                                  "Delay Time", "Record",      "Beep Alert", "PL/DPL",  "Lock Out",
                                  "Attenuator", "Mode",        "Step",       "Comments"};
    for (int i = 1; i <= 13; ++i)
        if (vocab[i] && header == vocab[i]) return i;
    return 0;
}

std::string fieldTitle(int field) {
    static const char* titles[] = {"",        "Frequency",   "Tag:",           "Trunk:",
                                   "Delay:",  "Delay Time:", "Record output:", "Beep Alert:",
                                   "PL/DPL:", "Lock Out:",   "Attenuator:",    "Mode:",
                                   "Step:"};
    if (field < 1 || field > 12) return {};
    return titles[field];
}

// An empty channel (frequency value 0) shows empty text in every field, frequency included. Fields
// 3, 4, 6, 7, 9 and 10 fall through to the on/off display.
std::string showField(const ChannelRecord& rec, int field, const DisplayContext& ctx) {
    if (field < 1 || field > 13) return {};
    if (frequencyValue(rec[FFrequency]) == 0) return {};
    const std::string& v = rec[field];
    switch (field) {
    case FFrequency:
        return displayFrequency(v, ctx.zero);
    case FTag:
    case FComments:
        return v;
    case FDelayTime:
        return delayDisplay(v, isLayout785(ctx.model));
    case FMode:
        return modeDisplay(v);
    case FStep:
        return stepDisplay(v);
    case FPlDpl:
        return plDplDisplay(v);
    default:
        return onOffDisplay(v);
    }
}

std::vector<std::string> showRow(const ChannelRecord& rec, const DisplayContext& ctx) {
    const auto& fields = gridFields(isLayout785(ctx.model));
    std::vector<std::string> cells(fields.size());
    // Cell 0 is the number column and stays empty here.
    for (std::size_t c = 1; c < fields.size(); ++c)
        cells[c] = showField(rec, fields[c], ctx);
    return cells;
}

void normaliseCommittedRow(ChannelRecord& rec, const DisplayContext& ctx) {
    rec[FFrequency] = commitFrequency(rec[FFrequency], ctx.zero);
    // The frequency is committed first so that the emptiness test uses the committed value; an
    // empty channel keeps its other fields as the texts given.
    if (frequencyValue(rec[FFrequency]) == 0) return;
    // onOffCommit gets true only for Trunk.
    for (int f : {3, 4, 6, 7, 9, 10})
        rec[f] = onOffCommit(rec[f], f == FTrunk);
    rec[FMode] = modeCommit(rec[FMode]);
    rec[FDelayTime] = delayCommit(rec[FDelayTime], isLayout785(ctx.model));
    rec[FStep] = stepCommit(rec[FStep], hasStep625(ctx.model));
    rec[FPlDpl] = plDplCommit(rec[FPlDpl]);
    if (rec[FComments].size() > 40) rec[FComments].resize(40);
}

void commitRow(const std::vector<std::string>& cells, ChannelRecord& rec,
               const DisplayContext& ctx) {
    const auto& fields = gridFields(isLayout785(ctx.model));
    // The copy stops at the shorter of the layout and the cell list, so a short cells vector
    // leaves the remaining fields as they were.
    for (std::size_t c = 1; c < fields.size() && c < cells.size(); ++c)
        rec[fields[c]] = cells[c];
    normaliseCommittedRow(rec, ctx);
}

} // namespace zyr
