/*
 * Simulates a serial link to a receiver on a shared microsecond time line. SimPort::write hands
 * the host's bytes to SimLine::feed, which collects CR-terminated commands and passes each one to
 * reply(). reply() asks the receiver for an answer, applies the counted faults and the seeded
 * timing model, and returns the answer as timed chunks. SimPort turns each chunk into a Clock
 * single-shot timer that appends the bytes to m_input and calls the receive handler, and readAll
 * drains m_input. Pending timers are kept in m_timers so that close, vanish and the destructor can
 * cancel them.
 */
#include "sim/simport.h"

#include <algorithm>

namespace zyr {

// ---- SimLine -------------------------------------------------------------------------------

SimLine::SimLine(std::shared_ptr<SimReceiver> receiver) : m_receiver(std::move(receiver)) {}

// Stats, faults, the generator and the receiver are kept. Only the half-received line and both
// time cursors start over, so the next write is timed from the clock again.
void SimLine::reset() {
    m_line.clear();
    m_inputEndUs = 0;
    m_outputEndUs = 0;
}

// Every byte, LF included, advances t by one byte time, so a reply is timed from the moment its CR
// has crossed the line. Starting from m_inputEndUs queues back-to-back writes. Example at 19200
// baud, where a byte takes 521 us: "SI\r" written at 0 has its CR arrive at 1563 us.
std::vector<SimChunk> SimLine::feed(std::string_view bytes, std::int64_t nowUs) {
    std::vector<SimChunk> out;
    std::int64_t t = std::max(nowUs, m_inputEndUs);
    for (char c : bytes) {
        t += byteUs();
        if (c == '\n') continue;
        if (c != '\r') {
            // A runaway line without CR is not a command the receiver could take.
            if (m_line.size() < 512) m_line += c;
            continue;
        }
        // The swap hands over the finished command and leaves m_line empty for the next one. A CR
        // with nothing before it gives an empty line, which reply drops.
        std::string line;
        line.swap(m_line);
        auto chunks = reply(line, t);
        out.insert(out.end(), chunks.begin(), chunks.end());
    }
    m_inputEndUs = t;
    return out;
}

void SimLine::setTiming(const SimTiming& timing) {
    m_timing = timing;
    // Reseeding here makes the same SimTiming always give the same sequence of choices. The noise
    // generator keeps its own state and is not reseeded.
    m_rng = 0x9E3779B97F4A7C15ull ^ timing.seed;
}

// xorshift64*: small, fast and the same on every platform.
bool SimLine::chance(double rate) {
    // A zero rate returns before the generator steps, so a disabled effect uses up no numbers and
    // does not shift the choices of the others.
    if (rate <= 0) return false;
    m_rng ^= m_rng >> 12;
    m_rng ^= m_rng << 25;
    m_rng ^= m_rng >> 27;
    const std::uint64_t r = m_rng * 2685821657736338717ull;
    // r >> 11 keeps 53 bits, and the scaling turns them into a fraction in [0, 1), which falls
    // below rate with probability rate.
    return static_cast<double>(r >> 11) * (1.0 / 9007199254740992.0) < rate;
}

int SimLine::between(int lo, int hi) {
    // An empty or reversed range returns lo without stepping the generator.
    if (hi <= lo) return lo;
    m_rng ^= m_rng >> 12;
    m_rng ^= m_rng << 25;
    m_rng ^= m_rng >> 27;
    const std::uint64_t r = m_rng * 2685821657736338717ull;
    // The top 31 bits are mapped onto lo..hi inclusive, so between(0, 3000) yields 0 to 3000.
    return lo + static_cast<int>((r >> 33) % static_cast<std::uint64_t>(hi - lo + 1));
}

std::string SimLine::noise(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        // The top bit is set in every byte, so noise falls in 0x80..0xFF and is never read as an
        // LF either.
        m_noise = m_noise * 1103515245u + 12345u;
        text += static_cast<char>(0x80 | ((m_noise >> 16) & 0x7f)); // never CR
    }
    return text;
}

