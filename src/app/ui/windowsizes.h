#pragma once
// Remembers the size of every one of the program's dialogs and tool windows in the per-user
// settings ("TovegZYR250", section "WindowSizes", one "W,H" value per window class) and gives
// it back the next time the window opens, still centred where it opened. Windows whose place
// is already kept elsewhere (the main window in window.dat, Virtual Control, the CSV Mapper
// and the RadioReference import window) and the toolkit's own boxes are left alone.

#include <QObject>
#include <QString>

class QWidget;

namespace zyr {

class UserSettings;

class WindowSizes : public QObject {
    Q_OBJECT
public:
    /// Watches every window of the application (install it once, on the application).
    explicit WindowSizes(UserSettings& settings, QObject* parent = nullptr);

    /// The settings name of a window, or empty when its size is not kept.
    static QString keyOf(const QWidget* w);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void restore(QWidget* w, const QString& key);
    void save(const QWidget* w, const QString& key);

    UserSettings& m_settings;
};

} // namespace zyr
