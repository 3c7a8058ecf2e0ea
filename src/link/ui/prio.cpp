/*
 * Builds the priority channels dialog: one four-digit field per bank, with Read, Send and Close,
 * and an RxLink for the serial line. m_fields holds the field texts between steps: collect()
 * copies the boxes into it, display() copies it back, and validatePriorities works on it in
 * between. Read and Send hand m_fields to sequences on the link. Close shuts the link down first
 * and then stores the fields in the BankStore.
 */
#include "link/ui/prio.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/ui/centre.h"
#include "link/ui/rxlink.h"
#include "store/bankstore.h"

namespace zyr {

namespace {

QPushButton* button(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

Prio::Prio(LinkSession& link, BankStore& store, ReceiverModel model, const Setup& setup,
           const ComSettings& com, QWidget* parent)
    : QDialog(parent), m_store(store), m_family(familyOf(model)) {
    setObjectName("prio");
    setWindowTitle("Priority Channels:");
    setModal(true);
    m_link = new RxLink(link, com, setup, this);

    auto* grid = new QGridLayout;
    // One validator, owned by the dialog, serves every field and accepts zero to four digits, so a
    // field may be left empty.
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), this);
    for (int b = 0; b < kChannelBanks; ++b) {
        auto* label = new QLabel(QString("Bank %1:").arg(b + 1));
        auto* e = new QLineEdit;
        e->setObjectName(QString("Text1_%1").arg(b));
        e->setMaxLength(4);
        e->setValidator(digits);
        // The tooltip gives the bank's channels: bank index 2 shows "201-300".
        e->setToolTip(QString("%1-%2").arg(b * 100 + 1).arg(b * 100 + 100));
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance("000000") + 12);
        // The dialog filters the field's events, so focus entering any field runs
        // validateFields().
        e->installEventFilter(this);
        label->setBuddy(e);
        // Five banks per column pair: bank index 7 ("Bank 8") goes to row 2, columns 2 and 3.
        grid->addWidget(label, b % 5, (b / 5) * 2);
        grid->addWidget(e, b % 5, (b / 5) * 2 + 1);
        m_boxes[b] = e;
    }

    auto* read = button("cmdRead", "Read");
    auto* send = button("cmdSend", "Send");
    auto* close = button("cmdClose", "Close");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(read);
    buttons->addWidget(send);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* root = new QVBoxLayout(this);
    root->addLayout(grid);
    root->addLayout(buttons);
    root->addWidget(m_link->statusLine());

    connect(read, &QPushButton::clicked, this, &Prio::readClicked);
    connect(send, &QPushButton::clicked, this, &Prio::sendClicked);
    connect(close, &QPushButton::clicked, this, &Prio::closeClicked);

    // The fields start from the priorities the store already holds.
    m_fields = priorityFields(store);
    display();
    centreOnScreen(this);
}

Prio::~Prio() = default;

bool Prio::busy() const {
    return m_link->running();
}

void Prio::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_opened) return;
    m_opened = true;
    m_link->open(RxWindow::PriorityChannels, m_family);
}

bool Prio::eventFilter(QObject* watched, QEvent* e) {
    // Entering any field shows every field valid.
    if (e->type() == QEvent::FocusIn && !m_link->running()) validateFields();
    return QDialog::eventFilter(watched, e);
}

void Prio::done(int r) {
    // The link is shut down before the dialog closes, so a running sequence stops while the window
    // still exists.
    m_link->shutdown();
    QDialog::done(r);
}

void Prio::collect() {
    for (int b = 0; b < kChannelBanks; ++b)
        m_fields[b] = m_boxes[b]->text().toStdString();
}

void Prio::display() {
    for (int b = 0; b < kChannelBanks; ++b)
        m_boxes[b]->setText(QString::fromStdString(m_fields[b]));
}

// The fields are validated as typed, and then the result is written back so any corrected text
// shows.
void Prio::validateFields() {
    collect();
    validatePriorities(m_fields);
    display();
}

void Prio::readClicked() {
    if (m_link->running()) return;
    // Collects first so the read starts from the current text; the completion callback displays
    // whatever m_fields then holds, however the read ended.
    collect();
    m_link->run(
        readPriorities(m_link->transport(), m_fields), [this] { display(); },
        RxRunSummary{TransferKind::Read, "Priority channels"});
}

void Prio::sendClicked() {
    if (m_link->running()) return;
    // Sends only the validated fields, and the boxes show that text before the send starts.
    validateFields();
    m_link->run(sendPriorities(m_link->transport(), m_fields), {},
                RxRunSummary{TransferKind::Send, "Priority channels"});
}

void Prio::closeClicked() {
    // Shutting the link down first means no sequence is still at work while the fields are
    // collected and stored.
    m_link->shutdown();
    collect();
    storePriorities(m_store, m_fields);
    display();
    accept();
}

void openPriorityChannels(QWidget* parent, LinkSession& link, BankStore& store, ReceiverModel model,
                          const Setup& setup, const ComSettings& com) {
    // The dialog lives on the stack; its link is destroyed when exec() returns.
    Prio w(link, store, model, setup, com, parent);
    w.exec();
}

} // namespace zyr
