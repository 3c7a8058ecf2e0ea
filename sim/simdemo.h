#pragma once
// The demo traffic of the built-in simulated receivers: while Virtual Control holds the line
// of a "sim:MODEL" port, the run's receiver of that model scans a few channels and stops on a
// short, repeating round of calls (a CTCSS tone, a search hit, a Motorola talkgroup), so the
// window comes alive without a receiver. When the demo ends the receiver's memory is put back
// as it was, so what a transfer wrote and reads back is untouched by it.

#include <memory>
#include <string_view>

#include "platform/clock.h"
#include "vc/audiorecorder.h"

namespace zyr {

/// The built-in demo scenario (the text format of sim/scenario.h).
std::string_view demoScenarioText();
/// Starts the demo on the run's receiver behind `device` ("sim:MODEL"); it runs until the
/// returned handle is dropped. Nothing for any other device.
std::shared_ptr<void> startSharedSimDemo(std::string_view device, Clock& clock);
/// The loudspeaker of a running demo (`live` as `startSharedSimDemo` gave it) as a capture
/// device: a 1 kHz tone while the receiver's squelch is open, silence otherwise. It keeps the
/// demo running while it lives. Nothing when `live` is not a demo.
std::unique_ptr<vc::AudioCapture> simDemoCapture(const std::shared_ptr<void>& live, Clock& clock);

} // namespace zyr
