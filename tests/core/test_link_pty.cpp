// End to end over a real serial stack: zyr250-sim serves a pseudo-terminal, the program
// opens it with QSerialPort and reads and sends channels on the Qt event loop and clock.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

#include <QCoreApplication>
#include <QTimer>
#include <filesystem>

#include "link/readpipeline.h"
#include "link/sendpipeline.h"
#include "platform/qt/qtclock.h"
#include "platform/qt/qtserialport.h"
#include "sim/simreceiver.h"
#include "support/simprocess.h"
#include "support/testsupport.h"

using namespace zyr;

namespace {

using test::kSimExe;
using test::SimProcess;

// Runs one transfer on the Qt event loop and returns its result. The completion callback ends the
// loop, and a 120 s single-shot guard ends it too if the transfer never finishes.
TransferResult runOnLoop(TransferJob& job, std::function<Task<void>(TransferContext&)> make) {
    bool done = false;
    job.start(std::move(make), [&](const TransferResult&) {
        done = true;
        QCoreApplication::quit();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::quit(); });
    guard.start(120000);
    // The completion may already have run inside `start`, and `quit` has no effect while no loop
    // is running, so `exec` would then wait out the whole guard.
    if (!done) QCoreApplication::exec();
    EXPECT_TRUE(done) << "the transfer did not end";
    // Only reached when the guard fired, so the job is stopped before its result is read.
    if (!done) job.stop();
    return job.result();
}

} // namespace

TEST(LinkPty, ReadAndSendThroughZyr250SimWithTheRealSerialPort) {
    // The test needs the simulator executable, so without it the test is skipped rather than
    // failed.
    if (!std::filesystem::exists(kSimExe)) GTEST_SKIP() << "zyr250-sim is not built";
    test::TempHome home;
    // `argc` and `argv` are declared before `app`, so they outlive the application object, as
    // QCoreApplication requires. The object supplies the loop that QSerialPort and QTimer run on.
    int argc = 1;
    char name[] = "test_link_pty";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    SimReceiver initial(ReceiverModel::BC296D);
    for (int ch = 1; ch <= 4; ++ch) {
        SimChannel& c = initial.channel(ch);
        // An eight-digit frequency without a point; channel 1 gets "01541250". Modes cycle 1, 2,
        // 3, 0, and only channel 2 is locked out.
        c.frequency = "0154" + std::to_string(ch) + "250";
        c.tag = "Pty " + std::to_string(ch);
        c.mode = ch % 4;
        c.step = 3;
        c.lockout = ch == 2;
    }
    const auto state = home.file("sim-state.txt");
    ASSERT_TRUE(initial.saveState(state.string()));
    // The simulator loads the saved state through `--state` and answers after 1 ms on the
    // pseudo-terminal named by `sim.slave`. An empty name means it did not start.
    SimProcess sim({"--model", "BC296D", "--latency-ms", "1", "--state", state.string()});
    ASSERT_FALSE(sim.slave.empty());

    QtClock clock;
    QtSerialPort port;
    BankStore store;
    LinkState linkState;
    TransferJob job(port, clock, store, LinkSettings{.device = sim.slave, .delay1 = 25},
                    TransferSettings{.expert = true}, linkState, ReceiverModel::BC296D);
    std::vector<std::string> messages;
    // Messages are collected so the test can check afterwards that the send raised none.
    job.transport().observer().message = [&](const LinkMessage& m) { messages.push_back(m.text); };
    // The range runs to channel 5, which the receiver never had set.
    job.context().sel = {
        .option = TransferOption::ChannelRange, .rangeStart = "1", .rangeEnd = "5"};

    ASSERT_EQ(runOnLoop(job, activateSendWindow).outcome, TransferOutcome::Done);
    auto r = runOnLoop(job, runRead);
    ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;
    for (int ch = 1; ch <= 4; ++ch) {
        const auto& row = store.row(0, ch);
        const SimChannel& c = initial.channel(ch);
        // The store shows the frequency with a point after four digits: "01541250" becomes
        // "0154.1250".
        EXPECT_EQ(row[FFrequency], c.frequency.substr(0, 4) + "." + c.frequency.substr(4));
        EXPECT_EQ(row[FTag], c.tag);
        EXPECT_EQ(row[FMode], std::to_string(c.mode));
        EXPECT_EQ(row[FLockOut], c.lockout ? "1" : "0");
    }
    EXPECT_TRUE(store.isEmptyRow(0, 5));

    store.row(0, 3)[FTag] = "Sent over pty";
    // Channel 5 is a copy of channel 1 with a new frequency, so the receiver must end with channel
    // 1's tag and "04600250", the point removed on the way out.
    store.row(0, 5) = store.row(0, 1);
    store.row(0, 5)[FFrequency] = "0460.0250";
    job.context().settings.synctagst = false;
    r = runOnLoop(job, runSend);
    ASSERT_EQ(r.outcome, TransferOutcome::Done) << r.message;
    EXPECT_TRUE(messages.empty());

    // The port is closed before the simulator stops and its saved state is read back.
    job.transport().close();
    sim.stop(); // the simulator writes its state on SIGTERM
    SimReceiver after(ReceiverModel::BC296D);
    ASSERT_TRUE(after.loadState(state.string()));
    EXPECT_EQ(after.channel(3).tag, "Sent over pty");
    EXPECT_EQ(after.channel(5).frequency, "04600250");
    EXPECT_EQ(after.channel(5).tag, "Pty 1");
    // Channel 1 was not edited, so the send leaves it as it was.
    EXPECT_EQ(after.channel(1), initial.channel(1));
}

