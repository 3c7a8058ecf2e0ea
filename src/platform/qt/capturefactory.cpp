/*
 * Chooses the capture that records a source and lists the inputs offered for it. Registered makers
 * take precedence over the built-in tone and Qt choices.
 */
#include "platform/qt/capturefactory.h"

#include "platform/qt/qtaudiocapture.h"
#include "vc/tonecapture.h"

namespace zyr {

namespace {
std::vector<CaptureMaker>& makers() {
    static std::vector<CaptureMaker> m;
    return m;
}
} // namespace

void registerCaptureMaker(CaptureMaker maker) {
    makers().push_back(std::move(maker));
}

std::unique_ptr<vc::AudioCapture> makeAudioCapture(const CaptureSource& source, Clock& clock) {
    // Makers are tried in registration order and the first non-null capture wins, so an earlier
    // maker shadows a later one for the same source.
    for (const auto& m : makers())
        if (auto c = m(source, clock)) return c;
    if (source.input == vc::kToneInput) return std::make_unique<vc::ToneCapture>(clock);
    return std::make_unique<QtAudioCapture>(source.input);
}

std::vector<std::string> audioInputNames() {
    std::vector<std::string> names = qtAudioInputNames();
    names.emplace_back(vc::kToneInput);
    return names;
}

} // namespace zyr
