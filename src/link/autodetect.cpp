#include "link/autodetect.h"

#include <exception>
#include <utility>

#include "link/commands.h"

namespace zyr {

namespace {
struct Cancelled {};
} // namespace

ModelFlags detectedFlags(ReceiverModel m) {
    // The UBC3300 keeps the x96 flag as the model option and the model check set it, so the
    // detected flags never disagree with what "Ok" stores for the same model.
    return flagsForModel(m);
}

// An eagerly started coroutine that nobody awaits; its end is reported through m_done.
struct AutoDetect::Run {
    struct promise_type {
        Run get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {} // cancelled: nothing to report
    };
};

struct AutoDetect::Sleep {
    AutoDetect* d;
    int ms;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        d->m_waiter = h;
        d->m_timer = d->m_clock.singleShot(ms, [self = d] {
            self->m_timer = 0;
            self->wakeUp();
        });
    }
    void await_resume() const {
        if (d->m_cancelled) throw Cancelled{};
    }
};

AutoDetect::AutoDetect(Clock& clock, PortFactory factory)
    : m_clock(clock), m_factory(std::move(factory)) {}

AutoDetect::~AutoDetect() {
    cancel();
}

void AutoDetect::wakeUp() {
    auto h = std::exchange(m_waiter, {});
    if (h) h.resume();
}

bool AutoDetect::start(std::vector<std::string> devices, Done done) {
    if (m_running) return false;
    m_running = true;
    m_cancelled = false;
    m_done = std::move(done);
    run(std::move(devices));
    return true;
}

void AutoDetect::cancel() {
    if (!m_running) return;
    m_cancelled = true;
    m_done = nullptr;
    if (m_timer) m_clock.cancel(m_timer);
    m_timer = 0;
    wakeUp(); // the search unwinds, closing its port
    m_running = false;
}

AutoDetect::Run AutoDetect::run(std::vector<std::string> devices) {
    // Availability pass: a port that opens is worth asking.
    std::vector<std::string> available;
    for (const auto& dev : devices) {
        m_current = dev;
        auto port = m_factory(dev);
        if (!port) continue;
        if (port->open(dev, 19200) == PortError::None) available.push_back(dev);
        port->close();
    }

    // Detection pass: "SI" twice at every speed; the last match wins.
    AutoDetectResult result;
    for (const auto& dev : available) {
        m_current = dev;
        auto port = m_factory(dev);
        if (!port) continue;
        for (int baud : kDetectBauds) {
            if (port->open(dev, baud) != PortError::None) continue;
            port->readAll();
            port->write("SI\r\n");
            co_await Sleep{this, 200};
            port->write("SI\r\n");
            co_await Sleep{this, 200};
            std::string reply = port->readAll();
            port->close();
            auto model = detectModel(reply, baud);
            if (model == ReceiverModel::UBC3300 && !m_ubc3300) model.reset();
            if (!reply.empty()) result.lastReply = reply;
            if (model) {
                result.found = true;
                result.device = dev;
                result.baud = baud;
                result.model = *model;
            }
        }
    }
    m_current.clear();
    m_running = false;
    if (auto done = std::exchange(m_done, nullptr)) done(result);
}

} // namespace zyr
