/*
 * Records from a Qt Multimedia input. open() finds the device, runs it in mono 16-bit where the
 * device supports that, and hooks readyRead to drain(). drain() mixes each frame to mono,
 * resamples it to the quality's rate and feeds PcmCapture. prepare() reopens a missing or failed
 * input and rebuilds the resampler when the rate changes. record() and stop() drain first, so each
 * take starts and ends at the call. The stream stays open between takes until standby(false) or
 * close() drops the Source. Without Qt Multimedia every entry point reports no input.
 */
#include "platform/qt/qtaudiocapture.h"

#ifdef ZYR_HAVE_QTMULTIMEDIA
#include <QAudioDevice>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QObject>

#include "vc/tonecapture.h"
#endif

namespace zyr {

#ifdef ZYR_HAVE_QTMULTIMEDIA

namespace {

// 100 000 µs is 0.1 s. At 48 000 Hz mono 16-bit, bytesForDuration gives 4 800 frames × 2 bytes = 9
// 600 bytes per block.
constexpr qint64 kBufferUs = 100000;

// An empty name means the default input; otherwise the first input whose description or id equals
// the name. A null device, when none matches, makes open() leave no source.
QAudioDevice findInput(const std::string& name) {
    if (name.empty()) return QMediaDevices::defaultAudioInput();
    const QString n = QString::fromStdString(name);
    for (const QAudioDevice& d : QMediaDevices::audioInputs())
        if (d.description() == n || QString::fromUtf8(d.id()) == n) return d;
    return {};
}

} // namespace

std::vector<std::string> qtAudioInputNames() {
    std::vector<std::string> out;
    // The default input goes first and is skipped in the loop by id, so it is not listed twice.
    const QAudioDevice def = QMediaDevices::defaultAudioInput();
    if (!def.isNull()) out.push_back(def.description().toStdString());
    for (const QAudioDevice& d : QMediaDevices::audioInputs())
        if (d.id() != def.id()) out.push_back(d.description().toStdString());
    return out;
}

// The running input and its conversion to the quality's rate.
struct QtAudioCapture::Source {
    QAudioFormat format;
    std::unique_ptr<QAudioSource> audio;
    QIODevice* io = nullptr;
    std::unique_ptr<vc::PcmResampler> resampler;
    std::vector<float> mono;
    std::vector<std::int16_t> out;
    QMetaObject::Connection readyRead, stateChanged;
    bool failed = false;

