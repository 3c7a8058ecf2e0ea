/*
 * Keeps one simulated receiver per model for the whole run and builds ports over it, so what one
 * port wrote is still there for the next.
 */
#include "sim/simports.h"

#include <array>

#include "sim/simport.h"

namespace zyr {

std::shared_ptr<SimReceiver> sharedSimReceiver(ReceiverModel model) {
    static std::array<std::shared_ptr<SimReceiver>, 5> receivers;
    auto& r = receivers[static_cast<std::size_t>(model)];
    if (!r) r = std::make_shared<SimReceiver>(model);
    return r;
}

std::unique_ptr<SerialPort> makeSharedSimPort(std::string_view device, Clock& clock) {
    if (auto model = simDeviceModel(device))
        return std::make_unique<SimPort>(sharedSimReceiver(*model), clock);
    return nullptr;
}

} // namespace zyr
