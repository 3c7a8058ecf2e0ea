#pragma once
// The file-writing steps of the exit sequence (steps 1, 6 and 7). The questions,
// the commit of the shown bank and the closing of windows stay with the Memory Manager.

#include <optional>
#include <vector>

#include "app/settings.h"
#include "app/sidefiles.h"
#include "app/userprefs.h"
#include "platform/usersettings.h"
#include "store/bankstore.h"
#include "store/defaultdata.h"
#include "store/memfile.h"
#include "store/receivermodel.h"

namespace zyr {

/// What exit writes besides the store.
struct ExitData {
    Setup setup;
    Folders folders;
    ModelFlags flags;
    DefaultChannelData defaults;
    /// Current main window geometry; written to "window.dat" when "window" = 1.
    WindowPlacement window;
    /// Current widths of the grid's columns 1..10 (BC250D layout) or 1..11 (BC785D layout).
    std::vector<int> columnWidths;
};

/// Exit step 1: the model flags go to the per-user store.
void writeExitModelFlags(UserSettings& userSettings, const ModelFlags& flags);

/// Exit steps 6 and 7 (the shown bank already committed): data check, "lastused.sav",
/// "lastfile.ini" (when "loadlast" = 1 and a named file is open), the folders, "names.dat",
/// "ttype.dat", "setup.ini", "defdata.ini", "window.dat" (when "window" = 1) and the column
/// width file of the model's layout. Side file errors are ignored; the result is that of
/// "lastused.sav".
MemIoResult writeExitFiles(BankStore& store, const ExitData& data, UserSettings& userSettings);

} // namespace zyr
