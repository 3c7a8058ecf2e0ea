#pragma once
// Copy/Move/Swap dialog (form `editmenu`): channels ("Edit Memory Data") or whole banks
// ("Edit Memory Banks"). Works on the store directly; the caller shows the bank again and,
// in bank mode, refreshes the tab captions afterwards.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace zyr {

class BankStore;
struct Setup;

enum class EditMenuMode { Channels, Banks };

class EditMenu : public QDialog {
    Q_OBJECT
public:
    /// The setting "copytags" presets "Include Bank Tag" and is written back on Apply.
    EditMenu(BankStore& store, Setup& setup, EditMenuMode mode, QWidget* parent = nullptr);

    /// True once Apply (or Ok) changed the store.
    bool changed() const { return m_changed; }

private:
    void fillLists();
    void apply();
    void markPending();
    void accept() override;

    BankStore& m_store;
    Setup& m_setup;
    EditMenuMode m_mode;
    bool m_changed = false;
    QListWidget* m_from = nullptr;
    QListWidget* m_to = nullptr;
    QRadioButton* m_copy = nullptr;
    QRadioButton* m_move = nullptr;
    QRadioButton* m_swap = nullptr;
    QRadioButton* m_current = nullptr;
    QRadioButton* m_all = nullptr;
    QCheckBox* m_includeTag = nullptr;
    QCheckBox* m_frequencies = nullptr;
    QCheckBox* m_trunkIds = nullptr;
    QCheckBox* m_trunkSettings = nullptr;
    QPushButton* m_apply = nullptr;
};

} // namespace zyr
