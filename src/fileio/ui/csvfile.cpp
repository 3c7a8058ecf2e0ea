/*
 * Builds the Advanced Data Import dialog and the small Pagescoop Info window. CsvFileWindow owns a
 * FrequencyFinder: each import clears it, scans a file or the clipboard, and then showFound
 * refills the left list and empties the right one. Buttons and double clicks move items between
 * the two lists. Export turns the right list either into a plan applied to the store in m_access,
 * or into CRLF-separated clipboard text. Questions and messages go through the replaceable m_ask
 * and m_tell callbacks.
 */
#include "fileio/ui/csvfile.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/ui/centre.h"

namespace zyr {

using namespace fileioui;

CsvFileWindow::CsvFileWindow(StoreAccess access, QWidget* parent)
    : QDialog(parent), m_access(std::move(access)) {
    setObjectName("csvfile");
    setWindowTitle("Advanced Data Import");

    m_found = new QListWidget;
    m_found->setObjectName("List1");
    m_selected = new QListWidget;
    m_selected->setObjectName("List2");
    m_foundCount = new QLabel("0");
    m_foundCount->setObjectName("lblCount1");
    m_selectedCount = new QLabel("0");
    m_selectedCount->setObjectName("lblCount2");

    auto* fromFile = makeButton("cmdImportFile", "Import From File");
    auto* fromClip = makeButton("cmdImportClipboard", "&Import From Clipboard");
    auto* all = makeButton("cmdAllRight", "All >>");
    auto* hundred = makeButton("cmd100Right", "100 >>");
    auto* right = makeButton("cmdRight", ">>>");
    auto* left = makeButton("cmdLeft", "<<<");
    auto* allBack = makeButton("cmdAllLeft", "<< All");
    auto* clear1 = makeButton("cmdClear1", "Clear ^");
    auto* clear2 = makeButton("cmdClear2", "Clear ^");
    auto* toTable = makeButton("cmdExportTable", "Export To Table:");
    auto* toClip = makeButton("cmdExportClipboard", "&Export To Clipboard");
    auto* close = makeButton("cmdClose", "Close");

    m_bank = new QComboBox;
    m_bank->setObjectName("Combo1");
    // Items "1".."10" sit at indices 0..9 and "D" at index 10, so exportToTable passes the combo
    // index directly as the bank number.
    for (int b = 1; b <= 10; ++b)
        m_bank->addItem(QString::number(b));
    m_bank->addItem("D");
    const int cur = m_access.store.currentBank;
    // A current bank outside the channel banks, the dummy bank included, selects the first item.
    m_bank->setCurrentIndex(cur >= 0 && cur < kChannelBanks ? cur : 0);
    m_start = new QLineEdit("1");
    m_start->setObjectName("Text2");
    // The validator lets through digits, '.', '/' and '-', but toInt yields 0 for text such as
    // "1.5" or "-", so the clamp below resets such text to 1.
    m_start->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9./-]*"), m_start));
    connect(m_start, &QLineEdit::editingFinished, this, [this] {
        const int n = m_start->text().toInt();
        if (n > 100)
            m_start->setText("100");
        else if (n < 1)
            m_start->setText("1");
    });

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Frequency data found:"), 0, 0);
    grid->addWidget(new QLabel("Data selected for import:"), 0, 2);
    grid->addWidget(m_found, 1, 0);
    auto* mid = new QVBoxLayout;
    for (QPushButton* b : {all, hundred, right, left, allBack})
        mid->addWidget(b);
    mid->addStretch();
    grid->addLayout(mid, 1, 1);
    grid->addWidget(m_selected, 1, 2);
    auto* under1 = new QHBoxLayout;
    under1->addWidget(m_foundCount);
    under1->addStretch();
    under1->addWidget(clear1);
    grid->addLayout(under1, 2, 0);
    auto* under2 = new QHBoxLayout;
    under2->addWidget(m_selectedCount);
    under2->addStretch();
    under2->addWidget(clear2);
    grid->addLayout(under2, 2, 2);
    auto* imports = new QHBoxLayout;
    imports->addWidget(fromFile);
    imports->addWidget(fromClip);
    imports->addStretch();
    grid->addLayout(imports, 3, 0);
    auto* exports = new QGridLayout;
    exports->addWidget(toTable, 0, 0);
    exports->addWidget(new QLabel("Bank:"), 0, 1);
    exports->addWidget(m_bank, 0, 2);
    exports->addWidget(new QLabel("Starting at channel:"), 1, 1);
    exports->addWidget(m_start, 1, 2);
    exports->addWidget(toClip, 2, 0);
    exports->addWidget(close, 2, 2);
    grid->addLayout(exports, 3, 2);

