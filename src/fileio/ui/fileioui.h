#pragma once
// What the import and export windows share: the store they write into with the Memory
// Manager's two hooks (Undo snapshot before, redisplay after), text conversion at the
// boundary, and the questions they ask (replaceable, so tests answer them).

#include <QMessageBox>
#include <QString>

#include <functional>
#include <string>

#include "fileio/importplan.h"
#include "platform/qt/storetext.h"
#include "store/bankstore.h"

class QPushButton;
class QWidget;

namespace zyr::fileioui {

/// Before an import writes: its label and the one channel bank it writes (-1 when it writes
/// several), so that the undo point is taken of that bank.
using BeforeChange = std::function<void(const std::string& label, int bank)>;
using AfterChange = std::function<void()>;

/// The store a window writes into and the Memory Manager's hooks around every write.
struct StoreAccess {
    BankStore& store;
    BeforeChange beforeChange; // the Memory Manager takes its Undo snapshot here
    AfterChange afterChange;   // ... and marks the file changed and shows the bank here
};

/// Yes/No question: true for Yes.
using Asker = std::function<bool(QWidget* parent, const QString& title, const QString& text)>;
/// A message with an OK button.
using Teller = std::function<void(QWidget* parent, const QString& title, const QString& text)>;

Asker defaultAsker();
Teller defaultTeller();

/// Applies a plan through the hooks: before, apply, after. Nothing when the plan is empty.
void applyPlan(StoreAccess& access, const fileio::ImportPlan& plan, const std::string& label);

/// The skip list as text for a message ("" when nothing was skipped); at most `maxLines`
/// lines, then "... and N more".
QString skipText(const fileio::SkipList& skips, int maxLines = 15);

QPushButton* makeButton(const char* name, const QString& caption);

} // namespace zyr::fileioui
