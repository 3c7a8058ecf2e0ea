/*
 * Drives an AudioCapture through one take per transmission, all from tick. While the view is
 * wanted, a take is opened with reset, prepare and record, and its frequency, ID and tags are
 * refreshed on each poll. Once the view is no longer wanted, a deadline post-busy-delay ms ahead
 * is set. When it passes, endTake runs stop, describeTake and save on a unique file name, then
 * reset. Device refusals set m_disabled until reset(). File errors switch recording off through
 * stopOnFileError and leave the reason in m_stoppedReason.
 */
#include "vc/audiorecorder.h"

#include <algorithm>
#include <ctime>
#include <system_error>

#include "store/bankstore.h"

namespace zyr::vc {

namespace {

std::string trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return std::string(s);
}

std::string localDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    char b[32];
    std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S", &tm);
    return b;
}

int leadingNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    int v = 0;
    // Parsing stops once the value reaches 100000, so long digit runs cannot overflow; "  12 x"
    // gives 12.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 100000; ++i)
        v = v * 10 + (s[i] - '0');
    return v;
}

} // namespace

std::string takeFileName(const TakeInfo& t) {
    std::string n =
        t.id.empty() ? "audio_freq-" + t.frequency : "audio_id-" + t.id + "_freq-" + t.frequency;
    n += "_" + t.channelTag + "_" + t.bankTag + "_" + t.start + "_to_" + t.end;
    // Blanks become '_', and path separators, characters Windows forbids and control bytes become
    // '-'. For example, a tag "A/B" ends up as "A-B".
    for (char& c : n) {
        const auto u = static_cast<unsigned char>(c);
        if (c == ' ')
            c = '_';
        else if (c == ':' || c == '/' || c == '\\' || c == '*' || c == '?' || c == '"' ||
                 c == '<' || c == '>' || c == '|' || u < 32)
            c = '-';
    }
    return n;
}

void AudioRecorder::setRecording(bool on) {
    // Switching on clears the reason for the last automatic stop.
    if (on) m_stoppedReason.clear();
    // The device is told only on a change, and never made ready while disabled.
    if (on != m_on) m_capture.standby(on && !m_disabled);
    m_on = on;
}

void AudioRecorder::stopOnFileError(const std::string& why) {
    // recording again into a folder or disk that refuses would only repeat the failure
    m_on = false;
    m_stoppedReason = why;
    m_capture.standby(false);
}

bool AudioRecorder::wanted(const ReceiverView& v) const {
    if (!v.busy) return false;
    if (!m_useRecordOut || !m_store) return true;
    const int ch = leadingNumber(v.channelText);
    // Channel 101 gives bank 2, row 1. With no number, ch is 0, so bank is 1 and row is 0, and the
    // row check rejects it.
    const int bank = (ch - 1) / 100 + 1;
    const int row = ch - 100 * (bank - 1);
    if (bank < 1 || bank > kChannelBanks || row < 1 || row > kRowsPerBank) return false;
    // Bank is passed zero-based and the row one-based; only the exact text "1" marks a channel for
    // recording.
    return m_store->cell(bank - 1, row, FRecord) == "1";
}

void AudioRecorder::tick(const ReceiverView& v, std::int64_t nowMs) {
    if (!m_on || m_disabled) return;
    // A write error during a take ends it. endTake then finds the error and switches recording
    // off.
    if (m_take && !m_capture.fileError().empty()) {
        endTake();
        return;
    }
    if (wanted(v)) {
        if (!m_take) startTake(nowMs);
        // startTake may have failed, with a message and perhaps disabling; the next tick tries
        // again unless disabled.
        if (!m_take) return;
        m_take->frequency = v.frequencyText;
        m_take->id = v.trunkIdMode ? trimmed(v.idText) : std::string();
        // A third line containing "Bank " or "List " holds no channel tag, so none is used.
        std::string ct = trimmed(v.lines[2]);
        if (ct.find("Bank ") != std::string::npos || ct.find("List ") != std::string::npos)
            ct.clear();
        m_take->channelTag = ct;
        m_take->bankTag = trimmed(v.lines[3]);
        // Being busy again cancels a pending save, so a gap shorter than the delay keeps one take.
        m_saveAt.reset();
        return;
    }
    if (!m_take) return;
    // The deadline is set only on the first quiet tick. With a 100 ms delay, quiet from 5000 gives
    // a save at 5100 or later.
    if (!m_saveAt) m_saveAt = nowMs + m_delayMs;
    if (nowMs >= *m_saveAt) endTake();
}

void AudioRecorder::startTake(std::int64_t) {
    m_capture.reset();
    switch (m_capture.prepare(m_quality)) {
    // A refused seek only reports; recording stays enabled, so a later tick retries.
    case AudioCapture::Prepared::SeekRefused:
        message(kStartFailed);
        return;
    case AudioCapture::Prepared::FormatRefused:
        message(kNoAudioDevice);
        m_disabled = true;
        return;
    case AudioCapture::Prepared::Ok:
        break;
    }
    // A failed record() is a file problem when fileError() explains it, and otherwise counts as no
    // device.
    if (!m_capture.record()) {
        if (const std::string why = m_capture.fileError(); !why.empty()) {
            message(kSaveFailed + m_folder.string());
            stopOnFileError(why);
            return;
        }
        message(kNoRecordingDevice);
        m_disabled = true;
        return;
    }
    m_take = TakeInfo{};
    m_take->start = m_time ? m_time() : localDateTime();
    m_saveAt.reset();
}

void AudioRecorder::endTake() {
    if (!m_take) return;
    // The take is copied and cleared first, so the recorder is idle whatever the stop or save
    // does.
    TakeInfo t = *m_take;
    m_take.reset();
    m_saveAt.reset();
    if (!m_capture.stop()) message(kStopFailed);
    t.end = m_time ? m_time() : localDateTime();
    // the saved take replaces a file of the same name, but not one of this run's own takes
    // (two short calls within one second would otherwise leave only the second)
    const std::string name = takeFileName(t);
    std::filesystem::path file = m_folder / (name + ".wav");
    // If name.wav was already saved in this run, name_2.wav, name_3.wav and so on are tried until
    // the name is unused.
    for (int n = 2; std::find(m_saved.begin(), m_saved.end(), file) != m_saved.end(); ++n)
        file = m_folder / (name + "_" + std::to_string(n) + ".wav");
    m_capture.describeTake(t);
    if (m_capture.save(file))
        m_saved.push_back(file);
    else
        message(kSaveFailed + file.string());
    // An error raised while writing switches recording off even if save() returned true.
    if (const std::string why = m_capture.fileError(); !why.empty()) stopOnFileError(why);
    // A fresh capture is opened, ready for the next take.
    m_capture.reset();
}

void AudioRecorder::stopRecording() {
    endTake();
    setRecording(false);
}

// The on/off state and the saved list stay as they were; only the take and the device state start
// over.
void AudioRecorder::reset() {
    m_take.reset();
    m_saveAt.reset();
    m_disabled = false;
    m_capture.reset();
}

void AudioRecorder::close() {
    endTake();
    m_capture.close();
}

} // namespace zyr::vc
