#pragma once
// Find dialog (form `find`, "Find Data"): frequency or tag text in the current bank or in
// all banks; the field and scope choices are remembered in "findoptie0" / "findoptie1".

#include <QDialog>

#include "store/findreplace.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace zyr {

class BankStore;
struct Setup;

class Find : public QDialog {
    Q_OBJECT
public:
    /// The store must already hold the committed grid.
    Find(const BankStore& store, Setup& setup, QWidget* parent = nullptr);

private:
    void findNext();
    void restart();
    void rememberOptions();

    const BankStore& m_store;
    Setup& m_setup;
    FindPosition m_position;
    QLineEdit* m_text = nullptr;
    QRadioButton* m_frequency = nullptr;
    QRadioButton* m_comments = nullptr;
    QRadioButton* m_currentBank = nullptr;
    QRadioButton* m_allBanks = nullptr;
    QLabel* m_result = nullptr;
};

} // namespace zyr
