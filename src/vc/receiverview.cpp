/*
 * Decodes each poll reply into the ReceiverView, and derives from it the status line, the shown
 * bank, the meter and the key lamps. decodeDisplay cuts the four 16-character display lines and
 * their attribute halves out of the display reply. From them it sets the channel, frequency, trunk
 * ID, bank, subtone and lamp fields. The short decoders each check the shape of one query's
 * answer, and most return false without touching the view when it does not fit. decodeSquelch
 * reads trunkIdMode and idValid, set only by decodeDisplay, and the mode from decodeMode, so its
 * result depends on the replies decoded before it.
 */
#include "vc/receiverview.h"

#include <algorithm>

namespace zyr::vc {

namespace {

constexpr auto npos = std::string_view::npos;

bool contains(std::string_view s, std::string_view p) {
    return s.find(p) != npos;
}

bool startsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

bool endsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// Characters `pos`..`pos + len - 1` counted from 1; shorter (or empty) past the end.
std::string_view mid(std::string_view s, std::size_t pos, std::size_t len) {
    // Position 0 or a position past the end gives an empty view, and substr clamps the length, so
    // mid("ABC", 2, 5) is "BC".
    if (pos == 0 || pos > s.size()) return {};
    return s.substr(pos - 1, len);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), isDigit);
}

// The leading number of a text, blanks before it skipped; 0 when there is none.
int leadingNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    int v = 0;
    // The loop stops once the value reaches 100000, so at most one more digit is taken and the
    // result stays below 1000000 (99999 then 9 gives 999999), inside int.
    for (; i < s.size() && isDigit(s[i]) && v < 100000; ++i)
        v = v * 10 + (s[i] - '0');
    return v;
}

// Strips only blanks, CR and LF at both ends; tabs stay.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// A field that is blank after trimming also counts as dashes, so an empty ID is never valid.
bool onlyDashes(std::string_view s) {
    s = trim(s);
    return s.empty() || s.find_first_not_of('-') == npos;
}

bool isPrefixLayout(std::string_view line1) {
    const std::string_view two = line1.substr(0, 2);
    const bool family =
        two == " M" || two == "PM" || two == " E" || two == "PE" || two == " L" || two == "PL";
    return family && line1.size() >= 4 && line1[3] == '-';
}

} // namespace

std::string ReceiverView::line2Mode() const {
    return std::string(mid(lines[1], 11, 3));
}

// Only exactly two digits count, so "Menu" and the empty string before the first mode reply both
// give -1.
int ReceiverView::modeValue() const {
    if (modeNumber.size() != 2 || !allDigits(modeNumber)) return -1;
    return (modeNumber[0] - '0') * 10 + (modeNumber[1] - '0');
}

// Only the final CR and the presence of the fourth tag are checked; the line shapes are checked by
// decodeDisplay.
bool displayReplyComplete(std::string_view buffer) {
    return !buffer.empty() && buffer.back() == '\r' && contains(buffer, "LCD4");
}

