/*
 * A modal dialog that edits the ten ID list names of one bank. It loads them from the store's
 * idListNames into ten length-counted line edits. The Left, Center, Clear All and Default buttons
 * read the current box contents into an array, change that array and write it back to the boxes.
 * The store changes only on Ok, which passes the box contents to storeListNames; Cancel leaves the
 * store unchanged.
 */
#include "trunk/ui/listtags.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/bankstore.h"
#include "trunk/ui/trunkuicommon.h"

namespace zyr {

using trunkui::fromStore;
using trunkui::toStore;

namespace {
QPushButton* makeButton(const char* name, std::string_view caption) {
    auto* b = new QPushButton(fromStore(std::string(caption)));
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
} // namespace

// The bank is clamped into range, so m_store.idListNames[m_bank] is always a valid index.
ListTagsWindow::ListTagsWindow(BankStore& store, int bank, int ffont, QWidget* parent)
    : QDialog(parent), m_store(store), m_bank(std::clamp(bank, 0, kChannelBanks - 1)) {
    using namespace trunkidtext;
    setObjectName("listtags");
    setWindowTitle(fromStore(std::string(ListTagsCaption)));
    setModal(true);
    // When no fixed tag font is wanted, fixedTagFont returns nothing and the boxes keep the
    // default font.
    const std::optional<QFont> font = trunkui::fixedTagFont(ffont);

    auto* grid = new QGridLayout;
    for (int i = 0; i < kIdLists; ++i) {
        auto* label = new QLabel(fromStore(std::string(ListNo)) + " " + QString::number(i + 1));
        label->setObjectName(QString("Label1_%1").arg(i));
        auto* box = new QLineEdit;
        box->setObjectName(QString("Text1_%1").arg(i));
        // The typed length is capped at kListNameMaxTyped, and the validator rejects each
        // character that listNameAccepts refuses.
        box->setMaxLength(int(kListNameMaxTyped));
        box->setValidator(new trunkui::CharFilter(listNameAccepts, this));
        if (font) box->setFont(*font);
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString(18, u'W')));
        // Each box has a counter label that shows its text length in characters and is updated on
        // every textChanged.
        auto* len = new QLabel("0");
        len->setObjectName(QString("Label2_%1").arg(i));
        len->setMinimumWidth(len->fontMetrics().horizontalAdvance("000"));
        connect(box, &QLineEdit::textChanged, len,
                [len](const QString& t) { len->setText(QString::number(t.size())); });
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
        grid->addWidget(len, i, 2);
        m_boxes[i] = box;
        m_lengths[i] = len;
    }

    auto* left = makeButton("cmdLeft", Left);
    auto* center = makeButton("cmdCenter", Center);
    auto* clear = makeButton("cmdClearAll", ClearAll);
    auto* defaults = makeButton("cmdDefault", Default);
    auto* ok = makeButton("cmdOk", Ok);
    ok->setDefault(true);
    auto* cancel = makeButton("cmdCancel", Cancel);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {left, center, clear, defaults})
        side->addWidget(b);
    side->addStretch();
    side->addWidget(ok);
    side->addWidget(cancel);

    auto* top = new QHBoxLayout(this);
    top->addLayout(grid, 1);
    top->addLayout(side);

    // Left and Center work on what is typed now, not on the stored names, so unsaved edits are
    // aligned too.
    connect(left, &QPushButton::clicked, this, [this] {
        auto n = names();
        alignListNamesLeft(n);
        setNames(n);
    });
    connect(center, &QPushButton::clicked, this, [this] {
        auto n = names();
        centerListNames(n);
        setNames(n);
    });
    // A value-initialised array holds ten empty strings, so this clears every box.
    connect(clear, &QPushButton::clicked, this, [this] { setNames({}); });
    connect(defaults, &QPushButton::clicked, this,
            [this] { setNames(defaultIdListNames(m_bank)); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // This runs after the textChanged connections, so the length labels already show the loaded
    // names' lengths.
    setNames(m_store.idListNames[m_bank]);
    centreOnScreen(this);
}

// Each box's text is converted back to the store's 8-bit text.
std::array<std::string, kIdLists> ListTagsWindow::names() const {
    std::array<std::string, kIdLists> n;
    for (int i = 0; i < kIdLists; ++i)
        n[i] = toStore(m_boxes[i]->text());
    return n;
}

void ListTagsWindow::setNames(const std::array<std::string, kIdLists>& names) {
    for (int i = 0; i < kIdLists; ++i)
        m_boxes[i]->setText(fromStore(names[i]));
}

void ListTagsWindow::accept() {
    // This is the only place the dialog writes to the store.
    storeListNames(m_store, m_bank, names());
    QDialog::accept();
}

} // namespace zyr