std::vector<SimChunk> SimLine::reply(const std::string& line, std::int64_t arrivedUs) {
    if (m_faults.silent || line.empty()) return {};
    // rfind at position 0 is a prefix test: with onlyFor "PM", "PM001" is aimed and "SI" is not.
    // An empty onlyFor aims at every command. The error-rate draw below happens for every answered
    // line, before any counted fault is looked at.
    const bool aimed = m_faults.onlyFor.empty() || line.rfind(m_faults.onlyFor, 0) == 0;
    // A refusal drawn from the timing model is a command the receiver did not take.
    bool refuse = chance(m_timing.errorRate);
    if (aimed && m_faults.refuseCommands > 0) {
        --m_faults.refuseCommands;
        refuse = true;
    }
    // A refused command never reaches handleLine, so it changes no receiver state. An empty answer
    // from the receiver means no reply at all and is not counted.
    std::string text = refuse ? std::string("ERR") : m_receiver->handleLine(line);
    if (text.empty()) return {};
    ++m_stats.replies;
    // A lost reply is decided before any rewriting: the command has already acted, but nothing is
    // sent and the output cursor stays where it was. When the counted fault fires, the
    // short-circuit skips the drop-rate draw.
    if ((aimed && m_faults.loseReplies > 0) || chance(m_timing.dropRate)) {
        if (aimed && m_faults.loseReplies > 0) --m_faults.loseReplies;
        ++m_stats.dropped;
        return {};
    }
    // A refusal and an error fault both become "ERR". A garbage-reply fault applies only when the
    // reply is not already an error.
    if ((aimed && m_faults.errorReplies > 0) || refuse) {
        if (aimed && m_faults.errorReplies > 0) --m_faults.errorReplies;
        ++m_stats.refused;
        text = "ERR";
    } else if (aimed && m_faults.garbageReplies > 0) {
        --m_faults.garbageReplies;
        text = noise(7);
    }
    if ((aimed && m_faults.garbageBursts > 0) || chance(m_timing.garbageRate)) {
        if (aimed && m_faults.garbageBursts > 0) --m_faults.garbageBursts;
        ++m_stats.garbage;
        // The noise goes in front of the answer, so the reader gets 12 noise bytes and then the
        // answer on the same line.
        text = noise(12) + text;
    }
    // The CR is added after all rewriting, so a noise-only reply still ends a line. A multi-line
    // answer such as LCD keeps its inner CRs.
    text += '\r';

    int parts = 1;
    std::int64_t gapUs = 0;
    if (aimed && m_faults.splitReplies > 0) {
        --m_faults.splitReplies;
        // A forced split uses splitParts, clamped so that no part is empty, and has no gap. A
        // random split uses two parts separated by splitGapMs.
        parts = std::clamp(m_faults.splitParts, 1, static_cast<int>(text.size()));
        ++m_stats.split;
    } else if (text.size() > 1 && chance(m_timing.splitRate)) {
        parts = 2;
        gapUs = std::int64_t{m_timing.splitGapMs} * 1000;
        ++m_stats.split;
    }
    std::int64_t extraUs = 0;
    // The jitter is drawn in microseconds, so jitterMs 3 gives 0 to 3000 us.
    if (m_timing.jitterMs > 0) extraUs += std::int64_t{between(0, m_timing.jitterMs * 1000)};
    if ((aimed && m_faults.lateReplies > 0) || chance(m_timing.lateRate)) {
        if (aimed && m_faults.lateReplies > 0) --m_faults.lateReplies;
        ++m_stats.late;
        extraUs += std::int64_t{between(m_timing.lateMinMs, m_timing.lateMaxMs)} * 1000;
    }
    // Example at 19200 baud with 5 ms latency: a command whose CR arrives at 1563 us has its reply
    // "OK\r" start at 6563 us. The last byte arrives at 6563 + 3 × 521 = 8126 us, unless an
    // earlier reply is still on the line.
    std::vector<SimChunk> out;
    // The receiver answers one command after the other: a late reply holds up the next.
    std::int64_t t = std::max(arrivedUs + m_latencyUs + extraUs, m_outputEndUs);
    // Rounding up keeps the number of pieces at or below parts: 7 bytes in 3 parts give pieces of
    // 3, 3 and 1, while 4 bytes in 3 parts give only two pieces of 2.
    const std::size_t per = (text.size() + parts - 1) / parts;
    for (std::size_t at = 0; at < text.size(); at += per) {
        std::string piece = text.substr(at, per);
        if (at > 0) t += gapUs;
        // A chunk is due when its last byte has arrived.
        t += byteUs() * static_cast<std::int64_t>(piece.size());
        out.push_back(SimChunk{t, std::move(piece)});
    }
    m_outputEndUs = t;
    return out;
}

// ---- SimPort -------------------------------------------------------------------------------

SimPort::SimPort(std::shared_ptr<SimReceiver> receiver, Clock& clock)
    : m_clock(clock), m_line(std::move(receiver)) {}

// Each pending timer's callback captures this, so it has to be cancelled before the port goes
// away.
SimPort::~SimPort() {
    for (TimerId id : m_timers)
        m_clock.cancel(id);
}

