#pragma once
// Virtual Control without windows: the poll cycle and the hit log wired together over a
// borrowed port and clock. The log producer runs every 500 ms on the receiver view; a sweep
// of the receiver clears the hit log's memories, and the keys the log asks for (lockout,
// resume after a hit) go out on the same line. The window and `zyr250-cli monitor` both sit
// on this.

#include <filesystem>
#include <functional>

#include "vc/audiorecorder.h"
#include "vc/hitlog.h"
#include "vc/pollcycle.h"

namespace zyr::vc {

class VcSession {
public:
    VcSession(SerialPort& port, Clock& clock, const PollSettings& settings,
              ReceiverModel model = ReceiverModel::BC250D);
    ~VcSession();
    VcSession(const VcSession&) = delete;
    VcSession& operator=(const VcSession&) = delete;

    /// Opening sequence, then polling and logging.
    void start(std::function<void()> opened = {});
    /// Stops polling and logging, closes the port and the log file.
    void stop();

    /// The identification reply is written to this file as one line at opening
    /// (version.ini in the program folder for the window and the monitor).
    void setVersionFile(std::filesystem::path p) { m_versionFile = std::move(p); }
    /// Records per transmission from now on (ticked every 25 ms); null stops it.
    void setRecorder(AudioRecorder* recorder);

    PollCycle& poll() { return m_poll; }
    HitLog& log() { return m_log; }
    /// Called on every poll event after the session's own handling.
    void setObserver(std::function<void(PollEvent)> fn) { m_observer = std::move(fn); }
    /// Time texts of the log lines (the local time unless replaced, e.g. by tests).
    void setTimeSource(std::function<LogTime()> fn) { m_time = std::move(fn); }

private:
    void armProducer();
    void armRecorder();

    Clock& m_clock;
    PollCycle m_poll;
    HitLog m_log;
    std::function<void(PollEvent)> m_observer;
    std::function<LogTime()> m_time = logTimeNow;
    TimerId m_producer = 0;
    std::filesystem::path m_versionFile;
    AudioRecorder* m_recorder = nullptr;
    TimerId m_recorderTick = 0;
};

} // namespace zyr::vc
