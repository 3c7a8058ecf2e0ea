/*
 * Turns a finished transfer's `TransferResult` and the user's selection into text: a headline plus
 * one fact a line of details, along with duration, estimate and progress strings.
 * `summarizeTransfer` builds a scope phrase and a list of what the run covered, then picks the
 * headline by outcome; Refused returns early with only its message as detail. `estimateSendMs` and
 * `approxDurationText` together give the time `changedOnlyNote` quotes for a full send. Stages
 * call `noteDataSet` to record which data sets ran, which later feeds the summary.
 */
#include "link/transfersummary.h"

#include <algorithm>

namespace zyr {

namespace {

// Only exactly 1 takes the singular, so 0 reads "0 channels".
std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Zero reads "no retries" rather than "0 retries".
std::string retriesText(int n) {
    return n == 0 ? std::string("no retries") : plural(n, "retry", "retries");
}

std::string joined(const std::vector<std::string>& items, const char* sep = ", ") {
    std::string out;
    for (const auto& i : items)
        out += (out.empty() ? "" : sep) + i;
    return out;
}

// "of bank 3", "of all banks", "from channels 17 - 40"
std::string scopeText(const TransferSelection& sel) {
    switch (sel.option) {
    case TransferOption::AllBanks:
        return "of all banks";
    case TransferOption::SingleBank:
        // The selection's bank is 0-based and shown 1-based, so bank 2 gives "of bank 3"; with no
        // bank chosen the scope is empty and callers leave it out.
        return sel.bank >= 0 ? "of bank " + std::to_string(sel.bank + 1) : std::string();
    case TransferOption::ChannelRange: {
        // Goes through `channelSpan`, so a range typed as Start 40, End 17 shows as "from channels
        // 17 - 40", clamped to 1..1000.
        const ChannelSpan s = channelSpan(sel);
        return "from channels " + std::to_string(s.first) + " - " + std::to_string(s.last);
    }
    default:
        return {};
    }
}

const char* jobName(TransferKind k) {
    switch (k) {
    case TransferKind::Read:
        return "Read";
    case TransferKind::Send:
        return "Send";
    // Every kind other than Read or Send is named "Delete bank".
    default:
        return "Delete bank";
    }
}

} // namespace

// Headline first, then each detail on its own line, with no trailing newline.
std::string TransferSummary::text() const {
    std::string out = headline;
    for (const auto& d : details)
        out += "\n" + d;
    return out;
}

// Truncates rather than rounds: 59999 ms gives "59 s", 120000 ms gives "2 min" with no zero
// seconds, and 3725000 ms gives "1 h 2 min", dropping seconds at the hour scale.
std::string durationText(std::int64_t ms) {
    if (ms < 1000) return "under 1 s";
    const std::int64_t s = ms / 1000;
    if (s < 60) return std::to_string(s) + " s";
    if (s < 3600) {
        const std::int64_t m = s / 60, rest = s % 60;
        return std::to_string(m) + " min" + (rest ? " " + std::to_string(rest) + " s" : "");
    }
    const std::int64_t h = s / 3600, m = (s % 3600) / 60;
    return std::to_string(h) + " h" + (m ? " " + std::to_string(m) + " min" : "");
}

std::string approxDurationText(std::int64_t ms) {
    // Rounds to the nearest second, then below a minute to the nearest ten seconds with a floor of
    // 10: 3 s and 14 s both read "about 10 seconds", 56 s reads "about 60 seconds".
    const std::int64_t s = (ms + 500) / 1000;
    if (s < 60) {
        // Tens of seconds are as exact as an estimate of the line's pace can be.
        const std::int64_t r = std::max<std::int64_t>(10, (s + 5) / 10 * 10);
        return "about " + std::to_string(r) + " seconds";
    }
    // Minutes are rounded to the nearest; from 120 minutes on it switches to hours, so 150 minutes
    // gives (150+30)/60 = "about 3 hours".
    const std::int64_t m = (s + 30) / 60;
    if (m < 120) return "about " + plural(static_cast<int>(m), "minute", "minutes");
    return "about " + plural(static_cast<int>((m + 30) / 60), "hour", "hours");
}

// When the channel number equals its position, as in a run from channel 1 with no gaps, it reads
// "channel 5 of 40"; otherwise the position goes in parentheses: channel 17, index 1, total 24
// gives "channel 17 (1 of 24)".
std::string channelProgressText(const char* verb, int channel, int index, int total) {
    std::string s = std::string(verb) + " channel " + std::to_string(channel);
    if (channel == index) return s + " of " + std::to_string(total);
    return s + " (" + std::to_string(index) + " of " + std::to_string(total) + ")";
}

// With `replyPaced` the `delay1` and link-delay waits drop out and only reply time counts.
// Example: delay1 50, linkDelay 100, not paced, verify on: a filled channel costs 600+100+480 plus
// 300+280 for read-back, 1760 ms.
std::int64_t estimateSendMs(int filled, int empty, int delay1, int linkDelay, bool replyPaced,
                            bool verify) {
    // A short reply at 19200 baud plus the receiver's own answer time.
    constexpr std::int64_t kReplyMs = 40;
    // A channel with a frequency: the selection, the frequency, the step, the frequency
    // again and eight settings, each after its wait and answered; then the link delay.
    const std::int64_t wait = replyPaced ? 0 : delay1;
    const std::int64_t perFilled = 12 * wait + (replyPaced ? 0 : linkDelay) + 12 * kReplyMs;
    // An empty channel: the selection and the clearing command.
    const std::int64_t perEmpty = 2 * wait + (replyPaced ? 0 : linkDelay) + 2 * kReplyMs;
    // Read-back: seven queries for a channel with a frequency, two for an empty one.
    const std::int64_t backFilled = verify ? 6 * wait + 7 * kReplyMs : 0;
    const std::int64_t backEmpty = verify ? wait + 2 * kReplyMs : 0;
    return filled * (perFilled + backFilled) + empty * (perEmpty + backEmpty);
}

// A missing `differ` means the program has no record of the scanner, so the full-send time is
// quoted instead of a count.
std::string changedOnlyNote(int total, std::optional<int> differ, std::int64_t fullSendMs) {
    if (!differ)
        return "The program has no record of this scanner yet: a full send of all " +
               plural(total, "channel", "channels") + " is needed, which takes " +
               approxDurationText(fullSendMs) + ".";
    if (*differ == 0)
        return "No channel differs from what the scanner holds: nothing will be sent.";
    // Agreement follows the count: "1 of 40 channels differs", "3 of 40 channels differ".
    return std::to_string(*differ) + " of " + plural(total, "channel", "channels") + " differ" +
           (*differ == 1 ? "s" : "") +
           " from what the scanner holds; only those will be sent and read back.";
}

// The name is kept only when a result is attached to the context; otherwise nothing is recorded.
void noteDataSet(TransferContext& c, const char* name) {
    if (c.result) c.result->dataSets.emplace_back(name);
}

TransferSummary summarizeTransfer(TransferKind kind, const TransferSelection& sel,
                                  const TransferResult& r) {
    TransferSummary s;
    const std::string scope = scopeText(sel);
    // A changed-only send that fell back to the whole selection is reported with plain "channel"
    // wording.
    const bool changedOnly = kind == TransferKind::Send && sel.changedOnly && !r.fullSendFallback;
    const std::string unit = changedOnly ? "changed channel" : "channel";
    const std::string units = changedOnly ? "changed channels" : "channels";
    const std::string time = durationText(r.elapsedMs);
    // Delete bank always counts channels, whatever the Frequencies tick says.
    const bool frequencies = kind == TransferKind::DeleteBank || sel.frequencies;

    // What the run covered: its channels (with their scope) and the other data sets.
    std::vector<std::string> what;
    if (frequencies && r.channelsPlanned > 0)
        what.push_back(plural(r.channelsDone, unit.c_str(), units.c_str()) +
                       (scope.empty() ? "" : " " + scope));
    // The frequencies data set is left out here because the channel line already covers it; it
    // still appears in the "Data:" detail.
    for (const auto& d : r.dataSets)
        if (d != kDataFrequencies) what.push_back(d);

    switch (r.outcome) {
    case TransferOutcome::Done:
        // A changed-only send with nothing planned and no other data sets gets its own headline
        // instead of "finished: nothing".
        if (changedOnly && r.channelsPlanned == 0 && what.empty()) {
            s.headline = "Send finished: no channel differs from the scanner, nothing was sent.";
        } else {
            s.headline = std::string(jobName(kind)) +
                         " finished: " + (what.empty() ? std::string("nothing") : joined(what)) +
                         " in " + time + ", " + retriesText(r.retries) + ".";
        }
        if (!r.notTaken.empty())
            s.headline += " " + plural(static_cast<int>(r.notTaken.size()), "channel", "channels") +
                          " did not take.";
        break;
    case TransferOutcome::Failed:
    case TransferOutcome::Stopped: {
        const bool failed = r.outcome == TransferOutcome::Failed;
        s.headline = std::string(jobName(kind)) + (failed ? " failed" : " stopped");
        // For example "Send failed after 120 of 400 channels (3 min 5 s); not transferred: X and 2
        // more."
        if (r.channelsPlanned > 0)
            s.headline += " after " + std::to_string(r.channelsDone) + " of " +
                          plural(r.channelsPlanned, unit.c_str(), units.c_str());
        s.headline += " (" + time + ")";
        // Only the first item is named in the headline; the details list every one.
        if (!r.notTransferred.empty())
            s.headline += "; not transferred: " + r.notTransferred.front() +
                          (r.notTransferred.size() > 1
                               ? " and " + std::to_string(r.notTransferred.size() - 1) + " more"
                               : std::string());
        s.headline += ".";
        break;
    }
    case TransferOutcome::Refused:
        s.headline = kind == TransferKind::Read   ? "Nothing was read."
                     : kind == TransferKind::Send ? "Nothing was sent."
                                                  : "Nothing was deleted.";
        if (!r.message.empty()) s.details.push_back(r.message);
        // Refused returns here, so it gets no retries, time or data lines.
        return s;
    }

    // Details: one fact a line.
    if (!r.dataSets.empty()) s.details.push_back("Data: " + joined(r.dataSets));
    if (frequencies && r.channelsPlanned > 0)
        s.details.push_back(std::string("Channels ") +
                            (kind == TransferKind::Read   ? "read"
                             : kind == TransferKind::Send ? "sent"
                                                          : "deleted") +
                            ": " + std::to_string(r.channelsDone) + " of " +
                            std::to_string(r.channelsPlanned) +
                            (scope.empty() ? "" : " (" + scope + ")"));
    // The fallback note appears only for a send where "changed only" was ticked.
    if (r.fullSendFallback && kind == TransferKind::Send && sel.changedOnly)
        s.details.push_back("The scanner's memory was not known (or had changed): every channel "
                            "of the selection was sent.");
    s.details.push_back("Retries: " + std::to_string(r.retries));
    s.details.push_back("Time: " + time);
    for (const auto& n : r.notTransferred)
        s.details.push_back("Not transferred: " + n);
    if (!r.notTaken.empty()) {
        std::vector<std::string> chs;
        for (int ch : r.notTaken)
            chs.push_back(std::to_string(ch));
        s.details.push_back("Read back different (did not take): channel" +
                            std::string(chs.size() == 1 ? " " : "s ") + joined(chs));
    }
    // When items are listed under not transferred, the message is left out.
    if (r.outcome != TransferOutcome::Done && !r.message.empty() && r.notTransferred.empty())
        s.details.push_back(r.message);
    return s;
}

} // namespace zyr
