#pragma once
// Which port a link window opens for a device name. "sim:MODEL" opens the built-in simulated
// receiver of that model; there is one per model for the whole run, so what Send Data wrote
// is there for the next Read Data. Any other name goes through the platform's port makers
// (a real serial port unless a program registered something else for it).

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/serialport.h"
#include "store/receivermodel.h"

class QWidget;

namespace zyr {

class SimReceiver;
struct LinkMessage;

/// The simulated receiver of `model` for this run.
std::shared_ptr<SimReceiver> sharedSimReceiver(ReceiverModel model);
/// A closed port for `device`.
std::unique_ptr<SerialPort> makeLinkPort(const std::string& device, Clock& clock);
/// Shows a link message as a box that does not block the event loop (STOP and the timers of
/// a running transfer keep working); `defaultTitle` when the message has none.
void showLinkMessageBox(QWidget* parent, const LinkMessage& m, const QString& defaultTitle);
/// "sim:BC250D" .. "sim:UBC3300" (the UBC3300 only with `withUbc3300`).
std::vector<std::string> simDeviceNames(bool withUbc3300);

}  // namespace zyr
