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
#include "link/commands.h"
#include "link/linktexts.h"
#include "link/transport.h"
#include "link/ui/linkports.h"
#include "platform/qt/qtclock.h"
#include <QTimer>
#include "store/bankstore.h"

namespace zyr {

namespace {

// Refuses characters 26..31, 127 and above, the comma and the double quote: the MEM file
// separates its fields by commas and quotes, so these would break the file.
class TagValidator : public QValidator {
public:
    using QValidator::QValidator;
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
    return text.left(16).trimmed();
}

QString BankNamen::centeredTag(const QString& text) {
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
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString(18, u'W')));
        auto* len = new QLabel("0");
        len->setObjectName(QString("Label2_%1").arg(i));
        len->setMinimumWidth(len->fontMetrics().horizontalAdvance("000"));
        len->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(box, &QLineEdit::textChanged, len,
                [len](const QString& t) { len->setText(QString::number(t.size())); });
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
        grid->addWidget(len, i, 2);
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
    if (m_port && hasTagsQueued()) {
        m_closeResult = r;
        for (auto* b : findChildren<QPushButton*>())
            b->setEnabled(false);
        return;
    }
    m_queue.clear();
    if (m_port) m_port->close();
    QDialog::done(r);
}

bool BankNamen::hasTagsQueued() const {
    for (const auto& [cmd, wait] : m_queue)
        if (cmd.rfind("TA B ", 0) == 0) return true;
    return m_sending && m_lastWasTag;
}

void BankNamen::setLink(const std::string& device, int baud, int delay1) {
    m_delay1 = delay1;
    m_clock = std::make_unique<QtClock>();
    m_port = makeLinkPort(device, *m_clock);
    if (!m_port || m_port->open(device, baud) != PortError::None) {
        m_port.reset();
        // The tags can still be edited and stored; only the receiver update is off.
        showLinkMessageBox(this,
                           {linktext::kPortUnavailable, {}, LinkMessage::Icon::Exclamation},
                           windowTitle());
        return;
    }
    m_port->setReceiveHandler([this] { m_port->readAll(); });
    // Bring the receiver out of any menu before the tags go out.
    m_queue.emplace_back(std::string(), delay1);
    for (const char* c : {"KEY01", "KEY01", "IDF", "CDF", "QUF"}) m_queue.emplace_back(c, delay1);
    m_queue.emplace_back(std::string(), 0);
    m_update->setEnabled(true);
    sendNext();
}

void BankNamen::updateScanner() {
    storeTags();
    if (!m_port) return;
    for (int b = 0; b < kChannelBanks; ++b)
        m_queue.emplace_back(cmdSetBankTag(b, m_store.bankTags[b]), m_delay1);
    sendNext();
}

void BankNamen::sendNext() {
    if (m_sending || !m_port) return;
    if (m_queue.empty()) {
        if (m_closeResult) {
            const int r = *m_closeResult;
            m_closeResult.reset();
            done(r);
        }
        return;
    }
    m_sending = true;
    auto [cmd, wait] = m_queue.front();
    m_queue.pop_front();
    m_lastWasTag = cmd.rfind("TA B ", 0) == 0;
    if (cmd.empty())
        m_port->readAll();
    else
        m_port->write(cmd + "\r\n");
    QTimer::singleShot(wait, this, [this] {
        m_sending = false;
        sendNext();
    });
}

} // namespace zyr
