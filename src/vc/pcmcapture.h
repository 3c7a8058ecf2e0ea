#pragma once
// A capture device that records the samples pushed into it (by the sound card's source, or
// by the simulated receiver) and saves a take as a mono PCM WAVE file through libsndfile,
// with the take's frequency, talkgroup, tags and time as the file's text fields.

#include <cstdint>
#include <string>
#include <vector>

#include "vc/audiorecorder.h"

namespace zyr::vc {

/// Sample rate and sample size of the two recording qualities.
struct WaveFormat {
    int sampleRate = 6000;
    int bits = 8;
};
WaveFormat waveFormatOf(int quality);

/// Text fields written into the WAVE file.
struct WaveTags {
    std::string title;   // frequency and talgroup
    std::string artist;  // channel and bank tags
    std::string date;    // start of the take
    std::string comment; // "ZYR250 Virtual Control"
};

/// Writes 16-bit samples as a mono WAVE file of the format (8-bit files store them
/// unsigned). False with `error` set when libsndfile refuses.
bool writeWave(const std::filesystem::path& file, const std::vector<std::int16_t>& samples,
               const WaveFormat& format, const WaveTags& tags, std::string* error = nullptr);

class PcmCapture final : public AudioCapture {
public:
    bool reset() override;
    Prepared prepare(int quality) override;
    bool record() override;
    bool stop() override;
    bool save(const std::filesystem::path& file) override;
    void close() override;
    void describeTake(const TakeInfo& t) override;

    /// New samples from the source (at the prepared rate); kept only while recording.
    void feed(const std::int16_t* samples, std::size_t count);
    const WaveFormat& format() const { return m_format; }
    bool isRecording() const { return m_recording; }
    /// Tags for the next save.
    void setTags(WaveTags t) { m_tags = std::move(t); }
    /// The device's answers (a missing sound card refuses the format).
    void setAvailable(bool on) { m_available = on; }

private:
    std::vector<std::int16_t> m_samples;
    WaveFormat m_format;
    WaveTags m_tags;
    bool m_recording = false;
    bool m_available = true;
};

} // namespace zyr::vc
