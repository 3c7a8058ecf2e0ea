#pragma once
// Small pieces the trunk windows share: Latin-1 text at the store boundary, a character
// filter for line edits, the tag font, centring, and the count of open trunk windows that
// the automatic backup looks at.

#include "platform/qt/storetext.h"
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QValidator>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "app/ui/centre.h"

namespace zyr {
class BankStore;
struct Setup;
struct BankDataKinds;
} // namespace zyr

namespace zyr::trunkui {

using zyr::fromStore;
using zyr::toStore;

/// Refuses any input holding a character the predicate does not take; characters outside
/// Latin-1 are refused too, since the store keeps 8-bit text.
class CharFilter : public QValidator {
public:
    CharFilter(std::function<bool(char)> accepts, QObject* parent)
        : QValidator(parent), m_accepts(std::move(accepts)) {}
    State validate(QString& input, int&) const override {
        for (QChar c : input)
            if (c.unicode() > 255 || !m_accepts(char(c.unicode()))) return Invalid;
        return Acceptable;
    }

private:
    std::function<bool(char)> m_accepts;
};

/// The fixed-width tag font of the setting "ffont": "Courier New" where installed, else the
/// system's fixed-width font so the tags still line up. Nothing when the setting is off.
inline std::optional<QFont> fixedTagFont(int ffont) {
    if (ffont != 1) return std::nullopt;
    if (QFontDatabase::families().contains("Courier New")) return QFont("Courier New");
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

/// Opens the bank Copy/Move/Swap dialog with the given "Data:" boxes ticked. True when it
/// changed the store.
bool openBankCopyDialog(QWidget* parent, BankStore& store, Setup& setup,
                        const BankDataKinds& kinds);

/// Counts open trunk windows while it lives.
class OpenWindowGuard {
public:
    OpenWindowGuard();
    ~OpenWindowGuard();
    OpenWindowGuard(const OpenWindowGuard&) = delete;
    OpenWindowGuard& operator=(const OpenWindowGuard&) = delete;
};

} // namespace zyr::trunkui
