#pragma once
// Bank tag editor (form `banknamen`, "Setup Bank Tags"): the twelve `BankTags` texts.
// The caller refreshes the tab captions and the View menu after exec(), either way.

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zyr {

class BankStore;
struct Setup;

class BankNamen : public QDialog {
    Q_OBJECT
public:
    /// Uses the setting "ffont" for the fixed-width font of boxes 0..10.
    BankNamen(BankStore& store, const Setup& setup, QWidget* parent = nullptr);

    /// Center / Left justification of one box text (exposed for the table tag tools too).
    static QString centeredTag(const QString& text);
    static QString leftTag(const QString& text);

private:
    void clearAll();
    void setDefaults();
    void centerAll();
    void leftAll();
    void accept() override;

    BankStore& m_store;
    std::array<QLineEdit*, 12> m_boxes{};
    std::array<QLabel*, 12> m_lengths{};
};

} // namespace zyr