    // A cancelled dialog returns an empty path, and nothing is imported.
    connect(fromFile, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, "Import From File", QString(),
            "Comma Sep. File(*.csv *.txt);;Tab Sep. File(*.tab *.txt);;Text Files(*.txt);;"
            "HTML file(*.htm *.html);;All Files(*)");
        if (!path.isEmpty()) importFile(path);
    });
    connect(fromClip, &QPushButton::clicked, this, &CsvFileWindow::importClipboard);
    // Both "All >>" and "100 >>" take items from the top of the source list, so their order is
    // kept.
    connect(all, &QPushButton::clicked, this,
            [this] { moveItems(m_found, m_selected, m_found->count()); });
    connect(hundred, &QPushButton::clicked, this, [this] { moveItems(m_found, m_selected, 100); });
    connect(allBack, &QPushButton::clicked, this,
            [this] { moveItems(m_selected, m_found, m_selected->count()); });
    connect(right, &QPushButton::clicked, this,
            [this] { moveCurrent(m_found, m_selected, "Select an item from the left list."); });
    connect(left, &QPushButton::clicked, this,
            [this] { moveCurrent(m_selected, m_found, "Select an item from the right list."); });
    // Double clicks pass an empty message, so a click with no selection stays silent.
    connect(m_found, &QListWidget::itemDoubleClicked, this,
            [this] { moveCurrent(m_found, m_selected, QString()); });
    connect(m_selected, &QListWidget::itemDoubleClicked, this,
            [this] { moveCurrent(m_selected, m_found, QString()); });
    connect(clear1, &QPushButton::clicked, this, [this] {
        m_found->clear();
        updateCounts();
    });
    connect(clear2, &QPushButton::clicked, this, [this] {
        m_selected->clear();
        updateCounts();
    });
    // The lambda drops exportToTable's result; neither export closes the dialog, only Close does.
    connect(toTable, &QPushButton::clicked, this, [this] { exportToTable(); });
    connect(toClip, &QPushButton::clicked, this, &CsvFileWindow::exportToClipboard);
    connect(close, &QPushButton::clicked, this, &CsvFileWindow::reject);
    resize(640, 460);
    centreOnScreen(this);
}

// Each import clears the right list as well, so a previous selection is lost.
void CsvFileWindow::showFound() {
    m_found->clear();
    m_selected->clear();
    for (const std::string& f : m_finder.found())
        m_found->addItem(fromStore(f));
    updateCounts();
}

void CsvFileWindow::updateCounts() {
    m_foundCount->setText(QString::number(m_found->count()));
    m_selectedCount->setText(QString::number(m_selected->count()));
}

bool CsvFileWindow::importFile(const QString& path) {
    // Clearing first makes each import replace the previous one; when the read fails, the lists
    // are shown empty before the message.
    m_finder.clear();
    std::string message;
    const bool ok = m_finder.scanFile(path.toStdString(), message);
    showFound();
    if (!ok) m_tell(this, windowTitle(), fromStore(message));
    return ok;
}

