/*
 * Turns frequency texts into exact integers and back into the two display forms. The value
 * functions pass decimalValue how many decimals to keep (5 gives 10 Hz units, 0 gives whole MHz).
 * commitFrequency and displayFrequency pick formatFrequency9 or formatFrequencyShort by the "zero"
 * setting, and only commitFrequency caps the integer part at 1300.
 */
#include "store/frequency.h"

#include "store/receiverlimits.h"
#include "store/textutil.h"

namespace zyr {

std::int64_t frequencyValue(std::string_view text) {
    return decimalValue(text, 5);
}

std::int64_t frequencyTimes10000(std::string_view text) {
    return decimalValue(text, 4);
}

std::int64_t frequencyIntegerPart(std::string_view text) {
    return decimalValue(text, 0);
}

// Zeros are stripped as well as blanks, so "0.5" becomes ".5". formatFrequency9 pads that to
// "0000.5000", and formatFrequencyShort puts the "0" back.
static std::string stripLeadingBlanksAndZeros(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '0'))
        ++i;
    return std::string(text.substr(i));
}

std::string formatFrequency9(std::string_view text) {
    std::string s = stripLeadingBlanksAndZeros(text);
    std::size_t dot = s.find('.');
    if (dot == std::string::npos) {
        s += '.';
        dot = s.size() - 1;
    }
    // The point sits at index 3 in "145.5", so one zero is inserted, giving "0145.5000" after
    // padding. A longer integer part is kept whole and the decimals are cut instead.
    if (dot < 4) s.insert(0, 4 - dot, '0');
    while (s.size() < 9)
        s += '0';
    return s.substr(0, 9);
}

std::string formatFrequencyShort(std::string_view text, int decimals) {
    std::string s = stripLeadingBlanksAndZeros(text);
    if (!s.empty() && s[0] == '.') s.insert(0, 1, '0');
    std::size_t dot = s.find('.');
    if (dot == std::string::npos) {
        s += '.';
        dot = s.size() - 1;
    }
    while (static_cast<int>(s.size() - dot - 1) < decimals)
        s += '0';
    return s;
}

std::string commitFrequency(std::string_view text, bool zeroSetting) {
    if (trim(text).empty() || frequencyValue(text) == 0) return "0";
    std::string s = zeroSetting ? formatFrequencyShort(text) : formatFrequency9(text);
    // The cap is tested on the formatted text, so "1400.1" commits as "1300".
    if (frequencyIntegerPart(s) > 1300) return "1300";
    return s;
}

std::string displayFrequency(std::string_view stored, bool zeroSetting) {
    return zeroSetting ? formatFrequencyShort(stored) : formatFrequency9(stored);
}

std::string clampCoverage(std::string_view text, std::string_view gapHigh) {
    // Every model shares one coverage; where the upper gap goes is the caller's.
    int gapHighMHz = 0;
    // Only digit characters of gapHigh are read, and the bound stops the running value from
    // growing further.
    for (char ch : gapHigh)
        if (ch >= '0' && ch <= '9' && gapHighMHz < 100000)
            gapHighMHz = gapHighMHz * 10 + (ch - '0');
    const int to = coverageClampMHz(limitsOf(ReceiverModel::BC250D).coverage,
                                    frequencyIntegerPart(text), gapHighMHz);
    return to < 0 ? std::string(text) : std::to_string(to);
}

bool is625Channel(std::string_view text) {
    const std::string n = formatFrequency9(text);
    // Characters 7 and 8 are the third and fourth decimals: "162.40625" becomes "0162.4062", which
    // gives "62".
    const std::string d = n.substr(7, 2);
    return d == "12" || d == "37" || d == "62" || d == "87";
}

std::string formatUnits(std::int64_t units10Hz, int intDigits, int decimals) {
    const bool neg = units10Hz < 0;
    if (neg) units10Hz = -units10Hz;
    // 14512340 units with 4 digits and 4 decimals gives 145, padded to "0145", and 12340, cut to
    // "1234", so the result is "0145.1234".
    std::string ip = std::to_string(units10Hz / 100000);
    if (static_cast<int>(ip.size()) < intDigits) ip.insert(0, intDigits - ip.size(), '0');
    std::string frac = std::to_string(units10Hz % 100000);
    frac.insert(0, 5 - frac.size(), '0');
    if (decimals < 5) frac.resize(decimals);
    while (static_cast<int>(frac.size()) < decimals)
        frac += '0';
    std::string out = (neg ? "-" : "") + ip;
    if (decimals > 0) out += "." + frac;
    return out;
}

} // namespace zyr
