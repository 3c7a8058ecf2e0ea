#pragma once
// The About box and the keyboard shortcut list of the Help menu.

#include <QDialog>
#include <QStringList>

namespace zyr {

class About : public QDialog {
    Q_OBJECT
public:
    explicit About(QWidget* parent = nullptr);
};

/// The lines Help > "Keyboard Shortcuts" shows, in order.
QStringList keyboardShortcutLines();
/// Shows the shortcut list in a message box.
void showKeyboardShortcuts(QWidget* parent);

} // namespace zyr
