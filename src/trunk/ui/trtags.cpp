/*
 * A modal editor for the trunk IDs of every bank, built around a working copy m_ws that holds the
 * shown bank's grid. The grid widget never edits cells itself: keys reach gridKey through
 * TrTagsGrid, and buttons, menus and entry fields call m_ws methods, after which showGrid or
 * showCell repaint from m_ws. Tabs switch the working copy to another bank, and the fields under
 * the grid mirror the current row. Ok commits m_ws to the store. The ID copy and bank copy dialogs
 * commit first and reload afterwards, because they work on the store itself.
 */
#include "trunk/ui/trtags.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/settings.h"
#include "app/ui/icons.h"
#include "store/bankstore.h"
#include "trunk/ui/editrunk.h"
#include "trunk/ui/listtags.h"
#include "trunk/ui/vervangtrunk.h"

namespace zyr {

using trunkui::fromStore;
using trunkui::toStore;

namespace {

QString text(std::string_view s) {
    return fromStore(std::string(s));
}

QPushButton* makeButton(const char* name, std::string_view caption) {
    auto* b = new QPushButton(text(caption));
    b->setObjectName(name);
    b->setAutoDefault(false); // Enter belongs to the grid and the entry fields
    return b;
}

// Clipboard text as the store's 8-bit text; characters beyond Latin-1 are dropped here, the
// paste itself drops everything above 126.
std::string clipboardToStore(const QString& s) {
    QString t;
    t.reserve(s.size());
    for (QChar c : s)
        if (c.unicode() <= 255) t.append(c);
    return toStore(t);
}

// This grey is the background of the list-tag column, which is edited through the list tags dialog
// rather than by typing.
const QColor kShaded(0xE0, 0xE0, 0xE0);

} // namespace

// The window runs modally; the store changes only through commit or the sub-dialogs it opens.
void openTrunkIds(QWidget* parent, BankStore& store, ReceiverModel model, Setup& setup) {
    TrTagsWindow w(store, model, setup, parent);
    w.exec();
}

// ---- the grid --------------------------------------------------------------------------

TrTagsGrid::TrTagsGrid(TrTagsWindow* window) : m_window(window) {}

// Qt uses Tab to move focus inside event() before keyPressEvent would see it, so Tab has to be
// caught here.
bool TrTagsGrid::event(QEvent* e) {
    // Tab and Shift+Tab walk the columns of the row instead of leaving the grid.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            // gridKey's result is ignored here; Tab and Backtab are always consumed.
            m_window->gridKey(k);
            return true;
        }
    }
    return QTableWidget::event(e);
}

void TrTagsGrid::keyPressEvent(QKeyEvent* e) {
    // Keys that gridKey declines, such as arrows and paging, keep the table's own behaviour.
    if (!m_window->gridKey(e)) QTableWidget::keyPressEvent(e);
}

// ---- the window ------------------------------------------------------------------------

