/*
 * Edits the twelve bank tags and can send the first ten to the receiver. The text boxes hold the
 * tags until accept() or updateScanner() copies them into the store through storeTags(). After
 * setLink opens the port, an opening sequence runs on the RxLink. updateScanner sets m_tagsWanted,
 * and sendTagsWhenIdle starts the tag sequence only on an idle link, with linkIdle retrying after
 * each sequence. done() defers closing while tags are pending and keeps the result in
 * m_closeResult until linkIdle completes the close.
 */
#include "app/ui/banknamen.h"
#include "platform/qt/storetext.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QValidator>

#include "app/settings.h"
#include "app/ui/centre.h"
#include <QTimer>

#include "link/linktexts.h"
#include "link/rxparams.h"
#include "link/transport.h"
#include "link/ui/linkports.h"
#include "link/ui/rxlink.h"
#include "store/bankstore.h"

namespace zyr {

namespace {

// Refuses characters 26..31, 127 and above, the comma and the double quote: the MEM file
// separates its fields by commas and quotes, so these would break the file.
class TagValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The whole text is checked, so a pasted comma or quote rejects the paste; characters below 26
    // pass.
    State validate(QString& input, int&) const override {
        for (QChar c : input) {
            const ushort u = c.unicode();
            if ((u >= 26 && u <= 31) || u >= 127 || c == u',' || c == u'"') return Invalid;
        }
        return Acceptable;
    }
};

} // namespace

QString BankNamen::leftTag(const QString& text) {
    // Cuts to 16 characters before trimming, so blanks used as padding are dropped.
    return text.left(16).trimmed();
}

QString BankNamen::centeredTag(const QString& text) {
    // Pads on the left with half the room left of 16, e.g. a 5-character tag gets (16-5)/2 = 5
    // spaces; a full 16-character tag is unchanged.
    QString t = text.left(16).trimmed();
    if (!t.isEmpty() && t.size() <= 15) t.prepend(QString((16 - t.size()) / 2, u' '));
    return t;
}

BankNamen::BankNamen(BankStore& store, const Setup& setup, QWidget* parent)
    : QDialog(parent), m_store(store) {
    setObjectName("banknamen");
    setWindowTitle("Setup Bank Tags");
    setModal(true);

    QFont fixed;
    const bool useFixed = setup.ffont == 1;
    if (useFixed) {
        // "Courier New" where installed; elsewhere the system's own fixed-width font, so the
        // tags still line up as they will on the receiver's display.
        if (QFontDatabase::families().contains("Courier New"))
            fixed = QFont("Courier New");
        else
            fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }

    auto* grid = new QGridLayout;
    auto* validator = new TagValidator(this);
    for (int i = 0; i < 12; ++i) {
        QString caption;
        if (i < 9)
            caption = QString("Bank %1").arg(i + 1);
        else if (i == 9)
            caption = "Bank 10:";
        else if (i == 10)
            caption = "Dummy:";
        else
            caption = "Search / Edge:";
        auto* label = new QLabel(caption);
        label->setObjectName(QString("Label1_%1").arg(i));
        auto* box = new QLineEdit;
        box->setObjectName(QString("Text1_%1").arg(i));
        box->setMaxLength(16);
        box->setValidator(validator);
        if (useFixed && i <= 10) box->setFont(fixed);
        // Sized for 18 wide letters so a full 16-character tag fits in proportional fonts too.
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString(18, u'W')));
        auto* len = new QLabel("0");
        len->setObjectName(QString("Label2_%1").arg(i));
        len->setMinimumWidth(len->fontMetrics().horizontalAdvance("000"));
        len->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The counter follows every change, including the setText calls of the button actions.
        connect(box, &QLineEdit::textChanged, len,
                [len](const QString& t) { len->setText(QString::number(t.size())); });
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
        grid->addWidget(len, i, 2);
        // Row 11 (Search / Edge) is built but hidden; it still takes part in storeTags,
        // setDefaults and clearAll.
        if (i == 11) {
            label->hide();
            box->hide();
            len->hide();
        }
        m_boxes[i] = box;
        m_lengths[i] = len;
    }

    auto* note = new QLabel("Maximum 16 characters are allowed.");
    note->setObjectName("Label3");

    auto makeButton = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        // Enter in a tag box must not press a button.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    auto* clear = makeButton("cmdClearAll", "Clear All");
    auto* deflt = makeButton("cmdDefault", "Default");
    auto* left = makeButton("cmdLeft", "Left");
    auto* center = makeButton("cmdCenter", "Center");
    auto* ok = makeButton("cmdOk", "Ok");
    auto* cancel = makeButton("cmdCancel", "Cancel");
    auto* update = makeButton("cmdUpdate", "Update scanner now");
    update->setEnabled(false); // until the receiver's port is open (setLink)
    m_update = update;
    connect(update, &QPushButton::clicked, this, &BankNamen::updateScanner);

    connect(clear, &QPushButton::clicked, this, &BankNamen::clearAll);
    connect(deflt, &QPushButton::clicked, this, &BankNamen::setDefaults);
    connect(left, &QPushButton::clicked, this, &BankNamen::leftAll);
    connect(center, &QPushButton::clicked, this, &BankNamen::centerAll);
    connect(ok, &QPushButton::clicked, this, &BankNamen::accept);
    connect(cancel, &QPushButton::clicked, this, &BankNamen::reject);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {clear, deflt, left, center})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(update);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* left1 = new QVBoxLayout;
    left1->addLayout(grid);
    left1->addWidget(note);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left1);
    top->addSpacing(12);
    top->addLayout(buttons);

    for (int i = 0; i < 12; ++i)
        m_boxes[i]->setText(fromStore(store.bankTags[i]));
    centreOnScreen(this);
}