bool decodeDisplay(ReceiverView& v, std::string_view reply) {
    // LCD1 [MANUAL     101][                ]\rLCD2 [0154.4300 FM   ][...
    // 0123456789012345678901234567890123456789012
    // ^tag  ^text (16)      ^attributes (16)  ^
    const std::size_t first = reply.find("LCD1");
    // Parsing starts at the first LCD1 tag, skipping bytes ahead of it; 167 is four 41-character
    // lines plus the three CRs between them.
    std::string_view r = first == npos ? reply : reply.substr(first);
    r = r.substr(0, 167);
    for (int n = 0; n < 4; ++n) {
        const char tag[5] = {'L', 'C', 'D', static_cast<char>('1' + n), '\0'};
        const std::size_t at = r.find(tag);
        // A line that is missing or cut short keeps what it showed before.
        if (at == npos || at + 41 > r.size()) continue;
        // Each line needs " [" right after the tag, "][" after 16 text characters and "]" after 16
        // attribute characters, at offsets 4, 22 and 40 as in the ruler above.
        if (r.substr(at + 4, 2) != " [" || r.substr(at + 22, 2) != "][" || r[at + 40] != ']')
            continue;
        // seg is the 34 characters inside the outer brackets: text 0..15, "][" at 16, attributes
        // 18..33; a line is reversed when all 16 attributes are '*'.
        const std::string_view seg = r.substr(at + 6, 34);
        const std::string_view attr = seg.substr(18, 16);
        v.lines[n] = std::string(seg.substr(0, 16));
        v.segments[n] = std::string(seg);
        v.lineReverse[n] = attr.find_first_not_of('*') == npos;
    }

    std::string& l1 = v.lines[0];
    std::string& l2 = v.lines[1];
    const std::string& l3 = v.lines[2];
    const std::string& seg3 = v.segments[2];

    v.channelText = std::string(mid(l1, 11, 4));
    v.systemOptionHelp = contains(l1, "SYSTEM OPTION  ");
    if (contains(l2, ".")) v.frequencyText = std::string(mid(l2, 1, 9));
    v.muteLamp = contains(v.lines[3], "MUTE ON");

    // Neither test matching keeps trunkIdMode from the previous display; the clearing test runs
    // second, so it wins when both match.
    if (startsWith(l1, "M ID:") || startsWith(l1, "E ID:") || startsWith(l1, "L ID:") ||
        startsWith(l1, "ID S") || isPrefixLayout(l1))
        v.trunkIdMode = true;
    if (startsWith(l1, "SCAN") || startsWith(l1, "SRCH") || startsWith(l1, "SRVC") ||
        startsWith(l1, "     "))
        v.trunkIdMode = false;

    if (contains(l3, "Bank") || contains(l3, "Range")) {
        // A '#' attribute marks a blinking character. In "Bank  1234567890" the digits sit at text
        // positions 6..15, so '#' at attribute 6+k is bank k+1 ('0' is bank 10); when several
        // blink the highest wins.
        if (contains(seg3, "#")) {
            // the blinking digit of "Bank  1234567890" is the bank being scanned
            const std::string_view attr =
                seg3.size() >= 34 ? std::string_view(seg3).substr(18) : std::string_view();
            for (int k = 0; k < 10; ++k)
                if (static_cast<std::size_t>(6 + k) < attr.size() && attr[6 + k] == '#')
                    v.currentBank = k + 1;
        } else {
            const int bank = leadingNumber(mid(l3, 7, 2));
            if (bank >= 1 && bank <= 10) v.currentBank = bank;
        }
    }

    if (contains(l2, " SCAN") || contains(l2, "CAN   ") || contains(l2, "     S")) l2 = "SCANNING";

    v.lockOutLamp = endsWith(l1, "Lo");
    if (v.lockOutLamp) l1 = l1.substr(0, 14) + " L/O";

    // idText and idValid are rebuilt on every display, while idPrefix is set only in the prefix
    // layout and cleared only while sweeping.
    v.idText.clear();
    v.idValid = false;
    // M and E IDs take six characters from position 6, L IDs eight; an all-dash or blank ID is not
    // valid.
    if (startsWith(l1, "M ID:") || startsWith(l1, "E ID:")) {
        v.idText = std::string(mid(l1, 6, 6));
        v.idValid = !onlyDashes(v.idText);
    } else if (startsWith(l1, "L ID:")) {
        v.idText = std::string(mid(l1, 6, 8));
        v.idValid = !onlyDashes(v.idText);
    } else if (isPrefixLayout(l1)) {
        // In the prefix layout the ID starts at position 7, with eight characters when the second
        // character is 'L' and six otherwise. The prefix is characters 3..5, and the ID is invalid
        // when it holds "---" or is blank.
        const bool ltr = l1[1] == 'L';
        v.idText = std::string(mid(l1, 7, ltr ? 8 : 6));
        v.idPrefix = std::string(mid(l1, 3, 3));
        v.idValid = !contains(v.idText, "---") && !trim(v.idText).empty();
    }

    const std::string_view tt = mid(l1, 9, 2);
    v.trunkType = tt == " M" ? "Motorola" : tt == " E" ? "Edacs" : tt == " L" ? "LTR" : "";

    // subtone, from line 3 with its attributes
    const bool ctcss = contains(seg3, "CTCSS");
    const bool dcs = contains(seg3, "DCS");
    // seg3 holds text then attributes, so blink patterns are matched anywhere in it while the tone
    // is read from text position 9: five characters or four, by the pattern.
    if (ctcss && contains(seg3, "##### ##### ")) {
        v.subtoneText = std::string(mid(seg3, 9, 5));
        v.subtoneKind = SubtoneKind::Ctcss;
    } else if (ctcss && contains(seg3, "##### #### ")) {
        v.subtoneText = std::string(mid(seg3, 9, 4));
        v.subtoneKind = SubtoneKind::Ctcss;
    } else {
        // Without a blink pattern the kind is Searching only when " CTCSS " stands between blanks;
        // the tone text is still taken, five characters for CTCSS and three for DCS.
        v.subtoneKind = contains(seg3, " CTCSS ") ? SubtoneKind::Searching : SubtoneKind::None;
        if (ctcss)
            v.subtoneText = std::string(mid(seg3, 9, 5));
        else if (dcs)
            v.subtoneText = std::string(mid(seg3, 9, 3));
        else
            v.subtoneText.clear();
    }
    // The DCS test runs last, so a blinking DCS code overrides any CTCSS result above.
    if (dcs && contains(seg3, "###   ###")) {
        v.subtoneText = std::string(mid(seg3, 9, 3));
        v.subtoneKind = SubtoneKind::Dcs;
    }

    const bool sweeping =
        contains(l2, "SCANNING") || (contains(l3, "SERVICE SEARCH") && !startsWith(l1, "SRVC")) ||
        (contains(l3, "Range ") && !startsWith(l1, "SRCH")) || startsWith(l1, "ID S");
    // While sweeping, the values of the last stop are cleared so they are not shown against a
    // moving frequency.
    if (sweeping) {
        v.busy = false;
        v.idText.clear();
        v.idPrefix.clear();
        v.lockOutLamp = false;
        v.attenuatorOn = false;
    }
    return sweeping;
}

