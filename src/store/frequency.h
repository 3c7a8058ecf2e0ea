#pragma once
// Frequency texts: MHz with four decimals, normalised by the "zero" setting. All arithmetic
// is done on the exact decimal value of the text, never on a binary floating-point product:
// 145.1234 is 1451234 units of 100 Hz, and 162.40625 is a 6.25 kHz channel.

#include <cstdint>
#include <string>
#include <string_view>

namespace zyr {

/// Value of a frequency text in units of 10 Hz (10^-5 MHz), further digits cut off.
/// 0 means an empty channel (also for "", "0", "Empty" and "0000.0000").
std::int64_t frequencyValue(std::string_view text);
/// The text's value times 10000 as an integer (units of 100 Hz): the `f` of the raster rules.
std::int64_t frequencyTimes10000(std::string_view text);
/// The text's value times 100000 as an integer (units of 10 Hz).
inline std::int64_t frequencyTimes100000(std::string_view text) {
    return frequencyValue(text);
}
/// Integer part (whole MHz) of a frequency text.
std::int64_t frequencyIntegerPart(std::string_view text);

/// The nine-character form ("zero" = 0): leading blanks and zeros stripped, "." appended when
/// missing, left-padded with zeros to four digits before the point, right-padded with zeros
/// and cut to nine characters. 145.5 -> 0145.5000, 25 -> 0025.0000. No clamp.
std::string formatFrequency9(std::string_view text);
/// The short form ("zero" = 1): leading blanks and zeros stripped, "0" before a leading
/// point, "." appended when missing, zeros appended to `decimals` decimals; nothing is cut.
std::string formatFrequencyShort(std::string_view text, int decimals = 4);

/// Committed form of a frequency cell: an empty text becomes "0"; a text that reads as zero
/// stays the empty channel "0"; otherwise the format of the "zero" setting, and an integer
/// part above 1300 becomes the text "1300".
std::string commitFrequency(std::string_view text, bool zeroSetting);
/// Shown form of a stored frequency (the format of the "zero" setting; no clamp).
std::string displayFrequency(std::string_view stored, bool zeroSetting);

/// The receivers' coverage clamp by integer part: below 25 -> "25", above 1300 -> "1300",
/// 513..805 -> "512", 961..1239 -> `gapHigh` ("956"; the edit-box path uses "960").
/// Returns the text unchanged when no clamp applies.
std::string clampCoverage(std::string_view text, std::string_view gapHigh = "956");

/// True when the third and fourth decimals of the nine-character form read "12", "37",
/// "62" or "87" (a 6.25 kHz channel).
bool is625Channel(std::string_view text);

/// Formats a value in 10 Hz units with `intDigits` digits (zero-padded) before the point and
/// `decimals` decimals (cut, not rounded).
std::string formatUnits(std::int64_t units10Hz, int intDigits, int decimals);

} // namespace zyr
