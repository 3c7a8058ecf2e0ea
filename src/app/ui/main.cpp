// ZYR250: the Memory Manager and everything opened from it.

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "app/ui/memtab.h"
#include "app/ui/memtabmodel.h"
#include "app/ui/screenshot.h"
#include "platform/qt/qtusersettings.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("ZYR250");
    QApplication::setOrganizationName("Toveg");

    // Hidden option for documentation pictures: --screenshot FILE photographs the main window.
    QString screenshotFile;
    const QStringList args = QApplication::arguments();
    const int si = static_cast<int>(args.indexOf("--screenshot"));
    if (si >= 0 && si + 1 < args.size()) screenshotFile = args.at(si + 1);
    const bool quiet = !screenshotFile.isEmpty() || !zyr::screenshotDir().isEmpty();

    auto* w = new zyr::MemTab(std::make_unique<zyr::QtUserSettings>());
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (!w->startUp(!quiet)) return 1;
    w->showStarted();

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
    ctx.commitBank = [w] { w->commitBank(); };
    ctx.showBank = [w] { w->showBank(); };
    zyr::runScreenshotTourIfRequested(ctx);

    return QApplication::exec();
}
