#pragma once
// The serial port of the link on QSerialPort: 8 data bits, no parity, 1 stop bit, no
// handshake; readyRead becomes the receive notification. Runs on the owner's thread.

#include <QSerialPort>

#include "platform/serialport.h"

namespace zyr {

class QtSerialPort final : public SerialPort {
public:
    QtSerialPort();
    ~QtSerialPort() override;

    PortError open(const std::string& device, int baud) override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    PortError write(std::string_view bytes) override;
    std::string readAll() override;
    void setReceiveHandler(std::function<void()> handler) override {
        m_handler = std::move(handler);
    }
    std::string errorText() const override { return m_error; }

private:
    QSerialPort m_port;
    std::function<void()> m_handler;
    std::string m_error;
};

} // namespace zyr
