/*
 * Hosts the CSV Mapper dialog, which shows the fileio::CsvMapper document in a QTableWidget and
 * turns menu, button and context-menu actions into calls on that document. Every editing action
 * follows the same order: read the grid selection, call the document, rebuild the whole grid with
 * showModel, then restore the selection. Grid row 0 holds the column label combos and column 0 is
 * read-only, so document cells start at row 1, column 1. The m_filling flag stays set while
 * showModel rebuilds the grid, so item and combo signals fired during the rebuild do not write
 * back into the document.
 */
#include "fileio/ui/csvimport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ui/centre.h"
#include "app/ui/icons.h"
#include "fileio/csvimport.h"
#include "platform/usersettings.h"

namespace zyr {

using namespace fileioui;
using fileio::CellRect;
using fileio::ColumnLabel;

// Builds the menu bar, the line-rules and filter tabs, the tool row, the grid and the status bar,
// then fills the grid from the empty document and centres the dialog.
CsvImportWindow::CsvImportWindow(StoreAccess access, QWidget* parent)
    : QDialog(parent), m_access(std::move(access)) {
    setObjectName("csvimport");
    setWindowTitle("CSV Mapper: Import And Modify CSV Files .104");

    auto* bar = new QMenuBar(this);
    buildMenus(bar);
    setMenuIcons(this);

    auto* tabs = new QTabWidget;
    auto* rulesPage = new QWidget;
    auto* rl = new QGridLayout(rulesPage);
    const std::array<const char*, 5> ruleText = {
        "Line must have at least one comma", "Line must include a frequency",
        "Line must include a number of at least", "Line must include a dash",
        "Line must include following string:"};
    for (int i = 0; i < 5; ++i) {
        m_rules[i] = new QCheckBox(ruleText[i]);
        m_rules[i]->setObjectName(QString("Check1_%1").arg(i));
        rl->addWidget(m_rules[i], i, 0);
    }
    // Only the comma rule starts checked; the rules are read from these boxes each time a file is
    // opened.
    m_rules[0]->setChecked(true);
    m_digits = new QComboBox;
    m_digits->setObjectName("Combo1");
    m_digits->addItems({"2", "3", "4"});
    auto* digitsRow = new QHBoxLayout;
    digitsRow->addWidget(m_digits);
    digitsRow->addWidget(new QLabel("digits."));
    digitsRow->addStretch();
    // The digits combo sits beside rule 2 and the text field beside rule 4, so each extra value
    // lines up with its checkbox.
    rl->addLayout(digitsRow, 2, 1);
    m_ruleText = new QLineEdit;
    m_ruleText->setObjectName("Text1");
    rl->addWidget(m_ruleText, 4, 1);
    tabs->addTab(rulesPage, "Line rules");

    auto* filterPage = new QWidget;
    auto* fl = new QGridLayout(filterPage);
    const std::array<const char*, 3> filterText = {
        "Replace String:", "Convert Selection To Lower Case", "Convert Selection To Upper Case"};
    for (int i = 0; i < 3; ++i) {
        m_filter[i] = new QRadioButton(filterText[i]);
        m_filter[i]->setObjectName(QString("Option5_%1").arg(i));
        fl->addWidget(m_filter[i], i, 0);
    }
    // The filter radio buttons are exclusive, so applyFilter picks exactly one branch.
    m_filter[0]->setChecked(true);
    m_from = new QLineEdit;
    m_from->setObjectName("Text10");
    m_to = new QLineEdit;
    m_to->setObjectName("Text11");
    auto* replaceRow = new QHBoxLayout;
    replaceRow->addWidget(m_from);
    replaceRow->addWidget(new QLabel("by:"));
    replaceRow->addWidget(m_to);
    fl->addLayout(replaceRow, 0, 1);
    auto* applyBtn = makeButton("Command3", "Apply");
    fl->addWidget(applyBtn, 2, 1, Qt::AlignRight);
    connect(applyBtn, &QPushButton::clicked, this, &CsvImportWindow::applyFilter);
    tabs->addTab(filterPage, "Filter Options (selected cells):");

    auto* tools = new QHBoxLayout;
    auto* addCol = makeButton("cmdAddColumn", "Add Column");
    connect(addCol, &QPushButton::clicked, this, &CsvImportWindow::addColumn);
    tools->addWidget(addCol);
    m_layout = new QLabel;
    m_layout->setObjectName("lblLayout");
    tools->addWidget(m_layout, 1);
    auto* importBtn = makeButton("cmdImportBank", "Import Into Bank:");
    m_bank = new QComboBox;
    m_bank->setObjectName("cboBank");
    // Ten numbered banks and then "D", so the combo index is the bank number that importIntoBank
    // passes on.
    for (int b = 1; b <= 10; ++b)
        m_bank->addItem(QString::number(b));
    m_bank->addItem("D");
    const int cur = m_access.store.currentBank;
    // A current bank outside 0..kDummyBank falls back to the first entry.
    m_bank->setCurrentIndex(cur >= 0 && cur <= kDummyBank ? cur : 0);
    connect(importBtn, &QPushButton::clicked, this, [this] { importIntoBank(); });
    tools->addWidget(importBtn);
    tools->addWidget(m_bank);

    m_grid = new QTableWidget;
    m_grid->setObjectName("trunkgrid");
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Edits write through to the document except during a rebuild and except in the label row and
    // the read-only column 0.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (!m_filling && it->row() > 0 && it->column() > 0)
            m_doc.setCell(it->row(), it->column(), toStore(it->text()));
    });
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &CsvImportWindow::updateStatus);
    // The context menu offers the same slots as the Edit menu, so both act on the current
    // selection in the same way.
    connect(m_grid, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        menu.addAction("Cut", this, &CsvImportWindow::cut);
        menu.addAction("Copy", this, &CsvImportWindow::copy);
        menu.addAction("Paste", this, &CsvImportWindow::paste);
        menu.addAction("Delete", this, &CsvImportWindow::deleteCells);
        menu.addAction("Fill Down", this, &CsvImportWindow::fillDown);
        setMenuIcons(&menu);
        menu.exec(m_grid->viewport()->mapToGlobal(p));
    });

    m_status = new QStatusBar;
    m_status->setObjectName("StatusBar1");
    m_status->setSizeGripEnabled(false);

    auto* lay = new QVBoxLayout(this);
    lay->setMenuBar(bar);
    lay->addWidget(tabs);
    lay->addLayout(tools);
    lay->addWidget(m_grid, 1);
    lay->addWidget(m_status);
    // Sets the grid's minimum size, which the layout respects when useSettings resizes the dialog.
    m_grid->setMinimumSize(700, 300); // room for several labelled columns
    showModel();
    centreOnScreen(this);
}

