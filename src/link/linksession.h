#pragma once
// One link session per run of the program or the command line. It owns the clock every wait
// of the link runs on, makes the ports (a real serial port or the simulated receiver's
// "sim:MODEL", through the port maker the program installs at start-up), keeps the link state
// that outlives one transfer, and lends the line to one user at a time: a transfer, a
// receiver-side window, Direct Tune, Virtual Control. A user that finds the line lent gets
// the refusal text of that situation (or none) and does not touch the port.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "link/transfer.h"
#include "link/transport.h"
#include "platform/clock.h"
#include "platform/serialport.h"

namespace zyr {

/// Who holds the line.
enum class LinkUser {
    None,
    Transfer,          // Read Data / Send Data (`zyrcomm8`)
    Setup,             // the RS-232 set-up dialog (AutoDetect)
    GeneralParameters, // `bc780set`
    PriorityChannels,  // `prio`
    EasyProgram,       // `easyprog`
    SearchEditor,      // `sevent`
    SearchExtender,    // `sextend`
    BankTags,          // `banknamen`, "Update scanner now"
    DirectTune,        // the Memory Manager's channel recall
    VirtualControl,
};

class LinkSession;

/// The line lent to one user; given back when the lease ends. An empty lease (false) means
/// the line was not free.
class LinkLease {
public:
    LinkLease() = default;
    LinkLease(LinkLease&& o) noexcept;
    LinkLease& operator=(LinkLease&& o) noexcept;
    LinkLease(const LinkLease&) = delete;
    LinkLease& operator=(const LinkLease&) = delete;
    ~LinkLease();

    explicit operator bool() const { return m_session != nullptr; }
    LinkUser user() const { return m_user; }
    /// Gives the line back early.
    void release();

private:
    friend class LinkSession;
    LinkLease(LinkSession* s, LinkUser who) : m_session(s), m_user(who) {}
    LinkSession* m_session = nullptr;
    LinkUser m_user = LinkUser::None;
};

class LinkSession {
public:
    /// Makes a closed port for a device name, or nullptr when it knows no such device.
    using PortMaker = std::function<std::unique_ptr<SerialPort>(std::string_view device, Clock&)>;

    /// The session of this run becomes `instance()` until it ends.
    LinkSession(std::unique_ptr<Clock> clock, PortMaker maker);
    ~LinkSession();
    LinkSession(const LinkSession&) = delete;
    LinkSession& operator=(const LinkSession&) = delete;

    /// The session of the running program (nullptr before start-up made one).
    static LinkSession* instance();

    Clock& clock() { return *m_clock; }
    /// A closed port for `device`. A name no maker knows gives a port that never opens, so
    /// the user sees the port-unavailable message as for a missing device.
    std::unique_ptr<SerialPort> makePort(std::string_view device);
    /// The link state that outlives one transfer window (single-bank download flags).
    LinkState& state() { return m_state; }

    /// Brings a receiver to life for Virtual Control: the simulated receivers' demo traffic,
    /// running while the handle is kept; nothing for a real device.
    using LiveMaker = std::function<std::shared_ptr<void>(std::string_view device, Clock&)>;
    void setLiveMaker(LiveMaker maker) { m_liveMaker = std::move(maker); }
    std::shared_ptr<void> startLive(std::string_view device) {
        return m_liveMaker ? m_liveMaker(device, *m_clock) : nullptr;
    }

    // ---- lending the line -----------------------------------------------------------------
    /// The line for `who`, or an empty lease when another user holds it.
    LinkLease acquire(LinkUser who);
    LinkUser holder() const { return m_holder; }
    bool inUse() const { return m_holder != LinkUser::None; }
    /// What `who` is told while the line is lent to the present holder; empty when the
    /// refusal goes without a word.
    std::string refusal(LinkUser who) const;

    // ---- Direct Tune ----------------------------------------------------------------------
    /// Recalls `channel` on the receiver: opens the port, "MA" + channel over the transport
    /// (watchdog, one retry after a line reset), closes. Skipped without a word when the port
    /// does not open or the line is lent; a recall asked for while one runs replaces any
    /// still waiting, so the receiver ends on the last channel asked for.
    void directTune(const LinkSettings& link, int channel);
    bool directTuneRunning() const { return m_tuning; }

private:
    friend class LinkLease;
    void giveBack(LinkUser who);
    Task<void> directTuneRun(LinkLease lease);

    std::unique_ptr<Clock> m_clock;
    PortMaker m_maker;
    LiveMaker m_liveMaker;
    LinkState m_state;
    LinkUser m_holder = LinkUser::None;

    bool m_tuning = false;
    std::optional<int> m_tuneChannel;
    LinkSettings m_tuneLink;
    Transport* m_tuneTransport = nullptr; // the recall on its way, stopped when the run ends
};

} // namespace zyr
