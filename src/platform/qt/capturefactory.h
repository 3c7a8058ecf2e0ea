#pragma once
// Which capture device records Virtual Control's takes. The audio input name comes from the
// audio settings (audio.ini "device="): empty for the system's default input, "tone" for a
// steady 1 kHz test tone, otherwise an input's name. A program registers makers for special
// cases first: the simulated receiver's loudspeaker answers when the live receiver is one of
// its demos. Kept as a hook so this library and the windows need nothing of the simulator.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "vc/audiorecorder.h"

namespace zyr {

struct CaptureSource {
    std::string input;          // the audio input's name (audio.ini "device=")
    std::shared_ptr<void> live; // the link session's live receiver (`startLive`), if any
};

/// Returns a capture for the source, or nullptr when the source is not one of its own.
using CaptureMaker = std::function<std::unique_ptr<vc::AudioCapture>(const CaptureSource&, Clock&)>;

/// Adds a maker that is asked before the test tone and the sound card.
void registerCaptureMaker(CaptureMaker maker);

/// The capture for `source`: the first registered maker that knows it, the test tone for
/// "tone", else the sound card's input through Qt Multimedia (which refuses the format when
/// the input is missing, so that recording is disabled with its message).
std::unique_ptr<vc::AudioCapture> makeAudioCapture(const CaptureSource& source, Clock& clock);

/// The names offered in the audio settings: the system's inputs and the test tone.
std::vector<std::string> audioInputNames();

} // namespace zyr
