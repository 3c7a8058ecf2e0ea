#include "link/menuwalk.h"

namespace zyr {

Task<std::string> runMenuWalk(Transport& t, std::vector<MenuAction> actions) {
    t.setReceiveEvents(false);
    std::string kept;
    for (const MenuAction& a : actions) {
        const int ms = a.pauseMs == kLinkDelay ? t.linkDelay() : a.pauseMs;
        switch (a.kind) {
        case MenuAction::Kind::Send:
            t.send(a.command);
            co_await t.pause(ms);
            break;
        case MenuAction::Kind::Flush:
            t.flush();
            co_await t.pause(ms);
            break;
        case MenuAction::Kind::Read: {
            co_await t.pause(ms);
            const std::string buffer = t.readAll();
            kept = menuKeep(buffer, a);
            break;
        }
        }
    }
    co_return kept;
}

} // namespace zyr
