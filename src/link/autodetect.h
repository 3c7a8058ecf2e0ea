#pragma once
// AutoDetect of the set-up dialog: finds the port, speed and model of a receiver by asking
// every port that opens for "SI" at every speed. A port that cannot be opened is skipped;
// the last match in port-then-speed order wins. Runs over SerialPort and Clock, so the
// dialog's user interface stays live and tests can use the simulated receiver.

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/serialport.h"
#include "store/receivermodel.h"

namespace zyr {

/// UBC3300 support is a build option, off unless ZYR_UBC3300 is defined.
#ifdef ZYR_UBC3300
inline constexpr bool kUbc3300Support = true;
#else
inline constexpr bool kUbc3300Support = false;
#endif

/// The speeds in the order they are tried.
inline constexpr int kDetectBauds[] = {4800, 9600, 19200, 38400, 57600};

struct AutoDetectResult {
    bool found = false;
    std::string device; // where the receiver answered
    int baud = 19200;
    ReceiverModel model = ReceiverModel::BC250D;
    std::string lastReply; // the last "SI" reply read (shown when nothing was found)
};

/// The texts AutoDetect shows.
namespace detecttext {
inline constexpr const char* kIntro =
    "Autodetect: make sure your scanner is connected and switched ON.\n"
    "Verify scanner remote mode is enabled:\n\n"
    "Select MENU _ 3 _ 5 and check a baudrate speed is selected.\n";
inline constexpr const char* kFound = "ZYR250 has succesfully detected your scanner!";
inline constexpr const char* kNotFound =
    "ZYR250 has not detected your scanner, please check scanner is switched ON and connected. "
    "Also make sure scanner is in remote mode.";
inline constexpr const char* kBestSpeed = "For best performance, use 19200 baudrate setting.";
} // namespace detecttext

/// Model flags after a detection: family / x96 / UBC3300.
ModelFlags detectedFlags(ReceiverModel m);

class AutoDetect {
public:
    /// Makes a (closed) port object for a device name.
    using PortFactory = std::function<std::unique_ptr<SerialPort>(const std::string& device)>;
    using Done = std::function<void(const AutoDetectResult&)>;

    AutoDetect(Clock& clock, PortFactory factory);
    ~AutoDetect();
    AutoDetect(const AutoDetect&) = delete;
    AutoDetect& operator=(const AutoDetect&) = delete;

    /// A receiver answering as UBC3300 counts only with the support option on.
    void setUbc3300Support(bool on) { m_ubc3300 = on; }
    /// Availability pass over `devices`, then the detection pass; `done` gets the result.
    /// False when a search is already running.
    bool start(std::vector<std::string> devices, Done done);
    /// Abandons a running search (its ports are closed; `done` is not called).
    void cancel();
    bool running() const { return m_running; }
    /// The device being tried (for a progress line).
    const std::string& currentDevice() const { return m_current; }

private:
    struct Sleep;
    struct Run;
    Run run(std::vector<std::string> devices);
    void wakeUp();

    Clock& m_clock;
    PortFactory m_factory;
    bool m_ubc3300 = kUbc3300Support;
    bool m_running = false;
    bool m_cancelled = false;
    Done m_done;
    std::string m_current;
    std::coroutine_handle<> m_waiter; // the sleeping search
    TimerId m_timer = 0;
};

} // namespace zyr
