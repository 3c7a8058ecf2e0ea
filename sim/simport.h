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
    bool silent = false; // the receiver stops answering (and acting) altogether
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

    std::shared_ptr<SimReceiver> m_receiver;
    SimFaults m_faults;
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
};

/// "sim:MODEL" (e.g. "sim:BC296D") gives a port to a fresh simulated receiver of that model;
/// any other device name gives nullptr.
std::unique_ptr<SerialPort> makeSimPort(std::string_view device, Clock& clock);
/// The model named by a "sim:MODEL" device; nothing for other names.
std::optional<ReceiverModel> simDeviceModel(std::string_view device);

} // namespace zyr
