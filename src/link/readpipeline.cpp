/*
 * Downloads channels and related data from the receiver into the bank store. runRead checks the
 * model and the selection, then runs readFrequencies, the optional trunk and search stages taken
 * from transferStages(), and finally readPriorityChannels. readFrequencies walks the channel span,
 * and for each channel readChannelWithRetries wraps readChannel's chain of exchanges, codes 1 to
 * 7, deciding between a line recovery and giving the channel up. Each channel read is written into
 * its bank row and into a ReceiverSnapshot that is saved after the whole span.
 */
#include "link/readpipeline.h"

#include "link/linktexts.h"
#include "link/snapshot.h"
#include "link/transfersummary.h"

namespace zyr {

namespace {

// Drops every trailing CR and LF, so a reply of "OK\r\n" is logged as "OK" followed by the channel
// fields.
std::string stripLineEnd(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
    return s;
}

const char* flag(bool on) {
    return on ? "1" : "0";
}

// One exchange of the chain: the wait of the per-step timer, then the command.
Task<std::string> step(TransferContext& c, int ch, const std::string& cmd, int code) {
    co_await c.link.paceWait(c.delay1());
    std::string reply = co_await c.link.request(cmd, code);
    // (ch - 1) % 100 maps channel 101 to 0 and channel 250 to 49; the layout matches the line
    // readChannel logs for code 1.
    c.link.log(stripLineEnd(reply) + " " + std::to_string((ch - 1) % 100) + " " +
               std::to_string(bankOfChannel(ch)) + " " + std::to_string(code) + " FD:");
    co_return reply;
}

// Blanks every field of rows 1 to kRowsPerBank and marks each frequency "Empty", so a channel that
// is never read does not keep earlier contents.
void clearBankForRead(BankStore& s, int bank) {
    for (int r = 1; r <= kRowsPerBank; ++r) {
        auto& row = s.row(bank, r);
        for (auto& f : row)
            f = " ";
        row[FFrequency] = "Empty";
    }
}

// Copies only the status fields the reply carried; an unset optional leaves the base record's
// field as it was. st.delay also writes FRecord, so on BC7xx a present record flag, written later,
// overwrites it.
void applyStatus(ChannelRecord& rec, const ChannelStatus& st, Family fam) {
    rec[FFrequency] = st.frequency;
    if (auto v = st.trunkValue()) rec[FTrunk] = flag(*v);
    if (st.delay) rec[FRecord] = flag(*st.delay);
    if (st.lockout) rec[FLockOut] = flag(*st.lockout);
    if (st.attenuator) rec[FAttenuator] = flag(*st.attenuator);
    if (st.record) rec[fam == Family::BC7xx ? FRecord : FRecordOutput] = flag(*st.record);
}

} // namespace

// Gives "channel 5" when last is not past ch, else "channels 5 to 12".
std::string channelsFrom(int ch, int last) {
    if (last <= ch) return "channel " + std::to_string(ch);
    return "channels " + std::to_string(ch) + " to " + std::to_string(last);
}

std::optional<std::string> validateReadSelection(const TransferSelection& sel) {
    if (sel.option == TransferOption::None) return std::string(linktext::kSelectOption);
    if (sel.option == TransferOption::SingleBank && (sel.bank < 0 || sel.bank >= kChannelBanks))
        return std::string(linktext::kSelectBankDownload);
    const bool range = sel.option == TransferOption::ChannelRange;
    // A channel range never reads trunk data (runRead skips those stages), so trunk selections
    // alone do not make a range read valid.
    if (!sel.frequencies && !sel.searchEvents &&
        (range || (!sel.trunkIds && !sel.trunkBankSettings)))
        return std::string(linktext::kSelectDataDownload);
    return std::nullopt;
}

Task<std::optional<ChannelRecord>> readChannel(TransferContext& c, int ch, ChannelRecord rec) {
    Transport& t = c.link;
    const int bank = bankOfChannel(ch);
    // Code 1 is the channel recall; its reply carries the status parsed below.
    std::string reply = co_await t.request(cmdSelectChannel(ch), 1);
    t.log(stripLineEnd(reply) + " " + std::to_string((ch - 1) % 100) + " " + std::to_string(bank) +
          " 1 FD:");
    const auto st = parseChannelStatus(reply, ch);
    t.log((st ? "channelmarker found " : "channelmarker not found ") + std::to_string(ch));
    // Commands are built into a named local: the awaited call refers to it.
    std::string cmd;
    // Only a channel that holds something gets queries 2 to 6; an empty one takes just its status
    // fields.
    if (st && !st->empty) {
        applyStatus(rec, *st, c.family());
        cmd = cmdQueryMode();
        std::string answer = co_await step(c, ch, cmd, 2);
        if (auto v = parseMode(answer)) rec[FMode] = std::to_string(*v);
        cmd = cmdQueryDelay();
        answer = co_await step(c, ch, cmd, 3);
        if (auto v = parseDelay(answer)) rec[FDelayTime] = std::to_string(*v);
        cmd = cmdQueryChannelBeep(ch);
        answer = co_await step(c, ch, cmd, 4);
        if (auto v = parseBeep(answer)) rec[FBeepAlert] = flag(*v);
        cmd = cmdQueryStep();
        answer = co_await step(c, ch, cmd, 5);
        if (auto v = parseStep(answer)) rec[FStep] = std::to_string(*v);
        cmd = cmdQueryChannelTag(ch);
        answer = co_await step(c, ch, cmd, 6);
        if (auto v = parseChannelTag(answer)) rec[FTag] = *v;
    } else if (st) {
        applyStatus(rec, *st, c.family());
    }
    // The tone query is sent in every case, even after a reply with no channel marker; the missing
    // marker then yields nullopt and the tone answer is dropped.
    cmd = cmdQueryTone();
    const std::string cs = co_await step(c, ch, cmd, 7);
    if (!st) co_return std::nullopt;
    if (auto v = parseTone(cs)) rec[FPlDpl] = *v;
    co_return rec;
}

Task<std::optional<ChannelRecord>> readChannelWithRetries(TransferContext& c, int ch,
                                                          ChannelRecord base) {
    int refusals = 0;
    std::string lastRefused;
    for (;;) {
        std::string refused;
        try {
            // Every attempt starts again from the same base copy, so fields set during a failed
            // attempt do not carry over.
            auto rec = co_await readChannel(c, ch, base);
            co_return rec;
        } catch (const ReplyRefused& r) {
            refused = r.command;
        } catch (const ReplyLost&) {
        }
        // A receiver that keeps refusing a command will not change its mind after a line
        // reset: the channel is named as not transferred and the transfer goes on.
        // (The same command refused again and again; a refusal now and then is retried.)
        refusals = refused.empty() ? 0 : refused == lastRefused ? refusals + 1 : 1;
        lastRefused = refused;
        // A lost reply resets the count to 0; the same command refused again counts 1, 2 and so
        // on, and a different command starts again at 1. Only a count reaching kExchangeAttempts,
        // a success, or an exception not caught here ends the loop.
        if (refusals >= Transport::kExchangeAttempts) {
            c.link.noteNotTransferred("channel " + std::to_string(ch) + " (\"" + refused + "\")");
            // Cleared so that the next channel starts with a fresh retry count.
            c.link.resetRetries();
            co_return std::nullopt;
        }
        co_await c.link.recoverLostReply();
    }
}

Task<void> readFrequencies(TransferContext& c) {
    Transport& t = c.link;
    BankStore& s = c.store;
    const auto span = channelSpan(c.sel);
    switch (c.sel.option) {
    case TransferOption::AllBanks:
        // Unless merge is set, every bank is cleared first, so channels that are not read come out
        // "Empty".
        c.state.singleBankDownload = false;
        if (!c.sel.merge)
            for (int b = 0; b < kChannelBanks; ++b)
                clearBankForRead(s, b);
        break;
    case TransferOption::SingleBank: {
        // Recorded in the session's LinkState, which outlives this window; every other option
        // clears it.
        c.state.singleBankDownload = true;
        t.showStatus(linktext::kReadingPrio);
        const std::string cmd = cmdQueryPriority(c.sel.bank);
        const std::string reply = co_await t.exchange(cmd, 100);
        if (auto p = parsePriority(reply, c.sel.bank)) s.priorityChannels[c.sel.bank] = *p;
        if (!c.sel.merge) clearBankForRead(s, c.sel.bank);
        break;
    }
    default:
        c.state.singleBankDownload = false;
        break;
    }

    // What was read is what the receiver holds: the changed-only upload compares with it.
    auto snap =
        ReceiverSnapshot::load(ReceiverSnapshot::identity(c.modelReply, t.settings().deviceName()));

    const int total = span.last - span.first + 1;
    if (c.result) c.result->channelsPlanned += total;
    t.resetRetries();
    t.flush();
    t.openLog("rxdat.txt");
    t.setReceiveEvents(true);
    for (int ch = span.first; ch <= span.last; ++ch) {
        // Plain words on the status line; the raw replies go to the transfer log.
        t.showStatus(channelProgressText("Reading", ch, ch - span.first + 1, total));
        t.showChannel(channelBoxText(ch));
        if (ch != span.first) t.log(std::to_string(t.retryCount()) + " MA" + wireChannel(ch));
        const int bank = bankOfChannel(ch), row = rowOfChannel(ch);
        // The base is the row as stored, so with merge on, fields the receiver does not report
        // keep their stored values.
        const ChannelRecord base = s.row(bank, row);
        t.setContext(channelsFrom(ch, span.last));
        auto rec = co_await readChannelWithRetries(c, ch, base);
        // A channel that was given up leaves its row and its snapshot image as they were.
        if (rec) {
            if (c.result) ++c.result->channelsDone;
            s.row(bank, row) = std::move(*rec);
            snap.setImage(ch, channelImage(s.row(bank, row), c.family()));
        }
        t.resetRetries();
        // Example: span 101 to 200 at channel 150 gives 49 * 100 / 99 = 49 percent, and 100 at the
        // last channel; a one-channel span skips this, which avoids dividing by zero.
        if (span.last > span.first)
            t.showProgress((ch - span.first) * 100 / (span.last - span.first));
    }
    t.setReceiveEvents(false);
    t.setContext({});
    t.showProgress(0);
    // Reached only after the whole span; an exception out of the loop skips the save, so the
    // previous snapshot stays.
    snap.save();
}

Task<void> readPriorityChannels(TransferContext& c) {
    c.link.showStatus(linktext::kReadingPrios);
    for (int b = 0; b < kChannelBanks; ++b) {
        const std::string cmd = cmdQueryPriority(b);
        const std::string reply = co_await c.link.exchange(cmd, 100);
        if (auto p = parsePriority(reply, b)) c.store.priorityChannels[b] = *p;
    }
}

Task<void> runRead(TransferContext& c) {
    const bool found = co_await modelCheck(c, linktext::kNoScannerRead);
    // A missing scanner refuses the read before the selection is checked or anything is read.
    if (!found) throw TransferRefused(linktext::kNoScannerRead);
    if (auto problem = validateReadSelection(c.sel)) {
        c.info(*problem);
        throw TransferRefused(*problem);
    }
    const bool range = c.sel.option == TransferOption::ChannelRange;
    const TransferStages& stages = transferStages();
    if (c.sel.frequencies) {
        co_await readFrequencies(c);
        noteDataSet(c, kDataFrequencies);
    }
    // A stage left unset in transferStages() is skipped without error, and its data set is not
    // noted.
    if (!range && c.sel.trunkIds && stages.readTrunkIds) {
        co_await stages.readTrunkIds(c);
        noteDataSet(c, kDataTrunkIds);
    }
    if (!range && c.sel.trunkBankSettings && stages.readTrunkBankSettings) {
        co_await stages.readTrunkBankSettings(c);
        noteDataSet(c, kDataTrunkBankSettings);
    }
    if (c.sel.searchEvents && stages.readSearchEvents) {
        co_await stages.readSearchEvents(c);
        noteDataSet(c, kDataSearchEvents);
    }

    // end of the download
    c.link.closeLog();
    c.link.setReceiveEvents(false);
    // Priority channels are read last, after the log is closed and receive events are off, and
    // only when frequencies were selected.
    if (c.sel.frequencies) co_await readPriorityChannels(c);
}

} // namespace zyr
