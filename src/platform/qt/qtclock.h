#pragma once
// The link's clock on the Qt event loop: single-shot QTimers (precise, so a 25 ms step
// delay stays 25 ms) and a monotonic QElapsedTimer.

#include <QElapsedTimer>
#include <QObject>
#include <unordered_map>

#include "platform/clock.h"

class QTimer;

namespace zyr {

class QtClock final : public Clock {
public:
    QtClock();
    ~QtClock() override;
    QtClock(const QtClock&) = delete;
    QtClock& operator=(const QtClock&) = delete;

    std::int64_t nowMs() const override;
    TimerId singleShot(std::int64_t ms, std::function<void()> fn) override;
    void cancel(TimerId id) override;

private:
    QObject m_owner; // parent of the timers; they die with the clock
    QElapsedTimer m_elapsed;
    TimerId m_next = 1;
    std::unordered_map<TimerId, QTimer*> m_timers;
};

} // namespace zyr
