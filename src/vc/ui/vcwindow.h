#pragma once
// Virtual Control as the Memory Manager opens it: the `lcd2` window over a `VcSession` on the
// port the link session makes for the communication settings, holding the line for as long
// as the window is open. Closing the window stops polling, closes the port and gives the line
// back.

#include <filesystem>

#include "link/linksession.h"
#include "link/transport.h"
#include "store/receivermodel.h"
#include "vc/pollcycle.h"

class QWidget;

namespace zyr {
class BankStore;
class UserSettings;
} // namespace zyr

namespace zyr::vc {

class Lcd2;

struct VcOpenSettings {
    LinkSettings link; // device or port, speed and link delay of com250.ini
    ReceiverModel model = ReceiverModel::BC250D;
    bool stayOnTop = true;               // "Virtual Control Always On Top"
    bool storePosition = false;          // "Store Virtual Control Window position"
    std::filesystem::path programFolder; // version.ini, vfo.ini, audio.ini; empty: none
    bool statusWindow = false;           // "When minimized show STATUS window"
    EncResume enc;                       // enc1..enc4: resume of encrypted calls
    UserSettings* user = nullptr;        // display font and colours, AutoStart
    const BankStore* store = nullptr;    // talkgroup tags and the Record field
};

/// Shows Virtual Control, non-modal, over `lease` (which it keeps until it closes) and starts
/// polling. The window deletes itself when closed.
Lcd2* openVirtualControl(LinkSession& link, LinkLease lease, const VcOpenSettings& settings);

} // namespace zyr::vc
