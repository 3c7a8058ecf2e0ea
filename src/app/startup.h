#pragma once
// The start-up reads, in the program's order, gathered into one state for the
// Memory Manager window: folders, "setup.ini" (forced values, clamps), "com250.ini" (port
// check), model flags (UBC3300 forcing, speed cap), "defdata.ini", "window.dat",
// "names.dat", "ttype.dat", the column widths and "bandplan.dat".

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/comsettings.h"
#include "app/settings.h"
#include "app/sidefiles.h"
#include "app/userprefs.h"
#include "platform/usersettings.h"
#include "store/bankstore.h"
#include "store/defaultdata.h"
#include "store/receivermodel.h"

namespace zyr {

struct StartupState {
    Folders folders;
    Setup setup;
    ComSettings com;
    /// False on a fresh installation without "com250.ini" (the defaults are in `com`).
    bool comFileFound = false;
    /// Non-empty: the com250.ini port is wrong; show it and end the program. Nothing after
    /// the port check is read then.
    std::string fatalMessage;
    ModelFlags flags;
    /// False on a first start: no model in the per-user store (`flags` are the defaults).
    bool modelStored = false;
    DefaultChannelData defaults;
    /// Read when "window" = 1 (a missing file gives found = false: start maximised).
    std::optional<WindowPlacement> window;
    /// Start defaults, replaced by "names.dat" when "remtags" = 1.
    std::array<std::string, 12> bankTags = BankStore::startBankTags();
    /// From "ttype.dat" when "remtrunk" = 1 and the file exists.
    std::optional<std::array<std::string, 10>> trunkTypes;
    /// From the width file of the model's layout when "tabwidth" = 1 (may be shorter than
    /// the column count, then the rest keep their sample widths).
    std::optional<std::vector<int>> columnWidths;
    /// "bandplan.dat" rows (empty rows when the file is missing).
    CustomBandplan customBandplan{};
    bool customBandplanFound = false;
    /// Messages to show once the main window is up (the missing custom bandplan).
    std::vector<std::string> messages;

    ReceiverModel model() const { return modelFromFlags(flags); }
    bool ok() const { return fatalMessage.empty(); }
};

/// Runs the start-up reads from the program folder and the per-user store.
StartupState loadStartup(const UserSettings& userSettings);

/// The receiver chosen on a first start: its model flags (stored at once in `userSettings`,
/// so the next start does not ask), the speed cap of the model, and for a UBC3300 its own
/// bandplan, as the set-up dialog's choice does.
void applyChosenModel(StartupState& state, ReceiverModel model, UserSettings& userSettings);

/// Step 6 of start-up on the store: empties it (`clearForStart`) and puts in the bank tags,
/// the trunk types and the custom bandplan rows of the state.
void applyStartupToStore(const StartupState& state, BankStore& store);

} // namespace zyr
