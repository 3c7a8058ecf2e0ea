#pragma once
// The simulated receiver behind a serial line. `SimLine` turns the bytes the host writes into
// command lines and the receiver's replies into timed chunks: a reply leaves the receiver
// after the command's own line time (10 bits per byte at the baud rate) plus the receiver's
// latency, and takes the line time of its own bytes to arrive. Faults can be injected.
// `SimPort` serves a `SimLine` through the `SerialPort` interface over a `Clock`.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/serialport.h"
#include "sim/simreceiver.h"

namespace zyr {

/// Faults applied to the next replies, each counted down as replies go out.
struct SimFaults {
    int loseReplies = 0;    // the next N replies are never sent
    int errorReplies = 0;   // the next N replies are "ERR" instead (the command still acts)
    int garbageReplies = 0; // the next N replies are line noise followed by CR
    int splitReplies = 0;   // the next N replies arrive in `splitParts` separate reads
    int splitParts = 3;
    int lateReplies = 0;    // the next N replies come `SimTiming::lateMinMs..lateMaxMs` late
    int garbageBursts = 0;  // the next N replies are preceded by a burst of line noise
    bool silent = false;    // the receiver stops answering (and acting) altogether
    int refuseCommands = 0; // the next N commands are answered "ERR" and not carried out
    /// When set, the counted faults above apply only to commands that start with it (the
    /// replies of a stage under test; everything else is answered as usual).
    std::string onlyFor;
};

/// How a real receiver at its worst answers: every reply (key commands included) after the
/// latency plus a jitter, now and then one that is late, lost, split over two writes,
/// refused or preceded by line noise. Rates are shares of all replies (0.02 = 2 %); the
/// choices come from a seeded generator, so a run is the same every time.
struct SimTiming {
    int jitterMs = 0;    // each reply 0..jitterMs later than the latency
    double lateRate = 0; // replies that come lateMinMs..lateMaxMs late
    int lateMinMs = 320;
    int lateMaxMs = 400;
    double dropRate = 0;  // replies never sent
    double splitRate = 0; // replies split into two writes with a pause between
    int splitGapMs = 15;
    double errorRate = 0;   // commands refused with "ERR" (and not carried out)
    double garbageRate = 0; // replies preceded by a burst of line noise
    std::uint32_t seed = 1;
};

/// A piece of reply due at `dueUs` (microseconds on the caller's time line).
struct SimChunk {
    std::int64_t dueUs = 0;
    std::string bytes;
};

class SimLine {
public:
    explicit SimLine(std::shared_ptr<SimReceiver> receiver);

    SimReceiver& receiver() { return *m_receiver; }
    std::shared_ptr<SimReceiver> receiverPtr() const { return m_receiver; }
    SimFaults& faults() { return m_faults; }
    /// The timing model; setting it restarts the generator from its seed.
    void setTiming(const SimTiming& timing);
    const SimTiming& timing() const { return m_timing; }
    /// Counts of what the timing model and the faults did, for tests and benchmarks.
    struct Stats {
        int replies = 0, dropped = 0, late = 0, split = 0, refused = 0, garbage = 0;
    };
    const Stats& stats() const { return m_stats; }
    /// Swaps the receiver behind the line (a different device on the same path).
    void setReceiver(std::shared_ptr<SimReceiver> receiver) { m_receiver = std::move(receiver); }

    void setBaud(int baud) { m_baud = baud > 0 ? baud : 19200; }
    int baud() const { return m_baud; }
    void setLatencyMs(int ms) { m_latencyUs = ms < 0 ? 0 : std::int64_t{ms} * 1000; }
    int latencyMs() const { return static_cast<int>(m_latencyUs / 1000); }
    /// Line time of one byte (10 bits) in microseconds.
    std::int64_t byteUs() const { return (10'000'000 + m_baud - 1) / m_baud; }

    /// Bytes written by the host at `nowUs`. Commands end at CR (an LF is ignored). Returns
    /// the reply chunks in delivery order.
    std::vector<SimChunk> feed(std::string_view bytes, std::int64_t nowUs);
    /// Forgets a half-received line and the line's timing (port closed).
    void reset();

private:
    std::vector<SimChunk> reply(const std::string& line, std::int64_t arrivedUs);
    bool chance(double rate);
    int between(int lo, int hi);
    std::string noise(int n);

    std::shared_ptr<SimReceiver> m_receiver;
    SimFaults m_faults;
    SimTiming m_timing;
    Stats m_stats;
    std::uint64_t m_rng = 1;
    int m_baud = 19200;
    std::int64_t m_latencyUs = 5000;
    std::string m_line;
    std::int64_t m_inputEndUs = 0;
    std::int64_t m_outputEndUs = 0;
    unsigned m_noise = 0x2545F491u;
};

class SimPort final : public SerialPort {
public:
    SimPort(std::shared_ptr<SimReceiver> receiver, Clock& clock);
    ~SimPort() override;
    SimPort(const SimPort&) = delete;
    SimPort& operator=(const SimPort&) = delete;

    PortError open(const std::string& device, int baud) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    PortError write(std::string_view bytes) override;
    std::string readAll() override;
    void setReceiveHandler(std::function<void()> handler) override {
        m_handler = std::move(handler);
    }
    std::string errorText() const override { return m_error; }

    SimLine& line() { return m_line; }
    SimReceiver& receiver() { return m_line.receiver(); }
    /// The device goes away after the host has written `afterCommands` more command lines
    /// (0 = now): writes fail, nothing arrives, opening fails for `awayMs`; then it can be
    /// opened again, answering as `comesBackAs` when given (another device that took the
    /// freed name) or as before.
    void vanish(int afterCommands, int awayMs, std::shared_ptr<SimReceiver> comesBackAs = {});
    bool vanished() const { return m_gone; }
    /// Failed writes while the device was away (a busy loop shows as thousands).
    int failedWrites() const { return m_failedWrites; }
    SimFaults& faults() { return m_line.faults(); }
    void setLatencyMs(int ms) { m_line.setLatencyMs(ms); }
    /// Everything the host has written since the port was created (for transcripts).
    const std::string& written() const { return m_written; }

private:
    Clock& m_clock;
    SimLine m_line;
    bool m_open = false;
    bool m_speedOk = true;
    std::string m_input;
    std::string m_written;
    std::string m_error;
    std::function<void()> m_handler;
    std::set<TimerId> m_timers;
    int m_vanishAfter = -1; // command lines until the device goes away; -1 = never
    int m_awayMs = 0;
    std::int64_t m_backAtMs = 0;
    bool m_gone = false;
    int m_failedWrites = 0;
    std::shared_ptr<SimReceiver> m_comesBackAs;
};

/// "sim:MODEL" (e.g. "sim:BC296D") gives a port to a fresh simulated receiver of that model;
/// any other device name gives nullptr.
std::unique_ptr<SerialPort> makeSimPort(std::string_view device, Clock& clock);
/// The model named by a "sim:MODEL" device; nothing for other names.
std::optional<ReceiverModel> simDeviceModel(std::string_view device);

} // namespace zyr
