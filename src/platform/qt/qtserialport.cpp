#include "platform/qt/qtserialport.h"

namespace zyr {

QtSerialPort::QtSerialPort() {
    QObject::connect(&m_port, &QSerialPort::readyRead, &m_port, [this] {
        if (m_handler) m_handler();
    });
    // A device that went away (unplugged, the other end of a pseudo-terminal closed) keeps
    // reporting errors from its notifiers in a tight loop while it stays open: close it, so
    // that the next write fails and the link reopens it with a back-off.
    QObject::connect(&m_port, &QSerialPort::errorOccurred, &m_port,
                     [this](QSerialPort::SerialPortError e) {
                         if (e != QSerialPort::ResourceError) return;
                         m_error = m_port.errorString().toStdString();
                         if (m_port.isOpen()) m_port.close();
                     });
}

QtSerialPort::~QtSerialPort() {
    m_handler = {};
    if (m_port.isOpen()) m_port.close();
}

PortError QtSerialPort::open(const std::string& device, int baud) {
    if (m_port.isOpen()) {
        m_error = "The port is already open";
        return PortError::AlreadyOpen;
    }
    m_port.setPortName(QString::fromStdString(device));
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_error = m_port.errorString().toStdString();
        const auto e = m_port.error();
        m_port.clearError();
        // A port held by another program reports "permission" on most systems.
        if (e == QSerialPort::PermissionError || e == QSerialPort::OpenError)
            return PortError::AlreadyOpen;
        return PortError::Unavailable;
    }
    // Pseudo-terminals and some adapters refuse a speed setting; the line still works.
    m_port.setBaudRate(baud);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.clearError();
    m_error.clear();
    return PortError::None;
}

void QtSerialPort::close() {
    if (m_port.isOpen()) m_port.close();
}

PortError QtSerialPort::write(std::string_view bytes) {
    if (!m_port.isOpen()) return PortError::NotOpen;
    const auto n = m_port.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (n != static_cast<qint64>(bytes.size())) {
        m_error = m_port.errorString().toStdString();
        return PortError::Io;
    }
    return PortError::None;
}

std::string QtSerialPort::readAll() {
    if (!m_port.isOpen()) return {};
    const QByteArray b = m_port.readAll();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

} // namespace zyr