namespace {
constexpr int kTwipsPerPixel = 15;
// Reads a setting as text and parses it as an integer; a missing or non-numeric value yields the
// default.
int settingInt(UserSettings& s, const char* name, int def) {
    bool ok = false;
    const int v = QString::fromStdString(registryString(s, kAppKeyZyrRegistry, kSectionSettings,
                                                        name, std::to_string(def)))
                      .toInt(&ok);
    return ok ? v : def;
}
} // namespace

// Restores the saved geometry, converting twips to pixels by integer division: the default width
// 11640 becomes 776 px, the height 8100 becomes 540 px and 100 becomes 6 px. The size is never
// made smaller than minimumSizeHint. With a null pointer nothing is restored, and done() saves
// nothing either.
void CsvImportWindow::useSettings(UserSettings* settings) {
    m_settings = settings;
    if (!m_settings) return;
    const QRect r(settingInt(*m_settings, "csvleft", 100) / kTwipsPerPixel,
                  settingInt(*m_settings, "csvtop", 100) / kTwipsPerPixel,
                  settingInt(*m_settings, "csvwidth", 11640) / kTwipsPerPixel,
                  settingInt(*m_settings, "csvheight", 8100) / kTwipsPerPixel);
    resize(r.size().expandedTo(minimumSizeHint()));
    move(r.topLeft());
}

// Every close path, accept or reject, ends here, so the geometry is saved in twips before the
// dialog closes; 776 px is stored as 11640.
void CsvImportWindow::done(int result) {
    if (m_settings) {
        const auto put = [this](const char* name, int px) {
            setRegistryString(*m_settings, kAppKeyZyrRegistry, kSectionSettings, name,
                              std::to_string(px * kTwipsPerPixel));
        };
        put("csvleft", x());
        put("csvtop", y());
        put("csvwidth", width());
        put("csvheight", height());
    }
    QDialog::done(result);
}

