// CPU of the Virtual Control window: `lcd2` on the offscreen platform, polling the built-in
// simulated receiver's demo (which scans between its calls, so the poll runs its fast cycle
// most of the time) for one simulated minute per iteration. The virtual clock moves in the
// poll tick's 25 ms steps with the event loop run after each, so the window repaints as
// often as it would in real time. CPU time / 60 s is the share of one core; the simulated
// receiver is included, so it is an upper bound of the window's own share.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>

#include <memory>

#include "link/linksession.h"
#include "platform/virtualclock.h"
#include "sim/simdemo.h"
#include "sim/simports.h"
#include "vc/pollcycle.h"
#include "vc/ui/lcd2.h"
#include "vc/ui/vcwindow.h"
#include "vc/vcsession.h"

using namespace zyr;
using namespace zyr::vc;

namespace {

constexpr int kTickMs = 25;
constexpr int kMinuteMs = 60000;

std::unique_ptr<LinkSession> demoLink(VirtualClock*& clock) {
    auto owned = std::make_unique<VirtualClock>();
    clock = owned.get();
    auto link = std::make_unique<LinkSession>(
        std::move(owned), [](std::string_view d, Clock& c) { return makeSharedSimPort(d, c); });
    link->setLiveMaker(startSharedSimDemo);
    return link;
}

void runMinute(VirtualClock& clock) {
    for (int t = 0; t < kMinuteMs; t += kTickMs) {
        clock.advance(kTickMs);
        QCoreApplication::processEvents();
    }
}

void BM_WindowPollMinute(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        VirtualClock* clock = nullptr;
        auto link = demoLink(clock);
        VcOpenSettings s;
        s.link.device = "sim:BC250D";
        s.stayOnTop = false;
        Lcd2* w = openVirtualControl(*link, link->acquire(LinkUser::VirtualControl), s);
        QCoreApplication::processEvents();
        state.ResumeTiming();

        runMinute(*clock);

        state.PauseTiming();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowPollMinute)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same minute without the window: the poll cycle, the hit log and the simulated
// receiver; the difference to the one above is the window's drawing.
void BM_SessionPollMinute(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        VirtualClock* clock = nullptr;
        auto link = demoLink(clock);
        PollSettings p;
        p.device = "sim:BC250D";
        auto port = link->makePort(p.device);
        auto live = link->startLive(p.device);
        auto session = std::make_unique<VcSession>(*port, *clock, p);
        session->start();
        state.ResumeTiming();

        runMinute(*clock);

        state.PauseTiming();
        session->stop();
        session.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SessionPollMinute)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
