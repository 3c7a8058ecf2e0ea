#include "vc/ui/vcwindow.h"

#include <QGuiApplication>
#include <QObject>
#include <QScreen>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/qt/capturefactory.h"
#include "vc/ui/lcd2.h"
#include "vc/vcini.h"
#include "vc/vcsession.h"

namespace zyr::vc {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kMaxHeightTwips = 8700;

PollSettings pollSettingsFrom(const VcOpenSettings& s) {
    PollSettings p;
    const LinkSettings link = s.link.normalised();
    p.device = link.deviceName();
    p.baud = link.baud;
    p.linkDelayMs = link.linkDelay();
    p.enc = s.enc;
    if (!s.programFolder.empty()) {
        const VfoIni vfo = readVfoIni(s.programFolder / "vfo.ini");
        p.retryForever = vfo.options[12];
    }
    return p;
}

// What the window runs on, owned by the window and taken down with it: the session first
// (polling stops, the port closes), then the demo traffic, the port and last the line.
class VcRun final : public QObject {
public:
    VcRun(LinkSession& link, LinkLease lease, const VcOpenSettings& s)
        : m_lease(std::move(lease)), m_settings(pollSettingsFrom(s)),
          m_port(link.makePort(m_settings.device)), m_live(link.startLive(m_settings.device)),
          m_session(*m_port, link.clock(), m_settings, s.model) {
        if (!s.programFolder.empty()) m_session.setVersionFile(s.programFolder / "version.ini");
        m_session.log().setStore(s.store);
        // the audio input of audio.ini, or the simulated receiver's own audio
        const AudioIni audio =
            s.programFolder.empty() ? AudioIni{} : readAudioIni(s.programFolder / "audio.ini");
        m_capture = makeAudioCapture({audio.device, m_live}, link.clock());
        m_recorder = std::make_unique<AudioRecorder>(*m_capture);
        m_session.setRecorder(m_recorder.get());
    }
    ~VcRun() override { m_session.stop(); }

    VcSession& session() { return m_session; }
    /// The recorder the session ticks (recording off until the window switches it on).
    AudioRecorder* recorder() { return m_recorder.get(); }

    /// Places the window: vfo.ini's place when it is to be kept, else centred. The window
    /// writes the place back with the rest of vfo.ini when it closes.
    void place(QWidget* w, const VcOpenSettings& s) {
        w->adjustSize();
        if (s.storePosition && !s.programFolder.empty()) {
            const VfoIni vfo = readVfoIni(s.programFolder / "vfo.ini");
            if (vfo.height > 0 && vfo.height <= kMaxHeightTwips)
                w->resize(w->width(), std::max(w->height(), vfo.height / kTwipsPerPixel));
            w->move(vfo.left / kTwipsPerPixel, vfo.top / kTwipsPerPixel);
        } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect r = w->frameGeometry();
            r.moveCenter(screen->availableGeometry().center());
            w->move(r.topLeft());
        }
    }

private:
    LinkLease m_lease;
    PollSettings m_settings;
    std::unique_ptr<SerialPort> m_port;
    std::shared_ptr<void> m_live;
    VcSession m_session;
    std::unique_ptr<AudioCapture> m_capture;
    std::unique_ptr<AudioRecorder> m_recorder;
};

} // namespace

Lcd2* openVirtualControl(LinkSession& link, LinkLease lease, const VcOpenSettings& settings) {
    auto* run = new VcRun(link, std::move(lease), settings);
    Lcd2Options o;
    o.programFolder = settings.programFolder;
    o.user = settings.user;
    o.statusWindow = settings.statusWindow;
    o.recorder = run->recorder();
    auto* w = new Lcd2(run->session(), link.clock(), nullptr, o);
    run->setParent(w); // ~Lcd2 lets go of the session before its children go
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (settings.stayOnTop) w->setWindowFlag(Qt::WindowStaysOnTopHint);
    run->place(w, settings);
    w->show();
    run->session().start();
    return w;
}

} // namespace zyr::vc
