#pragma once
// Screenshots for the documentation. When the environment variable ZYR250_SCREENSHOT_DIR is
// set, the program photographs its main window and dialogs into that folder and quits
// (scripts/screenshots runs this under Xvfb). Nothing happens otherwise.

#include <QString>
#include <functional>

class QWidget;

namespace zyr {

class BankStore;
struct Setup;
struct DefaultChannelData;
enum class ReceiverModel;

/// The folder named by ZYR250_SCREENSHOT_DIR, or empty.
QString screenshotDir();

/// Saves `widget` as `<dir>/<name>.png`. False when not in screenshot mode or on failure.
bool saveScreenshot(QWidget* widget, const QString& name);

struct ScreenshotContext {
    QWidget* mainWindow = nullptr;
    BankStore* store = nullptr;
    Setup* setup = nullptr;
    DefaultChannelData* defaults = nullptr;
    /// Re-lays the main window out for a model (both grid layouts are photographed).
    std::function<void(ReceiverModel)> switchModel;
    /// Commits the shown bank (called before dialogs that read the store).
    std::function<void()> commitBank;
    /// Shows the current bank again after a dialog changed the store.
    std::function<void()> showBank;
};

/// In screenshot mode: after `delayMs` (so a load-last file is in) photographs the main
/// window in both layouts and every dialog, then quits the application. Returns false
/// (and does nothing) when ZYR250_SCREENSHOT_DIR is not set. Call after the main window
/// is shown.
bool runScreenshotTourIfRequested(const ScreenshotContext& ctx, int delayMs = 1500);

} // namespace zyr
