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
/// attempt the setting is noted as not transferred, named `what` (or by its keys). A walk
/// cut short is left with `leave` (the walk's own last key when empty).
Task<std::string> runMenuWalk(Transport& t, std::vector<MenuAction> actions, std::string what = {},
                              std::string leave = {});
/// As `runMenuWalk`; nothing when a Read's reply never came or a key was not taken.
Task<std::optional<std::string>> runMenuProbe(Transport& t, std::vector<MenuAction> actions,
                                              std::string what = {}, std::string leave = {});

/// Commands that only bring the receiver into a known state (leave a menu, recall a channel,
/// switch functions off) as a window opens, `waitMs` after each. Each answer, refusals
/// included, is taken off the line so that it cannot pass for a later reply; none is judged
/// or named, because every exchange after them is checked itself. Once the first goes
/// unanswered nobody is listening and the rest go out without waiting for answers. False
/// when nobody answered.
Task<bool> sendKeysTolerant(Transport& t, std::vector<std::string> cmds, int waitMs);

} // namespace zyr
