#pragma once
// Column labels of the CSV Mapper and the CSV layouts of other programs that are
// recognised by their header line and labelled without asking.

#include <string>
#include <string_view>
#include <vector>

namespace zyr::fileio {

/// The labels a mapped column can carry, in the order of the mapping lists.
enum class ColumnLabel : int {
    Unknown = 0,
    Frequency = 1,
    TrunkId = 2,
    TagName = 3,
    TrunkOnOff = 4,
    TrunkFrequency = 5,
    LockOut = 6,
    DelayOnOff = 7,
    DelayTime = 8,
    Mode = 9,
    Step = 10,
    Ctcss = 11,
    Dcs = 12,
    Attenuator = 13,
    Beep = 14,
    Priority = 15,
    Record = 16,
    Subtone = 17,
};
constexpr int kColumnLabelCount = 18;
/// At most this many grid columns carry a mapping list.
constexpr int kMappedColumns = 21;

/// "Unknown", "Frequency (MHz)", "Trunk ID", ... (index = ColumnLabel).
const std::vector<std::string>& columnLabelTexts();
const std::string& columnLabelText(ColumnLabel l);
/// A label from its list text or a short name as typed on the command line ("freq", "tag",
/// "name", "mode", "step", "ctcss", "dcs", "subtone", "tone", "lockout", "skip", "delay",
/// "delaytime", "att", "beep", "priority", "record", "trunk", "trunkfreq", "id", "tgid",
/// "unknown", "-", ""); case does not matter. False when nothing matches.
bool columnLabelFromText(std::string_view text, ColumnLabel& out);

/// Layouts recognised by their header line.
enum class KnownLayout {
    None,
    ZyrChannels,   // this program's channel export
    ZyrSearch,     // this program's search range export
    ZyrTrunkIds,   // this program's trunk ID export
    Chirp,         // CHIRP generic CSV (17, 18 or 21 columns)
    RtSystems,     // RT Systems export (empty first header cell, "Receive Frequency")
    RrFrequencies, // RadioReference conventional frequency download
    RrTalkgroups,  // RadioReference / Trunk-Recorder talkgroup list
    Bc125at,       // Uniden BC125AT channel list of third-party tools
};
const char* layoutName(KnownLayout l);

/// A recognised header: the layout and one label per field.
struct LayoutMatch {
    KnownLayout layout = KnownLayout::None;
    std::vector<ColumnLabel> labels; // per header field
    int toneModeField = -1;          // CHIRP "Tone" / RT Systems "Tone Mode"; -1 none
};

/// Looks at one record's fields (trimmed, exact names) and says whether it is the header
/// line of a known layout.
LayoutMatch recogniseLayout(const std::vector<std::string>& header);

} // namespace zyr::fileio
