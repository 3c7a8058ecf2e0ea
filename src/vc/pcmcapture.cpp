#include "vc/pcmcapture.h"

#if __has_include(<sndfile.h>)
#include <sndfile.h>
#define ZYR_HAVE_SNDFILE 1
#endif

namespace zyr::vc {

WaveFormat waveFormatOf(int quality) {
    return quality == 1 ? WaveFormat{11025, 16} : WaveFormat{6000, 8};
}

bool writeWave(const std::filesystem::path& file, const std::vector<std::int16_t>& samples,
               const WaveFormat& format, const WaveTags& tags, std::string* error) {
#ifdef ZYR_HAVE_SNDFILE
    SF_INFO info{};
    info.samplerate = format.sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | (format.bits == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16);
    SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
    if (!f) {
        if (error) *error = sf_strerror(nullptr);
        return false;
    }
    if (!tags.title.empty()) sf_set_string(f, SF_STR_TITLE, tags.title.c_str());
    if (!tags.artist.empty()) sf_set_string(f, SF_STR_ARTIST, tags.artist.c_str());
    if (!tags.date.empty()) sf_set_string(f, SF_STR_DATE, tags.date.c_str());
    if (!tags.comment.empty()) sf_set_string(f, SF_STR_COMMENT, tags.comment.c_str());
    const sf_count_t n = static_cast<sf_count_t>(samples.size());
    const bool ok = sf_write_short(f, samples.data(), n) == n;
    if (!ok && error) *error = sf_strerror(f);
    return sf_close(f) == 0 && ok;
#else
    (void)file;
    (void)samples;
    (void)format;
    (void)tags;
    if (error) *error = "built without libsndfile";
    return false;
#endif
}

bool PcmCapture::reset() {
    m_samples.clear();
    m_recording = false;
    return true;
}

AudioCapture::Prepared PcmCapture::prepare(int quality) {
    if (!m_available) return Prepared::FormatRefused;
    m_samples.clear();
    m_format = waveFormatOf(quality);
    return Prepared::Ok;
}

bool PcmCapture::record() {
    if (!m_available) return false;
    m_recording = true;
    return true;
}

bool PcmCapture::stop() {
    m_recording = false;
    return true;
}

bool PcmCapture::save(const std::filesystem::path& file) {
    return writeWave(file, m_samples, m_format, m_tags);
}

void PcmCapture::close() {
    m_samples.clear();
    m_recording = false;
}

void PcmCapture::describeTake(const TakeInfo& t) {
    m_tags.title = t.id.empty() ? t.frequency : t.frequency + " ID " + t.id;
    m_tags.artist = t.channelTag + (t.bankTag.empty() ? "" : " / " + t.bankTag);
    m_tags.date = t.start;
    m_tags.comment = "ZYR250 Virtual Control, " + t.start + " to " + t.end;
}

void PcmCapture::feed(const std::int16_t* samples, std::size_t count) {
    if (m_recording) m_samples.insert(m_samples.end(), samples, samples + count);
}

} // namespace zyr::vc
