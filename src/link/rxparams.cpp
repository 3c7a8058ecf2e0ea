#include "link/rxparams.h"

#include <algorithm>

#include "link/linktexts.h"
#include "link/menuwalk.h"
#include "store/bankstore.h"
#include "store/textutil.h"

namespace zyr {

namespace {

constexpr int kOpeningWaitMs = 100;
constexpr int kDisplayWaitMs = 100;
constexpr int kFipsWaitMs = 100;
constexpr int kPriorityReadWaitMs = 100;
constexpr int kPrioritySendWaitMs = 200;
constexpr std::size_t kDisplayKeep = 180;

MenuAction menuKey(std::string cmd) {
    return {MenuAction::Kind::Send, std::move(cmd), kLinkDelay, {}, 0};
}

// The system menu keys of a list ("KEY11", "KEY02 3", the item and sub-item digits), after
// `first` (the key that leaves whatever the receiver was doing).
std::vector<MenuAction> systemMenuKeys(const std::string& first, const GeneralListInfo& info) {
    std::vector<MenuAction> a{menuKey(first), menuKey(cmdKey(key::Function)),
                              menuKey(cmdDigitKey(3)), menuKey(cmdDigitKey(info.item))};
    if (info.subItem) a.push_back(menuKey(cmdDigitKey(info.subItem)));
    return a;
}

std::string listName(const GeneralListInfo& info) {
    return std::string("\"") + info.caption + "\"";
}

// Switches the hourglass off however the sequence ends.
// Hourglass on for the run; at its end, a message naming every setting the receiver did
// not answer or refused during it.
struct BusyGuard {
    Transport& t;
    std::size_t notesBefore;
    explicit BusyGuard(Transport& tr) : t(tr), notesBefore(tr.notTransferred().size()) {
        t.setBusy(true);
    }
    ~BusyGuard() {
        t.setBusy(false);
        const auto& notes = t.notTransferred();
        if (notes.size() <= notesBefore || t.stopped()) return;
        std::string text = linktext::kNotTransferred;
        for (std::size_t i = notesBefore; i < notes.size(); ++i)
            text += (i > notesBefore ? ", " : "") + notes[i];
        t.showMessage({text, linktext::kError, LinkMessage::Icon::Error});
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
};

const std::array<GeneralListInfo, kGeneralListCount>& listTable() {
    static const std::array<GeneralListInfo, kGeneralListCount> table{{
        {"Dimmer Light:", {"High", "Medium"}, {" 1:HIGH", " 2:MEDIUM"}, 1, 1, true, false},
        {"Dimmer Time:",
         {"15 sec.", "Infinite"},
         {" 1:15SECONDS", " 2:INFINITE"},
         1,
         2,
         true,
         false},
        {"Screen Mask:", {"On", "Off"}, {"1:ON", "2:OFF"}, 2, 0, false, false},
        {"Key Beep:", {"On", "Off"}, {"1:ON", "2:OFF"}, 3, 0, false, false},
        {"Enter Lock:", {"On", "Off"}, {"1:ON", "2:OFF"}, 4, 0, false, false},
        {"Data Skip:", {"On", "Off"}, {"1:ON", "2:OFF"}, 7, 0, false, false},
        {"SQ Mode:",
         {"CSQ", "Tone SQ", "Search"},
         {" 1:CSQ", " 2:TONE SQ", " 3:TONE SEARCH"},
         8,
         0,
         false,
         false},
        {"Apco Digital Card:",
         {"Enable", "Disable"},
         {" 1:ENABLE", " 2:DISABLE"},
         0,
         0,
         false,
         false},
        {"Clone:", {"MASTER", "SLAVE"}, {"MASTER", "SLAVE"}, 6, 0, false, true},
    }};
    return table;
}

std::string atLeastThreeDigits(long long v) {
    std::string s = std::to_string(v);
    if (s.size() < 3) s.insert(0, 3 - s.size(), '0');
    return s;
}

} // namespace

// ---- opening -----------------------------------------------------------------------------

Task<void> rxOpeningSequence(Transport& t, RxWindow w, Family f) {
    t.flush();
    t.setReceiveEvents(false);
    co_await t.pause(kOpeningWaitMs);
    std::vector<std::string> keys;
    if (w == RxWindow::EasyProgram)
        keys = {cmdKey(key::LeaveSubmenu), cmdKey(key::LeaveSubmenu)};
    else
        keys = {cmdLeaveMenu(f), cmdKey(key::Hold)};
    for (const std::string& c : cmdOpeningOffs())
        keys.push_back(c);
    // The window opens with or without a receiver on the line, the function switches are
    // answered as each model likes, and everything the window does later is checked
    // itself: the answers are only taken off the line.
    co_await sendKeysTolerant(t, std::move(keys), kOpeningWaitMs);
    if (w == RxWindow::GeneralParameters) t.flush();
}

// ---- general parameters ------------------------------------------------------------------

const GeneralListInfo& generalListInfo(GeneralList l) {
    return listTable()[static_cast<std::size_t>(l)];
}

bool generalListShown(GeneralList l, Family f) {
    return f == Family::BC2xx || !generalListInfo(l).bc2xxOnly;
}

std::optional<int> generalListPosition(GeneralList l, std::string_view display) {
    const GeneralListInfo& info = generalListInfo(l);
    for (std::size_t i = 0; i < info.menuTexts.size(); ++i)
        if (menuOptionSelected(display, info.menuTexts[i])) return static_cast<int>(i);
    return std::nullopt;
}

std::string normalisedFips(std::string_view field) {
    std::string digits;
    for (char c : field)
        if (c >= '0' && c <= '9') digits += c;
    if (digits.empty()) return {};
    if (digits.size() > 6) digits.erase(0, digits.size() - 6);
    return std::string(6 - digits.size(), '0') + digits;
}

std::string shownFips(std::string_view code) {
    return code == "------" ? std::string("--") : std::string(code);
}

Task<void> readGeneralParameters(Transport& t, Family f, GeneralParameters& p) {
    BusyGuard busy(t);
    t.setReceiveEvents(false);
    for (int i = 0; i < kGeneralListCount; ++i) {
        const auto l = static_cast<GeneralList>(i);
        // The dimmer lines are the BC2xx family's; on a BC7xx the same digits reach other
        // settings, which a probe must not touch.
        if (!generalListShown(l, f)) continue;
        const GeneralListInfo& info = generalListInfo(l);
        // Every key must be taken and the display's own four lines come back (however
        // late), or the probe is made again from its start; after the last attempt the
        // list is named and keeps its value.
        std::vector<MenuAction> probe = systemMenuKeys(cmdSelectChannel(1), info);
        probe.push_back({MenuAction::Kind::Flush, {}, 0, {}, 0});
        probe.push_back({MenuAction::Kind::Send, cmdQueryDisplay(), kDisplayWaitMs, {}, 0});
        probe.push_back({MenuAction::Kind::Read, {}, 0, "LCD1 [", static_cast<int>(kDisplayKeep)});
        probe.push_back(menuKey(cmdLeaveMenu(f)));
        const std::optional<std::string> shown =
            co_await runMenuProbe(t, std::move(probe), listName(info));
        if (!shown) continue;
        if (auto pos = generalListPosition(l, *shown)) p.list(l) = *pos;
    }
    for (int n = 1; n <= kFipsSlots; ++n) {
        const std::string cmd = cmdQueryFips(n);
        const std::string reply = co_await t.exchange(cmd, kFipsWaitMs);
        if (auto code = parseFips(reply)) p.fips[n] = shownFips(*code);
    }
}

Task<void> sendGeneralParameters(Transport& t, Family f, GeneralParameters& p) {
    BusyGuard busy(t);
    t.setReceiveEvents(false);
    for (int i = 0; i < kGeneralListCount; ++i) {
        const auto l = static_cast<GeneralList>(i);
        const GeneralListInfo& info = generalListInfo(l);
        const int pos = p.list(l);
        if (info.readOnly || !generalListShown(l, f) || pos < 0) continue;
        // Every key must be taken ("OK"), or the option digit would land somewhere else:
        // the walk starts by leaving the menus, so it is made again; after the last
        // attempt the list is named.
        std::vector<MenuAction> set = systemMenuKeys(cmdKey(key::Hold), info);
        set.push_back(menuKey(cmdDigitKey(pos + 1)));
        (void)co_await runMenuWalk(t, std::move(set), listName(info), cmdLeaveMenu(f));
    }
    co_await t.pause(kDisplayWaitMs);
    // Out of the menu before the FIPS slots; like every menu key it gets its pause.
    (void)co_await t.sendTolerant(cmdLeaveMenu(f), t.linkDelay());
    for (int n = 1; n <= kFipsSlots; ++n)
        p.fips[n] = normalisedFips(p.fips[n]);
    for (int n = 1; n <= kFipsSlots; ++n) {
        // Answered "OK", or tried again and then named.
        const std::string ok = co_await t.exchange(cmdSetFips(n, p.fips[n]), kFipsWaitMs);
        (void)ok;
    }
}

Task<bool> resetReceiver(Transport& t, std::string field,
                         std::function<void(std::function<void(bool)>)> ask) {
    if (!resetRequested(field)) co_return false;
    const bool yes = co_await t.askUser(std::move(ask));
    if (!yes) co_return false;
    BusyGuard report(t);
    // Answered "OK", or tried again (clearing twice does no harm) and then named.
    const std::string ok = co_await t.exchange(cmdFullReset(), kOpeningWaitMs, "full reset");
    co_return !ok.empty();
}

// ---- priority channels -------------------------------------------------------------------

std::string validatedPriority(int bankIndex, std::string_view field) {
    const long long first = bankIndex * 100LL + 1;
    long long v = valInteger(field);
    if (v < first || v > first + 99) v = first;
    return atLeastThreeDigits(v);
}

void validatePriorities(PriorityFields& fields) {
    for (int b = 0; b < kChannelBanks; ++b)
        fields[b] = validatedPriority(b, fields[b]);
}

PriorityFields priorityFields(const BankStore& store) {
    PriorityFields f;
    for (int b = 0; b < kChannelBanks; ++b)
        f[b] = validatedPriority(b, std::to_string(store.priorityChannels[b]));
    return f;
}

void storePriorities(BankStore& store, PriorityFields& fields) {
    validatePriorities(fields);
    for (int b = 0; b < kChannelBanks; ++b)
        store.priorityChannels[b] = static_cast<int>(valInteger(fields[b]));
}

Task<void> readPriorities(Transport& t, PriorityFields& fields) {
    BusyGuard busy(t);
    for (int b = 0; b < kChannelBanks; ++b) {
        const std::string cmd = cmdQueryPriority(b);
        const std::string reply = co_await t.exchange(cmd, kPriorityReadWaitMs);
        // "000" is channel 1000 on the wire; the field keeps it as 1000, so bank 10's last
        // channel survives the validation.
        if (auto ch = parsePriority(reply, b)) fields[b] = atLeastThreeDigits(*ch);
    }
}

Task<void> sendPriorities(Transport& t, PriorityFields& fields) {
    validatePriorities(fields);
    BusyGuard report(t);
    for (int b = 0; b < kChannelBanks; ++b) {
        const std::string ok =
            co_await t.exchange(cmdQueryPriority(b) + fields[b], kPrioritySendWaitMs);
        (void)ok;
    }
}

// ---- Easy Program ------------------------------------------------------------------------

bool easyProgramRangeValid(int first, int last) {
    return first >= 1 && last >= 1 && first <= last && first <= 1000 && last <= 1000;
}

std::pair<int, int> easyProgramRange(bool allBanks, int bankIndex) {
    if (allBanks) return {1, 1000};
    return {bankIndex * 100 + 1, bankIndex * 100 + 100};
}

std::vector<std::string> easyProgramCommands(int channel, const EasyProgramChoice& c) {
    std::vector<std::string> out{cmdSelectChannel(channel)};
    if (c.trunk && *c.trunk) out.push_back(cmdKey(key::Trunk, true));
    if (c.delay) out.push_back(cmdSetDelay(std::clamp(*c.delay, 0, 7)));
    if (c.record) out.push_back(cmdSetRecord(*c.record));
    if (c.beep) out.push_back(cmdSetChannelBeep(channel, *c.beep));
    if (c.lockout) out.push_back(cmdSetLockout(*c.lockout));
    if (c.attenuator) out.push_back(cmdSetAttenuator(*c.attenuator));
    return out;
}

Task<void> runEasyProgram(Transport& t, EasyProgramChoice choice, int first, int last,
                          std::function<bool()> closing, std::function<void(int)> showChannel) {
    if (!easyProgramRangeValid(first, last)) co_return;
    BusyGuard report(t);
    t.setReceiveEvents(false);
    for (int n = first; n <= last; ++n) {
        if (closing && closing()) co_return;
        if (showChannel) showChannel(n);
        // Every command, the held trunk key included, must be taken before the next goes
        // out (its own reply or "OK", retried; each sets a state, so a repeat does no
        // harm). A channel the receiver did not recall is named and left alone: the
        // settings would land on whatever channel it is on.
        const std::vector<std::string> cmds = easyProgramCommands(n, choice);
        const std::string name = "channel " + std::to_string(n);
        for (std::size_t i = 0; i < cmds.size(); ++i) {
            const std::string what = i == 0 ? name : name + " (" + describeCommand(cmds[i]) + ")";
            const std::string reply = co_await t.exchange(cmds[i], t.delay1(), what);
            if (closing && closing()) co_return;
            if (i == 0 && reply.empty()) {
                // Three recalls in a row not taken: the receiver has stopped listening, and
                // the rest of the range is named rather than tried channel by channel.
                if (n < last)
                    t.noteNotTransferred("channels " + std::to_string(n + 1) + " to " +
                                         std::to_string(last));
                co_return;
            }
        }
        t.flush();
    }
}

// ---- bank tags ---------------------------------------------------------------------------

Task<void> bankTagsOpening(Transport& t) {
    t.flush();
    t.setReceiveEvents(false);
    co_await t.pause(t.delay1());
    // As the other windows' openings: the answers are only taken off the line.
    std::vector<std::string> keys{cmdKey(key::LeaveSubmenu), cmdKey(key::LeaveSubmenu)};
    for (const std::string& c : cmdOpeningOffs())
        keys.push_back(c);
    co_await sendKeysTolerant(t, std::move(keys), t.delay1());
    t.flush();
}

Task<void> sendBankTags(Transport& t, std::array<std::string, 10> tags) {
    constexpr int kTagReply = 33;
    t.resetRetries();
    for (int b = 0; b < kChannelBanks; ++b) {
        for (;;) {
            bool lost = false;
            try {
                co_await t.request(cmdSetBankTag(b, tags[static_cast<std::size_t>(b)]), kTagReply);
                t.resetRetries();
            } catch (const ReplyLost&) {
                lost = true;
            }
            if (!lost) break;
            co_await t.recoverLostReply(); // the same tag again on a clean line
        }
        co_await t.sleep(t.delay1());
    }
    t.setReceiveEvents(false);
}

} // namespace zyr
