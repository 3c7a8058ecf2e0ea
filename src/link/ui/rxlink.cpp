#include "link/ui/rxlink.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>

#include "link/linksession.h"
#include "link/ui/linkports.h"
#include "link/ui/zyrcomm8.h"

namespace zyr {

namespace {
const char* kTitle = "ZYR250";
}

RxLink::RxLink(LinkSession& session, const ComSettings& com, const Setup& setup, QWidget* window)
    : RxLink(session, linkSettingsFrom(com, setup), window) {}

RxLink::RxLink(LinkSession& session, const LinkSettings& link, QWidget* window)
    : QObject(window), m_window(window) {
    m_status = new QLabel(window);
    m_status->setObjectName("lblStatus");
    m_status->setWordWrap(true);
    m_port = session.makePort(link.deviceName());
    m_transport = std::make_unique<Transport>(*m_port, session.clock(), link);
    LinkObserver& o = m_transport->observer();
    o.busy = [this](bool b) { setBusy(b); };
    o.message = [this](const LinkMessage& m) { showLinkMessageBox(m_window, m, kTitle); };
}

RxLink::~RxLink() {
    shutdown();
    // The transport goes before the port it runs on.
    m_transport.reset();
    setBusy(false);
}

void RxLink::open(RxWindow w, Family f) {
    if (m_transport->open(true) != PortError::None) return;
    run(rxOpeningSequence(*m_transport, w, f));
}

bool RxLink::run(Task<void> task, std::function<void()> done, std::optional<RxRunSummary> summary) {
    if (m_running) return false;
    m_running = true;
    // Each sequence names only what it could not transfer itself (a setting that failed in
    // an earlier one would otherwise not be named again).
    m_transport->arm();
    if (summary) m_status->clear();
    const std::int64_t started = m_transport->clock().nowMs();
    startDetached(
        std::move(task), [this, done = std::move(done), summary, started](std::exception_ptr e) {
            // A stopped or failed sequence leaves the fields as they were; the status line
            // says how it ended and names what did not come across.
            m_running = false;
            setBusy(false);
            if (summary && !m_transport->stopped()) {
                TransferResult r;
                r.elapsedMs = m_transport->clock().nowMs() - started;
                r.retries = m_transport->retriesTotal();
                r.notTransferred = m_transport->notTransferred();
                r.dataSets = {summary->what};
                r.outcome = e || !r.notTransferred.empty() ? TransferOutcome::Failed
                                                           : TransferOutcome::Done;
                const TransferSummary s = summarizeTransfer(summary->kind, TransferSelection{}, r);
                m_status->setText(QString::fromStdString(s.headline));
            }
            if (done) done();
        });
    return true;
}

void RxLink::ask(const QString& text, std::function<void(bool)> answer) {
    auto* box = new QMessageBox(QMessageBox::Question, kTitle, text,
                                QMessageBox::Yes | QMessageBox::No, m_window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box, &QMessageBox::finished, this, [box, answer = std::move(answer)](int) {
        answer(box->standardButton(box->clickedButton()) == QMessageBox::Yes);
    });
    box->show();
}

void RxLink::shutdown() {
    if (!m_transport) return;
    // A waiting sequence resumes at once with the stop and unwinds while the window lives.
    if (m_running) m_transport->stop();
    m_transport->close();
    setBusy(false);
}

void RxLink::setBusy(bool on) {
    if (on == m_busy) return;
    m_busy = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace zyr