void BankNamen::clearAll() {
    for (QLineEdit* b : m_boxes)
        b->clear();
}

void BankNamen::setDefaults() {
    const auto tags = BankStore::startBankTags();
    for (int i = 0; i < 12; ++i)
        m_boxes[i]->setText(fromStore(tags[i]));
}

void BankNamen::centerAll() {
    // Boxes 0..10 only; the hidden box 11 is left as it is.
    for (int i = 0; i <= 10; ++i)
        m_boxes[i]->setText(centeredTag(m_boxes[i]->text()));
}

void BankNamen::leftAll() {
    for (int i = 0; i <= 10; ++i)
        m_boxes[i]->setText(leftTag(m_boxes[i]->text()));
}

void BankNamen::storeTags() {
    for (int i = 0; i < 12; ++i) {
        QString t = m_boxes[i]->text();
        // An empty box stores a single blank, so no stored tag is empty.
        if (t.isEmpty()) t = " ";
        m_store.bankTags[i] = toStore(t.left(16));
    }
}

void BankNamen::accept() {
    storeTags();
    QDialog::accept();
}

void BankNamen::done(int r) {
    // Tags already on their way finish first: closing must not leave the receiver with half
    // of the ten tags the user asked for.
    if (m_link && (m_sendingTags || m_tagsWanted)) {
        // The result is kept and every button disabled so nothing new is queued; linkIdle calls
        // done again once the tags are out.
        m_closeResult = r;
        for (auto* b : findChildren<QPushButton*>())
            b->setEnabled(false);
        return;
    }
    if (m_link) m_link->shutdown();
    QDialog::done(r);
}

BankNamen::~BankNamen() {
    // Pending state is cleared first, so a callback reached during shutdown neither sends tags nor
    // starts the deferred close.
    m_tagsWanted = false;
    m_closeResult.reset();
    if (m_link) m_link->shutdown();
}

bool BankNamen::linkBusy() const {
    return m_link && (m_link->running() || m_tagsWanted);
}

void BankNamen::setLink(LinkSession& session, const LinkSettings& link) {
    m_link = new RxLink(session, link, this);
    if (m_link->transport().open(false) != PortError::None) {
        // With m_link null the dialog has no receiver link for the rest of its life; linkBusy and
        // done then skip the link.
        delete m_link;
        m_link = nullptr;
        // The tags can still be edited and stored; only the receiver update is off.
        showLinkMessageBox(this, {linktext::kPortUnavailable, {}, LinkMessage::Icon::Exclamation},
                           windowTitle());
        return;
    }
    m_update->setEnabled(true);
    // Bring the receiver out of any menu before the tags go out.
    m_link->run(bankTagsOpening(m_link->transport()), [this] { linkIdle(); });
}

void BankNamen::updateScanner() {
    // The tags reach the store even without a link, and a later Cancel does not undo them.
    storeTags();
    if (!m_link) return;
    m_tagsWanted = true;
    sendTagsWhenIdle();
}

void BankNamen::sendTagsWhenIdle() {
    // Runs only when a send is wanted and no sequence is running; otherwise linkIdle calls it
    // again when the running one ends.
    if (!m_tagsWanted || !m_link || m_link->running()) return;
    m_tagsWanted = false;
    std::array<std::string, 10> tags;
    // Only the first kChannelBanks tags are copied into the ten-slot array that is sent; Dummy and
    // Search / Edge stay local.
    for (int b = 0; b < kChannelBanks; ++b)
        tags[static_cast<std::size_t>(b)] = m_store.bankTags[static_cast<std::size_t>(b)];
    m_sendingTags = true;
    m_link->run(sendBankTags(m_link->transport(), std::move(tags)), [this] {
        m_sendingTags = false;
        linkIdle();
    });
}

void BankNamen::linkIdle() {
    sendTagsWhenIdle();
    // Closes only when a close is waiting and no send is queued or running.
    if (!m_closeResult || m_sendingTags || m_tagsWanted) return;
    // Close once the sequence that just ended has left the stack.
    QTimer::singleShot(0, this, [this] {
        if (!m_closeResult) return;
        const int r = *m_closeResult;
        m_closeResult.reset();
        // done() now finds no tags pending, shuts the link down and closes with the kept result.
        done(r);
    });
}

} // namespace zyr
