#include "search/searchstages.h"

#include <array>

#include "link/linktexts.h"
#include "link/menuwalk.h"
#include "store/searchsteps.h"
#include "store/textutil.h"

namespace zyr {

namespace {

constexpr int kSearchBanks = 10;
constexpr int kItemStep = 2;
constexpr int kItemMode = 3;
constexpr int kItemTag = 4;

// "mode of search bank 3"
std::string bankItem(const char* what, int bank) {
    return std::string(what) + " of search bank " + std::to_string(bank + 1);
}

bool limitAboveZero(const std::string& text) {
    return decimalValue(text, 5) > 0;
}

// A setting sent as an exchange: its "OK" is checked and a setting that does not come across
// is named; the reply carries nothing else.
Task<void> sendAndDiscard(Transport& t, std::string cmd, int waitMs) {
    const std::string reply = co_await t.exchange(cmd, waitMs);
    (void)reply;
}

// A bank menu set (every key checked), then 0.1 s and the line cleared.
Task<void> menuSetAndDiscard(Transport& t, const std::vector<MenuAction>& walk, std::string what) {
    const std::string ignored = co_await runMenuWalk(t, walk, std::move(what));
    (void)ignored;
    co_await t.sleep(100);
    t.flush();
}

// "Send search data n/6": one limit of every bank.
Task<void> sendLimits(Transport& t, const SearchBankRows& rows, int step, bool lower) {
    t.showStatus(sendSearchStatus(step));
    for (int b = 0; b < kSearchBanks; ++b) {
        t.showProgress((step - 1) * 16 + b);
        const std::string cmd =
            lower ? cmdSetSearchLower(b, rows[b][0]) : cmdSetSearchUpper(b, rows[b][1]);
        co_await sendAndDiscard(t, cmd, 100);
    }
}

} // namespace

std::string sendSearchStatus(int step) {
    return "Send search data " + std::to_string(step) + "/6";
}

std::optional<std::string> searchTagFromMenu(std::string_view display) {
    static constexpr std::string_view kLine3 = "LCD3 [";
    const std::size_t at = display.find(kLine3);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view tag = display.substr(at + kLine3.size(), 16);
    const std::size_t cr = tag.find_first_of("\r\n");
    if (cr != std::string_view::npos) tag = tag.substr(0, cr);
    return trimRight(tag);
}

std::optional<int> searchModeFromMenu(std::string_view display) {
    static constexpr std::array<const char*, 5> kLines = {"1:AM", "2:FM", "3:WFM", "4:NFM",
                                                          "5:AUTO"};
    for (int m = 0; m < 5; ++m)
        if (menuOptionSelected(display, kLines[m])) return m + 1;
    return std::nullopt;
}

std::optional<int> searchStepFromMenu(std::string_view display, ReceiverModel model) {
    const int n = static_cast<int>(searchStepList(model).size());
    for (int option = 1; option <= n; ++option) {
        if (menuOptionSelected(display, searchStepMenuText(option, model)))
            return searchStepCode(searchStepList(model)[option - 1]);
    }
    return std::nullopt;
}

Task<void> readSearchBanks(Transport& t, ReceiverModel model, SearchBankRows& rows) {
    const Family family = familyOf(model);
    t.showStatus(kReadSearchStatus);
    t.setReceiveEvents(false);
    for (int b = 0; b < kSearchBanks; ++b) {
        t.showProgress(b);
        const std::string reply = co_await t.exchange(cmdQuerySearchLower(b), 200);
        if (auto f = parseSearchLimit(reply, "LL")) rows[b][0] = *f;
    }
    for (int b = 0; b < kSearchBanks; ++b) {
        t.showProgress(11 + b);
        const std::string reply = co_await t.exchange(cmdQuerySearchUpper(b), 200);
        if (auto f = parseSearchLimit(reply, "LU")) rows[b][1] = *f;
    }
    for (int b = 0; b < kSearchBanks; ++b) {
        t.showProgress(20 + 8 * b);
        const auto tagWalk = bankMenuProbe(family, b, kItemTag);
        const std::string tagText = co_await runMenuWalk(t, tagWalk, bankItem("tag", b));
        if (auto tag = searchTagFromMenu(tagText)) rows[b][4] = *tag;

        const auto modeWalk = bankMenuProbe(family, b, kItemMode);
        const std::string modeText = co_await runMenuWalk(t, modeWalk, bankItem("mode", b));
        if (auto mode = searchModeFromMenu(modeText)) rows[b][2] = std::to_string(*mode);

        const auto stepWalk = bankMenuProbe(family, b, kItemStep);
        const std::string stepText = co_await runMenuWalk(t, stepWalk, bankItem("step", b));
        if (auto step = searchStepFromMenu(stepText, model)) rows[b][3] = std::to_string(*step);
    }
    t.showProgress(0);
}

Task<void> sendSearchBanks(Transport& t, ReceiverModel model, const SearchBankRows& rows) {
    const Family family = familyOf(model);
    t.setReceiveEvents(false);
    co_await sendLimits(t, rows, 1, true);
    co_await sendLimits(t, rows, 2, false);

    t.showStatus(sendSearchStatus(3));
    for (int b = 0; b < kSearchBanks; ++b) {
        t.showProgress(32 + b);
        co_await sendAndDiscard(t, cmdSetSearchTag(b, rows[b][4]), 100);
    }

    t.showStatus(sendSearchStatus(4));
    for (int b = 0; b < kSearchBanks; ++b) {
        t.showProgress(48 + b);
        if (!limitAboveZero(rows[b][0])) continue;
        const std::int64_t mode = valInteger(rows[b][2]);
        if (mode >= 1 && mode <= 5) {
            const auto walk = bankMenuSet(family, b, kItemMode, static_cast<int>(mode));
            co_await menuSetAndDiscard(t, walk, bankItem("mode", b));
        }
        // The code's place in this model's menu; a step the model lacks is not keyed, so
        // the receiver is never set to a step other than the one shown.
        const std::int64_t code = valInteger(rows[b][3]);
        const auto option = code >= 1 && code <= 10
                                ? searchStepMenuOption(static_cast<int>(code), model)
                                : std::nullopt;
        if (option) {
            const auto walk = bankMenuSet(family, b, kItemStep, *option % 10);
            co_await menuSetAndDiscard(t, walk, bankItem("step", b));
        }
    }
    co_await sendLimits(t, rows, 5, true);
    co_await sendLimits(t, rows, 6, false);
    t.showProgress(0);
}

Task<void> readSearchStage(TransferContext& c) {
    co_await readSearchBanks(c.link, c.model, c.store.searchBankData);
}

Task<void> sendSearchStage(TransferContext& c) {
    co_await sendSearchBanks(c.link, c.model, c.store.searchBankData);
}

void registerSearchStages(TransferStages& stages) {
    stages.readSearchEvents = readSearchStage;
    stages.sendSearchEvents = sendSearchStage;
}

// ---- opening sequences and the extender --------------------------------------------------

Task<std::optional<ReceiverModel>> searchModelCheck(Transport& t, bool ubc3300Support) {
    return probeModel(t, ubc3300Support, kEditorPortBusyLine2);
}

namespace {
// `keys`, then "IDF", "CDF", "QUF", with 0.1 s after each; then a flush. The editors open
// with or without a receiver on the line, and everything they do later starts with the
// model check and is checked itself, so the opening is tolerant. The function switches
// are answered as the model likes anyway ("ERR" where it lacks the function).
Task<void> sendOpeningKeys(Transport& t, std::vector<std::string> keys) {
    for (const std::string& c : cmdOpeningOffs())
        keys.push_back(c);
    co_await sendKeysTolerant(t, std::move(keys), 100);
    t.flush();
}
} // namespace

Task<void> searchEditorOpening(Transport& t, Family family) {
    t.flush();
    t.setReceiveEvents(false);
    std::vector<std::string> keys{cmdSelectChannel(1), cmdLeaveMenu(family)};
    co_await sendOpeningKeys(t, std::move(keys));
}

Task<void> searchExtenderOpening(Transport& t) {
    t.flush();
    t.setReceiveEvents(false);
    co_await t.sleep(100);
    std::vector<std::string> keys{cmdKey(key::LeaveSubmenu), cmdKey(key::LeaveSubmenu)};
    co_await sendOpeningKeys(t, std::move(keys));
}

std::string extenderStepCommand(std::string_view step) {
    for (const char* s : {"5", "7.5", "10", "12.5", "25", "50", "100"})
        if (step == s) return "ST " + std::string(s) + "K";
    return {};
}

Task<void> programExtendedSearch(Transport& t, const SearchPreset& p) {
    constexpr int kBank10 = 9;
    std::vector<std::string> cmds{cmdKey(key::LeaveSubmenu),
                                  cmdSetSearchLower(kBank10, p.start),
                                  cmdSetSearchUpper(kBank10, p.end),
                                  cmdSetSearchTag(kBank10, p.tag),
                                  cmdKey(key::LeaveSubmenu),
                                  cmdKey(key::Search),
                                  "CB J",
                                  "RM " + p.mode};
    const std::string step = extenderStepCommand(p.step);
    if (!step.empty()) cmds.push_back(step);
    t.setReceiveEvents(false);
    // Each command must be taken ("OK", or its own reply) before the next goes out: a
    // refused limit or mode would leave bank 10 searching something else. What does not
    // come across is named on the transport.
    for (const std::string& cmd : cmds) {
        const std::string ok = co_await t.exchange(cmd, t.linkDelay());
        (void)ok;
    }
    t.flush();
    if (!t.notTransferred().empty()) {
        std::string text = linktext::kNotTransferred;
        for (std::size_t i = 0; i < t.notTransferred().size(); ++i)
            text += (i ? ", " : "") + t.notTransferred()[i];
        t.showMessage({text, linktext::kError, LinkMessage::Icon::Error});
    }
}

Task<void> extenderKey(Transport& t, std::string key) {
    // A key the user presses is answered "OK" or "ERR" as the receiver's state allows; the
    // answer is only taken off the line so that it cannot pass for a later reply.
    const bool answered = co_await t.sendTolerant(key, t.linkDelay());
    (void)answered;
}

} // namespace zyr
