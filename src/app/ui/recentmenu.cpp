/*
 * Keeps the "Recent Files" submenu in step with the recent-files list held in the user settings.
 * refresh reloads the list, rebuilds one action per path and wires each action to the open
 * callback. add() and the Clear entry save the settings first and then call refresh, so the menu
 * shows what was just stored.
 */
#include "app/ui/recentmenu.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "app/recentfiles.h"
#include "app/ui/icons.h"

namespace zyr {

RecentFilesMenu::RecentFilesMenu(QMenu* fileMenu, UserSettings& settings,
                                 std::function<void(QString)> open)
    : QObject(fileMenu), m_menu(fileMenu->addMenu("Recent &Files")), m_settings(settings),
      m_open(std::move(open)) {
    m_menu->setObjectName("mnuRecent");
    m_menu->setIcon(appIcon("document-open"));
    connect(m_menu, &QMenu::aboutToShow, this, &RecentFilesMenu::refresh);
    refresh();
}

void RecentFilesMenu::add(const QString& path) {
    RecentFiles list = RecentFiles::load(m_settings);
    // The path is made absolute before it is stored, so the entry does not depend on the working
    // directory.
    list.add(QFileInfo(path).absoluteFilePath().toStdString());
    list.save(m_settings);
    refresh();
}

void RecentFilesMenu::refresh() {
    // Not clear(): the entry being triggered may be the one that asks for the new list.
    for (QAction* old : m_menu->actions()) {
        m_menu->removeAction(old);
        // deleteLater lets an action that is still emitting its triggered signal finish before it
        // is freed.
        old->deleteLater();
    }
    const RecentFiles list = RecentFiles::load(m_settings);
    int i = 0;
    for (const std::string& p : list.paths()) {
        const QString path = QString::fromStdString(p);
        // A path that no longer names a file stays in the list but is disabled, and
        // recentFileLabel gets the flag to mark it.
        const bool missing = !QFileInfo(path).isFile();
        QAction* a = m_menu->addAction(QString::fromStdString(recentFileLabel(i, p, missing)));
        a->setObjectName(QString("mnuRecent%1").arg(i + 1));
        a->setToolTip(path);
        a->setEnabled(!missing);
        a->setIcon(appIcon("document-open"));
        // The path is captured by value, because the lambda runs long after this loop iteration
        // has ended.
        connect(a, &QAction::triggered, this, [this, path] { m_open(path); });
        ++i;
    }
    // An empty list: the entry stays in the File menu, greyed.
    m_menu->menuAction()->setEnabled(!list.paths().empty());
    if (list.paths().empty()) return;
    m_menu->addSeparator();
    QAction* clear = m_menu->addAction("&Clear List");
    clear->setObjectName("mnuRecentClear");
    clear->setIcon(appIcon("edit-clear"));
    // Saving an empty list clears the stored one, and the refresh that follows greys the submenu.
    connect(clear, &QAction::triggered, this, [this] {
        RecentFiles().save(m_settings);
        refresh();
    });
}

} // namespace zyr
