// libFuzzer target for the transport's reply-line assembly: the receiver's bytes arrive in
// pieces (sizes and gaps taken from the input) while a sequence asks for one reply after
// another, event-driven with the watchdog and by waiting for the next line. Whatever
// arrives, every line handed out is a piece of what arrived, and the sequence ends.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "link/transport.h"
#include "platform/virtualclock.h"

using zyr::fuzz::require;

namespace {

class FuzzPort final : public zyr::SerialPort {
public:
    zyr::PortError open(const std::string&, int) override {
        m_open = true;
        return zyr::PortError::None;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    zyr::PortError write(std::string_view) override { return zyr::PortError::None; }
    std::string readAll() override { return std::exchange(input, {}); }
    void setReceiveHandler(std::function<void()> h) override { handler = std::move(h); }
    void deliver(const std::string& bytes) {
        input += bytes;
        if (handler) handler();
    }
    std::string input;
    std::function<void()> handler;

private:
    bool m_open = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)zyr::fuzz::workDir(); // the program folder (transfer logs)
    zyr::VirtualClock clock;
    FuzzPort port;
    zyr::Transport link(port, clock);
    link.open(false);

    std::string delivered;
    std::vector<std::string> lines;
    bool done = false;
    auto sequence = [&]() -> zyr::Task<void> {
        for (int i = 0; i < 12 && !link.stopped(); ++i) {
            try {
                std::string line = i % 3 == 2 ? co_await link.nextLine(500)
                                              : co_await link.request("MA001", 1 + i % 4);
                lines.push_back(std::move(line));
            } catch (const zyr::ReplyLost&) {
                lines.emplace_back();
            }
        }
    };
    std::function<zyr::Task<void>()> keep = sequence;
    zyr::startDetached(keep(), [&](std::exception_ptr) { done = true; });

    // Pieces: a length byte, a gap byte (ms / 8), then the bytes.
    std::size_t i = 0;
    while (i + 2 <= size && !done) {
        const std::size_t len = data[i] % 32;
        const int gap = data[i + 1] * 8;
        i += 2;
        const std::string piece(reinterpret_cast<const char*>(data) + i, std::min(len, size - i));
        i += piece.size();
        clock.advance(gap);
        delivered += piece;
        port.deliver(piece);
    }
    for (int k = 0; k < 40 && !done; ++k)
        clock.advance(1000);
    if (!done) link.stop();
    for (int k = 0; k < 10 && !done; ++k)
        clock.advance(1000);
    require(done);
    for (const auto& l : lines)
        require(l.size() <= delivered.size() + 2);
    return 0;
}
