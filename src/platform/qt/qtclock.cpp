/*
 * Runs one-shot callbacks on QTimers owned by an internal QObject and measures time from
 * construction with QElapsedTimer. m_timers maps each id to its live timer, so cancel() can find
 * it.
 */
#include "platform/qt/qtclock.h"

#include <QTimer>

namespace zyr {

QtClock::QtClock() {
    m_elapsed.start();
}

QtClock::~QtClock() {
    for (auto& [id, t] : m_timers)
        t->stop();
}

std::int64_t QtClock::nowMs() const {
    return m_elapsed.elapsed();
}

TimerId QtClock::singleShot(std::int64_t ms, std::function<void()> fn) {
    const TimerId id = m_next++;
    auto* t = new QTimer(&m_owner);
    t->setSingleShot(true);
    t->setTimerType(Qt::PreciseTimer);
    // The entry is erased before fn() runs, so cancelling the same id from inside fn finds
    // nothing.
    QObject::connect(t, &QTimer::timeout, &m_owner, [this, id, t, fn = std::move(fn)] {
        m_timers.erase(id);
        t->deleteLater();
        fn();
    });
    m_timers.emplace(id, t);
    // A negative delay fires as soon as the loop allows.
    t->start(static_cast<int>(ms < 0 ? 0 : ms));
    return id;
}

void QtClock::cancel(TimerId id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
}

} // namespace zyr
