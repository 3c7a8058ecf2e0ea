#pragma once
// What the link windows share beside the link session: the names of the simulated receivers
// the set-up dialog offers, and link messages shown without blocking the event loop. The
// ports themselves come from the session (src/link/linksession.h).

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace zyr {

struct LinkMessage;

/// Shows a link message as a box that does not block the event loop (STOP and the timers of
/// a running transfer keep working); `defaultTitle` when the message has none.
void showLinkMessageBox(QWidget* parent, const LinkMessage& m, const QString& defaultTitle);
/// "sim:BC250D" .. "sim:UBC3300" (the UBC3300 only with `withUbc3300`).
std::vector<std::string> simDeviceNames(bool withUbc3300);

struct SerialPortEntry;
/// Where the set-up dialog gets the computer's serial ports (the system's list unless a
/// test puts its own in place; an empty function restores the system's).
using PortLister = std::function<std::vector<SerialPortEntry>()>;
void setPortLister(PortLister lister);
std::vector<SerialPortEntry> listPorts();
/// The port list's text of a port: "/dev/ttyUSB0 - FT232R USB UART (FTDI, USB 0403:6001)".
QString portLabel(const SerialPortEntry& e);
/// The port list's text of a simulated receiver: "sim:BC296D - simulated receiver".
QString simPortLabel(const std::string& device);

} // namespace zyr
