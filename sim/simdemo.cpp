#include "sim/simdemo.h"

#include <set>
#include <string>

#include "sim/scenario.h"
#include "sim/simlive.h"
#include "sim/simport.h"
#include "sim/simports.h"
#include "vc/tonecapture.h"

namespace zyr {

namespace {

// One round of 40 s: two scanned channels (one with a tone), a hit for the limit search
// (420..430 MHz), a talkgroup for the trunk mode and a third channel near the end.
constexpr std::string_view kDemo = R"(# demo traffic of the built-in simulated receivers
channel 101 154.4300 NFM POLICE
channel 102 155.1000 FM FIRE
channel 103 462.5625 NFM FRS 1
banktag 2 COUNTY
at 3 for 5 channel 101
at 12 for 5 channel 102 ctcss 100.0
at 20 for 4 freq 425.5000
at 25 for 6 freq 851.0125 motorola 1234 bank 3
at 33 for 4 channel 103 ctcss 67.0
)";
constexpr std::int64_t kRoundMs = 40000;

struct Demo;

// The demos running, so that a handle can be told from any other live receiver's.
std::set<const Demo*>& runningDemos() {
    static std::set<const Demo*> s;
    return s;
}

struct Demo {
    std::shared_ptr<SimReceiver> rx;
    std::string saved; // the receiver's memory before the demo
    std::unique_ptr<SimLive> live;
    Demo() { runningDemos().insert(this); }
    ~Demo() {
        runningDemos().erase(this);
        live.reset(); // the receiver answers from its memory again
        rx->setStateText(saved);
    }
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;
};

} // namespace

std::string_view demoScenarioText() {
    return kDemo;
}

std::shared_ptr<void> startSharedSimDemo(std::string_view device, Clock& clock) {
    const auto model = simDeviceModel(device);
    if (!model) return nullptr;
    const auto scenario = parseScenario(kDemo);
    if (!scenario) return nullptr;
    auto demo = std::make_shared<Demo>();
    demo->rx = sharedSimReceiver(*model);
    demo->saved = demo->rx->stateText();
    demo->live = std::make_unique<SimLive>(*demo->rx, [&clock] { return clock.nowMs(); });
    demo->live->setScenario(*scenario);
    demo->live->setRepeat(kRoundMs);
    demo->rx->scanBanks()[1] = true; // the demo channels are in bank 2
    return demo;
}

} // namespace zyr

namespace zyr {

std::unique_ptr<vc::AudioCapture> simDemoCapture(const std::shared_ptr<void>& live, Clock& clock) {
    auto* demo = static_cast<const Demo*>(live.get());
    if (!demo || !runningDemos().count(demo)) return nullptr;
    SimLive* sl = demo->live.get();
    return std::make_unique<vc::ToneCapture>(
        clock, 1000.0, [sl] { return sl->busy(); }, live);
}

} // namespace zyr
