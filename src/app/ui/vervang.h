#pragma once
// Replace Text Tag dialog (form `vervang`): replaces a text in the tags of the current bank
// or of banks 1..10. The caller shows the bank again after exec().

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace zyr {

class BankStore;

class Vervang : public QDialog {
    Q_OBJECT
public:
    /// Works on `store.currentBank` for "Current Bank".
    explicit Vervang(BankStore& store, QWidget* parent = nullptr);

private:
    void apply();

    BankStore& m_store;
    QLineEdit* m_findWhat = nullptr;
    QLineEdit* m_replaceWith = nullptr;
    QRadioButton* m_currentBank = nullptr;
    QRadioButton* m_allBanks = nullptr;
};

} // namespace zyr
