#pragma once
// "Trunk Id's:" window (form `trtags`): the trunk ID table of each bank in a grid of 100
// rows (ten lists of ten). It shows a `TrunkIdWorkspace`; "Ok" writes it back, "Cancel"
// drops it.

#include <QDialog>
#include <QTableWidget>

#include "store/receivermodel.h"
#include "trunk/trunkids.h"
#include "trunk/ui/trunkuicommon.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace zyr {

class BankStore;
struct Setup;

/// Opens the "Trunk Id's:" window modally on the store's current bank (the Dummy bank has no
/// IDs and opens bank 10). `setup` gives "ffont" and goes on to the bank Copy/Move/Swap
/// dialog. The caller shows the bank again afterwards.
void openTrunkIds(QWidget* parent, BankStore& store, ReceiverModel model, Setup& setup);

class TrTagsWindow;

/// The ID grid: keys go to the window, which types into the working copy.
class TrTagsGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TrTagsGrid(TrTagsWindow* window);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TrTagsWindow* m_window;
};

class TrTagsWindow : public QDialog {
    Q_OBJECT
public:
    TrTagsWindow(BankStore& store, ReceiverModel model, Setup& setup, QWidget* parent = nullptr);

    const TrunkIdWorkspace& workspace() const { return m_ws; }
    TrunkIdWorkspace& workspace() { return m_ws; }
    int shownBank() const { return m_ws.bank(); }

    /// Grid keys; true when handled.
    bool gridKey(QKeyEvent* e);

private:
    friend class TrTagsGrid;
    void buildActions();
    void refreshTabCaptions();
    void showGrid();
    void showCell(int row, int column);
    void showTypeTexts();
    void showEntryFields();
    CellRect selection() const;
    int currentRow() const;    // 1..100
    int currentColumn() const; // 1..5
    /// The column Tab (step +1) or Shift+Tab (step -1) moves to: 1..5 wrapping, hidden
    /// columns passed over.
    int nextVisibleColumn(int column, int step) const;
    void setCursor(int row, int column);
    void selectRect(const CellRect& r);

    void tabChanged(int index);
    void cellDoubleClicked(int tableRow, int tableColumn);
    void idFieldEntered();
    void tagFieldEntered();
    void flagBoxClicked(int column, bool on);
    void editListTags();
    void copyIds();
    void copyBanks();
    void replaceTags();
    void insertId();
    void removeId();
    void moveLine(bool up);
    void deleteArea();
    void cutCells();
    void copyCells();
    void pasteCells();
    void afterSort();
    void gridMenu(const QPoint& pos);

    BankStore& m_store;
    ReceiverModel m_model;
    Setup& m_setup;
    trunkui::OpenWindowGuard m_openGuard;
    TrunkIdWorkspace m_ws;
    DummyListNames m_dummy;

    QTabBar* m_tabs = nullptr;
    QLabel* m_typeCaption = nullptr;
    QLabel* m_formatHelp = nullptr;
    TrTagsGrid* m_grid = nullptr;
    QLineEdit* m_id = nullptr;
    QLabel* m_idCount = nullptr;
    QLineEdit* m_tag = nullptr;
    QLabel* m_tagCount = nullptr;
    QCheckBox* m_record = nullptr;
    QCheckBox* m_beep = nullptr;
    QPushButton* m_undo = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace zyr