// The same real serial stack against a receiver at its worst, in real time: jitter, a share
// of the replies lost, late or split. The read ends equal to the receiver, the upload makes
// the receiver equal to the store, or the failure names what was not transferred.
TEST(LinkPty, FaultsOverTheRealSerialPort) {
    if (!std::filesystem::exists(kSimExe)) GTEST_SKIP() << "zyr250-sim is not built";
    test::TempHome home;
    int argc = 1;
    char name[] = "test_link_pty";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    SimReceiver initial(ReceiverModel::BC296D);
    for (int ch = 1; ch <= 8; ++ch) {
        SimChannel& c = initial.channel(ch);
        // Channel 1 gives 1000 + 25 = 1025, so "01551025"; channel 8 gives 1200, so "01551200".
        // Odd channels get delay 2 and even ones 0.
        c.frequency = "0155" + std::to_string(1000 + ch * 25).substr(0, 4);
        c.tag = "Soak " + std::to_string(ch);
        c.mode = ch % 4;
        c.delay = ch % 2 ? 2 : 0;
    }
    // Bank 0's priority channel is checked after the read through `priorityChannels[0]`.
    initial.bank(0).priority = 7;
    const auto state = home.file("sim-state.txt");
    ASSERT_TRUE(initial.saveState(state.string()));
    // Besides latency and jitter, the simulator drops, delays and splits a share of the replies at
    // the given rates, with a fixed `--seed`.
    SimProcess sim({"--model", "BC296D", "--latency-ms", "5", "--jitter-ms", "8", "--drop-rate",
                    "0.02", "--late-rate", "0.03", "--split-rate", "0.1", "--seed", "4", "--state",
                    state.string()});
    ASSERT_FALSE(sim.slave.empty());

    QtClock clock;
    QtSerialPort port;
    BankStore store;
    LinkState linkState;
    TransferJob job(port, clock, store, LinkSettings{.device = sim.slave, .delay1 = 25},
                    TransferSettings{.synctagst = false, .expert = true}, linkState,
                    ReceiverModel::BC296D);
    // Here the transport is opened directly before the read.
    job.transport().open(false);
    job.context().sel = {
        .option = TransferOption::ChannelRange, .rangeStart = "1", .rangeEnd = "8"};
    auto r = runOnLoop(job, runRead);
    std::printf("[pty] read: %s %s\n", r.outcome == TransferOutcome::Done ? "done" : "failed",
                r.message.c_str());
    // Under these faults a failed read is accepted only when its message says what was not
    // transferred, and the rest of the test is then skipped.
    if (r.outcome != TransferOutcome::Done) {
        EXPECT_NE(r.message.find("Not transferred"), std::string::npos) << r.message;
        return;
    }
    for (int ch = 1; ch <= 8; ++ch) {
        const auto& row = store.row(0, ch);
        const SimChannel& c = initial.channel(ch);
        SCOPED_TRACE(ch);
        EXPECT_EQ(row[FFrequency], c.frequency.substr(0, 4) + "." + c.frequency.substr(4));
        EXPECT_EQ(row[FTag], c.tag);
        EXPECT_EQ(row[FMode], std::to_string(c.mode));
        EXPECT_EQ(row[FDelayTime], std::to_string(c.delay));
    }
    EXPECT_EQ(store.priorityChannels[0], 7);

    // Every tag is changed so the state read back shows which channels the send reached.
    for (int ch = 1; ch <= 8; ++ch)
        store.row(0, ch)[FTag] = "Back " + std::to_string(ch);
    r = runOnLoop(job, runSend);
    std::printf("[pty] send: %s %s\n", r.outcome == TransferOutcome::Done ? "done" : "failed",
                r.message.c_str());
    job.transport().close();
    sim.stop();
    SimReceiver after(ReceiverModel::BC296D);
    ASSERT_TRUE(after.loadState(state.string()));
    // The state is loaded before the outcome is checked, so the simulator has stopped either way.
    if (r.outcome != TransferOutcome::Done) {
        EXPECT_NE(r.message.find("Not transferred"), std::string::npos) << r.message;
        return;
    }
    for (int ch = 1; ch <= 8; ++ch)
        EXPECT_EQ(after.channel(ch).tag, "Back " + std::to_string(ch)) << ch;
}
