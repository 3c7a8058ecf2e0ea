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

Task<std::optional<std::string>> runMenuProbe(Transport& t, std::vector<MenuAction> actions,
                                              std::string what, std::string leave) {
    for (int attempt = 1; attempt <= Transport::kExchangeAttempts; ++attempt) {
        if (t.portLost()) co_await t.reconnect();
        t.setReceiveEvents(false);
        std::string kept;
        std::string display; // the display request whose reply the Read waits for
        bool answered = true;
        for (const MenuAction& a : actions) {
            if (!answered) break; // the rest of the walk would go to the wrong place
            const int ms = a.pauseMs == kLinkDelay ? t.linkDelay() : a.pauseMs;
            switch (a.kind) {
            case MenuAction::Kind::Send: {
                t.send(a.command);
                if (a.command.rfind("LCD", 0) == 0) {
                    display = a.command;
                    co_await t.pause(ms);
                    break;
                }
                co_await t.pause(ms);
                // Every key must have been taken: a refused or unanswered key leaves the
                // menu somewhere else, so what follows would set or show the wrong thing.
                // Its "OK" is taken here, so it cannot pass for a later reply either.
                const auto ok = co_await t.awaitReply(a.command, t.readAll(), ms);
                if (!ok) answered = false;
                break;
            }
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
                if (reply && answered)
                    kept = menuKeep(*reply, a);
                else
                    answered = false;
                break;
            }
            }
        }
        if (!answered && !t.portLost() &&
            (!leave.empty() ||
             (!actions.empty() && actions.back().kind == MenuAction::Kind::Send))) {
            // Out of the menus again before anything else is sent.
            co_await t.sendTolerant(leave.empty() ? actions.back().command : leave, t.linkDelay());
            t.flush();
        }
        // A walk whose keys went to a port that had gone away, or one a key of which was
        // not taken, is walked again: every walk starts by leaving the menus.
        if (answered && !t.portLost()) co_return kept;
        t.log("menu walk again: " + (what.empty() ? walkName(actions) : what));
    }
    t.noteNotTransferred(what.empty() ? "menu setting " + walkName(actions) : what);
    co_return std::nullopt;
}

Task<std::string> runMenuWalk(Transport& t, std::vector<MenuAction> actions, std::string what,
                              std::string leave) {
    const std::optional<std::string> kept =
        co_await runMenuProbe(t, std::move(actions), std::move(what), std::move(leave));
    co_return kept.value_or(std::string());
}

Task<bool> sendKeysTolerant(Transport& t, std::vector<std::string> cmds, int waitMs) {
    t.setReceiveEvents(false);
    bool listening = true;
    for (const std::string& cmd : cmds) {
        if (listening) {
            listening = co_await t.sendTolerant(cmd, waitMs);
        } else {
            t.send(cmd);
            co_await t.sleep(waitMs);
        }
    }
    co_return listening;
}

} // namespace zyr