void SimPort::vanish(int afterCommands, int awayMs, std::shared_ptr<SimReceiver> comesBackAs) {
    // A negative count is treated as 0, which means going away now.
    m_vanishAfter = std::max(afterCommands, 0);
    m_awayMs = awayMs;
    m_comesBackAs = std::move(comesBackAs);
    // Going away now: -1 stops the countdown, the return time is fixed from the clock, and pending
    // replies and unread input are discarded. The port stays open, so writes fail until the host
    // closes it and reopens it after m_backAtMs.
    if (m_vanishAfter == 0) {
        m_vanishAfter = -1;
        m_gone = true;
        m_backAtMs = m_clock.nowMs() + m_awayMs;
        for (TimerId id : m_timers)
            m_clock.cancel(id);
        m_timers.clear();
        m_input.clear();
    }
}

// The device name is ignored, because the receiver was fixed at construction.
PortError SimPort::open(const std::string& /*device*/, int baud) {
    if (m_open) {
        m_error = "The port is already open";
        return PortError::AlreadyOpen;
    }
    if (m_gone) {
        // Before the return time, reopening fails.
        if (m_clock.nowMs() < m_backAtMs) {
            m_error = "No such device";
            return PortError::Unavailable;
        }
        m_gone = false;
        // A replacement receiver is installed once and then dropped. A later vanish without one
        // keeps whichever receiver is current.
        if (m_comesBackAs) m_line.setReceiver(std::move(m_comesBackAs));
        m_comesBackAs.reset();
    }
    m_open = true;
    m_error.clear();
    // The baud sets the line's byte time. When the receiver cannot run at it, m_speedOk is false
    // and write records the bytes without feeding the line, so no reply ever comes.
    m_line.setBaud(baud);
    // At a speed the receiver's remote port cannot run at, it hears only noise.
    m_speedOk = m_line.receiver().supportsBaud(baud);
    return PortError::None;
}

// Cancelling the timers loses any reply still due. The vanish state is not touched.
void SimPort::close() {
    for (TimerId id : m_timers)
        m_clock.cancel(id);
    m_timers.clear();
    m_input.clear();
    m_line.reset();
    m_open = false;
}

PortError SimPort::write(std::string_view bytes) {
    if (!m_open) {
        m_error = "The port is not open";
        return PortError::NotOpen;
    }
    if (m_gone) {
        ++m_failedWrites;
        m_error = "Input/output error";
        return PortError::Io;
    }
    // Example: after vanish(2, ...), a single write of "MA\rPM001\r" counts both CRs and reaches
    // 0, so the whole write fails and neither command reaches the receiver. Written as two writes,
    // the first command is answered and the second fails.
    if (m_vanishAfter > 0) {
        const auto lines = std::count(bytes.begin(), bytes.end(), '\r');
        m_vanishAfter -= static_cast<int>(std::min<std::ptrdiff_t>(lines, m_vanishAfter));
        if (m_vanishAfter == 0) {
            vanish(0, m_awayMs, std::move(m_comesBackAs));
            ++m_failedWrites;
            m_error = "Input/output error";
            return PortError::Io;
        }
    }
    // Bytes are recorded before the speed check, so the transcript also holds writes at an
    // unsupported baud.
    m_written.append(bytes);
    if (!m_speedOk) return PortError::None;
    const std::int64_t nowUs = m_clock.nowMs() * 1000;
    for (SimChunk& chunk : m_line.feed(bytes, nowUs)) {
        // Due times are rounded up to whole milliseconds, so a chunk due 6563 us after now fires
        // after 7 ms and never early.
        const std::int64_t delayMs = (chunk.dueUs - nowUs + 999) / 1000;
        // The timer id is known only after singleShot returns, so it goes through a shared cell
        // that the callback later reads to remove itself from m_timers.
        auto id = std::make_shared<TimerId>(0);
        *id = m_clock.singleShot(delayMs, [this, id, bytes = std::move(chunk.bytes)] {
            m_timers.erase(*id);
            m_input += bytes;
            if (m_handler) m_handler();
        });
        m_timers.insert(*id);
    }
    return PortError::None;
}

std::string SimPort::readAll() {
    // Nothing is read while the device is away, because vanish has already emptied the buffer.
    if (m_gone) return {};
    std::string out;
    out.swap(m_input);
    return out;
}

// ---- factory -------------------------------------------------------------------------------

std::optional<ReceiverModel> simDeviceModel(std::string_view device) {
    constexpr std::string_view prefix = "sim:";
    // substr on a shorter name only compares what exists, so a short name fails without throwing.
    if (device.substr(0, prefix.size()) != prefix) return std::nullopt;
    return modelFromName(device.substr(prefix.size()));
}

// Each call builds a new receiver, so ports made here share no state with each other.
std::unique_ptr<SerialPort> makeSimPort(std::string_view device, Clock& clock) {
    auto model = simDeviceModel(device);
    if (!model) return nullptr;
    return std::make_unique<SimPort>(std::make_shared<SimReceiver>(*model), clock);
}

} // namespace zyr
