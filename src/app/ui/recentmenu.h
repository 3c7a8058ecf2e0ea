#pragma once
// The File menu's "Recent Files" submenu over the core list (app/recentfiles): entries
// numbered &1..&8, a file that is no longer there greyed with a word, "Clear List".

#include <QObject>
#include <QString>
#include <functional>

class QMenu;

namespace zyr {

class UserSettings;

class RecentFilesMenu : public QObject {
    Q_OBJECT
public:
    /// Adds the submenu to `fileMenu`; `open` is called with the path of a chosen entry.
    RecentFilesMenu(QMenu* fileMenu, UserSettings& settings, std::function<void(QString)> open);

    /// A file was opened or saved under `path`: it goes to the top of the list.
    void add(const QString& path);
    QMenu* menu() const { return m_menu; }
    /// Builds the entries again (also done each time the menu opens).
    void refresh();

private:
    QMenu* m_menu;
    UserSettings& m_settings;
    std::function<void(QString)> m_open;
};

} // namespace zyr