TrTagsWindow::TrTagsWindow(BankStore& store, ReceiverModel model, Setup& setup, QWidget* parent)
    : QDialog(parent), m_store(store), m_model(model), m_setup(setup),
      m_ws(store, std::clamp(store.currentBank, 0, kChannelBanks - 1)),
      m_dummy(dummyListNamesAtOpen()) {
    using namespace trunkidtext;
    setObjectName("trtags");
    setWindowTitle(text(Caption));
    setModal(true);
    const std::optional<QFont> tagFont = trunkui::fixedTagFont(setup.ffont);

    m_tabs = new QTabBar;
    m_tabs->setObjectName("TabStrip1");
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setExpanding(false);
    // There is one tab per bank, and refreshTabCaptions gives them their text.
    for (int b = 0; b < kChannelBanks; ++b)
        m_tabs->addTab(QString());
    refreshTabCaptions();
    m_tabs->setCurrentIndex(m_ws.bank());

    m_typeCaption = new QLabel;
    m_typeCaption->setObjectName("lblType");
    QFont bold = m_typeCaption->font();
    bold.setBold(true);
    m_typeCaption->setFont(bold);
    m_formatHelp = new QLabel;
    m_formatHelp->setObjectName("lblFormat");
    m_formatHelp->setWordWrap(true);

    // The grid: columns 1..5 of the working copy, the row labels in the vertical header.
    m_grid = new TrTagsGrid(this);
    m_grid->setObjectName("grdTrunk");
    m_grid->setRowCount(kIdGridRows);
    m_grid->setColumnCount(kIdGridDataColumns);
    // Cells never open an editor; typed characters go through gridKey to m_ws.typeChar.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QStringList headers, labels;
    for (int c = 1; c <= kIdGridDataColumns; ++c)
        headers << fromStore(m_ws.grid()[0][c]);
    for (int r = 1; r <= kIdGridRows; ++r)
        labels << fromStore(trunkIdRowLabel(r));
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->setVerticalHeaderLabels(labels);
    for (int r = 0; r < kIdGridRows; ++r)
        for (int c = 0; c < kIdGridDataColumns; ++c) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c + 1 == IdColTag && tagFont) item->setFont(*tagFont);
            if (c + 1 == IdColRecord || c + 1 == IdColBeep) item->setTextAlignment(Qt::AlignCenter);
            if (c + 1 == IdColListTag) {
                item->setBackground(kShaded);
                if (tagFont) item->setFont(*tagFont);
            }
            m_grid->setItem(r, c, item);
        }
    const QFontMetrics tagMetrics(tagFont ? *tagFont : m_grid->font());
    const QFontMetrics fm(m_grid->font());
    m_grid->setColumnWidth(IdColId - 1, fm.horizontalAdvance("000000000") + 12);
    m_grid->setColumnWidth(IdColTag - 1, tagMetrics.horizontalAdvance(QString(17, u'W')) + 12);
    m_grid->setColumnWidth(IdColRecord - 1, fm.horizontalAdvance("Record") + 16);
    m_grid->setColumnWidth(IdColBeep - 1, fm.horizontalAdvance("Beep Al.") + 16);
    m_grid->setColumnWidth(IdColListTag - 1, tagMetrics.horizontalAdvance(QString(17, u'W')) + 12);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The record column exists on the BC785D and BC796D only.
    const bool hasRecord = isLayout785(model);
    m_grid->setColumnHidden(IdColRecord - 1, !hasRecord);
    // Only visible columns are summed, so the hidden record column does not widen the grid.
    int gridWidth = m_grid->verticalHeader()->sizeHint().width() + 4 +
                    m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = 0; c < kIdGridDataColumns; ++c)
        if (!m_grid->isColumnHidden(c)) gridWidth += m_grid->columnWidth(c);
    m_grid->setMinimumWidth(gridWidth);
    // The grid is at least tall enough to show 20 rows.
    m_grid->setMinimumHeight(m_grid->verticalHeader()->defaultSectionSize() * 20);

    // Entry fields under the grid.
    m_id = new QLineEdit;
    m_id->setObjectName("txtId");
    m_id->setMaxLength(int(kIdCellMaxLength));
    // The filter asks m_ws for the trunk type at every keystroke, so after a tab change it follows
    // the new bank's type without being recreated.
    m_id->setValidator(new trunkui::CharFilter(
        [this](char c) { return trunkIdCharAccepted(m_ws.trunkType(), c); }, this));
    m_idCount = new QLabel("0");
    m_idCount->setObjectName("lblIdCount");
    m_tag = new QLineEdit;
    m_tag->setObjectName("txtTag");
    m_tag->setValidator(new trunkui::CharFilter(tagFieldAccepts, this));
    if (tagFont) m_tag->setFont(*tagFont);
    m_tag->setMinimumWidth(QFontMetrics(m_tag->font()).horizontalAdvance(QString(18, u'W')));
    m_tagCount = new QLabel("0");
    m_tagCount->setObjectName("lblTagCount");
    for (QLabel* l : {m_idCount, m_tagCount})
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance("000"));
    m_record = new QCheckBox(text(RecordBox));
    m_record->setObjectName("chkRecord");
    m_record->setVisible(hasRecord);
    m_beep = new QCheckBox(text(BeepBox));
    m_beep->setObjectName("chkBeep");

    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(text(IdLabel)));
    entry->addWidget(m_id);
    entry->addWidget(m_idCount);
    entry->addSpacing(12);
    entry->addWidget(new QLabel(text(TagLabel)));
    entry->addWidget(m_tag, 1);
    entry->addWidget(m_tagCount);
    entry->addSpacing(12);
    entry->addWidget(m_record);
    entry->addWidget(m_beep);

    // Command buttons beside the grid.
    auto* insert = makeButton("cmdInsert", InsertId);
    auto* remove = makeButton("cmdRemove", RemoveId);
    auto* up = makeButton("cmdUp", MoveUp);
    auto* down = makeButton("cmdDown", MoveDown);
    auto* delArea = makeButton("cmdDeleteArea", DeleteArea);
    auto* center = makeButton("cmdCenter", CenterTags);
    auto* left = makeButton("cmdLeft", AlignLeft);
    auto* sortIdUp = makeButton("cmdSortIdUp", SortIds);
    auto* sortIdDown = makeButton("cmdSortIdDown", SortIds);
    auto* sortTagUp = makeButton("cmdSortTagUp", SortTags);
    auto* sortTagDown = makeButton("cmdSortTagDown", SortTags);
    const QIcon upIcon = appIcon("view-sort-ascending");
    const QIcon downIcon = appIcon("view-sort-descending");
    sortIdUp->setIcon(upIcon);
    sortTagUp->setIcon(upIcon);
    sortIdDown->setIcon(downIcon);
    sortTagDown->setIcon(downIcon);
    for (QPushButton* b : {sortIdUp, sortTagUp})
        b->setToolTip(b->text() + " (ascending)");
    for (QPushButton* b : {sortIdDown, sortTagDown})
        b->setToolTip(b->text() + " (descending)");
    m_undo = makeButton("cmdUndoSort", UndoSort);
    m_undo->setEnabled(false);
    auto* listTags = makeButton("cmdListTags", EditListTags);
    auto* copyIdsButton = makeButton("cmdCopyIds", CopyMoveSwapIds);
    auto* copyBanksButton = makeButton("cmdCopyBanks", CopyMoveSwapBanks);
    auto* replace = makeButton("cmdReplace", FindReplace);
    auto* ok = makeButton("cmdOk", Ok);
    auto* cancel = makeButton("cmdCancel", Cancel);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {insert, remove, up, down, delArea})
        side->addWidget(b);
    side->addSpacing(8);
    for (QPushButton* b : {center, left, replace})
        side->addWidget(b);
    side->addSpacing(8);
    for (QPushButton* b : {sortIdUp, sortIdDown, sortTagUp, sortTagDown, m_undo})
        side->addWidget(b);
    side->addSpacing(8);
    for (QPushButton* b : {listTags, copyIdsButton, copyBanksButton})
        side->addWidget(b);
    side->addStretch();

    auto* toolbar = new QToolBar;
    toolbar->setObjectName("Toolbar1");
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The toolbar actions call the same slots as the context menu and the keys in gridKey.
    toolbar->addAction(text(Cut), this, &TrTagsWindow::cutCells)->setObjectName("actCut");
    toolbar->addAction(text(Copy), this, &TrTagsWindow::copyCells)->setObjectName("actCopy");
    toolbar->addAction(text(Paste), this, &TrTagsWindow::pasteCells)->setObjectName("actPaste");
    toolbar->addAction(text(Delete), this, &TrTagsWindow::deleteArea)->setObjectName("actDelete");

    auto* header = new QHBoxLayout;
    header->addWidget(m_typeCaption);
    header->addWidget(m_formatHelp, 1);

    auto* middle = new QHBoxLayout;
    middle->addWidget(m_grid, 1);
    middle->addLayout(side);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);

    auto* top = new QVBoxLayout(this);
    top->addWidget(toolbar);
    top->addWidget(m_tabs);
    top->addLayout(header);
    top->addLayout(middle, 1);
    top->addLayout(entry);
    top->addLayout(bottom);

    buildActions();
    setMenuIcons(this);

    connect(m_tabs, &QTabBar::currentChanged, this, &TrTagsWindow::tabChanged);
    // Each cursor move reloads the entry fields from m_ws; text typed in them but not entered with
    // Return is dropped.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { showEntryFields(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TrTagsWindow::cellDoubleClicked);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &TrTagsWindow::gridMenu);
    connect(m_id, &QLineEdit::returnPressed, this, &TrTagsWindow::idFieldEntered);
    connect(m_tag, &QLineEdit::returnPressed, this, &TrTagsWindow::tagFieldEntered);
    connect(m_id, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_idCount->setText(QString::number(t.size())); });
    connect(m_tag, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_tagCount->setText(QString::number(t.size())); });
    // clicked fires only on user clicks, not on setChecked, so showEntryFields can set the boxes
    // without writing flags back.
    connect(m_record, &QCheckBox::clicked, this,
            [this](bool on) { flagBoxClicked(IdColRecord, on); });
    connect(m_beep, &QCheckBox::clicked, this, [this](bool on) { flagBoxClicked(IdColBeep, on); });
    connect(insert, &QPushButton::clicked, this, &TrTagsWindow::insertId);
    connect(remove, &QPushButton::clicked, this, &TrTagsWindow::removeId);
    connect(up, &QPushButton::clicked, this, [this] { moveLine(true); });
    connect(down, &QPushButton::clicked, this, [this] { moveLine(false); });
    connect(delArea, &QPushButton::clicked, this, &TrTagsWindow::deleteArea);
    connect(center, &QPushButton::clicked, this, [this] {
        m_ws.centerTags();
        showGrid();
    });
    connect(left, &QPushButton::clicked, this, [this] {
        m_ws.alignLeft();
        showGrid();
    });
    connect(sortIdUp, &QPushButton::clicked, this, [this] {
        m_ws.sortIds(true);
        afterSort();
    });
    connect(sortIdDown, &QPushButton::clicked, this, [this] {
        m_ws.sortIds(false);
        afterSort();
    });
    connect(sortTagUp, &QPushButton::clicked, this, [this] {
        m_ws.sortTags(true);
        afterSort();
    });
    connect(sortTagDown, &QPushButton::clicked, this, [this] {
        m_ws.sortTags(false);
        afterSort();
    });
    connect(m_undo, &QPushButton::clicked, this, [this] {
        m_ws.undoSort();
        afterSort();
    });
    connect(listTags, &QPushButton::clicked, this, &TrTagsWindow::editListTags);
    connect(copyIdsButton, &QPushButton::clicked, this, &TrTagsWindow::copyIds);
    connect(copyBanksButton, &QPushButton::clicked, this, &TrTagsWindow::copyBanks);
    connect(replace, &QPushButton::clicked, this, &TrTagsWindow::replaceTags);
    // Only Ok commits; Cancel drops whatever the working copy holds for the shown bank.
    connect(ok, &QPushButton::clicked, this, [this] {
        m_ws.commit();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    showTypeTexts();
    showGrid();
    // The cursor starts on the first row's ID cell.
    setCursor(1, IdColId);
    resize(sizeHint().width(), 640);
    centreOnScreen(this);
    resize(sizeHint().width(), 640);
}

void TrTagsWindow::buildActions() {
    using namespace trunkidtext;
    m_menu = new QMenu(this);
    m_menu->setObjectName("mnuGrid");
    // The text after the tab only displays the shortcut; the keys themselves are handled in
    // gridKey.
    m_menu->addAction(text(Cut) + "\tCtrl+X", this, &TrTagsWindow::cutCells);
    m_menu->addAction(text(Copy) + "\tCtrl+C", this, &TrTagsWindow::copyCells);
    m_menu->addAction(text(Paste) + "\tCtrl+V", this, &TrTagsWindow::pasteCells);
    m_menu->addAction(text(Delete) + "\tDel", this, &TrTagsWindow::deleteArea);
    m_menu->addSeparator();
    m_menu->addAction(text(InsertId), this, &TrTagsWindow::insertId);
    m_menu->addAction(text(RemoveId), this, &TrTagsWindow::removeId);
    m_menu->addAction(text(MoveUp), this, [this] { moveLine(true); });
    m_menu->addAction(text(MoveDown), this, [this] { moveLine(false); });
}

void TrTagsWindow::gridMenu(const QPoint& pos) {
    // For a scroll area, the requested position is in viewport coordinates, so it is mapped from
    // the viewport.
    m_menu->popup(m_grid->viewport()->mapToGlobal(pos));
}

void TrTagsWindow::refreshTabCaptions() {
    for (int b = 0; b < kChannelBanks; ++b)
        m_tabs->setTabText(b, QString("%1: ").arg(b + 1) + fromStore(m_store.bankTags[b]));
}

void TrTagsWindow::showCell(int row, int column) {
    // The 1-based grid cell maps to table item (row - 1, column - 1).
    m_grid->item(row - 1, column - 1)->setText(fromStore(m_ws.cell(row, column)));
}

void TrTagsWindow::showGrid() {
    for (int r = 1; r <= kIdGridRows; ++r)
        for (int c = 1; c <= kIdGridDataColumns; ++c)
            showCell(r, c);
    // Undo Sort follows canUndoSort at each repaint, which is all afterSort relies on.
    m_undo->setEnabled(m_ws.canUndoSort());
    showEntryFields();
}

void TrTagsWindow::showTypeTexts() {
    const int type = m_ws.trunkType();
    m_typeCaption->setText(fromStore(trunkIdCaption(type)));
    m_formatHelp->setText(fromStore(trunkIdFormatHelp(type)));
}

void TrTagsWindow::showEntryFields() {
    const int row = currentRow();
    // The blockers stop the count lambdas, so the counts are set by hand just below.
    const QSignalBlocker b1(m_id), b2(m_tag);
    m_id->setText(fromStore(m_ws.cell(row, IdColId)));
    m_tag->setText(fromStore(m_ws.cell(row, IdColTag)));
    m_idCount->setText(QString::number(m_id->text().size()));
    m_tagCount->setText(QString::number(m_tag->text().size()));
    m_record->setChecked(m_ws.flag(row, IdColRecord));
    m_beep->setChecked(m_ws.flag(row, IdColBeep));
}

int TrTagsWindow::currentRow() const {
    // With no current cell the table reports -1, which becomes 0 and is clamped to row 1.
    return std::clamp(m_grid->currentRow() + 1, 1, kIdGridRows);
}

int TrTagsWindow::currentColumn() const {
    return std::clamp(m_grid->currentColumn() + 1, 1, kIdGridDataColumns);
}

CellRect TrTagsWindow::selection() const {
    const auto ranges = m_grid->selectedRanges();
    // With nothing selected, the selection is the single cell under the cursor.
    if (ranges.isEmpty()) {
        const int r = currentRow(), c = currentColumn();
        return {r, c, r, c};
    }
    // Contiguous selection mode gives at most one range, so the first range is the whole
    // selection.
    const QTableWidgetSelectionRange& s = ranges.first();
    return {s.topRow() + 1, s.leftColumn() + 1, s.bottomRow() + 1, s.rightColumn() + 1};
}

int TrTagsWindow::nextVisibleColumn(int column, int step) const {
    // Columns 1..5 in a ring; the record column is hidden on most models and a cursor there
    // could not be seen, so it is passed over.
    for (int k = 0; k < kIdGridDataColumns; ++k) {
        // The ring wraps at the ends. With 5 columns, column 5 step +1 gives (5-1+1+5)%5+1 = 1,
        // and column 1 step -1 gives (1-1-1+5)%5+1 = 5. The loop stops after one full turn.
        column = (column - 1 + step + kIdGridDataColumns) % kIdGridDataColumns + 1;
        if (!m_grid->isColumnHidden(column - 1)) break;
    }
    return column;
}

void TrTagsWindow::setCursor(int row, int column) {
    m_grid->setCurrentCell(row - 1, column - 1);
    // Scrolling keeps a keyboard-moved cursor in view.
    m_grid->scrollToItem(m_grid->item(row - 1, column - 1));
}

void TrTagsWindow::selectRect(const CellRect& r) {
    // The cursor is moved first and the range is then selected, so the pasted area ends up both
    // current and selected.
    setCursor(r.top, r.left);
    m_grid->setRangeSelected(
        QTableWidgetSelectionRange(r.top - 1, r.left - 1, r.bottom - 1, r.right - 1), true);
}

// Returns true for a key it handled; false lets keyPressEvent pass the key to QTableWidget.
bool TrTagsWindow::gridKey(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers();
    // The platform's cut, copy and paste bindings are checked first, before the modifier filter
    // below would turn them away.
    if (e->matches(QKeySequence::Cut)) {
        cutCells();
        return true;
    }
    if (e->matches(QKeySequence::Copy)) {
        copyCells();
        return true;
    }
    if (e->matches(QKeySequence::Paste)) {
        pasteCells();
        return true;
    }
    switch (e->key()) {
    case Qt::Key_Tab:
        if (!(mods & Qt::ShiftModifier)) {
            setCursor(currentRow(), nextVisibleColumn(currentColumn(), +1));
            return true;
        }
        // Shift+Tab can arrive as Key_Tab with Shift held, so it is treated like Backtab.
        [[fallthrough]];
    case Qt::Key_Backtab:
        setCursor(currentRow(), nextVisibleColumn(currentColumn(), -1));
        return true;
    case Qt::Key_Delete:
        deleteArea();
        return true;
    case Qt::Key_Backspace:
        // Alt+Backspace clears the whole area like Delete; plain Backspace leaves it to
        // m_ws.backspace for the selection.
        if (mods & Qt::AltModifier)
            deleteArea();
        else {
            m_ws.backspace(selection());
            showGrid();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int row = currentRow();
        // Enter normalises the ID only on the ID column, then moves down one row, except on the
        // last row.
        if (currentColumn() == IdColId) m_ws.normaliseIdCell(row);
        showGrid();
        if (row < kIdGridRows) setCursor(row + 1, currentColumn());
        return true;
    }
    default:
        break;
    }
    // Keys with Ctrl, Alt or Meta are left to the table.
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString typed = e->text();
    // Only a single character from 32 to 255 reaches typeChar; the cast gives the store's 8-bit
    // code for it.
    if (typed.size() != 1 || typed[0].unicode() < 32 || typed[0].unicode() > 255) return false;
    // Characters a cell does not take are swallowed.
    if (m_ws.typeChar(selection(), char(typed[0].unicode()))) showGrid();
    return true;
}

void TrTagsWindow::tabChanged(int index) {
    // A negative index or the bank already shown does nothing.
    if (index < 0 || index == m_ws.bank()) return;
    m_ws.showBank(index);
    showTypeTexts();
    showGrid();
}

void TrTagsWindow::cellDoubleClicked(int tableRow, int tableColumn) {
    const int row = tableRow + 1, column = tableColumn + 1;
    // Double-clicking a flag cell toggles it; the list-tag column opens the list tags dialog; the
    // ID and tag cells ignore double-clicks.
    if (column == IdColRecord || column == IdColBeep) {
        m_ws.toggleFlag(row, column);
        showCell(row, column);
        showEntryFields();
    } else if (column == IdColListTag) {
        editListTags();
    }
}

void TrTagsWindow::idFieldEntered() {
    const int row = currentRow();
    // The typed ID reaches the working copy only when Return is pressed in the field.
    m_ws.enterId(row, toStore(m_id->text()));
    showCell(row, IdColId);
    showEntryFields();
}

void TrTagsWindow::tagFieldEntered() {
    const int row = currentRow();
    m_ws.enterTag(row, toStore(m_tag->text()));
    showCell(row, IdColTag);
    showEntryFields();
}

void TrTagsWindow::flagBoxClicked(int column, bool on) {
    const int row = currentRow();
    // The checkbox already shows the new state, so only the grid cell is repainted.
    m_ws.setFlag(row, column, on);
    showCell(row, column);
}

void TrTagsWindow::editListTags() {
    // The grid is stored first, as on a tab change: IDs typed so far are normalised.
    m_ws.normaliseShownBank();
    ListTagsWindow dlg(m_store, m_ws.bank(), m_setup.ffont, this);
    dlg.exec();
    // The names are reread whether the dialog was accepted or cancelled.
    m_ws.refreshListNames();
    showGrid();
}

void TrTagsWindow::copyIds() {
    // EditRunkWindow works on the store, so pending grid edits are committed first and the shown
    // bank is reloaded afterwards. These edits stay in the store even if this window is later
    // cancelled.
    m_ws.commit();
    EditRunkWindow dlg(m_store, m_dummy, m_ws.bank(), this);
    dlg.exec();
    m_ws.reload();
    showGrid();
}

void TrTagsWindow::copyBanks() {
    m_ws.commit();
    // After a bank copy, everything it could touch is reread: grid, list names, tab captions and
    // type texts.
    trunkui::openBankCopyDialog(this, m_store, m_setup, trunkIdsBankKinds());
    m_ws.reload();
    m_ws.refreshListNames();
    refreshTabCaptions();
    showTypeTexts();
    showGrid();
}

void TrTagsWindow::replaceTags() {
    // The replace dialog edits m_ws directly and repaints through the callback after each change.
    VervangTrunkWindow dlg(
        m_ws, [this] { showGrid(); }, this);
    dlg.exec();
}

void TrTagsWindow::insertId() {
    if (m_ws.insertId(selection())) showGrid();
}

void TrTagsWindow::removeId() {
    if (m_ws.removeId(selection())) showGrid();
}

void TrTagsWindow::moveLine(bool up) {
    const int column = currentColumn();
    // beep means the move was refused; the grid is left as it was.
    const auto res = up ? m_ws.moveLineUp(selection()) : m_ws.moveLineDown(selection());
    if (res.beep) {
        QApplication::beep();
        return;
    }
    showGrid();
    // The cursor follows the moved line to res.row and keeps its column.
    setCursor(res.row, column);
}

void TrTagsWindow::deleteArea() {
    m_ws.deleteArea(selection());
    showGrid();
}

void TrTagsWindow::cutCells() {
    // The cut area's text goes to the clipboard and the cells are cleared in m_ws, so the grid is
    // repainted.
    QGuiApplication::clipboard()->setText(fromStore(m_ws.cut(selection())));
    showGrid();
}

void TrTagsWindow::copyCells() {
    QGuiApplication::clipboard()->setText(fromStore(m_ws.copyText(selection())));
}

void TrTagsWindow::pasteCells() {
    const std::string clip = clipboardToStore(QGuiApplication::clipboard()->text());
    // An empty clipboard, or one holding only characters above 255, pastes nothing.
    if (clip.empty()) return;
    // The paste is anchored at the cursor, and the rectangle it fills is selected afterwards.
    const CellRect r = m_ws.paste(currentRow(), currentColumn(), clip);
    showGrid();
    selectRect(r);
}

// Repainting also refreshes Undo Sort, since showGrid reads canUndoSort.
void TrTagsWindow::afterSort() {
    showGrid();
}

} // namespace zyr