    // Both connections are cut before stop(), so neither callback runs against this Source while
    // it is torn down.
    ~Source() {
        QObject::disconnect(readyRead);
        QObject::disconnect(stateChanged);
        if (audio) audio->stop();
    }
};

QtAudioCapture::QtAudioCapture(std::string input) : m_input(std::move(input)) {}

QtAudioCapture::~QtAudioCapture() = default;

void QtAudioCapture::open() {
    // The previous stream is dropped first, so every early return below leaves m_source empty and
    // prepare() reports FormatRefused.
    m_source.reset();
    const QAudioDevice device = findInput(m_input);
    if (device.isNull()) return;
    // mono 16 bit at the device's own rate where it offers that, else whatever it offers
    QAudioFormat f = device.preferredFormat();
    QAudioFormat mono = f;
    mono.setChannelCount(1);
    mono.setSampleFormat(QAudioFormat::Int16);
    // If mono Int16 is refused, the preferred format stays. drain() handles any channel count and
    // sample format through normalizedSampleValue.
    if (device.isFormatSupported(mono)) f = mono;
    if (!f.isValid() || f.bytesPerFrame() <= 0) return;

    auto s = std::make_unique<Source>();
    s->format = f;
    s->audio = std::make_unique<QAudioSource>(device, f);
    // small blocks: what was heard reaches the file before the take ends
    s->audio->setBufferSize(f.bytesForDuration(kBufferUs));
    s->io = s->audio->start();
    // On failure the local unique_ptr discards the half-built Source, leaving none.
    if (!s->io || s->audio->error() != QAudio::NoError) return;
    Source* src = s.get();
    s->readyRead = QObject::connect(s->io, &QIODevice::readyRead, [this] { drain(); });
    // An underrun only means the input ran dry. Any other error marks the source failed, so
    // prepare() and standby(true) reopen it and record() refuses.
    s->stateChanged =
        QObject::connect(s->audio.get(), &QAudioSource::stateChanged, [src](QAudio::State) {
            if (src->audio->error() != QAudio::NoError &&
                src->audio->error() != QAudio::UnderrunError)
                src->failed = true;
        });
    m_source = std::move(s);
}

vc::AudioCapture::Prepared QtAudioCapture::prepare(int quality) {
    const Prepared p = PcmCapture::prepare(quality);
    if (p != Prepared::Ok) return p;
    if (!m_source || m_source->failed) open(); // the device came (back) since
    if (!m_source) return Prepared::FormatRefused;
    const int rate = format().sampleRate;
    // The resampler converts from the device's rate to the quality's rate. It is rebuilt only when
    // that output rate changes, so repeated prepares at one quality keep it.
    if (!m_source->resampler || m_source->resampler->outRate() != rate)
        m_source->resampler =
            std::make_unique<vc::PcmResampler>(m_source->format.sampleRate(), rate);
    return p;
}

// Converts what the device has given so far to mono at the quality's rate; between takes it
// is only taken out of the way.
void QtAudioCapture::drain() {
    Source* src = m_source.get();
    if (!src || !src->io) return;
    // Everything is read out even when not recording, so audio from between takes never reaches
    // the next one.
    const QByteArray bytes = src->io->readAll();
    if (!isRecording() || !src->resampler) return;
    const int frame = src->format.bytesPerFrame();
    const int sample = src->format.bytesPerSample();
    const int channels = src->format.channelCount();
    // A trailing partial frame is dropped: 10 bytes of stereo 16-bit (4-byte frames) give 2
    // frames.
    const qsizetype frames = bytes.size() / frame;
    src->mono.resize(static_cast<std::size_t>(frames));
    for (qsizetype i = 0; i < frames; ++i) {
        float sum = 0;
        const char* at = bytes.constData() + i * frame;
        for (int c = 0; c < channels; ++c)
            sum += src->format.normalizedSampleValue(at + c * sample);
        // Channels are averaged: stereo samples 0.5 and −0.1 give 0.2.
        src->mono[static_cast<std::size_t>(i)] = sum / static_cast<float>(channels);
    }
    // Cleared so that only this block's converted samples are fed.
    src->out.clear();
    src->resampler->push(src->mono.data(), src->mono.size(), src->out);
    feed(src->out.data(), src->out.size());
}

bool QtAudioCapture::record() {
    if (!m_source || m_source->failed) return false;
    drain(); // what came before the take is not part of it
    return PcmCapture::record();
}

bool QtAudioCapture::stop() {
    drain(); // what the device still holds belongs to the take
    return PcmCapture::stop();
}

void QtAudioCapture::close() {
    m_source.reset();
    PcmCapture::close();
}

void QtAudioCapture::standby(bool on) {
    if (!on)
        m_source.reset(); // a take, if any, was ended before
    else if (!m_source || m_source->failed)
        open();
}

int QtAudioCapture::deviceRate() const {
    return m_source ? m_source->format.sampleRate() : 0;
}

#else // built without Qt Multimedia: no input at all

struct QtAudioCapture::Source {};

std::vector<std::string> qtAudioInputNames() {
    return {};
}

QtAudioCapture::QtAudioCapture(std::string input) : m_input(std::move(input)) {}
QtAudioCapture::~QtAudioCapture() = default;
void QtAudioCapture::open() {}
void QtAudioCapture::drain() {}
void QtAudioCapture::standby(bool) {}

// Without Qt Multimedia there is never an input, so the format is always refused and record()
// always fails.
vc::AudioCapture::Prepared QtAudioCapture::prepare(int) {
    return Prepared::FormatRefused;
}
bool QtAudioCapture::record() {
    return false;
}
bool QtAudioCapture::stop() {
    return PcmCapture::stop();
}
void QtAudioCapture::close() {
    PcmCapture::close();
}
int QtAudioCapture::deviceRate() const {
    return 0;
}

#endif

} // namespace zyr
