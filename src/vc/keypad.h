#pragma once
// The keypad of Virtual Control as commands: what each function, control and digit key sends
// on each model, the MANUAL and MODE sequences, direct tuning of a typed frequency, the
// active bank and list sets, and the programming of a preset search range into search bank
// 10. Pure functions of the receiver view and the model; the window only presents them and
// hands the steps to `PollCycle::runSequence`.

#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/receivermodel.h"
#include "vc/receiverview.h"

namespace zyr::vc {

/// One command of a key sequence and the pause after it.
struct KeyStep {
    std::string command; // empty: a pause alone
    int waitMs = 0;
    bool operator==(const KeyStep&) const = default;
};
using KeySequence = std::vector<KeyStep>;

/// 0 for BC250D, BC296D, UBC3300; 1 for BC785D, BC796D.
int modelFamily(ReceiverModel m);

enum class FunctionKey {
    Scan,
    Service,
    Search,
    Hold,
    Menu,
    Trunk,
    Resume,
    Transfer,
    Mute,
    Att,
    LockOut,
    Manual
};
enum class ControlKey { Down, Pri, Light, Busy, Mode, Up, Clr, ChFreq, VolumeUp, VolumeDown };

/// The steps of a function key (right = the right mouse button, the held form where the key
/// has one). HOLD and MANUAL also restart a line in the no-communication state; that is the
/// caller's (`PollCycle::pressHold`).
KeySequence functionKeySteps(FunctionKey k, const ReceiverView& v, ReceiverModel m,
                             bool right = false);
/// The steps of a control key; MODE is to be run with polling paused.
KeySequence controlKeySteps(ControlKey k, const ReceiverView& v, ReceiverModel m,
                            bool right = false);
/// Digit keys 0..9, 10 "E", 11 "." / "bank/list".
KeySequence digitKeySteps(int index);

/// Captions after a mode reply.
std::string functionKeyCaption(FunctionKey k, const ReceiverView& v, ReceiverModel m);
std::string digitKeyCaption(int index, const ReceiverView& v);

/// Keys shown on the model (outside the menu).
struct VisibleKeys {
    bool light = false, chFreq = false, upDown = false, knob = false, recordOut = false;
};
VisibleKeys visibleKeys(ReceiverModel m);

/// The VFO field takes digits, "-", "." and control characters only.
bool vfoCharAccepted(char c);
/// "Tune": four integer digits, a point and four decimals (154.43 -> "0154.4300"); nothing
/// when the text does not make such a frequency.
std::optional<std::string> normaliseVfo(std::string_view text);
/// "MA999" then "RF" with the eight digits.
KeySequence tuneSteps(const std::string& normalised);

/// "SB ", "CB " or "IS " followed by the letters of the active set.
std::string activeSetCommand(std::string_view prefix, const std::bitset<10>& active);

struct PresetRange {
    std::string start, end; // "0420.0000"
    std::string mode;       // "FM", "NFM", "AM", "WFM"
    std::string step;       // "5", "7.5", "10", "12.5", "25", "50", "100"
    std::string tag;
};
/// The programming of search bank 10 (letter "J") with a preset range, each command
/// followed by the link delay; to be run with polling paused.
KeySequence presetRangeSteps(const PresetRange& r, int linkDelayMs);

} // namespace zyr::vc
