#include "app/ui/memtabel.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace zyr {

MemTabel::MemTabel(QWidget* parent) : QTableView(parent) {
    setObjectName("memtabel");
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(false);
    horizontalHeader()->setHighlightSections(false);
}

bool MemTabel::event(QEvent* e) {
    // Plain keys (letters, digits, Space, Delete, Tab) belong to the grid even where a menu
    // shortcut could claim them; Ctrl and function-key accelerators stay with the menus.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        const auto mods = k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        const bool fkey = k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35;
        if (mods == Qt::NoModifier && !fkey) {
            e->accept();
            return true;
        }
        if ((k->modifiers() & Qt::ControlModifier) && k->key() == Qt::Key_U) {
            e->accept();
            return true;
        }
    }
    return QTableView::event(e);
}

void MemTabel::keyPressEvent(QKeyEvent* e) {
    if (onKey && onKey(e)) {
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void MemTabel::mouseDoubleClickEvent(QMouseEvent* e) {
    const QModelIndex i = indexAt(e->position().toPoint());
    if (i.isValid() && onDoubleClick) {
        onDoubleClick(i.row() + 1, i.column() + 1);
        e->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

void MemTabel::contextMenuEvent(QContextMenuEvent* e) {
    if (onPopup) onPopup(e->globalPos());
    e->accept();
}

bool MemTabel::focusNextPrevChild(bool) {
    // Tab and Shift+Tab move between columns inside the grid.
    return false;
}

} // namespace zyr
