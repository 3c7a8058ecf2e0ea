#pragma once
// What the link needs of a serial port: open with a device and speed (8N1), write text,
// read everything pending, and a receive notification. Implementations: the Qt port
// (QSerialPort), the in-process simulated receiver, and test doubles.

#include <functional>
#include <string>
#include <string_view>

namespace zyr {

enum class PortError {
    None,
    Unavailable, // no such device, or it cannot be opened
    AlreadyOpen, // another window or program holds the port
    NotOpen,     // an operation on a closed port
    Io,          // any other error while reading or writing
};

class SerialPort {
public:
    virtual ~SerialPort() = default;

    /// Opens `device` at `baud`, 8 data bits, no parity, 1 stop bit.
    virtual PortError open(const std::string& device, int baud) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    /// Queues bytes for sending; returns NotOpen/Io on failure.
    virtual PortError write(std::string_view bytes) = 0;
    /// Everything received and not yet read (may be empty).
    virtual std::string readAll() = 0;
    /// Called (on the owner's thread) whenever new bytes can be read.
    virtual void setReceiveHandler(std::function<void()> handler) = 0;
    /// Description of the last error, for messages.
    virtual std::string errorText() const { return {}; }
};

} // namespace zyr
