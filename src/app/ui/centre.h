#pragma once
// Dialogs open sized to their contents in the middle of the screen.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zyr {

inline void centreOnScreen(QWidget* w) {
    w->adjustSize();
    if (QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

} // namespace zyr