void CsvImportWindow::buildMenus(QMenuBar* bar) {
    // Each action is also added to the dialog itself with a WidgetWithChildrenShortcut context, so
    // its key works wherever focus is inside the dialog, not only through the menu bar.
    const auto add = [this](QMenu* m, const QString& text, void (CsvImportWindow::*fn)(),
                            const QKeySequence& key = {}) {
        QAction* a = m->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    QMenu* file = bar->addMenu("&File");
    QAction* newAct = file->addAction("New");
    // "New" empties the document and the recognised-layout label, then rebuilds the grid to match.
    connect(newAct, &QAction::triggered, this, [this] {
        m_doc.reset();
        m_layout->clear();
        showModel();
    });
    QAction* openAct = file->addAction("Open");
    connect(openAct, &QAction::triggered, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, "Open", QString(),
            "CSV Files (*.csv);;Text Files (*.txt);;MEM Files (*.mem);;M96 Files (*.m96);;"
            "ICOM PCR files (*.mch);;All Files (*)");
        if (!path.isEmpty()) openFile(path);
    });
    QAction* saveAct = file->addAction("Save &As CSV");
    connect(saveAct, &QAction::triggered, this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, "Save As CSV", QString(), "CSV Files (*.csv)");
        if (!path.isEmpty()) saveFile(path);
    });
    file->addSeparator();
    QAction* exitAct = file->addAction("E&xit");
    connect(exitAct, &QAction::triggered, this, &CsvImportWindow::reject);

    QMenu* edit = bar->addMenu("&Edit");
    add(edit, "Cu&t", &CsvImportWindow::cut, QKeySequence("Ctrl+X"));
    add(edit, "&Copy", &CsvImportWindow::copy, QKeySequence("Ctrl+C"));
    add(edit, "&Paste", &CsvImportWindow::paste, QKeySequence("Ctrl+V"));
    QAction* selAll = edit->addAction("Select All");
    selAll->setShortcut(QKeySequence("Ctrl+A"));
    connect(selAll, &QAction::triggered, this, [this] {
        // Selects every data row from row 1, skipping the label row, across all columns including
        // column 0.
        select({1, 0, m_doc.rowCount() - 1, m_doc.columnCount() - 1});
    });
    add(edit, "Delete", &CsvImportWindow::deleteCells, QKeySequence(Qt::Key_Delete));
    add(edit, "Remove Selected Line(s)", &CsvImportWindow::removeLines);
    add(edit, "Fill Down", &CsvImportWindow::fillDown, QKeySequence("Ctrl+D"));

    QMenu* opts = bar->addMenu("Options");
    add(opts, "Remove Empty Lines", &CsvImportWindow::removeEmptyLines);
    add(opts, "Sort Rows By Selected Column", &CsvImportWindow::sortColumn);
}

// Collects the line-rule widgets into the rules that openFile hands to the document; minDigits
// comes from the combo text, so it is 2, 3 or 4.
fileio::LineRules CsvImportWindow::lineRules() const {
    fileio::LineRules r;
    r.comma = m_rules[0]->isChecked();
    r.frequency = m_rules[1]->isChecked();
    r.digits = m_rules[2]->isChecked();
    r.minDigits = m_digits->currentText().toInt();
    r.dash = m_rules[3]->isChecked();
    r.text = m_rules[4]->isChecked();
    r.textValue = toStore(m_ruleText->text());
    return r;
}

