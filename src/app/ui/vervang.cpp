/*
 * Builds the modal Replace Text Tag dialog: two fields of at most 17 characters, a scope choice
 * that starts on the current bank, and Apply and Close buttons. Apply passes both texts, converted
 * by toStore, and the All Banks choice to replaceTagText on the store. It can be pressed any
 * number of times while the dialog stays open. Close only accepts the dialog and undoes nothing
 * that was applied.
 */
#include "app/ui/vervang.h"
#include "platform/qt/storetext.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/ui/centre.h"
#include "store/bankstore.h"
#include "store/findreplace.h"

namespace zyr {

Vervang::Vervang(BankStore& store, QWidget* parent) : QDialog(parent), m_store(store) {
    setObjectName("vervang");
    setWindowTitle("Replace Text Tag:");
    setModal(true);

    m_findWhat = new QLineEdit;
    m_findWhat->setObjectName("Text1");
    m_findWhat->setMaxLength(17);
    m_replaceWith = new QLineEdit;
    m_replaceWith->setObjectName("Text2");
    m_replaceWith->setMaxLength(17);
    // Nineteen wide letters leave room for the full 17 characters plus the frame margins.
    for (QLineEdit* e : {m_findWhat, m_replaceWith})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(19, u'W')));

    auto* scope = new QGroupBox;
    scope->setObjectName("Frame1");
    auto* scopeLayout = new QHBoxLayout(scope);
    m_currentBank = new QRadioButton("Current Bank");
    m_currentBank->setObjectName("Option1_0");
    m_allBanks = new QRadioButton("All Banks");
    m_allBanks->setObjectName("Option1_1");
    m_currentBank->setChecked(true);
    scopeLayout->addWidget(m_currentBank);
    scopeLayout->addWidget(m_allBanks);

    auto* apply = new QPushButton("Apply");
    apply->setObjectName("cmdApply");
    // Enter in either field presses Apply.
    apply->setDefault(true);
    auto* close = new QPushButton("Close");
    close->setObjectName("cmdClose");
    // Without this, Close would become the Enter button whenever it had the focus.
    close->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, &Vervang::apply);
    // Close ends exec() as accepted whether or not anything was replaced.
    connect(close, &QPushButton::clicked, this, &Vervang::accept);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Find What:"), 0, 0);
    grid->addWidget(m_findWhat, 0, 1);
    grid->addWidget(new QLabel("Replace With:"), 1, 0);
    grid->addWidget(m_replaceWith, 1, 1);
    grid->addWidget(scope, 2, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(apply);
    buttons->addWidget(close);
    buttons->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(buttons);

    centreOnScreen(this);
}

void Vervang::apply() {
    // Only the All Banks button is read; when it is not checked the replacement goes to the
    // current bank.
    replaceTagText(m_store, toStore(m_findWhat->text()), toStore(m_replaceWith->text()),
                   m_allBanks->isChecked());
}

} // namespace zyr
