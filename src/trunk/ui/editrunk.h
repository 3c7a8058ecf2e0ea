#pragma once
// "Edit Trunk ID's" (form `editrunk`): copy, move and swap single IDs or whole lists, in the
// active bank or across all banks. Works on the store directly.

#include <QDialog>
#include <vector>

#include "trunk/trunkids.h"

class QListWidget;
class QPushButton;
class QRadioButton;

namespace zyr {

class BankStore;

class EditRunkWindow : public QDialog {
    Q_OBJECT
public:
    /// `dummy` holds the eleventh list name of each bank for as long as the ID window is open.
    EditRunkWindow(BankStore& store, DummyListNames& dummy, int activeBank,
                   QWidget* parent = nullptr);

    /// True once Apply (or Ok) changed the store.
    bool changed() const { return m_changed; }

private:
    TrunkIdUnit unit() const;
    void fillLists(bool keepSelection);
    void markPending();
    void apply();
    void accept() override;

    BankStore& m_store;
    DummyListNames& m_dummy;
    int m_activeBank;
    bool m_changed = false;
    std::vector<EditTrunkEntry> m_entries;
    QListWidget* m_from = nullptr;
    QListWidget* m_to = nullptr;
    QRadioButton* m_ids = nullptr;
    QRadioButton* m_lists = nullptr;
    QRadioButton* m_active = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_copy = nullptr;
    QRadioButton* m_move = nullptr;
    QRadioButton* m_swap = nullptr;
    QPushButton* m_apply = nullptr;
};

} // namespace zyr
