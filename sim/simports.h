#pragma once
// The "sim:MODEL" ports of one run of the program: one simulated receiver per model for the
// whole run, so what Send Data wrote is there for the next Read Data. The program's main and
// the window tests hand `makeSharedSimPort` to the link session as its port maker.

#include <memory>
#include <string_view>

#include "platform/clock.h"
#include "platform/serialport.h"
#include "sim/simreceiver.h"

namespace zyr {

/// The simulated receiver of `model` for this run.
std::shared_ptr<SimReceiver> sharedSimReceiver(ReceiverModel model);
/// A closed port to the run's receiver for "sim:MODEL"; nullptr for any other name.
std::unique_ptr<SerialPort> makeSharedSimPort(std::string_view device, Clock& clock);

} // namespace zyr