bool decodeStep(ReceiverView& v, std::string_view reply) {
    // ST 12.5K
    // 012345
    const std::size_t at = reply.find("ST");
    // For "ST 12.5K" the tag is at 0 and the K at 7, so "12.5" is kept; a reply with no K after
    // the value is rejected.
    if (at == npos || at + 3 > reply.size()) return false;
    const std::size_t k = reply.find('K', at + 3);
    if (k == npos) return false;
    v.stepText = std::string(reply.substr(at + 3, k - at - 3));
    return true;
}

bool decodeSignal(ReceiverView& v, std::string_view reply) {
    // S123 F01544300
    // 0123
    const std::string_view n = mid(reply, 2, 3);
    // Characters 2..4 must be three digits: "S123" gives 123, and "S999" is capped to 255; the
    // first character is not checked.
    if (n.size() != 3 || !allDigits(n)) return false;
    v.signalLevel = std::min(255, leadingNumber(n));
    return true;
}

bool decodeSquelch(ReceiverView& v, std::string_view reply) {
    std::string_view r = trim(reply);
    // A bare "+"/"-" is accepted, and so is one after "SQ", with blanks allowed between them.
    if (startsWith(r, "SQ")) r = trim(r.substr(2));
    if (r != "+" && r != "-") return false;
    if (r == "-") {
        v.busy = false;
    } else if (!v.trunkIdMode) {
        v.busy = true;
    } else {
        const int m = v.modeValue();
        v.busy = (m == 10 || m == 12 || m == 14 || m == 16 || m == 18 || m == 20) && v.idValid;
    }
    return true;
}

