/*
 * Builds the Copy/Move/Swap dialog: two lists holding the same entries, banks or channels
 * depending on the mode. `fillLists` loads both lists and stores each entry's id under
 * `Qt::UserRole`. `apply` reads the two selected ids and the chosen operation, calls
 * `transferBank` or `transferChannel`, then reloads both lists so they show the new contents.
 * Every choice enables Apply, and Ok applies first if anything is pending. `m_changed` becomes
 * true once any transfer reports success.
 */
#include "app/ui/editmenu.h"
#include "platform/qt/storetext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/settings.h"
#include "app/ui/centre.h"
#include "store/bankstore.h"
#include "store/tableops.h"

namespace zyr {

namespace {

// No button here auto-defaults, so Enter reaches only the explicit default, Ok.
QPushButton* button(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

EditMenu::EditMenu(BankStore& store, Setup& setup, EditMenuMode mode, QWidget* parent)
    : QDialog(parent), m_store(store), m_setup(setup), m_mode(mode) {
    const bool banks = mode == EditMenuMode::Banks;
    setObjectName("editmenu");
    setWindowTitle(banks ? "Edit Memory Banks" : "Edit Memory Data");
    setModal(true);

    auto* fromLabel = new QLabel("From");
    fromLabel->setObjectName("Label1");
    auto* toLabel = new QLabel("To");
    toLabel->setObjectName("Label2");
    m_from = new QListWidget;
    m_from->setObjectName("lstFrom");
    m_to = new QListWidget;
    m_to->setObjectName("lstTo");
    for (QListWidget* l : {m_from, m_to}) {
        // Width is measured on a sample entry text with 16 wide letters, and halved in bank mode.
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(
                               QString("Bank 10 - 1000 : 0000.0000 - %1").arg(QString(16, u'W'))) /
                           (banks ? 2 : 1));
        l->setMinimumHeight(banks ? 220 : 320);
    }

    auto* opFrame = new QGroupBox;
    opFrame->setObjectName("Frame1");
    auto* opLayout = new QHBoxLayout(opFrame);
    m_copy = new QRadioButton("Copy");
    m_copy->setObjectName("optCopy");
    m_move = new QRadioButton("Move");
    m_move->setObjectName("optMove");
    m_swap = new QRadioButton("Swap");
    m_swap->setObjectName("optSwap");
    m_copy->setChecked(true);
    for (QRadioButton* r : {m_copy, m_move, m_swap}) {
        opLayout->addWidget(r);
        connect(r, &QRadioButton::toggled, this, &EditMenu::markPending);
    }

    auto* scopeFrame = new QGroupBox;
    scopeFrame->setObjectName("Frame2");
    auto* scopeLayout = new QHBoxLayout(scopeFrame);
    m_current = new QRadioButton("Current Bank");
    m_current->setObjectName("optCurrentBank");
    m_all = new QRadioButton("All Banks");
    m_all->setObjectName("optAllBanks");
    m_current->setChecked(true);
    scopeLayout->addWidget(m_current);
    scopeLayout->addWidget(m_all);
    // Only `m_all` is connected because toggling either exclusive radio button toggles it too. A
    // scope change reloads the lists but does not enable Apply.
    connect(m_all, &QRadioButton::toggled, this, [this] { fillLists(); });

    m_includeTag = new QCheckBox("Include Bank Tag");
    m_includeTag->setObjectName("chkIncludeTag");
    // Preset from `copytags`; `apply` writes it back on each bank-mode Apply.
    m_includeTag->setChecked(setup.copytags == 1);
    connect(m_includeTag, &QCheckBox::toggled, this, &EditMenu::markPending);

    auto* dataFrame = new QGroupBox("Data:");
    dataFrame->setObjectName("Frame3");
    auto* dataLayout = new QVBoxLayout(dataFrame);
    m_frequencies = new QCheckBox("Frequencies");
    m_frequencies->setObjectName("chkFrequencies");
    m_frequencies->setChecked(true);
    m_trunkIds = new QCheckBox("Trunk id's");
    m_trunkIds->setObjectName("chkTrunkIds");
    m_trunkSettings = new QCheckBox("Trunk sett.");
    m_trunkSettings->setObjectName("chkTrunkSett");
    for (QCheckBox* c : {m_frequencies, m_trunkIds, m_trunkSettings}) {
        dataLayout->addWidget(c);
        connect(c, &QCheckBox::toggled, this, &EditMenu::markPending);
    }

    m_apply = button("cmdApply", "Apply");
    m_apply->setEnabled(false);
    auto* ok = button("cmdOk", "Ok");
    ok->setDefault(true);
    auto* cancel = button("cmdCancel", "Cancel");
    connect(m_apply, &QPushButton::clicked, this, &EditMenu::apply);
    connect(ok, &QPushButton::clicked, this, &EditMenu::accept);
    connect(cancel, &QPushButton::clicked, this, &EditMenu::reject);

    // Bank mode hides the scope choice. Channel mode hides the bank-tag and data-kind boxes, which
    // `apply` does not read in that mode.
    if (banks) {
        scopeFrame->hide();
    } else {
        m_includeTag->hide();
        dataFrame->hide();
    }

    auto* lists = new QGridLayout;
    lists->addWidget(fromLabel, 0, 0);
    lists->addWidget(toLabel, 0, 1);
    lists->addWidget(m_from, 1, 0);
    lists->addWidget(m_to, 1, 1);

    auto* side = new QVBoxLayout;
    side->addWidget(opFrame);
    side->addWidget(scopeFrame);
    side->addWidget(m_includeTag);
    side->addWidget(dataFrame);
    side->addStretch();
    side->addWidget(m_apply);
    side->addWidget(ok);
    side->addWidget(cancel);
    // The direction is switched after the radio buttons were added, which stacks them vertically.
    opLayout->setDirection(QBoxLayout::TopToBottom);
    scopeLayout->setDirection(QBoxLayout::TopToBottom);

    auto* top = new QHBoxLayout(this);
    top->addLayout(lists, 1);
    top->addLayout(side);

    // The lists are filled before the row-change signals are connected, so the initial load does
    // not mark Apply pending.
    fillLists();
    connect(m_from, &QListWidget::currentRowChanged, this, &EditMenu::markPending);
    connect(m_to, &QListWidget::currentRowChanged, this, &EditMenu::markPending);

    centreOnScreen(this);
}

// Selections are kept by row position, not by id, across a reload. A row beyond the new count
// falls back to 0. Both lists get the same entries, so `m_from`'s count bounds both. Signals are
// blocked so the reload does not re-enable Apply.
void EditMenu::fillLists() {
    const int fromRow = m_from->currentRow();
    const int toRow = m_to->currentRow();
    const auto entries = m_mode == EditMenuMode::Banks
                             ? bankListEntries(m_store)
                             : channelListEntries(m_store, m_all->isChecked(), m_store.currentBank);
    for (QListWidget* l : {m_from, m_to}) {
        const QSignalBlocker block(l);
        l->clear();
        for (const ListEntry& e : entries) {
            auto* item = new QListWidgetItem(fromStore(e.text), l);
            item->setData(Qt::UserRole, e.id);
        }
    }
    const int count = m_from->count();
    const QSignalBlocker b1(m_from), b2(m_to);
    m_from->setCurrentRow(fromRow >= 0 && fromRow < count ? fromRow : 0);
    m_to->setCurrentRow(toRow >= 0 && toRow < count ? toRow : 0);
}

void EditMenu::markPending() {
    m_apply->setEnabled(true);
}

void EditMenu::apply() {
    m_apply->setEnabled(false);
    QListWidgetItem* from = m_from->currentItem();
    QListWidgetItem* to = m_to->currentItem();
    // Apply is disabled before these checks, so a refused request also clears the pending state.
    // Empty lists and the same row in both lists do nothing.
    if (!from || !to || m_from->currentRow() == m_to->currentRow()) return;
    const TransferOp op = m_move->isChecked()   ? TransferOp::Move
                          : m_swap->isChecked() ? TransferOp::Swap
                                                : TransferOp::Copy;
    const int fromId = from->data(Qt::UserRole).toInt();
    const int toId = to->data(Qt::UserRole).toInt();
    bool done = false;
    if (m_mode == EditMenuMode::Banks) {
        // `copytags` is saved on every bank-mode Apply, even when the transfer then fails.
        m_setup.copytags = m_includeTag->isChecked() ? 1 : 0;
        BankDataKinds kinds;
        kinds.frequencies = m_frequencies->isChecked();
        kinds.trunkIds = m_trunkIds->isChecked();
        kinds.trunkSettings = m_trunkSettings->isChecked();
        kinds.includeBankTag = m_includeTag->isChecked();
        done = transferBank(m_store, fromId, toId, op, kinds);
    } else {
        done = transferChannel(m_store, fromId, toId, op);
    }
    // The flag only ever turns true; the lists are reloaded whether or not the transfer succeeded.
    if (done) m_changed = true;
    fillLists();
}

// Pending choices are applied before closing, so Ok performs the last operation.
void EditMenu::accept() {
    if (m_apply->isEnabled()) apply();
    QDialog::accept();
}

} // namespace zyr
