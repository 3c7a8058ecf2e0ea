#pragma once
// The sound card as a capture device: a Qt Multimedia audio source whose samples, converted
// to mono 16-bit PCM at the recording quality's rate, go to the WAVE writer of `PcmCapture`.
// The input opens when recording is switched on (or at the first take) and runs until it is
// switched off or the capture closes, in the device's own rate, so a take starts without the
// delay of opening the device and a change of quality needs no new stream; what comes in
// between takes is dropped unconverted. A missing input
// refuses the format (recording is disabled with "No audio device, recording disabled");
// polling never waits for the device.

#include <memory>
#include <string>
#include <vector>

#include "vc/pcmcapture.h"

namespace zyr {

/// Names of the audio inputs the system reports (the default input first).
std::vector<std::string> qtAudioInputNames();

class QtAudioCapture final : public vc::PcmCapture {
public:
    /// `input`: an input's name or id as the system reports it; empty for the default input.
    explicit QtAudioCapture(std::string input = {});
    ~QtAudioCapture() override;

    Prepared prepare(int quality) override;
    bool record() override;
    bool stop() override;
    void close() override;
    void standby(bool on) override;

    /// The rate the input runs at (0 while none runs).
    int deviceRate() const;

private:
    struct Source;
    void open();
    void drain();

    std::string m_input;
    std::unique_ptr<Source> m_source;
};

} // namespace zyr
