// ZYR250: the Memory Manager and everything opened from it.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/transferstages.h"
#include "app/ui/icons.h"
#include "app/ui/memtab.h"
#include "app/ui/memtabmodel.h"
#include "app/ui/screenshot.h"
#include "link/linksession.h"
#include "platform/qt/capturefactory.h"
#include "platform/qt/portfactory.h"
#include "platform/qt/qtclock.h"
#include "platform/qt/qtusersettings.h"
#include "sim/simdemo.h"
#include "sim/simports.h"

namespace {

// Resident memory of this process in kB (Linux), 0 elsewhere.
long residentKb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Hidden --measure: start-up time to the shown window, the bank switch (commit + show) over
// filled banks, and the idle memory, printed as key=value lines for bench_memtab.
void measure(zyr::MemTab* w, qint64 startupMs) {
    for (int b = 0; b < zyr::kChannelBanks; ++b)
        for (int r = 1; r <= zyr::kRowsPerBank; ++r) {
            auto& rec = w->store().row(b, r);
            rec[zyr::FFrequency] =
                "0" + std::to_string(150 + b) + "." + std::to_string(1000 + r * 25);
            rec[zyr::FTag] = "Channel " + std::to_string(r);
            for (int f : {3, 4, 6, 7, 9, 10})
                rec[f] = "0";
            rec[zyr::FDelayTime] = "2";
            rec[zyr::FPlDpl] = std::to_string(r % 40);
            rec[zyr::FMode] = "3";
            rec[zyr::FStep] = "3";
        }
    w->showBank();
    QElapsedTimer t;
    const int n = 500;
    t.start();
    for (int i = 1; i <= n; ++i)
        w->switchBank(i % zyr::kChannelBanks);
    const double switchMs = double(t.nsecsElapsed()) / 1e6 / n;
    std::printf("startup_ms=%lld\nbankswitch_ms=%.4f\n", static_cast<long long>(startupMs),
                switchMs);
    QTimer::singleShot(1000, [] {
        std::printf("idle_rss_kb=%ld\n", residentKb());
        std::fflush(stdout);
        QApplication::exit(0);
    });
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName("ZYR250");
    QApplication::setOrganizationName("Toveg");
    QApplication::setApplicationVersion(QStringLiteral(ZYR_VERSION));
    // The desktop finds the program's .desktop file and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zyr250.ZYR250"));
    QApplication::setWindowIcon(zyr::appIcon(QStringLiteral("zyr250")));
    if (QApplication::arguments().contains(QStringLiteral("--version"))) {
        std::printf("zyr250 %s\n", ZYR_VERSION);
        return 0;
    }

    // The run's link: the event-loop clock, "sim:MODEL" for the built-in simulated receivers
    // and a real serial port for any other device; the transfer stages of every subsystem.
    zyr::registerTransferStages();
    zyr::LinkSession link(std::make_unique<zyr::QtClock>(),
                          [](std::string_view device, zyr::Clock& clock) {
                              if (auto p = zyr::makeSharedSimPort(device, clock)) return p;
                              return zyr::makePort(device, clock);
                          });
    link.setLiveMaker(zyr::startSharedSimDemo);
    // A simulated receiver's demo also plays its audio into the recorder.
    zyr::registerCaptureMaker([](const zyr::CaptureSource& s, zyr::Clock& clock) {
        return zyr::simDemoCapture(s.live, clock);
    });

    // Hidden option for documentation pictures: --screenshot FILE photographs the main window.
    QString screenshotFile;
    const QStringList args = QApplication::arguments();
    const int si = static_cast<int>(args.indexOf("--screenshot"));
    if (si >= 0 && si + 1 < args.size()) screenshotFile = args.at(si + 1);
    const bool quiet =
        !screenshotFile.isEmpty() || !zyr::screenshotDir().isEmpty() || args.contains("--measure");

    auto* w = new zyr::MemTab(std::make_unique<zyr::QtUserSettings>());
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setAskForModel(!quiet);
    if (!w->startUp(!quiet)) return 1;
    w->showStarted();

    if (QApplication::arguments().contains("--measure")) {
        QApplication::processEvents();
        measure(w, sinceStart.elapsed());
        return QApplication::exec();
    }

    if (!screenshotFile.isEmpty()) {
        QTimer::singleShot(1200, w, [w, screenshotFile] {
            w->grab().save(screenshotFile);
            // Leave without the exit questions: nothing was edited.
            QApplication::exit(0);
        });
    }

    zyr::ScreenshotContext ctx;
    ctx.mainWindow = w;
    ctx.store = &w->store();
    ctx.setup = &w->setup();
    ctx.defaults = &w->defaults();
    ctx.switchModel = [w](zyr::ReceiverModel m) { w->setReceiverModel(m); };
    ctx.commitBank = [w] { w->editor().commit(); };
    ctx.showBank = [w] { w->showBank(); };
    zyr::runScreenshotTourIfRequested(ctx);

    return QApplication::exec();
}