void CsvFileWindow::importClipboard() {
    m_finder.clear();
    // The text is cut to kClipboardScanLimit characters before conversion; toLatin1 gives one byte
    // per character, so the cut in scanClipboard keeps the same length.
    const QString text = QApplication::clipboard()->text().left(int(fileio::kClipboardScanLimit));
    // Unicode from the browser becomes Latin-1; characters without a form cannot be digits.
    m_finder.scanClipboard(text.toLatin1().toStdString());
    showFound();
}

void CsvFileWindow::moveItems(QListWidget* from, QListWidget* to, int count) {
    // Always taking row 0 keeps the order and appends at the end of the target; the loop ends
    // early when the source runs out.
    for (int i = 0; i < count && from->count() > 0; ++i)
        to->addItem(from->takeItem(0));
    updateCounts();
}

void CsvFileWindow::moveCurrent(QListWidget* from, QListWidget* to, const QString& none) {
    QListWidgetItem* it = from->currentItem();
    // An item must be both current and selected; a current item with its selection cleared counts
    // as none.
    if (!it || !it->isSelected()) {
        if (!none.isEmpty()) m_tell(this, windowTitle(), none);
        return;
    }
    // The item is removed from its source list and appended at the end of the other.
    to->addItem(from->takeItem(from->row(it)));
    updateCounts();
}

std::vector<std::string> CsvFileWindow::selectedItems() const {
    std::vector<std::string> out;
    for (int i = 0; i < m_selected->count(); ++i)
        out.push_back(toStore(m_selected->item(i)->text()));
    return out;
}

bool CsvFileWindow::confirmNothingSelected(const QString& text) {
    // The question is asked only when frequencies were found but none chosen; with both lists
    // empty, export goes ahead without asking.
    if (m_found->count() > 0 && m_selected->count() == 0) return m_ask(this, "?", text);
    return true;
}

bool CsvFileWindow::exportToTable() {
    if (!confirmNothingSelected("You did not select any frequencies. Close this window anyway?"))
        return false;
    // The text is read again here because editingFinished may not have run; a start above 100
    // reaches planFrequencyExport, which then skips every item as past channel 100.
    const int start = std::max(1, m_start->text().toInt());
    const fileio::ImportPlan plan =
        fileio::planFrequencyExport(selectedItems(), m_bank->currentIndex(), start);
    applyPlan(m_access, plan, "Advanced Data Import");
    // A message appears only when the plan skipped something, listing each entry that skipText
    // formats.
    const QString skipped = skipText(plan.skipped);
    if (!skipped.isEmpty()) m_tell(this, windowTitle(), "Not written:\n" + skipped);
    return true;
}

void CsvFileWindow::exportToClipboard() {
    if (!confirmNothingSelected("You did not select any frequencies.")) return;
    QString text;
    // The list texts go to the clipboard as they are, without converting them to store text.
    for (int i = 0; i < m_selected->count(); ++i)
        text += m_selected->item(i)->text() + "\r\n";
    QApplication::clipboard()->setText(text);
}

Info2Window::Info2Window(std::function<void()> open, QWidget* parent) : QDialog(parent) {
    setObjectName("info2");
    setWindowTitle("Pagescoop Info:");
    auto* lay = new QVBoxLayout(this);
    for (const char* t : {"Read frequency data directly from any website.",
                          "1: Use your browser to locate a website that shows frequencies.",
                          "2: In your browser type CTRL A.", "3: In your browser type CTRL C."})
        lay->addWidget(new QLabel(t));
    auto* buttons = new QHBoxLayout;
    auto* press = makeButton("cmdImport", "Press To Import");
    auto* close = makeButton("cmdClose", "Close");
    buttons->addWidget(press);
    buttons->addStretch();
    buttons->addWidget(close);
    lay->addLayout(buttons);
    // The dialog is accepted before `open` runs, so the info window is closed first; an empty
    // function is not called.
    connect(press, &QPushButton::clicked, this, [this, open = std::move(open)] {
        accept();
        if (open) open();
    });
    connect(close, &QPushButton::clicked, this, &Info2Window::reject);
    centreOnScreen(this);
}

} // namespace zyr
