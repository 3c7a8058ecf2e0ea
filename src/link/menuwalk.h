#pragma once
// Runs the menu primitives of the command set (lists of `MenuAction`) on the link: the key
// walks that set or show a receiver setting through its own menus.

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
Task<std::string> runMenuWalk(Transport& t, std::vector<MenuAction> actions);

} // namespace zyr
