/*
 * Maps device names to serial ports through makers registered at start-up, falling back to a
 * QSerialPort. It also lists the ports QSerialPortInfo reports, either as bare names or with their
 * USB details.
 */
#include "platform/qt/portfactory.h"

#include <QSerialPortInfo>

#include "platform/qt/qtserialport.h"

namespace zyr {

namespace {
// A function-local static is built at the first call, so the list exists even for registrations
// made before main.
std::vector<PortMaker>& makers() {
    static std::vector<PortMaker> m;
    return m;
}
} // namespace

void registerPortMaker(PortMaker maker) {
    makers().push_back(std::move(maker));
}

std::unique_ptr<SerialPort> makePort(std::string_view device, Clock& clock) {
    for (const auto& m : makers())
        if (auto p = m(device, clock)) return p;
    // The QSerialPort is returned unopened; it only receives the device name later, through its
    // own open().
    return std::make_unique<QtSerialPort>();
}

std::vector<std::string> systemPortNames() {
    std::vector<std::string> out;
    for (const auto& info : QSerialPortInfo::availablePorts())
        out.push_back(info.systemLocation().toStdString());
    return out;
}

std::vector<SerialPortEntry> systemPorts() {
    std::vector<SerialPortEntry> out;
    for (const auto& info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry e;
        e.device = info.systemLocation().toStdString();
        e.description = info.description().toStdString();
        e.manufacturer = info.manufacturer().toStdString();
        // A port without a vendor or product id keeps -1 in that field.
        if (info.hasVendorIdentifier()) e.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier()) e.productId = info.productIdentifier();
        out.push_back(std::move(e));
    }
    return out;
}

} // namespace zyr
