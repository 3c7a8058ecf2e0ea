#include "trunk/trunkidstage.h"

#include "link/linktexts.h"
#include "link/menuwalk.h"
#include "store/textutil.h"

namespace zyr {

namespace {

constexpr int kIdPauseMs = 100;     // every pause of the upload
constexpr int kWriteReplyMs = 2000; // longest wait for the reply to an ID or tag write
constexpr int kListTagRounds = 102; // replies after which the list tag read starts again
constexpr int kListTagRetries = 5;  // restarts before "ID list tag time-out!"
constexpr int kRecordFlagLcdMs = 100;
constexpr const char* kListTagsItem = "ID list tags";

bool holds(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

std::string stripLineEnd(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
    return s;
}

// Letter of a counter's bank or list. The list tag counter may run past bank 10 when the
// replies are garbled; the receiver then simply refuses the request.
std::string counterLetter(int i) {
    return std::string(1, static_cast<char>('A' + i));
}

struct Slot {
    int bank, list, entry;
    int row() const { return list * 10 + entry; }
};
Slot slotOf(int slot) {
    return {slot / 100, (slot % 100) / 10, slot % 10};
}

// The receiver's trunk type of a bank as the window read it (the store's when not read).
std::string receiverType(const TransferContext& c, int bank) {
    return trim(c.receiverTrunkType[bank].value_or(c.store.trunkType[bank]));
}

bool emptyId(const std::string& id) {
    const std::string t = trim(id);
    return t.empty() || t == "------";
}

void refuse(TransferContext& c, const char* text) {
    c.info(text);
    throw TransferRefused(text);
}

// An event-driven request with the watchdog: a lost reply resets the line and asks again.
Task<std::string> requestWithRetries(TransferContext& c, std::string cmd, int code) {
    for (;;) {
        bool lost = false;
        try {
            std::string reply = co_await c.link.request(cmd, code);
            c.link.resetRetries();
            co_return reply;
        } catch (const ReplyLost&) {
            lost = true;
        }
        if (lost) co_await c.link.recoverLostReply();
    }
}

// The opening request of a collection pass ("TA L A 0", "TG A Q0"): sent with the receive
// events off, the link delay, then its reply (whatever it says) starts the pass. It is not
// checked: receivers answer it in different ways (some "ERR"), and it carries no data; the
// pass itself finds every list or ID by its own marker and asks again for what is missing.
Task<std::string> openingRequest(TransferContext& c, std::string cmd, int code) {
    Transport& t = c.link;
    t.setReceiveEvents(false);
    t.flush();
    t.setExpectedReply(code);
    t.send(cmd);
    co_await t.pause(c.linkDelay());
    std::string reply = co_await t.nextLine(Transport::kWatchdogMs);
    co_return reply;
}

// ---- reading --------------------------------------------------------------------------------

// The hundred list tags, collected reply after reply; the banks of `span` take theirs.
Task<void> readListTags(TransferContext& c, IdSlotSpan span) {
    Transport& t = c.link;
    for (int retry = 0;; ++retry) {
        if (retry > 0) t.showStatus(linktext::kIdListRetry + std::to_string(retry));
        if (retry > kListTagRetries) {
            t.setReceiveEvents(false);
            t.fail({std::string(linktext::kIdListTimeout) + "\n" + linktext::kNotTransferred +
                        kListTagsItem,
                    {},
                    LinkMessage::Icon::Exclamation});
            throw TransferStopped();
        }
        // What the line reset's time-out names when the receiver stops answering.
        t.setContext(kListTagsItem);
        t.showStatus(linktext::kReadingIdListTags);
        std::string buffer;
        int counter = -1;
        std::string opening = "TA L A 0";
        std::string line = co_await openingRequest(c, std::move(opening), 35);
        for (;;) {
            buffer += line;
            ++counter;
            t.showData(std::to_string(counter));
            t.showStatus(linktext::kReadIdListTagsCount + std::to_string(counter));
            if (holds(buffer, "TA L A A") && holds(buffer, "TA L J J")) {
                t.setReceiveEvents(false);
                for (int b = span.first / 100; b <= span.last / 100; ++b)
                    for (int l = 0; l < 10; ++l)
                        if (auto name = parseListTag(buffer, b, l))
                            c.store.idListNames[b][l] = *name;
                t.showStatus(linktext::kIdListTagsOk);
                t.setContext({});
                co_return;
            }
            if (counter > kListTagRounds) break;
            co_await t.sleep(c.delay1());
            std::string cmd =
                "TA L " + counterLetter(counter / 10) + " " + counterLetter(counter % 10);
            line = co_await requestWithRetries(c, std::move(cmd), 35);
        }
    }
}

// The IDs of `span`, one "TG" request per slot; banks of trunk type 9 are passed over.
Task<void> readIds(TransferContext& c, IdSlotSpan span) {
    Transport& t = c.link;
    t.showStatus(linktext::kReadingIds);
    std::string buffer;
    int counter = span.first - 1;
    std::string opening = cmdTrunkIdReadStart();
    std::string line = co_await openingRequest(c, std::move(opening), 36);
    for (;;) {
        buffer += line;
        ++counter;
        while (counter <= span.last && receiverType(c, counter / 100) == "9")
            counter = (counter / 100 + 1) * 100;
        if (counter > span.last || (holds(buffer, "TG A A1") && holds(buffer, "TG J J9"))) break;
        t.showStatus(linktext::kReadIdList + std::to_string(counter));
        t.showChannel(std::to_string(counter));
        if (span.last > span.first)
            t.showProgress((counter - span.first) * 100 / (span.last - span.first));
        co_await t.sleep(c.delay1());
        const Slot s = slotOf(counter);
        std::string cmd = cmdQueryTrunkId(s.bank, s.list, s.entry);
        t.setContext(describeCommand(cmd) + " and the IDs after it");
        line = co_await requestWithRetries(c, std::move(cmd), 36);
    }
    t.setContext({});
    t.setReceiveEvents(false);
    t.showProgress(0);
    t.showStatus(linktext::kIdReadOk);
    for (int slot = span.first; slot <= span.last; ++slot) {
        const Slot s = slotOf(slot);
        if (auto id = parseTrunkId(buffer, s.bank, s.list, s.entry))
            c.store.trunkIdTable[s.bank][s.row()][0] = *id;
    }
}

MenuAction keyAction(std::string cmd, int pauseMs) {
    MenuAction a;
    a.command = std::move(cmd);
    a.pauseMs = pauseMs;
    return a;
}

// What a failure calls an ID's setting: "ID 3 record flag of bank 2 list 1".
std::string idItem(const Slot& s, const char* what) {
    std::string name = describeCommand(cmdQueryTrunkId(s.bank, s.list, s.entry));
    return name.insert(name.find(" of "), std::string(" ") + what);
}

// The record flag of one ID through the receiver's menu (BC7xx): every key checked, the
// display read back; a walk that goes wrong is walked again, then named.
Task<void> readRecordFlag(TransferContext& c, Slot s) {
    Transport& t = c.link;
    std::vector<MenuAction> walk;
    for (const std::string& k : idRecordMenuKeys(s.bank, s.list, s.entry))
        walk.push_back(keyAction(k, kLinkDelay));
    walk.push_back(MenuAction{MenuAction::Kind::Flush, {}, 0, {}, 0});
    walk.push_back(keyAction(cmdQueryDisplay(), 0));
    walk.push_back(MenuAction{MenuAction::Kind::Read, {}, kRecordFlagLcdMs, "LCD1 [", 0});
    walk.push_back(keyAction(cmdKey(key::Search), kLinkDelay));
    const std::string item = idItem(s, "record flag");
    const std::optional<std::string> reply = co_await runMenuProbe(t, std::move(walk), item);
    if (!reply) co_return; // named by the walk; the store keeps its value
    auto& row = c.store.trunkIdTable[s.bank][s.row()];
    if (menuOptionSelected(*reply, "2:OFF"))
        row[2] = "0";
    else if (menuOptionSelected(*reply, "1:ON"))
        row[2] = "1";
    else
        t.noteNotTransferred(item);
}

// Tag, beep alert and record flag of every ID found, each a synchronous exchange.
Task<void> readIdDetails(TransferContext& c, IdSlotSpan span) {
    Transport& t = c.link;
    t.showStatus(linktext::kReadingIdTags);
    t.setExpectedReply(37);
    // The start of the pass is answered however the receiver likes ("ERR" from some), so
    // its answer is not checked; it is taken off the line so that it cannot pass for the
    // first tag's reply.
    t.setReceiveEvents(false);
    t.flush();
    co_await t.sendTolerant(cmdTrunkIdReadStart(), c.delay1());
    const bool records = c.settings.textra && c.family() == Family::BC7xx;
    for (int slot = span.first; slot <= span.last; ++slot) {
        const Slot s = slotOf(slot);
        auto& row = c.store.trunkIdTable[s.bank][s.row()];
        if (trim(row[0]).empty()) continue;
        t.showChannel(std::to_string(slot));
        t.showStatus(linktext::kReadIdTags + std::to_string(slot));
        // A reply that never came is named by the exchange; the store keeps its value then.
        std::string cmd = cmdQueryIdTag(s.bank, s.list, s.entry);
        std::string reply = co_await t.exchange(cmd, c.delay1());
        if (auto tag = parseIdTag(reply, s.bank, s.list, s.entry)) row[1] = *tag;
        t.showStatus(linktext::kReadIdBeep + std::to_string(slot));
        cmd = cmdQueryIdBeep(s.bank, s.list, s.entry);
        reply = co_await t.exchange(cmd, c.delay1());
        if (!reply.empty()) row[3] = parseIdBeep(reply) ? "1" : "0";
        if (records) co_await readRecordFlag(c, s);
    }
}

// ---- sending --------------------------------------------------------------------------------

std::string reconfirmText() {
    return std::string(linktext::kReconfirmUpload) + "\n" + linktext::kReconfirmOneTrunkBank +
           "\n" + linktext::kReconfirmIdsCleared + "\n" + linktext::kAreYouSure;
}

// The reply to a write: with `option10` whatever came within a pause, otherwise the write's
// own reply line ("OK", or a refusal; anything else is thrown away), at most 2 s. Empty on
// a time-out.
Task<std::string> writeReply(TransferContext& c, const std::string& cmd, bool& timedOut) {
    Transport& t = c.link;
    timedOut = false;
    if (c.settings.option10 == 1) {
        co_await t.pause(kIdPauseMs);
        co_return t.readAll();
    }
    std::string line = co_await t.nextReplyTo(cmd, kWriteReplyMs);
    t.setReceiveEvents(false);
    if (line.empty()) {
        timedOut = true;
        t.flush(); // a half line must not be taken for the next reply
    }
    co_return line;
}

Task<void> sendListTags(TransferContext& c) {
    Transport& t = c.link;
    int firstBank = 0, lastBank = kChannelBanks - 1;
    if (c.sel.option == TransferOption::SingleBank) firstBank = lastBank = c.sel.bank;
    if (c.sel.option == TransferOption::ChannelRange) co_return;
    for (int b = firstBank; b <= lastBank; ++b)
        for (int l = 0; l < 10; ++l) {
            t.showStatus(linktext::kSendingListTags);
            const std::string& name = c.store.idListNames[b][l];
            const std::string cmd = cmdSetListTag(b, l, name.empty() ? std::string(" ") : name);
            const std::string ok = co_await t.exchange(cmd, kIdPauseMs);
            (void)ok; // a tag that is not taken is named by the exchange
            t.showProgress(l + 10 * b);
        }
    t.flush();
    t.showProgress(0);
    t.showStatus(linktext::kListTagsSent);
}

Task<void> sendRecordFlag(TransferContext& c, Slot s, bool on) {
    std::vector<std::string> keys = idRecordMenuKeys(s.bank, s.list, s.entry);
    keys.push_back(cmdDigitKey(on ? 1 : 2));
    keys.push_back(cmdKey(key::Search));
    std::vector<MenuAction> walk;
    for (std::string& k : keys)
        walk.push_back(keyAction(std::move(k), kIdPauseMs));
    const std::string done =
        co_await runMenuWalk(c.link, std::move(walk), idItem(s, "record flag"));
    (void)done;
}

// Trunk type (where the receiver's differs) and the bank's start before its first slot.
Task<void> startBank(TransferContext& c, int bank) {
    Transport& t = c.link;
    const std::string& type = c.store.trunkType[bank];
    if (c.settings.option8 == 0 && c.receiverTrunkType[bank] != type) {
        t.showStatus(linktext::kSettingTrunkType);
        if (auto cmd = cmdSetTrunkType(bank, static_cast<int>(valInteger(type)))) {
            // The receiver gets its time for the type before the next command.
            const std::string ok = co_await t.exchange(*cmd, kIdPauseMs);
            if (!ok.empty()) c.receiverTrunkType[bank] = type;
        } else {
            c.receiverTrunkType[bank] = type;
        }
    }
    const std::string ok =
        co_await t.exchange(cmdTrunkIdBankStart(bank), kIdPauseMs,
                            "start of the IDs of bank " + std::to_string(bank + 1));
    (void)ok;
}

Task<void> sendSlot(TransferContext& c, int slot) {
    Transport& t = c.link;
    const Slot s = slotOf(slot);
    const auto& row = c.store.trunkIdTable[s.bank][s.row()];
    t.showChannel(std::to_string(slot));
    t.setContext(describeCommand(cmdQueryTrunkId(s.bank, s.list, s.entry)));
    if (emptyId(row[0])) {
        if (c.settings.delid) {
            t.showStatus(linktext::kDeleteId + std::to_string(slot));
            const std::string ok = co_await t.exchange(cmdDeleteTrunkId(s.bank, s.list, s.entry),
                                                       kIdPauseMs, idItem(s, "deletion"));
            (void)ok;
        }
        co_return;
    }
    t.showStatus(linktext::kSendingTrunkData + std::to_string(slot));
    t.log(std::to_string(slot));
    const int type = static_cast<int>(valInteger(c.store.trunkType[s.bank]));
    const std::string id = wireTrunkId(type, trim(row[0]));

    bool timedOut = false;
    // A write that is not answered "OK" (refused, or no answer within 2 s) is sent again;
    // after the third try the slot is named as not transferred.
    const std::string idCmd = cmdSetTrunkId(s.bank, s.list, s.entry, id);
    for (int attempt = 1;; ++attempt) {
        t.setReceiveEvents(false);
        t.flush();
        t.send(idCmd);
        std::string answer = co_await writeReply(c, idCmd, timedOut);
        std::string reply = stripLineEnd(answer);
        if (timedOut) t.log("timeout");
        if (holds(reply, "OK")) t.log("OK");
        if (holds(reply, "ERR")) t.log("ERR");
        t.log("DATA id: " + reply);
        if (holds(reply, "OK")) break;
        if (attempt >= Transport::kExchangeAttempts) {
            t.noteNotTransferred(describeCommand(cmdQueryTrunkId(s.bank, s.list, s.entry)));
            break;
        }
    }

    const std::string tag = row[1];
    if (!trim(tag).empty()) {
        const std::string tagCmd = cmdSetIdTag(s.bank, s.list, s.entry, tag);
        for (int attempt = 1;; ++attempt) {
            t.flush();
            t.send(tagCmd);
            std::string answer = co_await writeReply(c, tagCmd, timedOut);
            std::string reply = stripLineEnd(answer);
            if (timedOut) t.log("timeout1");
            t.log("DATA tag: " + reply);
            if (holds(reply, "OK")) break;
            if (attempt >= Transport::kExchangeAttempts) {
                t.noteNotTransferred(idItem(s, "tag"));
                break;
            }
        }
    }
    const std::string ok =
        co_await t.exchange(cmdSetIdBeep(s.bank, s.list, s.entry, row[3] == "1"), kIdPauseMs);
    (void)ok;
    if (c.settings.textra && c.family() == Family::BC7xx)
        co_await sendRecordFlag(c, s, row[2] == "1");
}

} // namespace

IdSlotSpan idSlotSpan(const TransferSelection& sel) {
    if (sel.option == TransferOption::SingleBank && sel.bank >= 0 && sel.bank < kChannelBanks)
        return {sel.bank * 100, sel.bank * 100 + 99};
    return {};
}

std::string wireTrunkId(int trunkType, const std::string& id) {
    if (trunkType != 6 && trunkType != 7) return id;
    if (id.size() >= 4 && id.compare(id.size() - 4, 4, "----") == 0) return id.substr(0, 3);
    if (id.size() == 6 && id.back() == '-') return id.substr(0, 5);
    return id;
}

std::vector<std::string> idRecordMenuKeys(int bank, int list, int entry) {
    return {cmdKey(key::Search),
            cmdKey(key::Function),
            cmdDigitKey(2),
            cmdDigitKey(2),
            cmdDigitKey(menuBankDigit(bank) - '0'),
            cmdDigitKey(3),
            cmdDigitKey(menuBankDigit(list) - '0'),
            cmdKey(key::Point),
            cmdDigitKey(entry),
            cmdKey(key::Enter),
            cmdDigitKey(3)};
}

Task<void> readTrunkIdStage(TransferContext& c) {
    if (c.sel.option == TransferOption::None) refuse(c, linktext::kSelectOption);
    if (c.sel.option == TransferOption::SingleBank &&
        (c.sel.bank < 0 || c.sel.bank >= kChannelBanks))
        refuse(c, linktext::kSelectBankDownload);
    const IdSlotSpan span = idSlotSpan(c.sel);
    c.state.singleBankTrunkDownload = c.sel.option == TransferOption::SingleBank;
    if (!c.sel.merge)
        for (int b = span.first / 100; b <= span.last / 100; ++b)
            for (int r = 0; r < kRowsPerBank; ++r)
                c.store.trunkIdTable[b][r] = {};
    co_await readListTags(c, span);
    co_await readIds(c, span);
    co_await readIdDetails(c, span);
}

Task<void> sendTrunkIdStage(TransferContext& c) {
    Transport& t = c.link;
    if (c.sel.option == TransferOption::None) refuse(c, linktext::kSelectOption);
    if (c.sel.option == TransferOption::SingleBank &&
        (c.sel.bank < 0 || c.sel.bank >= kChannelBanks))
        refuse(c, linktext::kSelectBankUpload);
    if (c.sel.option == TransferOption::AllBanks && c.state.singleBankTrunkDownload &&
        c.settings.delid) {
        const LinkQuestion q{reconfirmText(), true};
        const bool yes = co_await c.confirm(q);
        if (!yes) throw TransferRefused(std::string());
        // Yes goes on with the upload the user has just confirmed.
        c.state.singleBankTrunkDownload = false;
    }
    const IdSlotSpan span = idSlotSpan(c.sel);

    t.setReceiveEvents(false);
    const std::string opened = co_await t.exchange(cmdSelectChannel(1), 300, "channel 1 selection");
    (void)opened;
    co_await sendListTags(c);

    t.openLog("TRUNCK.TXT");
    for (int slot = span.first; slot <= span.last; ++slot) {
        if (t.stopped()) throw TransferStopped();
        if (slot % 100 == 0) co_await startBank(c, slot / 100);
        co_await sendSlot(c, slot);
        if (span.last > span.first)
            t.showProgress((slot - span.first) * 100 / (span.last - span.first));
    }
    t.closeLog();
    t.setContext({});
    t.setReceiveEvents(false);
    t.showProgress(0);
}

void registerTrunkIdStages(TransferStages& stages) {
    stages.readTrunkIds = readTrunkIdStage;
    stages.sendTrunkIds = sendTrunkIdStage;
}

} // namespace zyr
