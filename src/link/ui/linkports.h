#pragma once
// What the link windows share beside the link session: the names of the simulated receivers
// the set-up dialog offers, and link messages shown without blocking the event loop. The
// ports themselves come from the session (src/link/linksession.h).

#include <QString>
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

} // namespace zyr
