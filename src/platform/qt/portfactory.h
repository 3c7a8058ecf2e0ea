#pragma once
// Which serial port a device name opens. A program registers makers for special device
// names (the simulated receiver's "sim:MODEL") at start-up; anything else is a real port
// through QSerialPort. Kept as a hook so this library needs nothing of the simulator.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/serialport.h"

namespace zyr {

/// Returns a port for the device, or nullptr when the name is not one of its own.
using PortMaker = std::function<std::unique_ptr<SerialPort>(std::string_view device, Clock&)>;

/// Adds a maker that is asked before the real serial port.
void registerPortMaker(PortMaker maker);

/// A port for `device`: the first registered maker that knows the name, else a QSerialPort.
std::unique_ptr<SerialPort> makePort(std::string_view device, Clock& clock);

/// Device names of the serial ports the system reports.
std::vector<std::string> systemPortNames();

/// A serial port the system reports, with what it says about the device behind it.
struct SerialPortEntry {
    std::string device;       // what to open: "/dev/ttyUSB0", "COM3"
    std::string description;  // "FT232R USB UART"; empty when the system has none
    std::string manufacturer; // "FTDI"
    int vendorId = -1;        // USB vendor and product, -1 when not a USB device
    int productId = -1;
};
/// The serial ports the system reports.
std::vector<SerialPortEntry> systemPorts();

} // namespace zyr
