#include "link/sendpipeline.h"

#include "link/linktexts.h"
#include "link/readpipeline.h"
#include "link/snapshot.h"
#include "link/transfersummary.h"
#include "store/frequency.h"
#include "store/receiverlimits.h"
#include "store/textutil.h"
#include "store/valuetables.h"

namespace zyr {

namespace {

int code(const std::string& v) {
    return static_cast<int>(valInteger(v));
}
bool on(const std::string& v) {
    return valInteger(v) != 0;
}

// Native band defaults: lower edge (MHz) and step code.
struct NativeBand {
    int lowerMHz;
    int step;
};
constexpr NativeBand kNativeBands[] = {{25, 0},  {28, 2},  {54, 5},  {88, 6},  {108, 4}, {137, 0},
                                       {144, 0}, {162, 3}, {174, 5}, {216, 0}, {225, 5}, {400, 3}};

bool bankHasTrunkChannels(const BankStore& s, int bank) {
    for (int r = 1; r <= kRowsPerBank; ++r)
        if (s.cell(bank, r, FTrunk) == "1") return true;
    return false;
}

std::string receiverType(const TransferContext& c, int bank) {
    return c.receiverTrunkType[bank].value_or("?");
}

std::string snapshotIdentity(const TransferContext& c) {
    return ReceiverSnapshot::identity(c.modelReply, c.link.settings().deviceName());
}

ChannelRecord blankRecord() {
    ChannelRecord r;
    r[FFrequency] = "0";
    return r;
}

} // namespace

std::vector<std::string> keyedEntryKeys(const std::string& frequencyText) {
    const std::string d = wireFrequency(frequencyText);
    std::vector<std::string> keys;
    for (int i = 0; i < 4; ++i) {
        if (i == 0 && d[0] == '0') continue;
        if (i == 1 && d[0] == '0' && d[1] == '0') continue;
        keys.push_back(cmdDigitKey(d[i] - '0'));
    }
    keys.push_back(cmdKey(key::Point));
    int lastDecimal = 7;
    while (lastDecimal >= 4 && d[lastDecimal] == '0')
        --lastDecimal;
    for (int i = 4; i <= lastDecimal; ++i)
        keys.push_back(cmdDigitKey(d[i] - '0'));
    keys.push_back(cmdKey(key::Enter));
    keys.push_back(cmdKey(key::Enter));
    return keys;
}

bool stepIsNotNative(const ChannelRecord& rec) {
    const auto mhz = frequencyIntegerPart(rec[FFrequency]);
    int native = -1;
    for (const auto& b : kNativeBands)
        if (b.lowerMHz <= mhz) native = b.step;
    return native >= 0 && code(rec[FStep]) != native;
}

std::optional<std::string> validateSendSelection(const TransferSelection& sel,
                                                 const BankStore& store) {
    if (sel.option == TransferOption::None) return std::string(linktext::kSelectOption);
    if (sel.option == TransferOption::SingleBank) {
        if (sel.bank < 0 || sel.bank >= kChannelBanks)
            return std::string(linktext::kSelectBankUpload);
        bool any = false;
        for (int r = 1; r <= kRowsPerBank && !any; ++r)
            any = !store.isEmptyRow(sel.bank, r);
        if (!any) return std::string(linktext::kNothingToSend);
    }
    return std::nullopt;
}

Task<void> sendChannel(TransferContext& c, int ch) {
    Transport& t = c.link;
    const BankStore& s = c.store;
    const int bank = bankOfChannel(ch), row = rowOfChannel(ch), pos = (ch - 1) % 100;
    t.setExpectedReply(20);
    t.setReceiveEvents(false);
    const bool trunkChannels = bankHasTrunkChannels(s, bank);
    if (pos == 0 && trunkChannels && c.settings.option8 == 0 &&
        c.receiverTrunkType[bank] != s.trunkType[bank]) {
        t.showStatus(linktext::kSettingTrunkType);
        bool taken = true;
        if (auto cmd = cmdSetTrunkType(bank, code(s.trunkType[bank]))) {
            // Its "OK" taken, retried, named ("trunk type of bank 3") when it never comes;
            // the receiver's type is then not taken as changed.
            taken = !(co_await t.exchange(*cmd, 100)).empty();
        }
        if (taken) c.receiverTrunkType[bank] = s.trunkType[bank];
    }
    // The receiver must have recalled the channel before anything is written: what follows
    // acts on the channel it is on. The recall is one exchange of the chain (its own reply
    // taken, a lost one retried after a line reset, one refused again and again names the
    // channel). Reply pacing goes on at once; fixed pacing keeps its `delay1` from the send.
    const std::int64_t selectedAt = t.clock().nowMs();
    co_await t.request(cmdSelectChannel(ch), 20);
    t.setReceiveEvents(false);
    if (!t.replyPaced()) {
        const auto left = c.delay1() - (t.clock().nowMs() - selectedAt);
        if (left > 0) co_await t.sleep(static_cast<int>(left));
    }
    t.flush();

    const ChannelRecord rec = s.row(bank, row);
    const auto f8 = tryWireFrequency(rec[FFrequency]);
    if (!f8)
        t.log("Error: NOT_8 senddata txd:" + rec[FFrequency] + " bk:" + std::to_string(bank) +
              " ka:" + std::to_string(row));
    const std::string digits = f8.value_or("00000000");
    const bool empty = digits == "00000000";
    const bool trunk = rec[FTrunk] == "1";
    const std::string pm = "PM" + wireChannel(ch) + (trunk ? "T" : " ") + digits;
    t.log(pm + " chanid:" + std::to_string(ch) + " ts:" + rec[FTrunk] +
          " bank:" + std::to_string(bank) + " ch:" + std::to_string(row) +
          " tyes:" + (trunkChannels ? "1" : "0") + " ttype:" + s.trunkType[bank] +
          " ttyper:" + receiverType(c, bank));
    co_await t.paceWait(c.delay1());
    t.showChannel(channelBoxText(ch));
    co_await t.request(pm, empty ? 30 : 20);
    if (!empty) {
        const int d1 = c.delay1();
        co_await t.paceWait(d1);
        const int step = code(rec[FStep]);
        co_await t.request(cmdSetStep(step), 21);
        // A step the receiver lacks but did not refuse is taken as something else ("Auto"):
        // the channel is named in the result rather than left to come back changed.
        if (step >= 0 && step <= 9 && !takesStep(c.model, step))
            t.noteNotTransferred("channel " + std::to_string(ch) + " (step " + stepText(step) +
                                 " kHz: the " + modelName(c.model) + " has no such step)");
        co_await t.paceWait(d1);
        const bool keyed =
            c.settings.advancedUpload || (c.settings.autoAdvancedUpload && stepIsNotNative(rec));
        if (keyed) {
            t.setReceiveEvents(false);
            for (const auto& k : keyedEntryKeys(rec[FFrequency])) {
                t.send(k);
                co_await t.pause(c.linkDelay());
            }
            t.flush(); // the keys' own replies are not the answer to the closing key
            co_await t.request(cmdKey(key::ChFreq), 22);
        } else {
            co_await t.request(pm, 22);
        }
        const bool b7 = c.family() == Family::BC7xx;
        const std::string chain[] = {
            cmdSetLockout(on(rec[FLockOut])),
            cmdSetAttenuator(on(rec[FAttenuator])),
            cmdSetRecord(on(rec[b7 ? FRecord : FRecordOutput])),
            cmdSetDelay(code(rec[FDelayTime])),
            cmdSetChannelBeep(ch, on(rec[FBeepAlert])),
            cmdSetChannelTag(ch, rec[FTag]),
            cmdSetMode(code(rec[FMode])),
            cmdSetTone(plDplCode(rec[FPlDpl])),
        };
        int next = 23;
        for (const auto& cmd : chain) {
            co_await t.paceWait(d1);
            co_await t.request(cmd, next++);
        }
    }
    co_await t.pause(t.replyPaced() ? 0 : c.linkDelay());
    t.resetRetries();
}

Task<void> sendChannelWithRetries(TransferContext& c, int ch) {
    int refusals = 0;
    std::string lastRefused;
    for (;;) {
        std::string refused;
        try {
            co_await sendChannel(c, ch);
            co_return;
        } catch (const ReplyRefused& r) {
            refused = r.command;
        } catch (const ReplyLost&) {
        }
        // A value the receiver keeps refusing: the channel is named as not (fully) written
        // and the transfer goes on with the next one.
        // (The same command refused again and again; a refusal now and then is retried.)
        refusals = refused.empty() ? 0 : refused == lastRefused ? refusals + 1 : 1;
        lastRefused = refused;
        if (refusals >= Transport::kExchangeAttempts) {
            c.link.noteNotTransferred("channel " + std::to_string(ch) + " (\"" + refused + "\")");
            c.link.resetRetries();
            co_return;
        }
        co_await c.link.recoverLostReply();
    }
}

Task<void> sendFrequencies(TransferContext& c, std::vector<int> channels) {
    Transport& t = c.link;
    if (!t.isOpen()) t.open(false);
    t.setExpectedReply(20);
    t.resetRetries();
    t.setBusy(true);
    t.setReceiveEvents(false);
    // Out of scanning and any menu: both presses must be taken ("OK"), or the receiver may
    // still be somewhere the channel commands do not reach. Pressing HOLD again after a
    // lost answer leaves it held all the same.
    for (int press = 0; press < 2; ++press)
        (void)co_await t.exchange(cmdKey(key::Hold), c.delay1(), "HOLD key before the channels");
    t.flush();
    t.openLog("txlog.txt");
    const std::size_t n = channels.size();
    if (c.result) c.result->channelsPlanned += static_cast<int>(n);
    for (std::size_t i = 0; i < n; ++i) {
        t.setContext(
            "channel " + std::to_string(channels[i]) +
            (i + 1 < n ? " and the " + std::to_string(n - i - 1) + " after it" : std::string()));
        // Plain words on the status line; the raw commands go to the transfer log.
        t.showStatus(channelProgressText("Sending", channels[i], static_cast<int>(i) + 1,
                                         static_cast<int>(n)));
        const std::size_t missedBefore = t.notTransferred().size();
        co_await sendChannelWithRetries(c, channels[i]);
        if (c.result && t.notTransferred().size() == missedBefore) ++c.result->channelsDone;
        if (n > 1) t.showProgress(static_cast<int>(i * 100 / (n - 1)));
    }
    t.setReceiveEvents(false);
    t.setContext({});
    t.setBusy(false);
    t.showProgress(0);
}

std::vector<int> changedChannels(const TransferContext& c, ChannelSpan span) {
    const auto snap = ReceiverSnapshot::load(snapshotIdentity(c));
    std::vector<int> out;
    for (int ch = span.first; ch <= span.last; ++ch) {
        const auto& known = snap.image(ch);
        const auto img = channelImage(c.store.row(bankOfChannel(ch), rowOfChannel(ch)), c.family());
        if (!known || *known != img) out.push_back(ch);
    }
    return out;
}

namespace {

Task<void> sendActiveBanks(TransferContext& c) {
    Transport& t = c.link;
    t.setReceiveEvents(false);
    std::array<bool, 10> scan{}, search{};
    bool anyScan = false, anySearch = false;
    for (int b = 0; b < 10; ++b) {
        scan[b] = c.store.activeScanBanks[b] != 0;
        search[b] = c.store.activeSearchBanks[b] != 0;
        anyScan |= scan[b];
        anySearch |= search[b];
    }
    // Each set is checked ("OK"), retried and named when it does not come across.
    if (anyScan) (void)co_await t.exchange(cmdSetScanBanks(scan), t.linkDelay());
    if (anySearch) (void)co_await t.exchange(cmdSetSearchBanks(search), t.linkDelay());
    co_await t.pause(500);
    t.flush();
}

Task<void> sendBankTagsAndPriorities(TransferContext& c) {
    Transport& t = c.link;
    std::vector<int> banks;
    if (c.sel.option == TransferOption::AllBanks)
        for (int b = 0; b < kChannelBanks; ++b)
            banks.push_back(b);
    else if (c.sel.option == TransferOption::SingleBank)
        banks.push_back(c.sel.bank);
    // Each write must be answered "OK" (the same bytes and waits as a plain send, but a
    // refusal or a lost answer is tried again and then named).
    for (int b : banks) {
        const std::string cmd = cmdSetBankTag(b, c.store.bankTags[b]);
        const std::string ok = co_await t.exchange(cmd, c.delay1());
        if (ok.empty()) t.noteNotTransferred("tag of bank " + std::to_string(b + 1));
    }
    for (int b : banks) {
        const std::string cmd = cmdSetPriority(b, c.store.priorityChannels[b]);
        const std::string ok = co_await t.exchange(cmd, 200);
        if (ok.empty()) t.noteNotTransferred("priority channel of bank " + std::to_string(b + 1));
    }
}

// Reads a few channels the snapshot says are unchanged; when one differs the receiver was
// changed behind the program's back and the snapshot cannot be trusted.
Task<bool> snapshotStillHolds(TransferContext& c, const ReceiverSnapshot& snap, ChannelSpan span,
                              const std::vector<int>& changed) {
    std::vector<int> unchanged;
    std::size_t k = 0;
    for (int ch = span.first; ch <= span.last; ++ch) {
        if (k < changed.size() && changed[k] == ch) {
            ++k;
            continue;
        }
        unchanged.push_back(ch);
    }
    if (unchanged.empty()) co_return true;
    std::vector<int> probes{unchanged.front()};
    if (unchanged.size() > 2) probes.push_back(unchanged[unchanged.size() / 2]);
    if (unchanged.size() > 1) probes.push_back(unchanged.back());
    c.link.setReceiveEvents(true);
    for (int ch : probes) {
        c.link.showStatus(linktext::kVerifying + std::to_string(ch));
        const ChannelRecord blank = blankRecord();
        auto rec = co_await readChannelWithRetries(c, ch, blank);
        if (!rec || channelImage(*rec, c.family()) != *snap.image(ch)) {
            c.link.setReceiveEvents(false);
            co_return false;
        }
    }
    c.link.setReceiveEvents(false);
    co_return true;
}

} // namespace

namespace {

std::string confirmUploadText(ChannelSpan span, const std::string& note) {
    return std::string(linktext::kConfirmUpload) + "\n" + linktext::kChannels +
           std::to_string(span.first) + " / " + std::to_string(span.last) + "\n" +
           (note.empty() ? std::string() : note + "\n") + linktext::kAreYouSure;
}

// What "Send changed channels only" will do, for its question: how many channels differ,
// or that the receiver is not known yet and how long the full send takes.
std::string changedOnlyQuestionNote(const TransferContext& c, const ReceiverSnapshot& snap,
                                    ChannelSpan span) {
    std::optional<int> differ;
    if (snap.knowsAny()) differ = static_cast<int>(changedChannels(c, span).size());
    int filled = 0, empty = 0;
    for (int ch = span.first; ch <= span.last; ++ch)
        (c.store.isEmptyRow(bankOfChannel(ch), rowOfChannel(ch)) ? empty : filled) += 1;
    const std::int64_t ms =
        estimateSendMs(filled, empty, c.delay1(), c.linkDelay(), c.link.replyPaced(), true);
    return changedOnlyNote(span.last - span.first + 1, differ, ms);
}

std::string reconfirmUploadText() {
    return std::string(linktext::kReconfirmUpload) + "\n" + linktext::kReconfirmOneBank + "\n" +
           linktext::kReconfirmCleared + "\n" + linktext::kAreYouSure;
}

std::vector<int> allOf(ChannelSpan span) {
    std::vector<int> v;
    for (int ch = span.first; ch <= span.last; ++ch)
        v.push_back(ch);
    return v;
}

// Reads back every sent channel; records what the receiver holds in the snapshot.
Task<void> verifyChannels(TransferContext& c, ReceiverSnapshot& snap, std::vector<int> channels) {
    Transport& t = c.link;
    TransferResult* result = c.result;
    t.setReceiveEvents(true);
    for (int ch : channels) {
        t.showStatus(linktext::kVerifying + std::to_string(ch));
        t.showChannel(channelBoxText(ch));
        const ChannelRecord blank = blankRecord();
        const auto rec = co_await readChannelWithRetries(c, ch, blank);
        const std::string want =
            channelImage(c.store.row(bankOfChannel(ch), rowOfChannel(ch)), c.family());
        const std::string got = rec ? channelImage(*rec, c.family()) : std::string();
        if (got != want && result) result->notTaken.push_back(ch);
        if (rec) snap.setImage(ch, got);
    }
    t.setReceiveEvents(false);
    const bool allTaken = !result || result->notTaken.empty();
    t.showStatus(allTaken ? linktext::kAllTaken : linktext::kNotTaken);
}

Task<void> frequenciesStage(TransferContext& c) {
    Transport& t = c.link;
    TransferResult* result = c.result;
    const std::optional<std::string> problem = validateSendSelection(c.sel, c.store);
    if (problem) {
        c.info(*problem);
        throw TransferRefused(*problem);
    }
    const ChannelSpan span = channelSpan(c.sel);
    ReceiverSnapshot snap = ReceiverSnapshot::load(snapshotIdentity(c));
    bool yes = true;
    if (!c.settings.expert) {
        const std::string note =
            c.sel.changedOnly ? changedOnlyQuestionNote(c, snap, span) : std::string();
        const LinkQuestion q{confirmUploadText(span, note), false};
        yes = co_await c.confirm(q);
    }
    if (!yes) throw TransferRefused(std::string());
    if (c.sel.option == TransferOption::AllBanks && c.state.singleBankDownload) {
        const LinkQuestion q{reconfirmUploadText(), true};
        yes = co_await c.confirm(q);
        if (!yes) throw TransferRefused(std::string());
        c.state.singleBankDownload = false;
    }

    std::vector<int> channels;
    bool verify = false;
    if (c.sel.changedOnly && snap.knowsAny()) {
        channels = changedChannels(c, span);
        verify = true;
        const bool holds = co_await snapshotStillHolds(c, snap, span, channels);
        if (!holds) {
            channels = allOf(span);
            if (result) result->fullSendFallback = true;
        }
    } else {
        if (c.sel.changedOnly) {
            t.showStatus(linktext::kNoSnapshot);
            if (result) result->fullSendFallback = true;
            verify = true;
        }
        channels = allOf(span);
    }
    if (result) result->sentChannels = channels;
    if (channels.empty()) {
        t.showStatus(linktext::kNothingChanged);
        co_return;
    }
    co_await sendFrequencies(c, channels);
    if (verify) {
        co_await verifyChannels(c, snap, channels);
    } else {
        for (int ch : channels)
            snap.setImage(
                ch, channelImage(c.store.row(bankOfChannel(ch), rowOfChannel(ch)), c.family()));
    }
    snap.save();
}

} // namespace

Task<void> runSend(TransferContext& c) {
    Transport& t = c.link;
    const bool found = co_await modelCheck(c, linktext::kNoScannerSend);
    if (!found) throw TransferRefused(linktext::kNoScannerSend);
    const TransferSelection& sel = c.sel;
    if (!sel.frequencies && !sel.trunkIds && !sel.trunkBankSettings && !sel.searchEvents) {
        c.info(linktext::kSelectDataUpload);
        throw TransferRefused(linktext::kSelectDataUpload);
    }
    if (c.settings.linkbank) co_await sendActiveBanks(c);

    const TransferStages& stages = transferStages();
    // Trunk data goes by whole banks: a channel range carries none (the window disables the
    // boxes; this also holds for a selection made elsewhere).
    const bool range = sel.option == TransferOption::ChannelRange;
    if (sel.frequencies) {
        co_await frequenciesStage(c);
        noteDataSet(c, kDataFrequencies);
    }
    if (!range && sel.trunkBankSettings && stages.sendTrunkBankSettings) {
        co_await stages.sendTrunkBankSettings(c);
        noteDataSet(c, kDataTrunkBankSettings);
    }
    if (!range && sel.trunkIds && stages.sendTrunkIds) {
        co_await stages.sendTrunkIds(c);
        noteDataSet(c, kDataTrunkIds);
    }
    if (sel.searchEvents && stages.sendSearchEvents) {
        co_await stages.sendSearchEvents(c);
        noteDataSet(c, kDataSearchEvents);
    }

    // end of the upload
    t.closeLog();
    t.setReceiveEvents(false);
    if (c.settings.synctagst) co_await sendBankTagsAndPriorities(c);
    t.flush();
}

Task<void> runDeleteBank(TransferContext& c) {
    Transport& t = c.link;
    const bool found = co_await modelCheck(c, linktext::kNoScannerDelete);
    if (!found) throw TransferRefused(linktext::kNoScannerDelete);
    const int bank = c.sel.bank;
    if (bank < 0 || bank >= kChannelBanks) {
        c.info(linktext::kSelectBankDelete);
        throw TransferRefused(linktext::kSelectBankDelete);
    }
    const int first = bank * 100 + 1, last = bank * 100 + 100;
    bool yes = true;
    if (!c.settings.expert) {
        const LinkQuestion q{linktext::kDeleteBankQuestion + std::to_string(bank + 1) + ".\n" +
                                 std::to_string(first) + " / " + std::to_string(last) + "\n" +
                                 linktext::kAreYouSure,
                             false};
        yes = co_await c.confirm(q);
    }
    if (!yes) throw TransferRefused(std::string());
    t.setReceiveEvents(false);
    t.setBusy(true);
    auto snap = ReceiverSnapshot::load(snapshotIdentity(c));
    if (c.result) c.result->channelsPlanned = last - first + 1;
    for (int ch = first; ch <= last; ++ch) {
        t.showStatus(linktext::kDeleteChannel + std::to_string(ch));
        // 0.2 s per channel, its "OK" taken in that time. Only a deletion the receiver took
        // marks the channel empty in the snapshot; one that does not come across is named.
        const std::string ok = co_await t.exchange(cmdDeleteChannel(ch), 200);
        if (!ok.empty()) {
            snap.setImage(ch, "E");
            if (c.result) ++c.result->channelsDone;
        }
    }
    t.flush();
    t.showStatus({});
    t.showChannel("0");
    t.setBusy(false);
    snap.save();
}

} // namespace zyr