// Rebuilds the grid from the document: data rows get fresh items, column 0 gets non-editable
// button-coloured items, and row 0 gets a label combo for columns 1..kMappedColumns and an empty
// item beyond them. Column widths are reset every time, and updateStatus runs at the end.
void CsvImportWindow::showModel() {
    m_filling = true;
    const int rows = m_doc.rowCount(), cols = m_doc.columnCount();
    // Rows and columns that go away take their mapping lists along; rename those first,
    // as they are deleted only later.
    for (int c = cols; c < m_grid->columnCount(); ++c)
        if (QWidget* old = m_grid->cellWidget(0, c)) old->setObjectName(QString());
    m_grid->setRowCount(rows);
    m_grid->setColumnCount(cols);
    // Row 0 of the document is skipped here because row 0 of the grid holds the label combos.
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            auto* it = new QTableWidgetItem(fromStore(m_doc.cell(r, c)));
            if (c == 0) {
                it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                it->setBackground(palette().button());
            }
            m_grid->setItem(r, c, it);
        }
    // Row 0: the column mapping lists, each as wide as its column and scrolling with it.
    for (int c = 1; c < cols; ++c) {
        if (c > fileio::kMappedColumns) {
            m_grid->setItem(0, c, new QTableWidgetItem);
            continue;
        }
        // An existing combo is reused across rebuilds, so its connection, which captured c, stays
        // valid for that column.
        auto* combo = qobject_cast<QComboBox*>(m_grid->cellWidget(0, c));
        if (!combo) {
            combo = new QComboBox;
            combo->setObjectName(QString("Combo4_%1").arg(c - 1));
            for (const std::string& t : fileio::columnLabelTexts())
                combo->addItem(fromStore(t));
            connect(combo, &QComboBox::currentIndexChanged, this, [this, c](int i) {
                // The combo index is cast straight to ColumnLabel, so the order of
                // columnLabelTexts must match the enum order.
                if (!m_filling) m_doc.setLabel(c, static_cast<ColumnLabel>(i));
            });
            m_grid->setCellWidget(0, c, combo);
        }
        // Runs while m_filling is set, so showing the document's label does not write it back.
        combo->setCurrentIndex(static_cast<int>(m_doc.label(c)));
    }
    m_grid->setColumnWidth(0, 44);
    for (int c = 1; c < cols; ++c)
        m_grid->setColumnWidth(c, 140);
    m_filling = false;
    updateStatus();
}

// Returns the first selected range with its top row clamped to 1, so the label row is never
// included: a drag over rows 0..3 yields rows 1..3. With no range it falls back to the current
// cell, and with no usable current cell it returns the sentinel row1 = -1, which every caller
// checks.
CellRect CsvImportWindow::selection() const {
    const auto ranges = m_grid->selectedRanges();
    if (ranges.isEmpty()) {
        const int r = m_grid->currentRow(), c = m_grid->currentColumn();
        if (r < 1 || c < 0) return {-1, -1, -1, -1};
        return {r, c, r, c};
    }
    const auto& s = ranges.first();
    return {std::max(1, s.topRow()), s.leftColumn(), s.bottomRow(), s.rightColumn()};
}

// Replaces the grid selection with one rectangle; the editing slots call it after showModel to
// restore what was selected.
void CsvImportWindow::select(const CellRect& r) {
    m_grid->clearSelection();
    m_grid->setRangeSelected(QTableWidgetSelectionRange(r.row1, r.col1, r.row2, r.col2), true);
}

void CsvImportWindow::updateStatus() {
    const CellRect s = selection();
    if (s.row1 < 0) {
        m_status->showMessage("Selection: 0 Rows x 0 Cols");
        return;
    }
    // Counts are inclusive: rows 2..4 and columns 1..3 show "3 Rows x 3 Cols   Row:2  RowSel:4
    // Col:1  ColSel:3".
    m_status->showMessage(
        QString("Selection: %1 Rows x %2 Cols   Row:%3  RowSel:%4  Col:%5  ColSel:%6")
            .arg(s.row2 - s.row1 + 1)
            .arg(s.col2 - s.col1 + 1)
            .arg(s.row1)
            .arg(s.row2)
            .arg(s.col1)
            .arg(s.col2));
}

bool CsvImportWindow::openFile(const QString& path) {
    // The grid is rebuilt and the layout label is set before the result is checked, so the window
    // shows whatever the document holds after a failed read as well.
    const fileio::MapperOpenResult r = m_doc.openFile(path.toStdString(), lineRules());
    showModel();
    m_layout->setText(r.layout != fileio::KnownLayout::None
                          ? QString("Recognised: %1").arg(fileio::layoutName(r.layout))
                          : QString());
    if (!r.ok) {
        m_tell(this, windowTitle(), fromStore(r.message));
        return false;
    }
    QString note = fromStore(r.message);
    const QString skipped = skipText(r.skipped);
    // The document's message and the skipped-lines text are joined by a newline only when both are
    // present, and nothing is shown when both are empty.
    if (!skipped.isEmpty()) note += (note.isEmpty() ? "" : "\n") + skipped;
    if (!note.isEmpty()) m_tell(this, windowTitle(), note);
    return true;
}

