#pragma once
// The simulated receiver's loudspeaker: while its squelch is open it plays a 1 kHz tone,
// otherwise silence, in blocks of 20 ms at the rate the listener asks for. A machine without a
// sound card records end to end through it.

#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "sim/simlive.h"

namespace zyr {

class SimAudio {
public:
    using Sink = std::function<void(const std::int16_t* samples, std::size_t count)>;
    /// `rate` is asked before every block (the capture's current sample rate).
    SimAudio(SimLive& live, Clock& clock, std::function<int()> rate, Sink sink);
    ~SimAudio();
    SimAudio(const SimAudio&) = delete;
    SimAudio& operator=(const SimAudio&) = delete;

private:
    void block();

    SimLive& m_live;
    Clock& m_clock;
    std::function<int()> m_rate;
    Sink m_sink;
    TimerId m_timer = 0;
    double m_phase = 0;
};

} // namespace zyr
