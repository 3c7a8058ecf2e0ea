#pragma once
// The grid view `memtabel`: a table view without item editors whose keys, double clicks and
// right clicks go to the Memory Manager, which owns the editing rules.

#include <QTableView>
#include <functional>

namespace zyr {

class MemTabel : public QTableView {
    Q_OBJECT
public:
    explicit MemTabel(QWidget* parent = nullptr);

    /// Key handler; returns true when it consumed the key.
    std::function<bool(QKeyEvent*)> onKey;
    /// Double click on a cell (grid row 1..100, column 1..N).
    std::function<void(int row, int col)> onDoubleClick;
    /// Right click: the popup menu at a global position.
    std::function<void(const QPoint& globalPos)> onPopup;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool focusNextPrevChild(bool next) override;
};

} // namespace zyr
