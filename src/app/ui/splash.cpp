/*
 * Shows the borderless start-up window while the start-up work runs. run centres and shows the
 * window, runs the work on the calling thread, then spins a local event loop whose 25 ms timer
 * moves m_grown towards 100 until minimumMs has passed since the work began. paintEvent draws
 * m_grown as a filled band. User input is excluded from both event pumps, so clicks and keys are
 * not handled while the splash is up.
 */
#include "app/ui/splash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace zyr {

Splash::Splash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("splash");
    setFixedSize(460, 220);
    // With delete-on-close off, close() only hides the widget and the object stays with whoever
    // created it.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void Splash::run(const std::function<void()>& work, int minimumMs) {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.center() - rect().center());
    }
    show();
    raise();
    // Paints the window once before `work` blocks the thread; without this the splash could stay
    // blank until the work ends.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QElapsedTimer t;
    t.start();
    work();
    // The band grows in small steps every 25 ms, then the splash closes.
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(25);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        // Fraction of minimumMs gone, as a percentage: with 700 ms and 350 ms elapsed this gives
        // 50. The max(1, …) keeps a zero or negative minimumMs from dividing by zero.
        m_grown = std::min<int>(100, static_cast<int>(t.elapsed() * 100 / std::max(1, minimumMs)));
        update();
        if (t.elapsed() >= minimumMs) loop.quit();
    });
    tick.start();
    // When the work alone took minimumMs or longer, the loop is skipped and the splash closes at
    // once.
    if (t.elapsed() < minimumMs) loop.exec(QEventLoop::ExcludeUserInputEvents);
    close();
}

void Splash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(28, 52, 96));
    g.setColorAt(1, QColor(12, 24, 48));
    p.fillRect(rect(), g);
    p.setPen(QColor(206, 228, 255));
    QFont f = font();
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 40, width(), 50), Qt::AlignCenter, "ZYR250");
    f.setPixelSize(14);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 95, width(), 24), Qt::AlignCenter,
               "Memory manager for Uniden BC250D / BC785D / BC296D / BC796D / UBC3300");
    p.setPen(QColor(150, 170, 200));
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(QRect(0, 150, width(), 20), Qt::AlignCenter, "Reading settings...");
    // With the fixed width of 460 the band is 380 px, so m_grown 50 fills 190 px.
    const int w = (width() - 80) * m_grown / 100;
    p.fillRect(QRect(40, 180, width() - 80, 6), QColor(40, 64, 110));
    p.fillRect(QRect(40, 180, w, 6), QColor(206, 228, 255));
    p.setPen(QColor(80, 100, 140));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace zyr
