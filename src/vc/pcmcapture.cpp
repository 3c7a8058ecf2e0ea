/*
 * Records mono WAVE takes straight to disk. openWave creates a libsndfile file wrapped in
 * SndfileSink. PcmCapture opens one through its opener on the first record and passes fed samples
 * to it only while recording. On save it writes the take's text fields, closes the file and
 * renames the work file to the chosen name. Errors from opening, writing or finishing are kept as
 * the file error, and a take that could not be finished stays on disk under its work name.
 */
#include "vc/pcmcapture.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define ZYR_GETPID _getpid
#else
#include <unistd.h>
#define ZYR_GETPID getpid
#endif

#if __has_include(<sndfile.h>)
#include <sndfile.h>
#define ZYR_HAVE_SNDFILE 1
#endif

namespace zyr::vc {

WaveFormat waveFormatOf(int quality) {
    // Quality 1 is 11025 Hz at 16 bits; every other value falls back to 6000 Hz at 8 bits.
    return quality == 1 ? WaveFormat{11025, 16} : WaveFormat{6000, 8};
}

namespace {

#ifdef ZYR_HAVE_SNDFILE
class SndfileSink final : public WaveSink {
public:
    explicit SndfileSink(SNDFILE* f) : m_file(f) {
        // the header follows every write, so a file cut short still plays
        sf_command(m_file, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    }
    ~SndfileSink() override {
        if (m_file) sf_close(m_file);
    }
    bool write(const std::int16_t* samples, std::size_t count) override {
        if (!m_file) return false;
        const auto n = static_cast<sf_count_t>(count);
        // Success only when every sample was written.
        if (sf_write_short(m_file, samples, n) == n) return true;
        m_error = systemReason(sf_strerror(m_file));
        return false;
    }
    bool finish(const WaveTags& tags) override {
        if (!m_file) return false;
        if (!tags.title.empty()) sf_set_string(m_file, SF_STR_TITLE, tags.title.c_str());
        if (!tags.artist.empty()) sf_set_string(m_file, SF_STR_ARTIST, tags.artist.c_str());
        if (!tags.date.empty()) sf_set_string(m_file, SF_STR_DATE, tags.date.c_str());
        if (!tags.comment.empty()) sf_set_string(m_file, SF_STR_COMMENT, tags.comment.c_str());
        // errno is cleared so that only a failure inside sf_close is reported as the system's
        // reason.
        errno = 0;
        const int rc = sf_close(m_file);
        // The handle is dropped even on failure, so neither the destructor nor a later call closes
        // it again.
        m_file = nullptr;
        if (rc == 0) return true;
        m_error = systemReason(sf_error_number(rc));
        return false;
    }
    std::string error() const override { return m_error; }

private:
    // libsndfile's texts are generic ("System error."); the system's own says what happened
    static std::string systemReason(const char* fallback) {
        return errno ? std::string(std::strerror(errno)) : std::string(fallback);
    }
    SNDFILE* m_file;
    std::string m_error;
};
#endif

// Numbers the work files of every capture in the process. With the process id also in the name,
// two takes never share a work file, whether they come from one process or two.
std::atomic<int> g_takeNumber{0};

} // namespace

std::unique_ptr<WaveSink> openWave(const std::filesystem::path& file, const WaveFormat& format,
                                   std::string* error) {
#ifdef ZYR_HAVE_SNDFILE
    SF_INFO info{};
    info.samplerate = format.sampleRate;
    info.channels = 1;
    // 8-bit files are stored as unsigned PCM, 16-bit files as signed.
    info.format = SF_FORMAT_WAV | (format.bits == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16);
    errno = 0;
    SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
    if (!f) {
        if (error) *error = errno ? std::strerror(errno) : sf_strerror(nullptr);
        return nullptr;
    }
    return std::make_unique<SndfileSink>(f);
#else
    (void)file;
    (void)format;
    if (error) *error = "built without libsndfile";
    return nullptr;
#endif
}

PcmCapture::PcmCapture() : m_open(openWave) {}

PcmCapture::~PcmCapture() {
    discard();
}

void PcmCapture::discard() {
    m_recording = false;
    // With no sink there is nothing to delete. This early return also leaves a take that save
    // could not finish on disk under its work name.
    if (!m_sink) return;
    m_sink.reset();
    std::error_code ec;
    std::filesystem::remove(m_work, ec);
    m_work.clear();
}

bool PcmCapture::reset() {
    discard();
    m_fileError.clear();
    return true;
}

AudioCapture::Prepared PcmCapture::prepare(int quality) {
    if (!m_available) return Prepared::FormatRefused;
    discard();
    m_format = waveFormatOf(quality);
    return Prepared::Ok;
}

bool PcmCapture::record() {
    if (!m_available) return false;
    // A work file is opened only when none is in use, so calling record after stop goes on writing
    // the same take.
    if (!m_sink) {
        m_fileError.clear();
        m_work = m_folder / ("~audio_take_" + std::to_string(ZYR_GETPID()) + "_" +
                             std::to_string(++g_takeNumber) + ".wav");
        std::string why;
        m_sink = m_open(m_work, m_format, &why);
        if (!m_sink) {
            // The folder is put before the reason, so the message says where the file could not be
            // made.
            m_fileError = m_folder.string() + ": " + why;
            m_work.clear();
            return false;
        }
    }
    m_recording = true;
    return true;
}

bool PcmCapture::stop() {
    m_recording = false;
    return true;
}

bool PcmCapture::save(const std::filesystem::path& file) {
    m_recording = false;
    if (!m_sink) return false;
    const bool finished = m_sink->finish(m_tags);
    // A write failure already recorded by feed stays the reported error, rather than the finish
    // error.
    if (!finished && m_fileError.empty()) m_fileError = m_sink->error();
    m_sink.reset();
    // a take that did not finish stays under its work name: what reached the disk is kept
    if (!finished) return false;
    std::error_code ec;
    std::filesystem::rename(m_work, file, ec);
    // A failed rename leaves the finished file under its work name.
    if (ec) return false;
    m_work.clear();
    // A take whose writing failed part-way is still renamed and kept, but the call reports false.
    return m_fileError.empty();
}

void PcmCapture::close() {
    discard();
}

void PcmCapture::describeTake(const TakeInfo& t) {
    // E.g. frequency "0154.4300" with ID "1234" gives "0154.4300 ID 1234". The tags reach the file
    // only at save, so this must come before it.
    m_tags.title = t.id.empty() ? t.frequency : t.frequency + " ID " + t.id;
    m_tags.artist = t.channelTag + (t.bankTag.empty() ? "" : " / " + t.bankTag);
    m_tags.date = t.start;
    m_tags.comment = "ZYR250 Virtual Control, " + t.start + " to " + t.end;
}

void PcmCapture::feed(const std::int16_t* samples, std::size_t count) {
    if (!m_recording || !m_sink || count == 0) return;
    if (m_sink->write(samples, count)) return;
    // the disk is full or gone: the take stops here, what was written stays readable
    m_fileError = m_sink->error();
    if (m_fileError.empty()) m_fileError = "write failed";
    // The sink stays open so that save can still finish and rename what was written.
    m_recording = false;
}

} // namespace zyr::vc
