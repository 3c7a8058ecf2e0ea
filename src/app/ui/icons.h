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

// A menu or button text as the icon tables name it: without "&", the shortcut after a tab,
// the trailing dots and spaces.
QString plainActionText(const QString& text);

// Gives every action of `root`'s menus (menu bar, submenus, context menus) and tool bars that
// has no icon yet the icon its plain text names in `iconByText`, else in the table of the
// commands every window shares (New, Open, Cut, Copy, Paste, Delete, Fill Down, ...). A window
// keeps its own table beside its menus and calls this once they are built.
void setMenuIcons(QWidget* root, const QHash<QString, QString>& iconByText = {});

// Every bundled drawing's name (for tests and the screenshot tour).
QStringList bundledIconNames();

} // namespace zyr
