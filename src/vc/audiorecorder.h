#pragma once
// Recording the receiver's audio per transmission: a take starts when the squelch opens
// (or, with the Record Out parameter, when the channel shown is marked for recording), goes
// on through gaps shorter than the post-busy delay, and is saved as one WAVE file named after
// frequency, talkgroup, tags and time. The sound device is behind `AudioCapture`, so the
// recorder runs the same over a Qt Multimedia source, the simulator's audio or a test fake.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vc/receiverview.h"

namespace zyr {
class BankStore;
}

namespace zyr::vc {

/// The capture device, in the steps the recorder uses.
class AudioCapture {
public:
    enum class Prepared { Ok, SeekRefused, FormatRefused };
    virtual ~AudioCapture() = default;
    /// Closes whatever was open and opens a fresh capture.
    virtual bool reset() = 0;
    /// Back to the start; quality 0: 6000 samples/s 8 bit mono, 1: 11025 samples/s 16 bit mono.
    virtual Prepared prepare(int quality) = 0;
    virtual bool record() = 0;
    virtual bool stop() = 0;
    /// Writes what was recorded as a WAVE file.
    virtual bool save(const std::filesystem::path& file) = 0;
    virtual void close() = 0;
    /// What the take was (for devices that write it into the file).
    virtual void describeTake(const struct TakeInfo&) {}
    /// Recording was switched on (get the input ready, so that a take starts at once) or off
    /// (let the input go).
    virtual void standby(bool /*on*/) {}
    /// The folder the takes are saved in (devices that write as they record work there).
    virtual void setFolder(const std::filesystem::path&) {}
    /// Why the take's file could not be written (unwritable folder, full disk); empty while
    /// all is well. Set by a failed `record()` or while recording.
    virtual std::string fileError() const { return {}; }
};

constexpr const char* kStartFailed = "Starting recording failed!";
constexpr const char* kNoAudioDevice = "No audio device, recording disabled";
constexpr const char* kNoRecordingDevice = "No Audio Recording Device Available..";
constexpr const char* kStopFailed = "Stopping recording failed!";
constexpr const char* kSaveFailed = "Saving file failed, file name was: ";
/// Status text when the folder or disk refused a take (followed by the system's reason).
constexpr const char* kRecordingStopped = "Recording stopped: ";

struct TakeInfo {
    std::string frequency, id, channelTag, bankTag;
    std::string start, end; // date and time texts
};

/// "audio_freq-..." or "audio_id-..._freq-..." with ":" and "/" made "-", blanks "_", and
/// every other character a file name cannot hold made "-" (so no tag can leave the folder).
std::string takeFileName(const TakeInfo& t);

class AudioRecorder {
public:
    explicit AudioRecorder(AudioCapture& capture) : m_capture(capture) {}

    void setQuality(int q) { m_quality = q == 1 ? 1 : 0; }
    void setPostBusyDelayMs(int ms) { m_delayMs = ms >= 100 && ms <= 1000 ? ms : 100; }
    void setFolder(std::filesystem::path p) {
        m_folder = std::move(p);
        m_capture.setFolder(m_folder);
    }
    /// "Use Record Out parameter" (BC785D, BC796D): only channels whose Record field is "1".
    void setUseRecordOut(bool on, const BankStore* store) {
        m_useRecordOut = on;
        m_store = store;
    }
    void setMessageHandler(std::function<void(const std::string&)> fn) {
        m_message = std::move(fn);
    }
    /// Date and time of the take names (local time unless replaced).
    void setTimeSource(std::function<std::string()> fn) { m_time = std::move(fn); }

    /// "Start" / "Audio Recording ON".
    void setRecording(bool on);
    bool recording() const { return m_on; }
    /// A device failure disables recording until "Reset".
    bool disabled() const { return m_disabled; }
    bool takeRunning() const { return m_take.has_value(); }

    /// Every 25 ms while the window polls.
    void tick(const ReceiverView& v, std::int64_t nowMs);
    /// "Stop": ends the current take and unchecks recording.
    void stopRecording();
    /// "Reset": forgets the take and opens the device afresh.
    void reset();
    /// Closing the window: the take ends, the device closes.
    void close();

    /// Files saved so far (newest last).
    const std::vector<std::filesystem::path>& saved() const { return m_saved; }
    /// Why recording stopped by itself (the folder or disk refused the file); empty when it
    /// did not.
    const std::string& stoppedReason() const { return m_stoppedReason; }

private:
    void startTake(std::int64_t nowMs);
    void endTake();
    void stopOnFileError(const std::string& why);
    void message(const std::string& s) {
        if (m_message) m_message(s);
    }
    bool wanted(const ReceiverView& v) const;

    AudioCapture& m_capture;
    int m_quality = 0;
    int m_delayMs = 100;
    std::filesystem::path m_folder;
    bool m_useRecordOut = false;
    const BankStore* m_store = nullptr;
    std::function<void(const std::string&)> m_message;
    std::function<std::string()> m_time;

    bool m_on = false;
    bool m_disabled = false;
    std::optional<TakeInfo> m_take;
    std::optional<std::int64_t> m_saveAt;
    std::vector<std::filesystem::path> m_saved;
    std::string m_stoppedReason;
};

} // namespace zyr::vc
