#include "link/transfer.h"

#include <algorithm>
#include <fstream>

#include "link/linktexts.h"
#include "link/menuwalk.h"
#include "platform/atomicfile.h"
#include "platform/folders.h"
#include "store/textutil.h"

namespace zyr {

namespace {

int rangeValue(const std::string& text) {
    const auto v = valInteger(text);
    return static_cast<int>(std::clamp<std::int64_t>(v, 1, 1000));
}

bool holds(const std::string& s, std::string_view part) {
    return s.find(part) != std::string::npos;
}

} // namespace

ChannelSpan channelSpan(const TransferSelection& sel) {
    switch (sel.option) {
    case TransferOption::SingleBank:
        if (sel.bank >= 0 && sel.bank < kChannelBanks)
            return {sel.bank * 100 + 1, sel.bank * 100 + 100};
        return {1, 1000};
    case TransferOption::ChannelRange: {
        int a = rangeValue(sel.rangeStart), b = rangeValue(sel.rangeEnd);
        if (a > b) std::swap(a, b);
        return {a, b};
    }
    default:
        return {1, 1000};
    }
}

std::optional<std::pair<int, int>> reversedChannelRange(const TransferSelection& sel) {
    if (sel.option != TransferOption::ChannelRange) return std::nullopt;
    const int a = rangeValue(sel.rangeStart), b = rangeValue(sel.rangeEnd);
    if (a <= b) return std::nullopt;
    return std::pair{a, b};
}

std::string readQuestion(const TransferSelection& sel, bool readsBankTags) {
    static const std::string kTail = "\nIf not saved, data is lost!\nSave data?";
    std::vector<std::string> parts;
    std::string bankName;
    switch (sel.option) {
    case TransferOption::AllBanks:
        if (sel.frequencies) return "This will clear your table." + kTail;
        if (sel.trunkIds) parts.push_back("the trunk ID's of all banks");
        if (sel.trunkBankSettings) parts.push_back("the trunk settings of all banks");
        break;
    case TransferOption::SingleBank: {
        if (sel.bank < 0 || sel.bank >= kChannelBanks) return {};
        bankName = "bank " + std::to_string(sel.bank + 1);
        const int first = sel.bank * 100 + 1;
        if (sel.frequencies)
            parts.push_back("the channels of " + bankName + " (" + std::to_string(first) + " - " +
                            std::to_string(first + 99) + ") with its priority channel");
        if (sel.trunkIds) parts.push_back("the trunk ID's of " + bankName);
        if (sel.trunkBankSettings) parts.push_back("the trunk settings of " + bankName);
        break;
    }
    case TransferOption::ChannelRange: {
        const ChannelSpan span = channelSpan(sel);
        if (sel.frequencies)
            parts.push_back("channels " + std::to_string(span.first) + " to " +
                            std::to_string(span.last));
        break;
    }
    case TransferOption::None:
        return {};
    }
    if (sel.searchEvents) parts.push_back("the ten search banks");
    if (parts.empty()) return {};
    if (readsBankTags) parts.push_back("the bank tags read from the receiver");
    std::string text = "This will replace ";
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text + "." + kTail;
}

std::pair<int, int> bankSpan(const TransferSelection& sel) {
    if (sel.option == TransferOption::SingleBank && sel.bank >= 0 && sel.bank < kChannelBanks)
        return {sel.bank, sel.bank};
    if (sel.option == TransferOption::ChannelRange) {
        const auto s = channelSpan(sel);
        return {bankOfChannel(s.first), bankOfChannel(s.last)};
    }
    return {0, 9};
}

std::string channelBoxText(int ch) {
    std::string s = std::to_string(ch);
    while (s.size() < 3)
        s.insert(s.begin(), '0');
    return s;
}

TransferStages& transferStages() {
    static TransferStages stages;
    return stages;
}

// ---- context -----------------------------------------------------------------------------

Task<bool> TransferContext::confirm(const LinkQuestion& q) {
    if (!ask) co_return true;
    if (q.beep && beep) beep();
    auto fn = ask;
    const LinkQuestion question = q; // the caller's copy may not outlive the wait
    auto awaiter = link.askUser(
        [fn, question](std::function<void(bool)> answer) { fn(question, std::move(answer)); });
    const bool yes = co_await awaiter;
    co_return yes;
}

void TransferContext::error(const std::string& text) const {
    link.showMessage({text, {}, LinkMessage::Icon::Error});
}

void TransferContext::info(const std::string& text) const {
    link.showMessage({text, {}, LinkMessage::Icon::Information});
}

// ---- opening, names, trunk types, model check ---------------------------------------------

Task<void> openingSequence(TransferContext& c) {
    Transport& t = c.link;
    t.open(true);
    t.flush();
    t.setReceiveEvents(false);
    co_await t.sleep(c.delay1());
    // These only bring the receiver into a known state, and the function switches are
    // answered as each model likes ("ERR" where it lacks the function): their answers are
    // taken off the line, not judged. Everything after them is checked itself.
    std::vector<std::string> cmds{cmdLeaveMenu(c.family()), cmdSelectChannel(1)};
    for (auto& s : cmdOpeningOffs())
        cmds.push_back(s);
    cmds.push_back(cmdSelectChannel(1));
    const bool listening = co_await sendKeysTolerant(t, std::move(cmds), c.delay1());
    t.flush();
    if (listening) {
        co_await t.sendTolerant(cmdVersion(), c.delay1());
    } else {
        t.send(cmdVersion());
        co_await t.sleep(c.delay1());
    }
    // The identification is a read: only its own reply counts (a late answer of the keys
    // above must not land in version.ini), and when it does not come version.ini and the
    // model stay as they were.
    const std::string reply =
        co_await t.exchange(cmdModelInfo(), c.delay1(), "receiver identification");
    if (reply.empty()) co_return;
    // Line noise before the reply is not part of the identification.
    writeFileAtomic(programFolder() / "version.ini", std::string(replyLineText(reply)) + "\r\n");
    if (holds(reply, "BC250D") && isLayout785(c.model)) c.model = ReceiverModel::BC250D;
    if (holds(reply, "BC785D") && !isLayout785(c.model)) c.model = ReceiverModel::BC785D;
}

namespace {

// The collection scheme of the bank tag and trunk type requests: replies are appended one
// after another and the text is cut apart once the first and the last bank are present.
// `initial` are the requests sent before receive events go on; the n-th reply then asks for
// the bank whose number is n (n counted from 1).
Task<std::optional<std::string>> collectBankReplies(TransferContext& c, int code,
                                                    std::vector<std::string> initial,
                                                    std::string prefix, std::string countText) {
    Transport& t = c.link;
    t.setReceiveEvents(false);
    t.flush();
    t.setExpectedReply(code);
    for (const auto& cmd : initial) {
        t.send(cmd);
        co_await t.pause(c.linkDelay());
    }
    std::string buffer;
    const std::string first = prefix + "A ", last = prefix + "J ";
    for (int count = 1;; ++count) {
        // Only this collection's replies count; a late reply of something else is dropped.
        std::string line = co_await t.nextLineStarting(3000, prefix);
        if (line.empty()) break; // the receiver stopped answering
        buffer += line;
        if (!countText.empty()) t.showStatus(countText + std::to_string(count));
        if (holds(buffer, first) && holds(buffer, last)) {
            t.setReceiveEvents(false);
            co_return buffer;
        }
        // The first reply usually brings the answers to both opening requests at once; when
        // they come one by one (a receiver with a varying latency) the last bank's answer
        // is one reply later, so the chain waits for it instead of giving up.
        if (count <= kChannelBanks)
            t.send(prefix + wireBank(count - 1));
        else if (count >= kChannelBanks + static_cast<int>(initial.size()) + 1)
            break;
    }
    t.setReceiveEvents(false);
    co_return std::nullopt;
}

} // namespace

Task<bool> readBankNames(TransferContext& c) {
    Transport& t = c.link;
    for (int attempt = 0; attempt < 2; ++attempt) {
        t.showStatus(linktext::kReadingBankNames);
        if (!t.isOpen()) t.open(false);
        if (!t.isOpen()) break; // nothing can answer
        std::vector<std::string> initial{cmdQueryBankTag(0), cmdQueryBankTag(1)};
        std::string prefix = "TA B ", countText = linktext::kReadBankNamesCount;
        auto text = co_await collectBankReplies(c, 33, std::move(initial), std::move(prefix),
                                                std::move(countText));
        if (!text) continue;
        for (int b = 0; b < kChannelBanks; ++b) {
            std::string name = parseBankTag(*text, b).value_or("");
            if (name.empty()) name = "_";
            std::replace(name.begin(), name.end(), ',', ';');
            c.receiverBankNames[b] = name;
        }
        t.showStatus(linktext::kNamesReadOk);
        c.namesRead = true;
        co_return true;
    }
    t.showStatus(linktext::kBankNamesFailed);
    c.namesRead = false;
    t.noteNotTransferred("bank tags");
    co_return false;
}

Task<bool> readTrunkTypes(TransferContext& c, bool replaceStore) {
    Transport& t = c.link;
    t.showStatus(linktext::kReadingTrunkType);
    if (!t.isOpen()) t.open(false);
    if (!t.isOpen()) {
        t.showStatus(linktext::kTrunkTypeFailed);
        co_return false;
    }
    std::optional<std::string> text;
    // A lost reply stalls the chain; it is started again, as the bank tags' is.
    for (int attempt = 0; attempt < 2 && !text && t.isOpen(); ++attempt) {
        std::vector<std::string> initial{cmdQueryTrunkType(0)};
        std::string prefix = "TB ", countText;
        text = co_await collectBankReplies(c, 34, std::move(initial), std::move(prefix),
                                           std::move(countText));
    }
    if (!text) {
        t.showStatus(linktext::kTrunkTypeFailed);
        t.noteNotTransferred("trunk types");
        co_return false;
    }
    for (int b = 0; b < kChannelBanks; ++b) {
        const auto typeText = parseTrunkTypeText(*text, b);
        if (!typeText) continue;
        std::string value;
        if (!typeText->empty()) {
            const auto type = trunkTypeFromText(*typeText);
            value = type ? std::to_string(*type) : *typeText;
        }
        c.receiverTrunkType[b] = value;
        if (replaceStore) c.store.trunkType[b] = value;
    }
    t.showStatus(linktext::kTrunkTypeOk);
    co_return true;
}

Task<std::optional<ReceiverModel>> probeModel(Transport& t, bool ubc3300Support,
                                              const char* portBusyLine2, std::string* reply) {
    t.setReceiveEvents(false);
    if (!t.isOpen()) {
        t.showMessage({std::string(linktext::kPortBusyLine1) + "\n" + portBusyLine2,
                       {},
                       LinkMessage::Icon::Exclamation});
    }
    t.flush();
    t.send(cmdModelInfo());
    co_await t.sleep(300);
    t.send(cmdModelInfo());
    co_await t.sleep(300);
    // A slow receiver may not have answered within the fixed waits: its reply is waited
    // for (up to the watchdog time), and whatever comes after it is left to the next
    // exchange, which takes only its own reply.
    const std::string buffer = t.readAll();
    std::optional<std::string> si;
    if (t.isOpen()) si = co_await t.awaitReply(cmdModelInfo(), buffer, 300);
    const std::string text = si ? *si : buffer;
    if (si) t.setIdentity(*si);
    if (reply) *reply = text;
    auto model = parseModelInfo(text);
    if (model == ReceiverModel::UBC3300 && !ubc3300Support) model.reset();
    co_return model;
}

Task<bool> modelCheck(TransferContext& c, const char* noScannerText) {
    Transport& t = c.link;
    t.setBusy(true);
    const auto model =
        co_await probeModel(t, c.settings.ubc3300Support, linktext::kPortBusyLine2, &c.modelReply);
    t.setBusy(false);
    if (!model) {
        c.error(noScannerText);
        co_return false;
    }
    if (*model != c.model) c.modelChanged = true;
    c.model = *model;
    co_return true;
}

void applyReadBankNames(TransferContext& c) {
    if (!c.settings.synctagsr || !c.namesRead) return;
    for (int b = 0; b < kChannelBanks; ++b) {
        const std::string& n = c.receiverBankNames[b];
        c.store.bankTags[b] = n.empty() ? " " : n;
    }
}

Task<void> activateReadWindow(TransferContext& c) {
    co_await openingSequence(c);
    co_await readBankNames(c);
    co_await readTrunkTypes(c, true);
}

Task<void> activateSendWindow(TransferContext& c) {
    co_await openingSequence(c);
    co_await readTrunkTypes(c, false);
}

// ---- job ---------------------------------------------------------------------------------

TransferJob::TransferJob(SerialPort& port, Clock& clock, BankStore& store, LinkSettings link,
                         TransferSettings settings, LinkState& state, ReceiverModel model)
    : m_link(port, clock, link), m_ctx{m_link, store, settings, state, model, {}, {},
                                       {},     false, {},       false, {},    {}, nullptr},
      m_alive(std::make_shared<bool>(true)) {
    m_ctx.result = &m_result;
}

TransferJob::~TransferJob() {
    *m_alive = false;
    if (m_running) m_link.stop();
    m_link.close();
}

bool TransferJob::start(std::function<Task<void>(TransferContext&)> make, Done done) {
    if (m_running) return false;
    m_running = true;
    m_result = {};
    m_link.arm();
    m_link.clearFailure();
    std::weak_ptr<bool> alive = m_alive;
    m_make = std::move(make);
    const std::int64_t started = m_link.clock().nowMs();
    startDetached(m_make(m_ctx), [this, alive, done, started](std::exception_ptr e) {
        if (alive.expired() || !*alive.lock()) return;
        TransferResult& r = m_result;
        r.elapsedMs = m_link.clock().nowMs() - started;
        r.retries = m_link.retriesTotal();
        r.notTransferred = m_link.notTransferred();
        if (!e && !m_link.notTransferred().empty()) {
            // The run went through, but some settings did not come across: a failure that
            // names them, never a success with defaults in their place.
            std::string text = linktext::kNotTransferred;
            for (std::size_t i = 0; i < m_link.notTransferred().size(); ++i)
                text += (i ? ", " : "") + m_link.notTransferred()[i];
            r.outcome = TransferOutcome::Failed;
            r.message = text;
            m_link.showMessage({text, linktext::kError, LinkMessage::Icon::Error});
        }
        if (e) {
            try {
                std::rethrow_exception(e);
            } catch (const TransferRefused& x) {
                r.outcome = TransferOutcome::Refused;
                r.message = x.what();
            } catch (const TransferStopped&) {
                r.outcome = m_link.failure().text.empty() ? TransferOutcome::Stopped
                                                          : TransferOutcome::Failed;
                r.message = m_link.failure().text;
            } catch (const std::exception& x) {
                r.outcome = TransferOutcome::Failed;
                r.message = x.what();
            }
        }
        m_link.setReceiveEvents(false);
        m_link.closeLog();
        m_running = false;
        if (done) done(r);
    });
    return true;
}

void TransferJob::stop() {
    m_link.stop();
}

} // namespace zyr