bool decodeMode(ReceiverView& v, std::string_view reply) {
    // MD01
    // 0123
    if (contains(reply, "NG") || contains(reply, "MD22")) {
        v.modeNumber = "Menu";
        return true;
    }
    const std::size_t at = reply.find("MD");
    if (at == npos) return false;
    const std::string_view n = reply.substr(at + 2, 2);
    if (n.size() != 2 || !allDigits(n)) return false;
    const int m = (n[0] - '0') * 10 + (n[1] - '0');
    // Numbers above 21 are rejected and leave the mode unchanged.
    if (m > 21) return false;
    v.modeNumber = std::string(n);
    // Classes: 0 scan, 1 and 9 manual, 2..5 search, and 6..8 and 10..21 trunk.
    if (m == 0)
        v.modeClass = ModeClass::Scan;
    else if (m == 1 || m == 9) // manual, VFO
        v.modeClass = ModeClass::Manual;
    else if (m <= 5)
        v.modeClass = ModeClass::Search;
    else
        v.modeClass = ModeClass::Trunk;
    return true;
}

bool decodeModulation(ReceiverView& v, std::string_view reply) {
    if (!contains(reply, "RM")) return false;
    bool any = false;
    // Each match overwrites modulation, so the last match in the order below wins; the leading
    // blanks keep "WFM" and "NFM" from matching " FM".
    auto test = [&](std::string_view p, const char* m) {
        if (contains(reply, p)) {
            v.modulation = m;
            any = true;
        }
    };
    test("WFM", "WFM");
    test(" FM", "FM");
    test(" AM", "AM");
    test("NFM", "NFM");
    return any;
}

bool decodeAttenuator(ReceiverView& v, std::string_view reply) {
    // ATN is tested first, so a reply holding both counts as on.
    if (contains(reply, "ATN")) {
        v.attenuatorOn = true;
        return true;
    }
    if (contains(reply, "ATF")) {
        v.attenuatorOn = false;
        return true;
    }
    return false;
}

bool decodeLetters(std::string& field, std::string_view code, std::string_view reply) {
    // SB ACE
    // 012
    reply = trim(reply);
    if (!startsWith(reply, code)) return false;
    const std::string_view letters = reply.substr(code.size());
    // Only blanks and A..J may follow the code: "SB ACE" gives "ACE", and "SB" alone gives an
    // empty field and true.
    for (char c : letters)
        if (c != ' ' && (c < 'A' || c > 'J')) return false;
    field = std::string(trim(letters));
    return true;
}

bool decodeTrunkBank(ReceiverView& v, std::string_view reply) {
    // TB C LTR
    // 0123
    const std::size_t at = reply.find("TB");
    // Outside trunk ID mode the bank is reset to 0 even for a reply without TB; the return still
    // tells whether TB was there.
    if (!v.trunkIdMode) {
        v.trunkBank = 0;
        return at != npos;
    }
    if (at == npos) return false;
    // The letter is the fourth character from the tag: "TB C LTR" gives 'C', which is 3 since 'A'
    // is 65; any other character gives 0.
    const char c = at + 3 < reply.size() ? reply[at + 3] : '\0';
    v.trunkBank = c >= 'A' && c <= 'J' ? c - 64 : 0;
    return true;
}

// A sets bit 0 and J bit 9; other characters are ignored, and repeats set the same bit.
std::bitset<10> letterSet(std::string_view letters) {
    std::bitset<10> set;
    for (char c : letters)
        if (c >= 'A' && c <= 'J') set.set(static_cast<std::size_t>(c - 'A'));
    return set;
}

int meterSegments(int signalLevel) {
    int lit = 0;
    // Segment i lights from level 31.875·i, kept in integers by scaling by 1000, and 8 × 31.875 is
    // 255. Level 0 lights one segment; 100 lights four (100000 reaches 95625 but not 127500); 255
    // lights eight; a negative level lights none.
    for (int i = 0; i < 8; ++i)
        if (signalLevel * 1000 >= 31875 * i) lit = i + 1;
    return lit;
}

