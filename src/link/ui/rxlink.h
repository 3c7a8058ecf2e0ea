#pragma once
// The serial line of a small receiver-side window (general parameters, priority channels,
// Easy Program, bank tags): a port and transport on the link session's clock, one sequence
// at a time, the hourglass while a sequence asks for it, and message boxes that do not
// block. A port that does not open is reported and leaves the window usable with the line
// closed.

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/comsettings.h"
#include "app/settings.h"
#include "link/rxparams.h"
#include "link/transfersummary.h"

class QLabel;
class QWidget;

namespace zyr {

class LinkSession;
class SerialPort;

/// What a sequence reads or sends, for the one line its window's status line shows at its end
/// ("Send finished: Priority channels in under 1 s, no retries.").
struct RxRunSummary {
    TransferKind kind = TransferKind::Read;
    std::string what;
};

class RxLink : public QObject {
    Q_OBJECT
public:
    RxLink(LinkSession& session, const ComSettings& com, const Setup& setup, QWidget* window);
    RxLink(LinkSession& session, const LinkSettings& link, QWidget* window);
    ~RxLink() override;

    Transport& transport() { return *m_transport; }
    /// Opens the port and runs the window's opening sequence.
    void open(RxWindow w, Family f);
    bool running() const { return m_running; }
    /// Runs `task` unless a sequence is running (then false); `done` follows its end,
    /// however it ended. With a `summary` the status line shows its headline at the end.
    bool run(Task<void> task, std::function<void()> done = {},
             std::optional<RxRunSummary> summary = std::nullopt);
    /// The window's status line ("lblStatus"), for its layout.
    QLabel* statusLine() const { return m_status; }
    /// Yes/No question with the question icon, answered without a nested event loop.
    void ask(const QString& text, std::function<void(bool)> answer);
    /// Ends a running sequence at once and closes the port (the window is closing).
    void shutdown();

private:
    void setBusy(bool on);

    QWidget* m_window;
    QLabel* m_status = nullptr;
    std::unique_ptr<SerialPort> m_port;
    std::unique_ptr<Transport> m_transport;
    bool m_running = false;
    bool m_busy = false;
};

} // namespace zyr
