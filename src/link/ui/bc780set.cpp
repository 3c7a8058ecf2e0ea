/*
 * Builds the modal general-parameters dialog: a column of option lists, fifteen FIPS code fields
 * with Store and Clear buttons, a reset field with its button, and read, send and close buttons
 * above the link's status line. Read and send first copy the widgets into m_params with collect,
 * then hand a sequence to RxLink::run with display as its callback. The link is opened on the
 * first show and shut down in done, which every accept or reject path reaches. Store writes
 * normalised FIPS codes into the shared BankStore. Reset runs its sequence only when
 * resetRequested accepts the typed text.
 */
#include "link/ui/bc780set.h"
#include "platform/qt/storetext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/ui/centre.h"
#include "link/ui/rxlink.h"
#include "store/bankstore.h"
#include "store/receiverlimits.h"

namespace zyr {

namespace {

// Object names of the lists, in GeneralList order; the array size ties the number of names to
// kGeneralListCount.
const char* const kListNames[kGeneralListCount] = {
    "cmbDimmerLight", "cmbDimmerTime", "cmbScreenMask", "cmbKeyBeep", "cmbEnterLock",
    "cmbDataSkip",    "cmbSqMode",     "cmbApco",       "cmbClone"};

// Creates a named push button that never becomes the dialog's default or auto-default button.
QPushButton* button(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    // Enter in a text field must not press a button (the reset field swallows it).
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

// Takes the caption from the model's ReceiverLimits and converts the stored text to a QString.
QString generalParametersCaption(ReceiverModel m) {
    const std::string_view c = limitsOf(m).generalParametersCaption;
    return fromStore(c);
}

QString resetButtonCaption(ReceiverModel m) {
    const std::string_view c = limitsOf(m).resetCaption;
    return fromStore(c);
}

Bc780Set::Bc780Set(LinkSession& link, BankStore& store, ReceiverModel model, const Setup& setup,
                   const ComSettings& com, QWidget* parent)
    : QDialog(parent), m_store(store), m_model(model), m_family(familyOf(model)) {
    setObjectName("bc780set");
    setWindowTitle(generalParametersCaption(model));
    setModal(true);
    // RxLink is parented to the dialog, so Qt deletes it with the dialog; its status line goes at
    // the bottom of the layout further down.
    m_link = new RxLink(link, com, setup, this);

    // "General:" lists
    auto* general = new QGroupBox("General:");
    general->setObjectName("fraGeneral");
    auto* gg = new QGridLayout(general);
    // List i goes in grid row i, so m_lists[i], kListNames[i] and m_params.lists[i] all refer to
    // the same GeneralList.
    for (int i = 0; i < kGeneralListCount; ++i) {
        const auto l = static_cast<GeneralList>(i);
        const GeneralListInfo& info = generalListInfo(l);
        auto* label = new QLabel(info.caption);
        auto* combo = new QComboBox;
        combo->setObjectName(kListNames[i]);
        for (const char* o : info.options)
            combo->addItem(o);
        // Index -1 leaves each list blank until a read fills it, so collect reports -1 for any
        // list still unset.
        combo->setCurrentIndex(-1);
        if (info.readOnly) combo->setEnabled(false);
        label->setBuddy(combo);
        gg->addWidget(label, i, 0);
        gg->addWidget(combo, i, 1);
        // Hidden rows keep their combo in m_lists, so collect and display still cover every list
        // whatever the family.
        if (!generalListShown(l, m_family)) {
            label->hide();
            combo->hide();
        }
        m_lists[i] = combo;
    }
    // Stretch on the row after the last list keeps the lists packed at the top.
    gg->setRowStretch(kGeneralListCount, 1);

    // "Fips:" codes 1..15
    m_fipsFrame = new QGroupBox("Fips:");
    m_fipsFrame->setObjectName("fraFips");
    auto* fg = new QGridLayout(m_fipsFrame);
    // One validator, parented to the dialog, is shared by all the fields; it accepts zero to six
    // digits, so a partial code is allowed while typing.
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]{0,6}"), this);
    // Slots run 1..kFipsSlots and index m_fips directly, so element 0 stays null.
    for (int n = 1; n <= kFipsSlots; ++n) {
        auto* e = new QLineEdit;
        e->setObjectName(QString("txtFips%1").arg(n));
        e->setMaxLength(6);
        e->setValidator(digits);
        e->setToolTip("Fips code: 6 digits.");
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance("0000000") + 12);
        e->setText(fromStore(store.fipsCodes[n]));
        // Five rows per column: slot 7 gives row 1 and column 1, so its label goes in grid column
        // 2 and its field in column 3.
        const int row = (n - 1) % 5;
        const int col = (n - 1) / 5;
        fg->addWidget(new QLabel(QString::number(n)), row, col * 2);
        fg->addWidget(e, row, col * 2 + 1);
        m_fips[n] = e;
    }
    // For models without FIPS support the fields stay visible but disabled.
    if (!limitsOf(model).fipsCodes) m_fipsFrame->setEnabled(false);
    auto* store1 = button("cmdStore", "Store");
    auto* clear = button("cmdClear", "Clear all");
    auto* fb = new QHBoxLayout;
    fb->addStretch();
    fb->addWidget(store1);
    fb->addWidget(clear);
    // The button row sits in row 5, below the five field rows, and spans all six grid columns of
    // the three label and field pairs.
    fg->addLayout(fb, 5, 0, 1, 6);

