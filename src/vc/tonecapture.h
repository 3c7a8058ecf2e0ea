#pragma once
// Capture devices that need no sound card: a sine tone pushed every 20 ms on the clock into
// the WAVE writer of `PcmCapture`, while a gate says so. With no gate it is the "tone" input
// (a steady 1 kHz tone, to try recording without a receiver's audio); gated by a simulated
// receiver's squelch it is that receiver's loudspeaker.

#include <functional>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "vc/pcmcapture.h"

namespace zyr::vc {

/// The audio input name of the steady test tone.
constexpr const char* kToneInput = "tone";

class ToneCapture final : public PcmCapture {
public:
    /// `gate` (optional) says when the tone sounds; silence otherwise. `keepAlive` is held
    /// for as long as the capture lives (the source the gate looks at).
    ToneCapture(Clock& clock, double hz = 1000.0, std::function<bool()> gate = {},
                std::shared_ptr<void> keepAlive = {});
    ~ToneCapture() override;

private:
    void block();

    Clock& m_clock;
    double m_hz;
    std::function<bool()> m_gate;
    std::shared_ptr<void> m_keepAlive;
    TimerId m_timer = 0;
    double m_phase = 0;
    double m_owed = 0; // fractions of a sample carried to the next block
};

/// Converts a mono signal from one sample rate to another (linear interpolation), block by
/// block without seams: the sound card's rate to the recording quality's.
class PcmResampler {
public:
    PcmResampler(int inRate, int outRate);
    /// Appends the converted samples of `in` (full scale +-1.0) to `out`.
    void push(const float* in, std::size_t count, std::vector<std::int16_t>& out);
    int outRate() const { return m_outRate; }

private:
    int m_outRate;
    double m_step;
    double m_pos = 0; // next output position, in input samples from the block's start
    float m_last = 0; // the previous block's last sample (position -1)
};

} // namespace zyr::vc
