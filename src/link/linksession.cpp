#include "link/linksession.h"

#include <utility>

#include "link/commands.h"
#include "link/linktexts.h"

namespace zyr {

namespace {

LinkSession* g_session = nullptr;

// Direct Tune sends "MA" once more after a lost reply and the line reset, then gives up
// without a word: a recall is not worth the ten retries of a transfer.
constexpr int kTuneTries = 2;
// The reply code of a channel recall (the first step of a channel read).
constexpr int kRecallReply = 1;

// The port of a device name nobody knows: it never opens.
class UnknownDevicePort final : public SerialPort {
public:
    PortError open(const std::string&, int) override { return PortError::Unavailable; }
    void close() override {}
    bool isOpen() const override { return false; }
    PortError write(std::string_view) override { return PortError::NotOpen; }
    std::string readAll() override { return {}; }
    void setReceiveHandler(std::function<void()>) override {}
    std::string errorText() const override { return "no such device"; }
};

} // namespace

// ---- LinkLease ----------------------------------------------------------------------------

LinkLease::LinkLease(LinkLease&& o) noexcept
    : m_session(std::exchange(o.m_session, nullptr)), m_user(o.m_user) {}

LinkLease& LinkLease::operator=(LinkLease&& o) noexcept {
    if (this != &o) {
        release();
        m_session = std::exchange(o.m_session, nullptr);
        m_user = o.m_user;
    }
    return *this;
}

LinkLease::~LinkLease() {
    release();
}

void LinkLease::release() {
    if (auto* s = std::exchange(m_session, nullptr)) s->giveBack(m_user);
}

// ---- LinkSession --------------------------------------------------------------------------

LinkSession::LinkSession(std::unique_ptr<Clock> clock, PortMaker maker)
    : m_clock(std::move(clock)), m_maker(std::move(maker)) {
    g_session = this;
}

LinkSession::~LinkSession() {
    // A recall on its way unwinds now, while its clock is still here.
    if (m_tuneTransport) m_tuneTransport->stop();
    if (g_session == this) g_session = nullptr;
}

LinkSession* LinkSession::instance() {
    return g_session;
}

std::unique_ptr<SerialPort> LinkSession::makePort(std::string_view device) {
    if (m_maker)
        if (auto p = m_maker(device, *m_clock)) return p;
    return std::make_unique<UnknownDevicePort>();
}

LinkLease LinkSession::acquire(LinkUser who) {
    if (m_holder != LinkUser::None || who == LinkUser::None) return {};
    m_holder = who;
    return LinkLease(this, who);
}

void LinkSession::giveBack(LinkUser who) {
    if (m_holder == who) m_holder = LinkUser::None;
}

std::string LinkSession::refusal(LinkUser who) const {
    if (m_holder != LinkUser::VirtualControl) return {};
    switch (who) {
    case LinkUser::Transfer:
    case LinkUser::Setup:
    case LinkUser::GeneralParameters:
    case LinkUser::SearchEditor:
        return linktext::kNotWhileVc;
    default:
        return {};
    }
}

void LinkSession::directTune(const LinkSettings& link, int channel) {
    m_tuneLink = link;
    m_tuneChannel = channel;
    if (m_tuning) return; // the recall on its way takes the newest channel next
    LinkLease lease = acquire(LinkUser::DirectTune);
    if (!lease) {
        m_tuneChannel.reset();
        return;
    }
    m_tuning = true;
    startDetached(directTuneRun(std::move(lease)), [this](std::exception_ptr) {
        m_tuning = false;
        m_tuneChannel.reset();
    });
}

Task<void> LinkSession::directTuneRun(LinkLease lease) {
    while (m_tuneChannel) {
        const int channel = *std::exchange(m_tuneChannel, std::nullopt);
        std::unique_ptr<SerialPort> port = makePort(m_tuneLink.deviceName());
        Transport t(*port, *m_clock, m_tuneLink);
        m_tuneTransport = &t;
        if (t.open(false) != PortError::None) {
            m_tuneTransport = nullptr;
            continue;
        }
        t.flush();
        bool stopped = false;
        for (int attempt = 1; attempt <= kTuneTries && !stopped; ++attempt) {
            try {
                co_await t.request(cmdSelectChannel(channel), kRecallReply);
                break;
            } catch (const ReplyLost&) {
            } catch (const TransferStopped&) {
                stopped = true;
            }
            if (stopped || attempt == kTuneTries) break;
            try {
                co_await t.recoverLostReply();
            } catch (const TransferStopped&) {
                stopped = true;
            }
        }
        m_tuneTransport = nullptr;
        t.close();
        if (stopped) break;
    }
    lease.release();
}

} // namespace zyr
