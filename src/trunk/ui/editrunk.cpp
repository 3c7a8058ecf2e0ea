/*
 * A modal dialog that copies, moves or swaps trunk IDs or whole ID lists between two entries
 * picked in twin lists. Both lists show the same rows, rebuilt by editTrunkEntries from the store
 * for the chosen unit (IDs or lists) and scope (the active bank or all banks). Changing an option
 * or a row only enables Apply. Apply hands the two picked entries and the operation to
 * applyEditTrunk, then rebuilds the rows while keeping the picked positions. Ok runs a pending
 * Apply before closing, and changed() reports whether any applyEditTrunk call returned true.
 */
#include "trunk/ui/editrunk.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "store/bankstore.h"
#include "trunk/ui/trunkuicommon.h"

namespace zyr {

using trunkui::fromStore;

namespace {

// fromStore takes a std::string, so the caption view is copied into one first.
QString text(std::string_view s) {
    return fromStore(std::string(s));
}

// The new button is put into the group's layout and also returned, so the caller can keep it as a
// member and check it later.
QRadioButton* makeOption(const char* name, std::string_view caption, QLayout* into) {
    auto* o = new QRadioButton(text(caption));
    o->setObjectName(name);
    into->addWidget(o);
    return o;
}

// Auto-default is off so that a focused button does not take Enter; only Ok, made default below,
// answers it.
QPushButton* makeButton(const char* name, std::string_view caption) {
    auto* b = new QPushButton(text(caption));
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The bank is clamped into 0..kChannelBanks-1, so a bad bank number still gives a valid bank for
// editTrunkEntries.
EditRunkWindow::EditRunkWindow(BankStore& store, DummyListNames& dummy, int activeBank,
                               QWidget* parent)
    : QDialog(parent), m_store(store), m_dummy(dummy),
      m_activeBank(std::clamp(activeBank, 0, kChannelBanks - 1)) {
    using namespace trunkidtext;
    setObjectName("editrunk");
    setWindowTitle(text(EditCaption));
    setModal(true);

    m_from = new QListWidget;
    m_from->setObjectName("lstFrom");
    m_to = new QListWidget;
    m_to->setObjectName("lstTo");
    // Both lists get the same minimum width: a sample entry line plus 17 wide characters in the
    // list's own font.
    for (QListWidget* l : {m_from, m_to})
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(
            QString("Bank 10 11 - 9 : 00000000 - ") + QString(17, u'W')));

    auto* unitFrame = new QGroupBox;
    unitFrame->setObjectName("Frame1");
    auto* unitLayout = new QVBoxLayout(unitFrame);
    m_ids = makeOption("optIds", UnitIds, unitLayout);
    m_lists = makeOption("optLists", UnitLists, unitLayout);
    m_ids->setChecked(true);

    auto* scopeFrame = new QGroupBox;
    scopeFrame->setObjectName("Frame2");
    auto* scopeLayout = new QVBoxLayout(scopeFrame);
    m_active = makeOption("optActiveBank", ActiveBank, scopeLayout);
    m_all = makeOption("optAllBanks", AllBanks, scopeLayout);
    m_active->setChecked(true);

    auto* opFrame = new QGroupBox;
    opFrame->setObjectName("Frame3");
    auto* opLayout = new QVBoxLayout(opFrame);
    m_copy = makeOption("optCopy", OpCopy, opLayout);
    m_move = makeOption("optMove", OpMove, opLayout);
    m_swap = makeOption("optSwap", OpSwap, opLayout);
    m_copy->setChecked(true);

    m_apply = makeButton("cmdApply", OpApply);
    // Nothing is pending when the dialog opens, so Apply stays off until the first change.
    m_apply->setEnabled(false);
    auto* ok = makeButton("cmdOk", Ok);
    ok->setDefault(true);
    auto* cancel = makeButton("cmdCancel", Cancel);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(text(From)), 0, 0);
    lists->addWidget(new QLabel(text(To)), 0, 1);
    lists->addWidget(m_from, 1, 0);
    lists->addWidget(m_to, 1, 1);

    auto* side = new QVBoxLayout;
    side->addWidget(unitFrame);
    side->addWidget(scopeFrame);
    side->addWidget(opFrame);
    side->addStretch();
    side->addWidget(m_apply);
    side->addWidget(ok);
    side->addWidget(cancel);

