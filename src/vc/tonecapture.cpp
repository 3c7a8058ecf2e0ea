/*
 * Generates a test tone in 20 ms blocks on the borrowed clock, and resamples float PCM to 16-bit
 * by linear interpolation. ToneCapture rearms a single-shot timer each block and, while recording,
 * feeds a sine, or silence when the gate says no. The fraction of a sample a block cannot hold is
 * carried into the next block. PcmResampler keeps its read position and last input sample across
 * push calls, so a stream cut into chunks resamples as one.
 */
#include "vc/tonecapture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zyr::vc {

namespace {
constexpr int kBlockMs = 20;
constexpr double kTwoPi = 6.283185307179586;
} // namespace

ToneCapture::ToneCapture(Clock& clock, double hz, std::function<bool()> gate,
                         std::shared_ptr<void> keepAlive)
    : m_clock(clock), m_hz(hz), m_gate(std::move(gate)), m_keepAlive(std::move(keepAlive)) {
    m_timer = m_clock.singleShot(kBlockMs, [this] { block(); });
}

ToneCapture::~ToneCapture() {
    m_clock.cancel(m_timer);
}

void ToneCapture::block() {
    // Rearming comes first, so the timer keeps running while nothing is recorded.
    m_timer = m_clock.singleShot(kBlockMs, [this] { block(); });
    if (!isRecording()) return; // between takes nothing is kept
    const int rate = format().sampleRate;
    // At 11025 Hz a block is 220.5 samples: 220 are made and 0.5 is carried, so blocks alternate
    // between 220 and 221.
    const double exact = rate * kBlockMs / 1000.0 + m_owed;
    const auto n = static_cast<std::size_t>(exact);
    m_owed = exact - static_cast<double>(n);
    std::vector<std::int16_t> s(n);
    if (!m_gate || m_gate()) {
        const double step = kTwoPi * m_hz / rate;
        for (auto& v : s) {
            v = static_cast<std::int16_t>(std::lround(8000 * std::sin(m_phase)));
            m_phase = std::fmod(m_phase + step, kTwoPi);
        }
    }
    feed(s.data(), s.size());
}

PcmResampler::PcmResampler(int inRate, int outRate)
    : m_outRate(outRate),
      m_step(outRate > 0 && inRate > 0 ? static_cast<double>(inRate) / outRate : 1.0) {}

void PcmResampler::push(const float* in, std::size_t count, std::vector<std::int16_t>& out) {
    if (count == 0) return;
    const auto last = static_cast<double>(count - 1);
    // Index -1 is the last sample of the previous push, so interpolation across a chunk boundary
    // uses real data.
    auto at = [&](long i) { return i < 0 ? m_last : in[i]; };
    double p = m_pos;
    for (; p <= last; p += m_step) {
        const long i = static_cast<long>(std::floor(p));
        const double frac = p - static_cast<double>(i);
        double v = at(i);
        if (frac > 0) v += (at(i + 1) - v) * frac;
        out.push_back(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
    }
    // With step 3 and 10 inputs, p runs 0, 3, 6, 9 and stops at 12, so the next push starts at 2.
    m_pos = p - static_cast<double>(count);
    m_last = in[count - 1];
}

} // namespace zyr::vc
