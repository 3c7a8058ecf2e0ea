#pragma once
// "Listtags" (form `listtags`): the ten ID list names of one bank.

#include <QDialog>
#include <array>

#include "trunk/trunkids.h"

class QLabel;
class QLineEdit;

namespace zyr {

class BankStore;

class ListTagsWindow : public QDialog {
    Q_OBJECT
public:
    /// `ffont` is the setting that asks for the fixed-width tag font.
    ListTagsWindow(BankStore& store, int bank, int ffont, QWidget* parent = nullptr);

private:
    std::array<std::string, kIdLists> names() const;
    void setNames(const std::array<std::string, kIdLists>& names);
    void accept() override;

    BankStore& m_store;
    int m_bank;
    std::array<QLineEdit*, kIdLists> m_boxes{};
    std::array<QLabel*, kIdLists> m_lengths{};
};

} // namespace zyr
