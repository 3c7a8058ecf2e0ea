#pragma once
// Shared by the link benchmarks: a throw-away program folder for the transfer logs, and a
// port wrapper that counts the bytes both ways and the reply lines.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/serialport.h"

namespace zyr::bench {

/// Points ZYR250_HOME at a temporary folder named `name` for the run, removed afterwards.
struct HomeFolder {
    explicit HomeFolder(const char* name) {
        path = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(path);
        setenv("ZYR250_HOME", path.c_str(), 1);
    }
    ~HomeFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

/// Counts the bytes both ways and the exchanges (reply lines).
class CountingPort final : public SerialPort {
public:
    explicit CountingPort(SerialPort& inner) : m_inner(inner) {}
    PortError open(const std::string& d, int b) override { return m_inner.open(d, b); }
    void close() override { m_inner.close(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    PortError write(std::string_view b) override {
        bytes += b.size();
        return m_inner.write(b);
    }
    std::string readAll() override {
        std::string s = m_inner.readAll();
        bytes += s.size();
        for (char c : s)
            replies += c == '\r';
        return s;
    }
    void setReceiveHandler(std::function<void()> h) override {
        m_inner.setReceiveHandler(std::move(h));
    }
    std::size_t bytes = 0;
    std::size_t replies = 0;

private:
    SerialPort& m_inner;
};

} // namespace zyr::bench
