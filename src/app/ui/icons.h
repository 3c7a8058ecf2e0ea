#pragma once

#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>

class QWidget;

namespace zyr {

// The program's icon `name` for toolbars, menus and buttons. Names that the freedesktop icon
// naming scheme knows (document-open, edit-undo, ...) come from the desktop's icon theme when
// it has them; everything else, and any name the theme lacks, is the drawing bundled with the
// program, painted in the palette's text colour so that it reads on light and dark themes.
// "zyr250" is the program's own mark. An unknown name gives a null icon.
QIcon appIcon(const QString& name);

// A menu or button text as the icon tables name it: without "&", the trailing dots and spaces.
QString plainActionText(const QString& text);

// Gives every action of `root`'s menus (menu bar, submenus, context menus) whose plain text is
// a key of `iconByText` that icon, unless it has one already. A window keeps its icon table
// beside its menus and calls this once they are built.
void setMenuIcons(QWidget* root, const QHash<QString, QString>& iconByText);

// Every bundled drawing's name (for tests and the screenshot tour).
QStringList bundledIconNames();

} // namespace zyr