bool CsvImportWindow::saveFile(const QString& path) {
    std::string message;
    if (!m_doc.saveFile(path.toStdString(), message)) {
        m_tell(this, windowTitle(), fromStore(message));
        return false;
    }
    return true;
}

// Plans the import of the labelled grid into the chosen bank, asks before overwriting a bank that
// already holds channels, and applies the plan through the store hooks. Returns false when the
// plan is empty or the user declines.
bool CsvImportWindow::importIntoBank() {
    const int bank = m_bank->currentIndex();
    fileio::CsvImportOptions opt;
    opt.bank = bank;
    const fileio::ImportPlan plan = fileio::planCsvImport(m_doc, opt);
    if (plan.empty()) {
        m_tell(this, windowTitle(), "Nothing to import.\n" + skipText(plan.skipped));
        return false;
    }
    const bool channels = !plan.rows.empty();
    // The question is asked only when the plan has channel rows; a plan holding only trunk IDs is
    // applied without asking.
    if (channels && fileio::bankHasChannels(m_access.store, bank) &&
        !m_ask(this, "Override?",
               "Bank is not empty!\nDo you want to override the data in this bank?"))
        return false;
    applyPlan(m_access, plan, "CSV Mapper import");
    const QString skipped = skipText(plan.skipped);
    // Reports the channel count, or the trunk ID count when there are no channels, and names the
    // bank by its combo text, for example "D".
    m_tell(this, windowTitle(),
           QString("Imported %1 %2 into bank %3.")
                   .arg(channels ? plan.rows.size() : plan.trunkIds.size())
                   .arg(channels ? "channels" : "trunk IDs")
                   .arg(m_bank->currentText()) +
               (skipped.isEmpty() ? QString() : "\nNot imported:\n" + skipped));
    return true;
}

void CsvImportWindow::copy() {
    const CellRect s = selection();
    if (s.row1 < 0) return;
    QApplication::clipboard()->setText(fromStore(m_doc.copyText(s)));
}

// Cut works on the same selection twice: copy places it on the clipboard, then deleteCells clears
// it.
void CsvImportWindow::cut() {
    copy();
    deleteCells();
}

void CsvImportWindow::paste() {
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty()) return;
    // The paste anchor is clamped to row 1 and column 1, so pasted text never lands in the label
    // row or in column 0; the block the document reports is then selected.
    const int r = std::max(1, m_grid->currentRow()), c = std::max(1, m_grid->currentColumn());
    const CellRect block = m_doc.paste(toStore(text), r, c);
    showModel();
    select(block);
}

void CsvImportWindow::deleteCells() {
    const CellRect s = selection();
    if (s.row1 < 0) return;
    m_doc.deleteCells(s);
    showModel();
    select(s);
}

void CsvImportWindow::fillDown() {
    const CellRect s = selection();
    if (s.row1 < 0) return;
    m_doc.fillDown(s);
    showModel();
    select(s);
}

void CsvImportWindow::removeLines() {
    const CellRect s = selection();
    if (s.row1 < 0) return;
    // No selection is restored afterwards because the selected rows no longer exist.
    m_doc.removeRows(s.row1, s.row2);
    showModel();
}

void CsvImportWindow::removeEmptyLines() {
    m_doc.removeEmptyLines();
    showModel();
}

void CsvImportWindow::sortColumn() {
    const CellRect s = selection();
    // Sorting needs at least two rows; the rows from row1 to row2 are ordered by the leftmost
    // selected column.
    if (s.row1 < 0 || s.row1 == s.row2) return;
    m_doc.sortRows(s.col1, s.row1, s.row2);
    showModel();
    select(s);
}

// Applies the checked filter to the selected cells: replace From by To, lower case, or upper case
// when neither of the first two buttons is checked.
void CsvImportWindow::applyFilter() {
    const CellRect s = selection();
    if (s.row1 < 0) return;
    if (m_filter[0]->isChecked())
        m_doc.replaceText(s, toStore(m_from->text()), toStore(m_to->text()));
    else if (m_filter[1]->isChecked())
        m_doc.toLower(s);
    else
        m_doc.toUpper(s);
    showModel();
    select(s);
}

void CsvImportWindow::addColumn() {
    m_doc.addColumn();
    showModel();
}

} // namespace zyr
