#include "link/menuwalk.h"

namespace zyr {

namespace {

// The digits pressed in a walk, as a person would read them off the keys ("2 2 3 9").
std::string walkName(const std::vector<MenuAction>& actions) {
    std::string digits;
    for (const MenuAction& a : actions) {
        if (a.kind != MenuAction::Kind::Send) continue;
        if (a.command.rfind("KEY02 ", 0) == 0 && a.command.size() == 7) {
            if (!digits.empty()) digits += ' ';
            digits += a.command.back();
        }
    }
    return digits;
}

} // namespace

Task<std::optional<std::string>> runMenuProbe(Transport& t, std::vector<MenuAction> actions) {
    bool reads = false;
    for (const MenuAction& a : actions)
        reads |= a.kind == MenuAction::Kind::Read;
    for (int attempt = 1; attempt <= Transport::kExchangeAttempts; ++attempt) {
        if (t.portLost()) co_await t.reconnect();
        t.setReceiveEvents(false);
        std::string kept;
        std::string display; // the display request whose reply the Read waits for
        bool answered = true;
        for (const MenuAction& a : actions) {
            const int ms = a.pauseMs == kLinkDelay ? t.linkDelay() : a.pauseMs;
            switch (a.kind) {
            case MenuAction::Kind::Send:
                t.send(a.command);
                if (a.command.rfind("LCD", 0) == 0) display = a.command;
                co_await t.pause(ms);
                break;
            case MenuAction::Kind::Flush:
                t.flush();
                co_await t.pause(ms);
                break;
            case MenuAction::Kind::Read: {
                co_await t.pause(ms);
                std::string buffer = t.readAll();
                if (display.empty()) {
                    kept = menuKeep(buffer, a);
                    break;
                }
                // Only the display's own reply counts; a slow one is waited for up to the
                // watchdog time (the key replies before it are thrown away).
                const auto reply = co_await t.awaitReply(display, std::move(buffer), 100 + ms);
                if (reply)
                    kept = menuKeep(*reply, a);
                else
                    answered = false;
                break;
            }
            }
        }
        // A walk whose keys went to a port that had gone away is walked again.
        if (answered && !t.portLost()) co_return kept;
        if (!reads && !t.portLost()) co_return kept;
    }
    t.noteNotTransferred("menu setting " + walkName(actions));
    co_return std::nullopt;
}

Task<std::string> runMenuWalk(Transport& t, std::vector<MenuAction> actions) {
    const std::optional<std::string> kept = co_await runMenuProbe(t, std::move(actions));
    co_return kept.value_or(std::string());
}

} // namespace zyr