int shownBank(const ReceiverView& v) {
    // Channel text counts only when it is all digits after trimming: channels 1..100 are bank 1,
    // 101 is bank 2, 1000 is bank 10. Trunk ID mode, or a number outside 1..1000, uses
    // currentBank.
    if (!v.trunkIdMode) {
        const std::string_view t = trim(v.channelText);
        bool digits = !t.empty();
        for (char c : t)
            digits = digits && isDigit(c);
        const int ch = digits ? leadingNumber(t) : 0;
        if (ch >= 1 && ch <= 1000) return (ch - 1) / 100 + 1;
    }
    return v.currentBank;
}

std::string statusText(const ReceiverView& v) {
    if (v.modeNumber == "Menu") return "Menu mode";
    const int m = v.modeValue();
    // kind compares with the SubtoneKind values: 1 CTCSS, 2 DCS, 3 searching.
    const int kind = static_cast<int>(v.subtoneKind);
    const std::string trunkSuffix =
        v.trunkBank >= 1 ? " - Bank: " + std::string(" ") + std::to_string(v.trunkBank) : "";
    switch (m) {
    case 0:
        return kind == 1   ? "Scan Mode - subtone detected"
               : kind == 3 ? "Scan Mode - searching subtone"
                           : "Scan Mode";
    case 1: {
        std::string t = kind == 1   ? "Manual Mode - subtone detected - Bank:"
                        : kind == 2 ? "Manual Mode - DCS tone detected - Bank:"
                        : kind == 3 ? "Manual Mode - searching subtone - Bank:"
                                    : "Manual Mode - Bank:";
        // A trunk channel type replaces the subtone wording.
        if (v.trunkType == "Motorola") t = "Manual Mode - Motorola Trunk Channel - Bank:";
        if (v.trunkType == "Edacs") t = "Manual Mode - Edacs Trunk Channel - Bank:";
        if (v.trunkType == "LTR") t = "Manual Mode - LTR Trunk Channel - Bank:";
        // The bank is the channel in hundreds: " 101" gives 2; text without a number gives 0, and
        // (0 − 1) / 100 truncates to 0, so bank 1 is shown.
        const int ch = leadingNumber(v.channelText);
        return t + " " + std::to_string((ch - 1) / 100 + 1);
    }
    case 2:
        return kind == 1 ? "Limit Search - subtone detected" : "Limit Search";
    case 3:
        return kind == 1 ? "Limit Search Hold - subtone detected" : "Limit Search Hold";
    case 4:
        return "Service Search";
    case 5:
        return "Service Search Hold";
    case 6:
    case 7:
    case 8:
        return "--";
    case 9:
        return "VFO";
    default:
        break;
    }
    if (m >= 10 && m <= 21) {
        static const char* const kTrunk[] = {"Motorola", "EDACS", "LTR"};
        static const char* const kWhat[] = {"ID Search", "ID Search Hold", "ID Scan",
                                            "ID Scan Hold"};
        // Modes 10..21 come in blocks of four per trunk type: 13 gives type 0 and "ID Scan Hold",
        // 18 gives type 2 and "ID Search".
        return std::string("Trunk - ") + kTrunk[(m - 10) / 4] + " " + kWhat[(m - 10) % 4] +
               trunkSuffix;
    }
    // An unknown mode (-1) gives an empty status.
    return {};
}

KeyLamps keyLamps(const ReceiverView& v) {
    KeyLamps k;
    // In menu mode only the menu lamp lights.
    if (v.modeNumber == "Menu") {
        k.menu = true;
        return k;
    }
    const int m = v.modeValue();
    auto in = [m](std::initializer_list<int> l) {
        return std::find(l.begin(), l.end(), m) != l.end();
    };
    k.scan = in({0, 12, 13, 16, 17, 20, 21});
    k.service = in({4, 5});
    k.search = in({2, 3, 10, 11, 14, 15, 18, 19});
    // HOLD lights for modes 3, 5 and the odd modes 11..21; TRUNK lights for every mode above 9.
    k.hold = in({3, 5, 11, 13, 15, 17, 19, 21});
    k.manual = m == 1;
    k.trunk = m > 9;
    return k;
}

} // namespace zyr::vc
