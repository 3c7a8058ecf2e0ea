/*
 * Builds the Find Data dialog: a text box, a frequency-or-tag choice, a bank-scope choice and a
 * result line. Each search builds a new FindQuery and passes it, with the kept FindPosition, to
 * `zyr::findNext`. Repeated presses therefore continue from the last hit, while Enter in the text
 * box restarts the position first. Radio choices are copied into the setup as soon as they change.
 */
#include "app/ui/find.h"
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

#include "app/settings.h"
#include "app/ui/centre.h"
#include "app/ui/icons.h"
#include "store/bankstore.h"

namespace zyr {

Find::Find(const BankStore& store, Setup& setup, QWidget* parent)
    : QDialog(parent), m_store(store), m_setup(setup) {
    setObjectName("find");
    setWindowTitle("Find Data");
    setModal(true);

    m_text = new QLineEdit;
    m_text->setObjectName("Text1");
    m_text->setMinimumWidth(220);

    auto* fieldFrame = new QGroupBox;
    fieldFrame->setObjectName("Frame1");
    auto* fieldLayout = new QVBoxLayout(fieldFrame);
    m_frequency = new QRadioButton("Frequency");
    m_frequency->setObjectName("Option1_0");
    m_comments = new QRadioButton("Comments"); // searches the tag
    m_comments->setObjectName("Option1_1");
    fieldLayout->addWidget(m_frequency);
    fieldLayout->addWidget(m_comments);

    auto* scopeFrame = new QGroupBox;
    scopeFrame->setObjectName("Frame2");
    auto* scopeLayout = new QVBoxLayout(scopeFrame);
    m_currentBank = new QRadioButton("Current Bank");
    m_currentBank->setObjectName("Option2_0");
    m_allBanks = new QRadioButton("All Banks");
    m_allBanks->setObjectName("Option2_1");
    scopeLayout->addWidget(m_currentBank);
    scopeLayout->addWidget(m_allBanks);

    (setup.findoptie0 == 1 ? m_comments : m_frequency)->setChecked(true);
    (setup.findoptie1 == 1 ? m_allBanks : m_currentBank)->setChecked(true);
    // Connected after the preset, so the preset does not write back. One button per pair suffices
    // because toggling it covers its partner.
    connect(m_comments, &QRadioButton::toggled, this, &Find::rememberOptions);
    connect(m_allBanks, &QRadioButton::toggled, this, &Find::rememberOptions);

    auto* findButton = new QPushButton("Find >>");
    findButton->setObjectName("cmdFind");
    findButton->setIcon(appIcon("edit-find"));
    // Enter in the text box restarts the search itself; it must not also press this button.
    findButton->setAutoDefault(false);
    connect(findButton, &QPushButton::clicked, this, &Find::findNext);
    // Enter always searches from the start. Changing the text, field or scope alone does not
    // restart the position.
    connect(m_text, &QLineEdit::returnPressed, this, [this] {
        restart();
        findNext();
    });

    m_result = new QLabel;
    m_result->setObjectName("lblResult");
    // The label is sized for a full sample result so the dialog does not resize when text appears.
    m_result->setMinimumWidth(m_result->fontMetrics().horizontalAdvance(
        "Channel #1000 in bank 10 contains this data.  "));

    auto* options = new QHBoxLayout;
    options->addWidget(fieldFrame);
    options->addWidget(scopeFrame);
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(m_text, 1);
    textRow->addWidget(findButton);
    auto* top = new QVBoxLayout(this);
    top->addLayout(textRow);
    top->addLayout(options);
    top->addWidget(m_result);

    centreOnScreen(this);
}

void Find::restart() {
    m_position.restart();
}

void Find::rememberOptions() {
    m_setup.findoptie0 = m_comments->isChecked() ? 1 : 0;
    m_setup.findoptie1 = m_allBanks->isChecked() ? 1 : 0;
}

void Find::findNext() {
    FindQuery q;
    q.text = toStore(m_text->text());
    // Empty text does nothing and leaves the previous result shown.
    if (q.text.empty()) return;
    q.tagField = m_comments->isChecked();
    q.allBanks = m_allBanks->isChecked();
    // The result is cleared before searching, so a miss leaves the line empty.
    m_result->clear();
    if (auto hit = zyr::findNext(m_store, m_store.currentBank, q, m_position))
        m_result->setText(fromStore(findResultText(*hit)));
}

} // namespace zyr
