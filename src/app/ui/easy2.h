#pragma once
// Easy Fill (form `easy2`, "Easy Fill BCxxxD"): fills a range of channels with ascending
// frequencies and fixed settings. Ok applies and closes; the caller shows the bank again.

#include <QDialog>

#include "store/receivermodel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zyr {

class BankStore;

class Easy2 : public QDialog {
    Q_OBJECT
public:
    /// `fromChannel`/`toChannel`: the grid selection as global channel numbers
    /// (bank × 100 + row, Dummy bank 1001..1100); the caller passes the whole current bank
    /// when a single row is selected.
    Easy2(BankStore& store, ReceiverModel model, int fromChannel, int toChannel,
          QWidget* parent = nullptr);

    /// A "From"/"To" range typed the wrong way round that Apply turned round, in words.
    QString rangeNote() const { return m_rangeNote; }

private:
    void apply();
    void markChanged();
    void accept() override;

    BankStore& m_store;
    ReceiverModel m_model;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QPushButton* m_apply = nullptr;
    QLabel* m_rangeLabel = nullptr;
    QString m_rangeNote;
};

} // namespace zyr
