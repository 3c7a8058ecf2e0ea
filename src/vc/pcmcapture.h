#pragma once
// A capture device that records the samples pushed into it (by the sound card's source, the
// simulated receiver or a test tone) and writes a take as a mono PCM WAVE file through
// libsndfile, with the take's frequency, talkgroup, tags and time as the file's text fields.
//
// The samples go to the disk as they come, into a work file in the audio folder whose header
// is kept current, and the finished take is renamed to its name. So a take of any length
// needs no memory, a full disk or an unwritable folder shows at once, and a take cut short
// (power cut, crash) still leaves a playable file.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
    std::string title;   // frequency and talkgroup
    std::string artist;  // channel and bank tags
    std::string date;    // start of the take
    std::string comment; // "ZYR250 Virtual Control, <start> to <end>"
};

/// A WAVE file being written.
class WaveSink {
public:
    virtual ~WaveSink() = default;
    /// 16-bit samples (8-bit files store them unsigned). False when the disk refuses.
    virtual bool write(const std::int16_t* samples, std::size_t count) = 0;
    /// Completes the file with its text fields. False when it could not be completed.
    virtual bool finish(const WaveTags& tags) = 0;
    /// Why the last write or finish failed.
    virtual std::string error() const = 0;
};

/// Opens a mono WAVE file of the format through libsndfile; nullptr with `error` set when
/// it cannot be created.
std::unique_ptr<WaveSink> openWave(const std::filesystem::path& file, const WaveFormat& format,
                                   std::string* error = nullptr);
using WaveOpener = std::function<std::unique_ptr<WaveSink>(const std::filesystem::path&,
                                                           const WaveFormat&, std::string* error)>;

class PcmCapture : public AudioCapture {
public:
    PcmCapture();
    ~PcmCapture() override;

    bool reset() override;
    Prepared prepare(int quality) override;
    bool record() override;
    bool stop() override;
    bool save(const std::filesystem::path& file) override;
    void close() override;
    void describeTake(const TakeInfo& t) override;
    void setFolder(const std::filesystem::path& folder) override { m_folder = folder; }
    std::string fileError() const override { return m_fileError; }

    /// New samples from the source (at the prepared rate); kept only while recording.
    void feed(const std::int16_t* samples, std::size_t count);
    const WaveFormat& format() const { return m_format; }
    bool isRecording() const { return m_recording; }
    /// The device's answers (a missing sound card refuses the format).
    void setAvailable(bool on) { m_available = on; }
    /// Where the files are written (libsndfile unless replaced, e.g. by a failing disk).
    void setOpener(WaveOpener opener) { m_open = std::move(opener); }
    /// The work file of the take being recorded (empty when none).
    const std::filesystem::path& workFile() const { return m_work; }

private:
    void discard();

    WaveOpener m_open;
    std::filesystem::path m_folder;
    std::filesystem::path m_work;
    std::unique_ptr<WaveSink> m_sink;
    WaveFormat m_format;
    WaveTags m_tags;
    std::string m_fileError;
    bool m_recording = false;
    bool m_available = true;
};

} // namespace zyr::vc
