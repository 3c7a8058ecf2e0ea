/*
 * Feeds the sink one block of samples every 20 ms from a self-rescheduling clock timer: a 1 kHz
 * sine at amplitude 8000 while the live receiver is busy, zeros otherwise, sized from the rate
 * asked for at each block.
 */
#include "sim/simaudio.h"

#include <cmath>
#include <vector>

namespace zyr {

namespace {
constexpr int kBlockMs = 20;
}

SimAudio::SimAudio(SimLive& live, Clock& clock, std::function<int()> rate, Sink sink)
    : m_live(live), m_clock(clock), m_rate(std::move(rate)), m_sink(std::move(sink)) {
    m_timer = m_clock.singleShot(kBlockMs, [this] { block(); });
}

SimAudio::~SimAudio() {
    m_clock.cancel(m_timer);
}

void SimAudio::block() {
    // The timer is rescheduled before anything else, so it keeps running even when a block is
    // skipped for a bad rate.
    m_timer = m_clock.singleShot(kBlockMs, [this] { block(); });
    const int rate = m_rate ? m_rate() : 6000;
    if (rate <= 0) return;
    std::vector<std::int16_t> s(static_cast<std::size_t>(rate * kBlockMs / 1000));
    if (m_live.busy()) {
        const double step = 2 * 3.14159265358979 * 1000.0 / rate;
        for (auto& v : s) {
            v = static_cast<std::int16_t>(8000 * std::sin(m_phase));
            m_phase = std::fmod(m_phase + step, 2 * 3.14159265358979);
        }
    }
    m_sink(s.data(), s.size());
}

} // namespace zyr
