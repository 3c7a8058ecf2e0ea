/*
 * Builds one test rig per receiver model: a simulated receiver, its port, a recording wrapper and
 * a transfer job, all driven by one virtual clock. A test runs a job coroutine through Rig::run
 * and then checks what was sent, by reading RecordingPort::log through commands(). It checks what
 * was stored by comparing store rows with expectRowMatches against a receiver that fillReceiver
 * has filled. Link messages from the transport are gathered in Rig::messages.
 */
#pragma once
// Shared by the link tests: the simulated receiver behind a recording port, a transfer job
// over them in virtual time, and helpers that fill and compare channel memories.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "link/transfer.h"
#include "platform/virtualclock.h"
#include "sim/simport.h"
#include "support/testsupport.h"

namespace zyr::linktest {

// Forwards to the simulated port and records every command with its time and the time of
// the last reply bytes before it.
class RecordingPort final : public SerialPort {
public:
    struct Entry {
        std::string cmd;
        std::int64_t at;
        std::int64_t lastReplyAt;
    };
    RecordingPort(SerialPort& inner, Clock& clock) : m_inner(inner), m_clock(clock) {}
    PortError open(const std::string& d, int b) override { return m_inner.open(d, b); }
    void close() override { m_inner.close(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    // Trailing CR and LF are cut from the logged text only, so entries compare with bare commands
    // such as "MA007". The inner port still gets the bytes unchanged.
    PortError write(std::string_view bytes) override {
        std::string cmd(bytes);
        while (!cmd.empty() && (cmd.back() == '\n' || cmd.back() == '\r'))
            cmd.pop_back();
        // lastReplyAt stays -1 until the first reply arrives; otherwise it lets a test measure the
        // pause between a reply and the next command.
        log.push_back({cmd, m_clock.nowMs(), m_lastReply});
        return m_inner.write(bytes);
    }
    std::string readAll() override { return m_inner.readAll(); }
    void setReceiveHandler(std::function<void()> h) override {
        m_handler = std::move(h);
        // The wrapper installs its own handler on the inner port, which stamps the reply time
        // before passing the call on to the job's handler.
        m_inner.setReceiveHandler([this] {
            m_lastReply = m_clock.nowMs();
            if (m_handler) m_handler();
        });
    }
    std::vector<Entry> log;

private:
    SerialPort& m_inner;
    Clock& m_clock;
    std::function<void()> m_handler;
    std::int64_t m_lastReply = -1;
};

struct Rig {
    // Members are built in declaration order, so the clock exists before sim, port and job take
    // it, and port wraps sim before the job is built on port.
    explicit Rig(ReceiverModel model, int delay1 = 100)
        : rx(std::make_shared<SimReceiver>(model)), sim(rx, clock), port(sim, clock),
          job(port, clock, store,
              LinkSettings{.device = "sim:" + modelName(model), .delay1 = delay1},
              TransferSettings{}, state, model) {
        job.transport().observer().message = [this](const LinkMessage& m) {
            messages.push_back(m.text);
        };
        job.transport().open();
    }
    // Starts the job, then runs virtual time until the completion callback sets done, and returns
    // the job's result.
    TransferResult run(std::function<Task<void>(TransferContext&)> make) {
        bool done = false;
        EXPECT_TRUE(job.start(std::move(make), [&](const TransferResult&) { done = true; }));
        clock.runUntil([&] { return done; });
        EXPECT_TRUE(done);
        return job.result();
    }
    TransferSelection& sel() { return job.context().sel; }

    test::TempHome home;
    VirtualClock clock;
    std::shared_ptr<SimReceiver> rx;
    SimPort sim;
    RecordingPort port;
    BankStore store;
    LinkState state;
    TransferJob job;
    std::vector<std::string> messages;
};

// A deterministic mix of channels: some empty, every field varied.
inline void fillReceiver(SimReceiver& rx) {
    const bool b7 = rx.family() == Family::BC7xx;
    for (int ch = 1; ch <= 1000; ++ch) {
        SimChannel& c = rx.channel(ch);
        // Channels 3, 10, 17 and so on (ch % 7 == 3) are left empty.
        if (ch % 7 == 3) {
            c = SimChannel{};
            continue;
        }
        char f[16];
        // Eight digits from two four-digit parts: channel 1 gives 26 and 125, so "00260125";
        // channel 8 gives "00331000".
        std::snprintf(f, sizeof f, "%04d%04d", 25 + ch % 900, (ch * 125) % 10000);
        c.frequency = f;
        c.trunk = ch % 5 == 0;
        c.delay = b7 ? ch % 8 : (ch % 3 == 0 ? 2 : 0);
        c.lockout = ch % 4 == 1;
        c.attenuator = ch % 6 == 2;
        c.record = ch % 9 == 4;
        c.beep = ch % 2 == 0;
        c.mode = ch % 4;
        c.step = ch % 10;
        // Step codes are kept to what the model takes: 9 only on the UBC3300, and 8 only where
        // hasStep625 holds.
        if (c.step == 9 && rx.model() != ReceiverModel::UBC3300) c.step = 7;
        if (c.step == 8 && !hasStep625(rx.model())) c.step = 0;
        char t[8];
        std::snprintf(t, sizeof t, "%03d", ch % 140);
        c.tone = t;
        if (ch % 11 == 5) c.tone = "012L";
        c.tag = "Chan " + std::to_string(ch);
    }
}

// The store row holds what the receiver holds.
inline void expectRowMatches(const BankStore& s, const SimReceiver& rx, int ch) {
    const auto& r = s.row(bankOfChannel(ch), rowOfChannel(ch));
    const SimChannel& c = rx.channel(ch);
    SCOPED_TRACE("channel " + std::to_string(ch));
    if (c.frequency == "00000000") {
        EXPECT_TRUE(s.isEmptyRow(bankOfChannel(ch), rowOfChannel(ch)));
        return;
    }
    const bool b7 = rx.family() == Family::BC7xx;
    // The store keeps the frequency with a point after four digits, so "00260125" becomes
    // "0026.0125".
    EXPECT_EQ(r[FFrequency], c.frequency.substr(0, 4) + "." + c.frequency.substr(4));
    EXPECT_EQ(r[FTrunk], c.trunk ? "1" : "0");
    EXPECT_EQ(r[FLockOut], c.lockout ? "1" : "0");
    EXPECT_EQ(r[FAttenuator], c.attenuator ? "1" : "0");
    // BC7xx keeps the record flag in FRecord; the other family keeps it in FRecordOutput.
    EXPECT_EQ(r[b7 ? FRecord : FRecordOutput], c.record ? "1" : "0");
    if (!b7) {
        EXPECT_EQ(r[FRecord], c.delay ? "1" : "0"); // the delay flag of the MA reply
    }
    EXPECT_EQ(r[FDelayTime], std::to_string(c.delay));
    EXPECT_EQ(r[FBeepAlert], c.beep ? "1" : "0");
    EXPECT_EQ(r[FMode], std::to_string(c.mode));
    EXPECT_EQ(r[FStep], std::to_string(c.step));
    EXPECT_EQ(r[FPlDpl], c.tone);
    EXPECT_EQ(r[FTag], c.tag);
}

// Gives the logged commands from index `from` onward, so a test can check only what followed a
// known point.
inline std::vector<std::string> commands(const RecordingPort& p, std::size_t from = 0) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < p.log.size(); ++i)
        out.push_back(p.log[i].cmd);
    return out;
}

} // namespace zyr::linktest