    auto* top = new QHBoxLayout(this);
    top->addLayout(lists, 1);
    top->addLayout(side);

    // This first fill runs before any signal is connected and blocks the list signals itself, so
    // opening the dialog never enables Apply.
    fillLists(false);

    // The unit and the scope change what the lists hold; every change makes Apply possible.
    for (QRadioButton* o : {m_ids, m_lists, m_active, m_all})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            // Each switch fires toggled twice, once for the button turning off and once for the
            // one turning on; reacting only to "on" rebuilds the lists once.
            if (!on) return;
            // Rows are reset to the top because the entries now stand for other IDs or lists, so
            // the old row numbers no longer match.
            fillLists(false);
            markPending();
        });
    for (QRadioButton* o : {m_copy, m_move, m_swap})
        connect(o, &QRadioButton::toggled, this, &EditRunkWindow::markPending);
    connect(m_from, &QListWidget::currentRowChanged, this, &EditRunkWindow::markPending);
    connect(m_to, &QListWidget::currentRowChanged, this, &EditRunkWindow::markPending);
    connect(m_apply, &QPushButton::clicked, this, &EditRunkWindow::apply);
    connect(ok, &QPushButton::clicked, this, &EditRunkWindow::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(sizeHint().width(), 420);
    centreOnScreen(this);
    resize(sizeHint().width(), 420);
}

TrunkIdUnit EditRunkWindow::unit() const {
    // Lists are used only when that option is checked; Ids is the fallback.
    return m_lists->isChecked() ? TrunkIdUnit::Lists : TrunkIdUnit::Ids;
}

// m_entries is always rebuilt from the store, so the lists show what applyEditTrunk left there.
// With keepSelection, the old rows are restored if they still exist. For example, rows 7 and 2
// with only 5 entries left become rows 0 and 2.
void EditRunkWindow::fillLists(bool keepSelection) {
    const int fromRow = keepSelection ? m_from->currentRow() : 0;
    const int toRow = keepSelection ? m_to->currentRow() : 0;
    m_entries = editTrunkEntries(m_store, m_dummy, unit(), m_all->isChecked(), m_activeBank);
    for (QListWidget* l : {m_from, m_to}) {
        // Clearing and refilling would emit currentRowChanged and enable Apply; the blocker stops
        // that.
        const QSignalBlocker block(l);
        l->clear();
        for (const EditTrunkEntry& e : m_entries)
            l->addItem(fromStore(e.text));
    }
    const int count = int(m_entries.size());
    const QSignalBlocker b1(m_from), b2(m_to);
    m_from->setCurrentRow(fromRow >= 0 && fromRow < count ? fromRow : 0);
    m_to->setCurrentRow(toRow >= 0 && toRow < count ? toRow : 0);
}

void EditRunkWindow::markPending() {
    m_apply->setEnabled(true);
}

void EditRunkWindow::apply() {
    // Apply is switched off before the checks, so a failed or finished apply is not repeated by
    // Ok.
    m_apply->setEnabled(false);
    const int f = m_from->currentRow(), t = m_to->currentRow();
    // A row of -1 (nothing picked) or a row beyond m_entries leaves the store untouched.
    if (f < 0 || t < 0 || f >= int(m_entries.size()) || t >= int(m_entries.size())) return;
    // Copy is the default when neither Move nor Swap is checked.
    const TransferOp op = m_move->isChecked()   ? TransferOp::Move
                          : m_swap->isChecked() ? TransferOp::Swap
                                                : TransferOp::Copy;
    // m_changed is only ever set, never cleared, so one successful apply is enough for changed()
    // to report true.
    if (applyEditTrunk(m_store, m_dummy, unit(), op, m_entries[f], m_entries[t])) m_changed = true;
    // The rows are rebuilt from the changed store, and the two picked positions stay where they
    // were.
    fillLists(true);
}

void EditRunkWindow::accept() {
    // A pending selection is applied on Ok, so picking rows and pressing Ok has the same effect as
    // Apply followed by Ok.
    if (m_apply->isEnabled()) apply();
    QDialog::accept();
}

} // namespace zyr
