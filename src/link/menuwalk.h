#pragma once
// Runs the menu primitives of the command set (lists of `MenuAction`) on the link: the key
// walks that set or show a receiver setting through its own menus.

#include <optional>
#include <string>
#include <vector>

#include "link/commands.h"
#include "link/task.h"
#include "link/transport.h"

namespace zyr {

/// Switches the receive events off, then runs the actions in order: a Send writes its
/// command and pauses (`kLinkDelay` is the link delay of the line speed), a Flush discards
/// pending input, a Read pauses and then reads everything pending. Returns what the last
/// Read kept (`menuKeep`), empty when there was no Read or its marker was missing. STOP
/// ends the walk with TransferStopped.
///
/// A Read takes only the reply of the display request before it, waiting past its pause
/// up to the watchdog time; when it does not come (or the port went away during the walk)
/// the whole walk is made again, which is safe because every walk starts by leaving the
/// menus. So is a walk one key of which was refused or not answered "OK". After the last
/// attempt the setting is noted as not transferred, named `what` (or by its keys).
Task<std::string> runMenuWalk(Transport& t, std::vector<MenuAction> actions, std::string what = {});
/// As `runMenuWalk`; nothing when a Read's reply never came or a key was not taken.
Task<std::optional<std::string>> runMenuProbe(Transport& t, std::vector<MenuAction> actions,
                                              std::string what = {});

} // namespace zyr
