/*
 * Builds the modal About dialog, an icon beside the title and description with one OK button, and
 * supplies the fixed shortcut lines that Help shows in a message box.
 */
#include "app/ui/about.h"
#include "app/ui/centre.h"
#include "app/ui/icons.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace zyr {

About::About(QWidget* parent) : QDialog(parent) {
    setObjectName("about");
    setWindowTitle("About ZYR250");
    setModal(true);

    auto* icon = new QLabel;
    // A 48x48 pixmap of the application icon, top aligned so it stays level with the title when
    // the description wraps.
    icon->setPixmap(appIcon("zyr250").pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    // The version line is left out when the application has no version set.
    QString version = QCoreApplication::applicationVersion();
    auto* title = new QLabel("<b style='font-size:14pt'>ZYR250</b>" +
                             (version.isEmpty() ? QString() : "<br>Version " + version));
    title->setObjectName("lblTitle");
    auto* text = new QLabel(
        "Memory Manager for the Uniden BC250D, BC785D, BC296D, BC796D and UBC3300 scanning "
        "receivers.<br><br>"
        "Plan the receiver's 1000 memory channels, trunking, search ranges and priority "
        "channels, keep them in MEM files and move them to and from the receiver over its "
        "serial line.<br><br>"
        "Uniden is a trademark of its owner; this program is not made or endorsed by it.");
    text->setObjectName("lblText");
    text->setWordWrap(true);
    // Word wrap with a minimum width keeps the description from folding into a narrow column.
    text->setMinimumWidth(340);

    auto* ok = new QPushButton("OK");
    ok->setObjectName("cmdOk");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &About::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(text);
    auto* body = new QHBoxLayout;
    body->addWidget(icon);
    body->addSpacing(8);
    body->addLayout(texts);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    // Passing this makes top the dialog's own layout; body and buttons are nested in it.
    auto* top = new QVBoxLayout(this);
    top->addLayout(body);
    top->addLayout(buttons);

    centreOnScreen(this);
}

QStringList keyboardShortcutLines() {
    // F and N appear twice because their meaning depends on the active column, as the first two
    // lines say.
    return {"You can use these keyboard shortcuts,",
            "depending on which column is active:",
            "A = AM ",
            "F = FM ",
            "M = FM ",
            "N = NFM ",
            "W = WFM ",
            "CTRL + D = shift channel down ",
            "CTRL + U = shift channel up ",
            "0 = Off ",
            "F = Off ",
            "1 = On ",
            "N = On ",
            "Space = toggle data",
            "Space = scroll list up",
            "Shift-Space = scroll list down",
            "L = toggle CTCSS/DCS lockout on/off"};
}

void showKeyboardShortcuts(QWidget* parent) {
    // The box lives on the stack and runs with exec(), so it is modal and gone on return; the
    // lines are joined with newlines.
    QMessageBox box(QMessageBox::Information, "Keyboard Shortcuts",
                    keyboardShortcutLines().join("\n"), QMessageBox::Ok, parent);
    box.setObjectName("shortcuts");
    box.exec();
}

} // namespace zyr
