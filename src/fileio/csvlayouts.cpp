/*
 * Converts column labels to and from their list texts and typed short names, gives display names
 * for known layouts, and recognises the header line of a known layout. columnLabelTexts is the one
 * table indexed by ColumnLabel value, so columnLabelText and columnLabelFromText both depend on
 * its order following the enum. recogniseLayout trims the fields and tries fixed header patterns
 * in a set order. The first pattern that matches passes its field names to byNames, which labels
 * each header field by exact name. A field named by no pattern stays Unknown.
 */
#include "fileio/csvlayouts.h"

#include <algorithm>
#include <utility>

#include "store/textutil.h"

namespace zyr::fileio {

const std::vector<std::string>& columnLabelTexts() {
    // Built once on first call. The index is the ColumnLabel value, so the entries must keep the
    // enum order 0..17, and their count must equal kColumnLabelCount.
    static const std::vector<std::string> t = {"Unknown",
                                               "Frequency (MHz)",
                                               "Trunk ID",
                                               "Tag/Name",
                                               "Trunk On/Off",
                                               "Trunk Frequency",
                                               "LockOut",
                                               "Delay On/Off",
                                               "Delay Time (Sec.)",
                                               "Mode",
                                               "Step",
                                               "CTCSS",
                                               "DCS",
                                               "Attenuator On/Off",
                                               "Beep On/Off",
                                               "Priority",
                                               "Record On/Off",
                                               "Subtone"};
    return t;
}

const std::string& columnLabelText(ColumnLabel l) {
    // at() throws std::out_of_range for a value outside the table instead of reading past it.
    return columnLabelTexts().at(static_cast<std::size_t>(l));
}

bool columnLabelFromText(std::string_view text, ColumnLabel& out) {
    // Trimming and lowering make the comparison case-insensitive: " FREQUENCY (mhz) " becomes
    // "frequency (mhz)" and matches the list text of Frequency.
    const std::string t = toLowerLatin1(trim(text));
    for (int i = 0; i < kColumnLabelCount; ++i) {
        if (t == toLowerLatin1(columnLabelTexts()[static_cast<std::size_t>(i)])) {
            out = static_cast<ColumnLabel>(i);
            return true;
        }
    }
    // These are compared with text that is already lowered, so every short name must be written in
    // lower case. Blank text and "-" give Unknown, which lets an unlabelled column be stated
    // explicitly instead of failing.
    static const std::pair<const char*, ColumnLabel> shortNames[] = {
        {"", ColumnLabel::Unknown},
        {"-", ColumnLabel::Unknown},
        {"unknown", ColumnLabel::Unknown},
        {"skip-column", ColumnLabel::Unknown},
        {"freq", ColumnLabel::Frequency},
        {"frequency", ColumnLabel::Frequency},
        {"id", ColumnLabel::TrunkId},
        {"tgid", ColumnLabel::TrunkId},
        {"trunkid", ColumnLabel::TrunkId},
        {"tag", ColumnLabel::TagName},
        {"name", ColumnLabel::TagName},
        {"trunk", ColumnLabel::TrunkOnOff},
        {"trunkfreq", ColumnLabel::TrunkFrequency},
        {"lockout", ColumnLabel::LockOut},
        {"skip", ColumnLabel::LockOut},
        {"delay", ColumnLabel::DelayOnOff},
        {"delaytime", ColumnLabel::DelayTime},
        {"mode", ColumnLabel::Mode},
        {"step", ColumnLabel::Step},
        {"ctcss", ColumnLabel::Ctcss},
        {"dcs", ColumnLabel::Dcs},
        {"att", ColumnLabel::Attenuator},
        {"attenuator", ColumnLabel::Attenuator},
        {"beep", ColumnLabel::Beep},
        {"priority", ColumnLabel::Priority},
        {"record", ColumnLabel::Record},
        {"subtone", ColumnLabel::Subtone},
        {"tone", ColumnLabel::Subtone},
    };
    for (const auto& [name, label] : shortNames) {
        if (t == name) {
            out = label;
            return true;
        }
    }
    // On false, out is left as the caller had it.
    return false;
}

const char* layoutName(KnownLayout l) {
    switch (l) {
    case KnownLayout::ZyrChannels:
        return "ZYR250 channel export";
    case KnownLayout::ZyrSearch:
        return "ZYR250 search range export";
    case KnownLayout::ZyrTrunkIds:
        return "ZYR250 trunk ID export";
    case KnownLayout::Chirp:
        return "CHIRP generic CSV";
    case KnownLayout::RtSystems:
        return "RT Systems export";
    case KnownLayout::RrFrequencies:
        return "RadioReference frequency list";
    case KnownLayout::RrTalkgroups:
        return "RadioReference talkgroup list";
    case KnownLayout::Bc125at:
        return "BC125AT channel list";
    case KnownLayout::None:
        break;
    }
    // None falls through to here, like any value the switch does not list.
    return "unknown layout";
}

namespace {

using Names = std::vector<std::pair<const char*, ColumnLabel>>;

// Field i gets the label of the first name entry equal to it (exact and case sensitive; the caller
// has trimmed the fields). Unmatched fields stay Unknown. If toneMode is given, the last field
// with that name becomes toneModeField, as a 0-based header index.
LayoutMatch byNames(KnownLayout layout, const std::vector<std::string>& header, const Names& names,
                    const char* toneMode = nullptr) {
    LayoutMatch m;
    m.layout = layout;
    m.labels.assign(header.size(), ColumnLabel::Unknown);
    for (std::size_t i = 0; i < header.size(); ++i) {
        for (const auto& [name, label] : names) {
            if (header[i] == name) {
                m.labels[i] = label;
                break;
            }
        }
        if (toneMode && header[i] == toneMode) m.toneModeField = static_cast<int>(i);
    }
    return m;
}

} // namespace

LayoutMatch recogniseLayout(const std::vector<std::string>& rawHeader) {
    // Fields are trimmed once here, so has and startsWith compare exact names without surrounding
    // blanks.
    std::vector<std::string> h;
    h.reserve(rawHeader.size());
    for (const std::string& f : rawHeader)
        h.push_back(trim(f));
    const auto has = [&](const char* name) {
        return std::find(h.begin(), h.end(), name) != h.end();
    };
    // True only when the header has at least as many fields as names and its leading fields equal
    // them in order; extra fields after them are allowed.
    const auto startsWith = [&](std::initializer_list<const char*> names) {
        std::size_t i = 0;
        for (const char* n : names) {
            if (i >= h.size() || h[i] != n) return false;
            ++i;
        }
        return true;
    };

    // The patterns are tried in this order and the first match wins. In this layout Bank and
    // Channel get no label and stay Unknown.
    if (startsWith({"Bank", "Channel", "Frequency", "Tag", "Trunk", "Delay Time"}))
        return byNames(KnownLayout::ZyrChannels, h,
                       {{"Frequency", ColumnLabel::Frequency},
                        {"Tag", ColumnLabel::TagName},
                        {"Trunk", ColumnLabel::TrunkOnOff},
                        {"Delay Time", ColumnLabel::DelayTime},
                        {"Record", ColumnLabel::Record},
                        {"Beep Alert", ColumnLabel::Beep},
                        {"PL/DPL", ColumnLabel::Subtone},
                        {"Lockout", ColumnLabel::LockOut},
                        {"Attenuator", ColumnLabel::Attenuator},
                        {"Mode", ColumnLabel::Mode},
                        {"Step", ColumnLabel::Step}});
    // Requires exactly five fields. The names list is empty, so every field stays Unknown and the
    // match only reports the layout.
    if (startsWith({"Start", "End", "Tag", "Mode", "Step"}) && h.size() == 5)
        return byNames(KnownLayout::ZyrSearch, h, {});
    // Exactly three fields; Index stays Unknown.
    if (startsWith({"Index", "ID", "Tag"}) && h.size() == 3)
        return byNames(KnownLayout::ZyrTrunkIds, h,
                       {{"ID", ColumnLabel::TrunkId}, {"Tag", ColumnLabel::TagName}});
    // Needs the six leading names plus "cToneFreq" and "Mode" anywhere. The "Tone" field is also
    // recorded as toneModeField, while Duplex and Offset stay Unknown.
    if (startsWith({"Location", "Name", "Frequency", "Duplex", "Offset", "Tone"}) &&
        has("cToneFreq") && has("Mode"))
        return byNames(KnownLayout::Chirp, h,
                       {{"Name", ColumnLabel::TagName},
                        {"Frequency", ColumnLabel::Frequency},
                        {"cToneFreq", ColumnLabel::Ctcss},
                        {"DtcsCode", ColumnLabel::Dcs},
                        {"Mode", ColumnLabel::Mode},
                        {"TStep", ColumnLabel::Step},
                        {"Skip", ColumnLabel::LockOut}},
                       "Tone");
    // After trimming, an empty first header cell is part of this signature.
    if (!h.empty() && h[0].empty() && has("Receive Frequency") && has("Name"))
        return byNames(KnownLayout::RtSystems, h,
                       {{"Receive Frequency", ColumnLabel::Frequency},
                        {"Name", ColumnLabel::TagName},
                        {"Operating Mode", ColumnLabel::Mode},
                        {"CTCSS", ColumnLabel::Ctcss},
                        {"DCS", ColumnLabel::Dcs},
                        {"Skip", ColumnLabel::LockOut},
                        {"Step", ColumnLabel::Step},
                        {"Attenuator", ColumnLabel::Attenuator}},
                       "Tone Mode");
    // This is tested before the talkgroup pattern, so a header holding "Frequency Output", "Alpha
    // Tag" and "Decimal" counts as a frequency list. Both PL columns map to Subtone.
    if (has("Frequency Output") && has("Alpha Tag"))
        return byNames(KnownLayout::RrFrequencies, h,
                       {{"Frequency Output", ColumnLabel::Frequency},
                        {"Alpha Tag", ColumnLabel::TagName},
                        {"PL Tone", ColumnLabel::Subtone},
                        {"PL Output Tone", ColumnLabel::Subtone},
                        {"Mode", ColumnLabel::Mode}});
    // Decimal and Alpha Tag alone are not enough; Hex or Mode must also be present.
    if (has("Decimal") && has("Alpha Tag") && (has("Hex") || has("Mode")))
        return byNames(KnownLayout::RrTalkgroups, h,
                       {{"Decimal", ColumnLabel::TrunkId}, {"Alpha Tag", ColumnLabel::TagName}});
    if (startsWith({"Index", "Name", "Frequency (MHz)", "Modulation"}))
        return byNames(KnownLayout::Bc125at, h,
                       {{"Name", ColumnLabel::TagName},
                        {"Frequency (MHz)", ColumnLabel::Frequency},
                        {"Modulation", ColumnLabel::Mode},
                        {"CTCSS", ColumnLabel::Subtone},
                        {"Delay (sec)", ColumnLabel::DelayTime},
                        {"Lockout", ColumnLabel::LockOut},
                        {"Priority", ColumnLabel::Priority}});
    // No pattern matched: the default match has layout None, no labels and toneModeField -1.
    return {};
}

} // namespace zyr::fileio
