/*
 * Holds the helpers that the import and export windows share: default Yes/No and message boxes,
 * applying an import plan between the store hooks, turning skip lists into message text, and
 * making buttons.
 */
#include "fileio/ui/fileioui.h"

#include <QPushButton>

namespace zyr::fileioui {

Asker defaultAsker() {
    return [](QWidget* parent, const QString& title, const QString& text) {
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
}

Teller defaultTeller() {
    return [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox::information(parent, title, text);
    };
}

void applyPlan(StoreAccess& access, const fileio::ImportPlan& plan, const std::string& label) {
    if (plan.empty()) return;
    if (access.beforeChange) {
        const std::set<int> banks = plan.banks();
        // When the plan touches exactly one bank, that bank is passed on; when it touches several
        // or none, -1 is passed.
        access.beforeChange(label, banks.size() == 1 ? *banks.begin() : -1);
    }
    fileio::applyImport(access.store, plan);
    if (access.afterChange) access.afterChange();
}

QString skipText(const fileio::SkipList& skips, int maxLines) {
    QString out;
    int n = 0;
    for (const fileio::SkipNote& s : skips) {
        // After maxLines notes the rest are summed up: 20 notes with the default 15 give 15 lines,
        // then "... and 5 more".
        if (n == maxLines) {
            out += QString("... and %1 more\n").arg(skips.size() - std::size_t(n));
            break;
        }
        if (s.line > 0) out += QString("%1 %2: ").arg(s.unit).arg(s.line);
        out += fromStore(s.reason) + "\n";
        ++n;
    }
    return out;
}

QPushButton* makeButton(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    // Auto-default is off, so pressing Enter in a dialog does not trigger this button.
    b->setAutoDefault(false);
    return b;
}

} // namespace zyr::fileioui