    // "Reset:"
    auto* resetFrame = new QGroupBox("Reset:");
    resetFrame->setObjectName("fraReset");
    auto* rl = new QHBoxLayout(resetFrame);
    m_resetText = new QLineEdit;
    m_resetText->setObjectName("txtReset");
    m_resetText->setToolTip("type in RESET and then press Reset BC250 button");
    m_reset = button("cmdReset", resetButtonCaption(model));
    rl->addWidget(m_resetText);
    rl->addWidget(m_reset);

    auto* read = button("cmdRead", "Read from scanner");
    auto* send = button("cmdSend", "Send to scanner");
    auto* close = button("cmdClose", "Close");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(read);
    buttons->addWidget(send);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* right = new QVBoxLayout;
    right->addWidget(m_fipsFrame);
    right->addWidget(resetFrame);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(general);
    top->addLayout(right);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(buttons);
    root->addWidget(m_link->statusLine());

    connect(read, &QPushButton::clicked, this, &Bc780Set::readClicked);
    connect(send, &QPushButton::clicked, this, &Bc780Set::sendClicked);
    connect(store1, &QPushButton::clicked, this, &Bc780Set::storeClicked);
    connect(clear, &QPushButton::clicked, this, &Bc780Set::clearClicked);
    connect(m_reset, &QPushButton::clicked, this, &Bc780Set::resetClicked);
    // Close calls accept, which passes through done and therefore through the link shutdown.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    centreOnScreen(this);
}

Bc780Set::~Bc780Set() = default;

bool Bc780Set::busy() const {
    return m_link->running();
}

void Bc780Set::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // showEvent runs on every show; m_opened limits the opening sequence to the first one.
    if (m_opened) return;
    m_opened = true;
    m_link->open(RxWindow::GeneralParameters, m_family);
}

void Bc780Set::done(int r) {
    // The link is shut down before QDialog::done, while the dialog and its widgets still exist.
    m_link->shutdown();
    QDialog::done(r);
}

// Copies the current widget state into m_params, so the sequence starts from what the window
// shows.
void Bc780Set::collect() {
    for (int i = 0; i < kGeneralListCount; ++i)
        m_params.lists[i] = m_lists[i]->currentIndex();
    for (int n = 1; n <= kFipsSlots; ++n)
        m_params.fips[n] = m_fips[n]->text().toLatin1().toStdString();
}

void Bc780Set::display() {
    for (int i = 0; i < kGeneralListCount; ++i)
        m_lists[i]->setCurrentIndex(m_params.lists[i]);
    for (int n = 1; n <= kFipsSlots; ++n)
        m_fips[n]->setText(fromStore(m_params.fips[n]));
}

void Bc780Set::readClicked() {
    // A click while a sequence runs is ignored, not queued.
    if (m_link->running()) return;
    collect();
    m_link->run(
        readGeneralParameters(m_link->transport(), m_family, m_params), [this] { display(); },
        RxRunSummary{TransferKind::Read, "General parameters"});
}

void Bc780Set::sendClicked() {
    if (m_link->running()) return;
    collect();
    m_link->run(
        sendGeneralParameters(m_link->transport(), m_family, m_params), [this] { display(); },
        RxRunSummary{TransferKind::Send, "General parameters"});
}

// Store is the only path that writes FIPS codes to the BankStore; each field is then replaced by
// its normalised form, so the window shows what was kept.
void Bc780Set::storeClicked() {
    for (int n = 1; n <= kFipsSlots; ++n) {
        const std::string code = normalisedFips(m_fips[n]->text().toLatin1().toStdString());
        m_store.fipsCodes[n] = code;
        m_fips[n]->setText(fromStore(code));
    }
}

// Only the fields are cleared; the store keeps its codes until Store is pressed.
void Bc780Set::clearClicked() {
    for (int n = 1; n <= kFipsSlots; ++n)
        m_fips[n]->clear();
}

// The field is taken by value, so the string lives in the coroutine frame after resetClicked
// returns. The ask lambda routes the kResetWarning confirmation through RxLink::ask, and the bool
// that resetReceiver yields is awaited and then dropped.
Task<void> Bc780Set::resetSequence(std::string field) {
    auto ask = [this](std::function<void(bool)> answer) {
        m_link->ask(kResetWarning, std::move(answer));
    };
    Task<bool> reset = resetReceiver(m_link->transport(), std::move(field), std::move(ask));
    co_await reset;
}

void Bc780Set::resetClicked() {
    if (m_link->running()) return;
    // The text is read and the field cleared before the check, so a rejected entry has to be typed
    // again.
    const std::string field = m_resetText->text().toLatin1().toStdString();
    m_resetText->clear();
    if (!resetRequested(field)) return;
    m_link->run(resetSequence(field));
}

void openGeneralParameters(QWidget* parent, LinkSession& link, BankStore& store,
                           ReceiverModel model, const Setup& setup, const ComSettings& com) {
    // The dialog lives on the stack; exec blocks until done ends it.
    Bc780Set w(link, store, model, setup, com, parent);
    w.exec();
}

} // namespace zyr
