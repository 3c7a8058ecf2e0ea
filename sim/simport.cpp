#include "sim/simport.h"

#include <algorithm>

namespace zyr {

// ---- SimLine -------------------------------------------------------------------------------

SimLine::SimLine(std::shared_ptr<SimReceiver> receiver) : m_receiver(std::move(receiver)) {}

void SimLine::reset() {
    m_line.clear();
    m_inputEndUs = 0;
    m_outputEndUs = 0;
}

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
        std::string line;
        line.swap(m_line);
        auto chunks = reply(line, t);
        out.insert(out.end(), chunks.begin(), chunks.end());
    }
    m_inputEndUs = t;
    return out;
}

std::vector<SimChunk> SimLine::reply(const std::string& line, std::int64_t arrivedUs) {
    if (m_faults.silent) return {};
    std::string text = m_receiver->handleLine(line);
    if (text.empty()) return {};
    if (m_faults.loseReplies > 0) {
        --m_faults.loseReplies;
        return {};
    }
    if (m_faults.errorReplies > 0) {
        --m_faults.errorReplies;
        text = "ERR";
    } else if (m_faults.garbageReplies > 0) {
        --m_faults.garbageReplies;
        text.clear();
        for (int i = 0; i < 7; ++i) {
            m_noise = m_noise * 1103515245u + 12345u;
            char c = static_cast<char>(0x80 | ((m_noise >> 16) & 0x7f)); // never CR
            text += c;
        }
    }
    text += '\r';

    int parts = 1;
    if (m_faults.splitReplies > 0) {
        --m_faults.splitReplies;
        parts = std::clamp(m_faults.splitParts, 1, static_cast<int>(text.size()));
    }
    std::vector<SimChunk> out;
    std::int64_t t = std::max(arrivedUs + m_latencyUs, m_outputEndUs);
    const std::size_t per = (text.size() + parts - 1) / parts;
    for (std::size_t at = 0; at < text.size(); at += per) {
        std::string piece = text.substr(at, per);
        t += byteUs() * static_cast<std::int64_t>(piece.size());
        out.push_back(SimChunk{t, std::move(piece)});
    }
    m_outputEndUs = t;
    return out;
}

// ---- SimPort -------------------------------------------------------------------------------

SimPort::SimPort(std::shared_ptr<SimReceiver> receiver, Clock& clock)
    : m_clock(clock), m_line(std::move(receiver)) {}

SimPort::~SimPort() {
    for (TimerId id : m_timers)
        m_clock.cancel(id);
}

PortError SimPort::open(const std::string& /*device*/, int baud) {
    if (m_open) {
        m_error = "The port is already open";
        return PortError::AlreadyOpen;
    }
    m_open = true;
    m_error.clear();
    m_line.setBaud(baud);
    // At a speed the receiver's remote port cannot run at, it hears only noise.
    m_speedOk = m_line.receiver().supportsBaud(baud);
    return PortError::None;
}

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
    m_written.append(bytes);
    if (!m_speedOk) return PortError::None;
    const std::int64_t nowUs = m_clock.nowMs() * 1000;
    for (SimChunk& chunk : m_line.feed(bytes, nowUs)) {
        const std::int64_t delayMs = (chunk.dueUs - nowUs + 999) / 1000;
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
    std::string out;
    out.swap(m_input);
    return out;
}

// ---- factory -------------------------------------------------------------------------------

std::optional<ReceiverModel> simDeviceModel(std::string_view device) {
    constexpr std::string_view prefix = "sim:";
    if (device.substr(0, prefix.size()) != prefix) return std::nullopt;
    return modelFromName(device.substr(prefix.size()));
}

std::unique_ptr<SerialPort> makeSimPort(std::string_view device, Clock& clock) {
    auto model = simDeviceModel(device);
    if (!model) return nullptr;
    return std::make_unique<SimPort>(std::make_shared<SimReceiver>(*model), clock);
}

} // namespace zyr
