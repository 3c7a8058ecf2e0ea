#pragma once
// Active banks dialog (form `ACTBANK`, "Active Banks:"): `ActiveScanBanks` and
// `ActiveSearchBanks` as two rows of ten check boxes.

#include <QDialog>
#include <array>

class QCheckBox;

namespace zyr {

class BankStore;

class ActBank : public QDialog {
    Q_OBJECT
public:
    explicit ActBank(BankStore& store, QWidget* parent = nullptr);

private:
    void accept() override;

    BankStore& m_store;
    std::array<QCheckBox*, 10> m_scan{};
    std::array<QCheckBox*, 10> m_search{};
};

} // namespace zyr
