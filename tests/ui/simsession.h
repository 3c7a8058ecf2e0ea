#pragma once
// The link session of a window test: a virtual clock, the run's simulated receivers behind
// "sim:MODEL" and a real serial port for any other name (which does not exist here), and the
// transfer stages registered as the program does at start-up. `runUntil` drives the windows
// in virtual time: a transfer's delays and watchdogs cost nothing, and only a message box
// waiting for its answer makes the test wait in real time.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/transferstages.h"
#include "link/linksession.h"
#include "platform/qt/portfactory.h"
#include "platform/virtualclock.h"
#include "sim/simdemo.h"
#include "sim/simports.h"

namespace zyr::test {

class SimSession {
public:
    SimSession() : SimSession(std::make_unique<VirtualClock>()) {}

    LinkSession& link() { return m_link; }
    VirtualClock& clock() { return m_clock; }
    operator LinkSession&() { return m_link; }

    /// Runs the event loop and the clock's timers in turn until `done` holds or
    /// `realTimeoutMs` of real time have passed. Returns done().
    bool runUntil(const std::function<bool()>& done, int realTimeoutMs = 30000) {
        QElapsedTimer real;
        real.start();
        for (;;) {
            QCoreApplication::processEvents();
            if (done()) return true;
            if (real.elapsed() > realTimeoutMs) return false;
            if (!m_clock.step()) QTest::qWait(2); // nothing due: a box is waiting for its answer
        }
    }
    /// Lets `ms` of virtual time pass, then runs the event loop.
    void advance(int ms) {
        m_clock.advance(ms);
        QCoreApplication::processEvents();
    }

private:
    explicit SimSession(std::unique_ptr<VirtualClock> clock)
        : m_clock(*clock), m_link(std::move(clock), [](std::string_view device, Clock& c) {
              if (auto p = makeSharedSimPort(device, c)) return p;
              return makePort(device, c);
          }) {
        m_link.setLiveMaker(startSharedSimDemo);
        registerTransferStages();
    }

    VirtualClock& m_clock;
    LinkSession m_link;
};

} // namespace zyr::test
