/*
 * Runs the poll cycle and the hit log as one session over a borrowed port and clock. The
 * constructor passes each poll event to the log first and then to the outside observer, and sends
 * the log's key requests out through the poll cycle. Two single-shot timers rearm themselves: the
 * producer every 500 ms gives the poll view and a log time to the log, and the recorder tick every
 * 25 ms. Each timer id goes back to 0 while its callback runs, and stop and the destructor cancel
 * both.
 */
#include "vc/vcsession.h"

#include "app/textfile.h"

namespace zyr::vc {

namespace {
constexpr std::int64_t kProducerMs = 500;
}

VcSession::VcSession(SerialPort& port, Clock& clock, const PollSettings& settings,
                     ReceiverModel model)
    : m_clock(clock), m_poll(port, clock, settings), m_log(model) {
    m_poll.setObserver([this](PollEvent e) {
        if (e == PollEvent::Sweep) m_log.sweep();
        if (m_observer) m_observer(e);
    });
    m_log.setKeySender([this](std::string_view k) { m_poll.sendCommand(k); });
}

VcSession::~VcSession() {
    m_clock.cancel(m_producer);
    m_clock.cancel(m_recorderTick);
}

void VcSession::setRecorder(AudioRecorder* recorder) {
    // Cancelling before the pointer changes keeps a pending tick from calling a recorder that was
    // replaced or cleared.
    m_clock.cancel(m_recorderTick);
    m_recorderTick = 0;
    m_recorder = recorder;
    if (m_recorder) armRecorder();
}

void VcSession::armRecorder() {
    // The next tick is armed before this one does its work, so it is already pending when tick
    // runs.
    m_recorderTick = m_clock.singleShot(25, [this] {
        m_recorderTick = 0;
        armRecorder();
        m_recorder->tick(m_poll.view(), m_clock.nowMs());
    });
}

void VcSession::start(std::function<void()> opened) {
    m_poll.open([this, opened = std::move(opened)] {
        // the receiver's own identification decides the APCO-25 rules of the log
        const std::string& id = m_poll.identification();
        // Every model whose name appears in the reply sets the model, so later matches win, and
        // the "UBC33" test runs last.
        for (ReceiverModel m : {ReceiverModel::BC250D, ReceiverModel::BC785D, ReceiverModel::BC296D,
                                ReceiverModel::BC796D})
            if (id.find(modelName(m)) != std::string::npos) m_log.setModel(m);
        if (id.find("UBC33") != std::string::npos) m_log.setModel(ReceiverModel::UBC3300);
        if (!m_versionFile.empty()) writeFileSafely(m_versionFile, id + "\r\n");
        if (opened) opened();
    });
    // The producer starts at once, without waiting for the opening sequence; its callback skips
    // the log check while noCommunication is true.
    armProducer();
}

void VcSession::stop() {
    m_clock.cancel(m_producer);
    m_producer = 0;
    // The recorder is closed while the pointer is still held, then setRecorder(nullptr) cancels
    // its tick.
    if (m_recorder) m_recorder->close();
    setRecorder(nullptr);
    m_poll.close();
    m_log.closeLogFile();
}

void VcSession::armProducer() {
    m_producer = m_clock.singleShot(kProducerMs, [this] {
        m_producer = 0;
        armProducer();
        if (!m_poll.noCommunication()) m_log.check(m_poll.view(), m_time());
    });
}

} // namespace zyr::vc
