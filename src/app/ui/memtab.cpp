/*
 * Builds and runs the main Memory Manager window: eleven bank tabs above a table grid, an edit
 * band that switches between a text/pick-list frame and an option-button frame, menus, toolbars, a
 * six-panel status bar and a grid popup menu. The grid reads its cells through a MemTabModel over
 * the grid editor. The editor turns keys, double clicks and pastes into store edits, and the
 * window only translates input and mirrors the result. Most store-changing commands run inside a
 * change scope of the document, so each becomes one undo step, and the document reports back
 * through documentChanged. Receiver commands borrow the link session's line, one user at a time.
 * startUp must run before showStarted, and tab clicks do not switch banks until startUp has
 * finished.
 */
#include "app/ui/memtab.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>
#include <functional>

#include "app/shutdown.h"
#include "app/sidefiles.h"
#include "app/startup.h"
#include "app/ui/about.h"
#include "app/ui/actbank.h"
#include "app/ui/banknamen.h"
#include "app/ui/defdata.h"
#include "app/ui/easy2.h"
#include "app/ui/editmenu.h"
#include "app/ui/find.h"
#include "app/ui/firstmodel.h"
#include "app/ui/helpbrowser.h"
#include "app/ui/icons.h"
#include "app/ui/memtabel.h"
#include "app/ui/memtabmodel.h"
#include "app/ui/printie.h"
#include "app/ui/recentmenu.h"
#include "app/ui/softset.h"
#include "app/ui/splash.h"
#include "app/ui/vervang.h"
#include "app/ui/windowsizes.h"
#include "fileio/ui/csvfile.h"
#include "fileio/ui/csvimport.h"
#include "fileio/ui/expcsvd.h"
#include "fileio/ui/i2cpart.h"
#include "fileio/ui/icfpart2.h"
#include "fileio/ui/trcpart.h"
#include "link/commands.h"
#include "link/transport.h"
#include "link/ui/bc780set.h"
#include "link/ui/comsetup.h"
#include "link/ui/easyprog.h"
#include "link/ui/linkports.h"
#include "link/ui/prio.h"
#include "link/ui/zyrcomm8.h"
#include "platform/folders.h"
#include "platform/qt/portfactory.h"
#include "platform/usersettings.h"
#include "rrimport/ui/frmimportrr.h"
#include "search/searchpresets.h"
#include "search/ui/sevent.h"
#include "search/ui/sextend.h"
#include "store/bandplan.h"
#include "store/datacheck.h"
#include "store/findreplace.h"
#include "store/freqaccept.h"
#include "store/frequency.h"
#include "store/gridops.h"
#include "store/memfile.h"
#include "store/tableops.h"
#include "store/textutil.h"
#include "store/valuetables.h"
#include "trunk/ui/trtags.h"
#include "trunk/ui/trunkconfig.h"
#include "vc/ui/lcd2.h"
#include "vc/ui/vcwindow.h"

namespace zyr {

namespace {

// Converts between pixels and twips, the unit of the saved window placement and column widths:
// 1440 twips per inch divided by 96 pixels per inch gives 15, so 1500 twips is 100 pixels.
constexpr int kTwipsPerPixel = 15; // at 96 dpi

// Shown in the help label instead of the field help while the dummy bank is current (see
// updateHelpAndStatus).
const char* kDummyHelp =
    "Data in dummy bank is for temporary storage only! Data is not saved nor send to scanner.";

// Help line for the label under the grid, keyed by the field number that the grid editor's
// fieldOfColumn returns. Any number outside 1..12 gives an empty string, which clears the label.
QString helpForField(int field) {
    switch (field) {
    case 1:
        return "Enter frequency. Use <ENTER> to jump to next channel.";
    case 2:
        return "Enter tag. Maximum 16 characters are stored. Tip: you can also use special "
               "characters like ? + { } [ ] _ | ";
    case 3:
        return "Use double click or spacebar to toggle between Off/On. Set to ON when "
               "frequency is part of trunk system";
    case 4:
        return "Use double click or spacebar to toggle between Off/On. ";
    case 5:
        return "Select from list or use double click/spacebar to scroll the list. Sets wait "
               "time before scanner resumes";
    case 6:
        return "Use double click or spacebar to toggle between Off/On. This option will "
               "activate the record output of your scanner.";
    case 7:
        return "Use double click or spacebar to toggle between Off/On. Beep alert will sound "
               "a beep when scanner stops at this channel";
    case 8:
        return "Select from list or use double click/spacebar to scroll up the list. TIP: Use "
               "SHIFT_SPACEBAR for scroll down. Use + / - for fast scroll. Use L for lockout.";
    // Fields 9 and 10 share one help text.
    case 9:
    case 10:
        return "Use double click or spacebar to toggle between Off/On";
    case 11:
        return "Use double click/spacebar to change mode or select from list in top frame. "
               "Shortcuts: W=WFM N=NFM A=AM F=FM";
    case 12:
        return "Select from list or use double click/spacebar to scroll the list.";
    default:
        return {};
    }
}

// Sample texts whose rendered width gives a column its width ("tabwidth" = 0).
QString widthSample(int field) {
    // applyColumnWidths uses each sample's rendered width in the grid font as that column's width
    // in pixels. The padding spaces and W letters make columns wider than their bare header text,
    // and an unknown field gets the width of two spaces.
    switch (field) {
    case 1:
        return " Frequency     ";
    case 2:
        return " CommentsWWWWWWWWWWW  ";
    case 3:
        return "  Trunk  ";
    case 4:
        return "  Delay  ";
    case 5:
        return "  Delay Time  ";
    case 6:
        return "  Record  ";
    case 7:
        return "  Beep Alert  ";
    case 8:
        return "  PL/DPL  ";
    case 9:
        return "  Lock Out  ";
    case 10:
        return "  Attenuator  ";
    case 11:
        return "  ModeW  ";
    case 12:
        return "  StepW  ";
    default:
        return "  ";
    }
}

// The icon of each menu entry of the Memory Manager (menu bar and grid popup), by its text;
// the commands every window shares (New, Open, Cut, Copy, ...) come from the icon helper.
const QHash<QString, QString>& memtabMenuIcons() {
    // Built once on the first call, as a function-local static, and applied to the menu bar and
    // the popup by setMenuIcons in the constructor. Keys are written without the '&' mnemonics
    // that some menu texts carry. Wordings that differ between the menu and the popup (for example
    // "Cut Line(s)" and "Cut Line") each get their own entry, pointing to the same icon.
    static const QHash<QString, QString> icons{
        {"Open ZYR780 mem file", "document-open"},
        {"Paste Frequencies", "paste-frequencies"},
        {"Cut Line(s)", "edit-cut"},
        {"Copy Line(s)", "edit-copy"},
        {"Paste Line(s)", "edit-paste"},
        {"Cut Line", "edit-cut"},
        {"Copy Line", "edit-copy"},
        {"Paste Line", "edit-paste"},
        {"Copy/Move/Swap Memory Channels", "channels-cms"},
        {"Copy/Move/Swap Memory Banks", "banks-cms"},
        {"Shift Channel Up", "shift-up"},
        {"Shift Channel Down", "shift-down"},
        {"Clear Current Bank", "clear-bank"},
        {"Replace", "edit-find-replace"},
        {"Clear Selected Lines", "clear-lines"},
        {"Insert Empty Line", "insert-line"},
        {"Insert Line", "insert-line"},
        {"Remove All Empty Lines", "remove-empty"},
        {"Remove Selected Lines", "remove-lines"},
        {"Clear All Lockout Channels", "clear-lockouts"},
        {"Fill Series", "fill-series"},
        {"Find Duplicate Channels", "duplicates"},
        {"in Current Bank", "duplicates"},
        {"in All Banks", "duplicates"},
        {"Including Subtone", "duplicates"},
        {"Remove Duplicate Channels", "remove-duplicates"},
        {"Sort by Frequency", "view-sort-ascending"},
        {"Ascending", "view-sort-ascending"},
        {"Descending", "view-sort-descending"},
        {"Check Data In Table", "data-check"},
        {"Check Table using Bandplan", "bandplan"},
        {"Current Bank", "bandplan"},
        {"All Banks", "bandplan"},
        {"Table Tags Options", "format-justify-center"},
        {"Center Memory Tags", "format-justify-center"},
        {"Left Justify", "format-justify-left"},
        {"Show Bank Empty Status", "bank-status"},
        {"Easy Fill", "easy-fill"},
        {"Software Options", "preferences-system"},
        {"Bank Tags", "bank-tags"},
        {"Active Banks", "active-banks"},
        {"Setup Default Data", "default-data"},
        {"Rs232 Communication and Scanner Model Setup", "serial-port"},
        {"Read Data From Scanner", "scanner-read"},
        {"Send Data To Scanner", "scanner-send"},
        {"Virtual Control", "virtual-control"},
        {"Direct Tune", "tune"},
        {"Other Options", "receiver-options"},
        {"Priority Channels", "priority"},
        {"Easy program", "easy-program"},
        {"System Settings", "trunk-system"},
        {"Trunk Id's", "trunk-ids"},
        {"Range Editor", "search-range"},
        {"Search Range Extender", "search-extender"},
        {"RadioReference Webservice", "radioreference"},
        {"Web Frequency Catcher", "web-catcher"},
        {"Advanced Data Import", "text-import"},
        {"Import CSV File", "table-import"},
        {"Import ICF File Advanced", "icf-import"},
        {"Frequencies from MEM File", "document-import"},
        {"Trunk ID's and Tags from MEM file", "document-import"},
        {"Export CSV Data", "table-export"},
        {"Contents", "help-contents"},
        {"Search For Help On", "help-search"},
        {"Read User Manual", "help-manual"},
        {"Keyboard Shortcuts", "input-keyboard"},
        {"About", "help-about"},
    };
    return icons;
}

} // namespace

// ======================================================================================
// Construction
// ======================================================================================

MemTab::MemTab(std::unique_ptr<UserSettings> userSettings, QWidget* parent)
    : QMainWindow(parent), m_doc(std::move(userSettings)), m_editor(m_doc) {
    setObjectName("memtab");
    // After the editor, so that the grid shows the store before the window reads it.
    m_doc.addListener(this);
    // Every dialog of the run opens at the size the user last gave it.
    qApp->installEventFilter(new WindowSizes(m_doc.userSettings(), this));

    // Central column, top to bottom: the bank tabs, the grid (stretch 1, so it takes all spare
    // height), then the help label.
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(2, 2, 2, 0);
    v->setSpacing(2);

    m_tabs = new QTabBar(central);
    m_tabs->setObjectName("tabbed1");
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(true);
    m_tabs->setUsesScrollButtons(true);
    // Eleven tabs: ten numbered banks plus a last one, whose caption refreshBankCaptions sets
    // apart from the others. The texts stay empty until refreshBankCaptions runs at the end of
    // construction.
    for (int i = 0; i < 11; ++i)
        m_tabs->addTab(QString());
    v->addWidget(m_tabs);

    // The model reads cells from the grid editor, so the grid always shows the editor's view of
    // the current bank rather than the raw store.
    m_model_ = new MemTabModel(m_editor, this);
    m_grid = new MemTabel(central);
    m_grid->setModel(m_model_);
    m_grid->horizontalHeader()->setStyleSheet(
        "QHeaderView::section { background-color: rgb(206,228,255); padding: 2px; "
        "border: 1px solid #9fb4d4; border-left: none; border-top: none; }");
    m_grid->verticalHeader()->setStyleSheet(
        "QHeaderView::section { background-color: rgb(206,228,255); padding: 0 4px; "
        "border: 1px solid #9fb4d4; border-left: none; border-top: none; }");
    m_grid->setStyleSheet("QTableView { gridline-color: #c8c8c8; }"
                          "QTableCornerButton::section { background-color: rgb(206,228,255); "
                          "border: 1px solid #9fb4d4; }");
    v->addWidget(m_grid, 1);

    m_label4 = new QLabel(central);
    m_label4->setObjectName("Label4");
    m_label4->setWordWrap(false);
    // Reserves one text line plus padding, so the layout does not jump when the label goes from
    // empty to a help line.
    m_label4->setMinimumHeight(m_label4->fontMetrics().height() + 6);
    m_label4->setStyleSheet("QLabel { padding: 2px 4px; color: #203050; }");
    v->addWidget(m_label4);
    setCentralWidget(central);

    buildEditFrames();
    buildMenus();
    buildToolbars();
    buildStatusBar();
    buildPopup();
    setMenuIcons(this, memtabMenuIcons());

    // The grid hands keys, double clicks and context-menu requests to these callbacks. gridKey's
    // return value tells the grid whether the key was consumed or should get its default handling.
    m_grid->onKey = [this](QKeyEvent* e) { return gridKey(e); };
    m_grid->onDoubleClick = [this](int r, int c) { gridDoubleClick(r, c); };
    m_grid->onPopup = [this](const QPoint& p) { m_tabpop->popup(p); };
    // Moving the current cell always tells the editor the cell was left. onCurrentChanged skips
    // only the refresh while the window moves the cursor itself.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { onCurrentChanged(); });
    // A user's selection change refreshes the edit frame, the help and the status panels, and
    // recalls the channel on the receiver when Direct Tune is checked. setSelection,
    // applyKeyResult and bankShown set m_updatingEditor, so their own selection changes do not run
    // this.
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_updatingEditor) {
            updateEditor();
            updateHelpAndStatus();
            directTune();
        }
    });
    // A mouse click in the grid tells the editor the cell was left, in the same way a cursor move
    // does.
    connect(m_grid, &QTableView::clicked, this, [this] { m_editor.leaveCell(); });
    // Tab changes before startUp finishes are ignored. So are changes that only mirror the shown
    // bank (bankShown sets the index itself), so each user choice switches the bank only once.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) {
        if (m_startedUp && i >= 0 && i != currentBank()) switchBank(i);
    });

    // Start-up helpers: startUp starts the last-file load (200 ms) and the Virtual Control
    // auto-start (750 ms), each only when its setting is 1. The backup timer below repeats every
    // minute once startUp starts it.
    m_loadLastTimer = new QTimer(this);
    m_loadLastTimer->setSingleShot(true);
    m_loadLastTimer->setInterval(200);
    connect(m_loadLastTimer, &QTimer::timeout, this, &MemTab::loadLastTick);
    m_vstartTimer = new QTimer(this);
    m_vstartTimer->setSingleShot(true);
    m_vstartTimer->setInterval(750);
    connect(m_vstartTimer, &QTimer::timeout, this, [this] {
        if (m_actVirtualControl) m_actVirtualControl->trigger();
    });
    m_backupTimer = new QTimer(this);
    m_backupTimer->setInterval(60 * 1000);
    connect(m_backupTimer, &QTimer::timeout, this, &MemTab::backupTick);
    // Single-shot redisplay of the current bank, 500 ms after it is started.
    m_redisplayTimer = new QTimer(this);
    m_redisplayTimer->setSingleShot(true);
    m_redisplayTimer->setInterval(500);
    connect(m_redisplayTimer, &QTimer::timeout, this, &MemTab::showBank);
    // When started, gives back one override-cursor level after three seconds.
    m_busyTimer = new QTimer(this);
    m_busyTimer->setSingleShot(true);
    m_busyTimer->setInterval(3000);
    connect(m_busyTimer, &QTimer::timeout, this, [] { QApplication::restoreOverrideCursor(); });

    // Needs the model, the menus and the grid built above. The captions and title show the store
    // as constructed, before startUp reads any settings.
    applyLayout();
    refreshBankCaptions();
    updateTitle();
}

MemTab::~MemTab() {
    // Virtual Control goes with the Memory Manager (its line given back, its port closed).
    if (m_vcWindow) {
        // Cutting the connections first keeps the destroyed signal from reaching this window while
        // it is being torn down. cmdVirtualControl connects that signal to restore this window's
        // state.
        m_vcWindow->disconnect(this);
        delete m_vcWindow.data();
    }
    // The grid's model shows the editor's cells; the widgets outlive the editor while the
    // window is taken down, so they must not ask it any more.
    m_doc.removeListener(this);
    // The document listener, the grid's model and the editor's listener are detached before
    // members are destroyed, so no late notification reaches a half-destroyed window.
    m_grid->setModel(nullptr);
    m_editor.setListener(nullptr);
}

void MemTab::buildEditFrames() {
    // Two frames share the edit band. frame3d2 holds the bank label, the edit box and the pick
    // lists; frame3d3 holds up to five option buttons. updateEditor picks one frame per field
    // kind.
    m_editStack = new QStackedWidget(this);
    m_editStack->setObjectName("editframes");

    m_frame3d2 = new QFrame(m_editStack);
    m_frame3d2->setObjectName("frame3d2");
    auto* h = new QHBoxLayout(m_frame3d2);
    h->setContentsMargins(4, 1, 4, 1);
    h->setSpacing(6);
    m_bankLabel = new QLabel("Bank 1", m_frame3d2);
    m_bankLabel->setObjectName("banklabel");
    // Wide enough for "Dummy Bank", the longest caption that bankShown sets, so the row does not
    // shift between banks.
    m_bankLabel->setMinimumWidth(m_bankLabel->fontMetrics().horizontalAdvance("Dummy Bank") + 8);
    QFont bf = m_bankLabel->font();
    bf.setBold(true);
    m_bankLabel->setFont(bf);
    h->addWidget(m_bankLabel);

    m_text1 = new QLineEdit(m_frame3d2);
    m_text1->setObjectName("Text1");
    // Ten characters fit a frequency. updateEditor switches the limit between 10 and 17 as the
    // field changes.
    m_text1->setMaxLength(10);
    m_text1->setMinimumWidth(m_text1->fontMetrics().horizontalAdvance("WWWWWWWWWWWWWWWWW") + 12);
    // Key presses in the edit box go through eventFilter to text1Key before QLineEdit sees them.
    m_text1->installEventFilter(this);
    h->addWidget(m_text1);

    // Each pick list starts hidden. It is sized to minChars letters W plus 30 pixels for the
    // drop-down arrow, and updateEditor shows only the ones the current field needs.
    auto makeCombo = [&](const char* name, int minChars) {
        auto* c = new QComboBox(m_frame3d2);
        c->setObjectName(name);
        c->setMaxVisibleItems(20);
        c->setMinimumWidth(c->fontMetrics().horizontalAdvance(QString(minChars, 'W')) + 30);
        c->hide();
        h->addWidget(c);
        return c;
    };
    m_combostep = makeCombo("combostep", 5);
    m_ctc = makeCombo("ctc", 5);
    m_offsetcombo = makeCombo("offsetcombo", 5);
    m_dcsc = makeCombo("dcsc", 4);
    // The DCS list is filled once here. The step, PL/DPL and delay lists depend on the model, so
    // applyLayout refills them.
    for (const auto& s : dcsPickList())
        m_dcsc->addItem(fromStore(s));
    m_textcombo = makeCombo("textcombo", 14);
    // One tag recall list per numbered bank. rebuildTagCombos fills each with that bank's tags.
    for (int i = 0; i < 10; ++i) {
        m_bankcombo[i] = makeCombo(qPrintable(QString("bankcombo_%1").arg(i)), 14);
    }
    h->addStretch(1);

    // Choosing a value from a value list writes it into the whole selection through the editor
    // (pickListActivated).
    for (QComboBox* c : {m_combostep, m_ctc, m_offsetcombo, m_dcsc})
        connect(c, &QComboBox::activated, this, [this, c] { pickListActivated(c); });
    // The tag recall lists only copy the chosen text into the edit box and focus it. Nothing
    // reaches the store until Enter goes through text1Enter.
    auto recall = [this](QComboBox* c) {
        connect(c, &QComboBox::activated, this, [this, c] {
            m_text1->setText(c->currentText());
            m_text1->setFocus();
        });
    };
    recall(m_textcombo);
    for (auto* c : m_bankcombo)
        recall(c);

    m_frame3d3 = new QFrame(m_editStack);
    m_frame3d3->setObjectName("frame3d3");
    auto* oh = new QHBoxLayout(m_frame3d3);
    oh->setContentsMargins(4, 1, 4, 1);
    oh->setSpacing(14);
    // Five buttons cover every option field. updateEditor sets their captions, and buttons without
    // a caption are hidden.
    for (int i = 0; i < 5; ++i) {
        m_options[i] = new QRadioButton(m_frame3d3);
        m_options[i]->setObjectName(QString("Option3D1_%1").arg(i));
        connect(m_options[i], &QRadioButton::clicked, this, [this, i] { optionClicked(i); });
        oh->addWidget(m_options[i]);
    }
    oh->addStretch(1);

    m_editStack->addWidget(m_frame3d2);
    m_editStack->addWidget(m_frame3d3);
    m_editStack->setCurrentWidget(m_frame3d2);
}

// Wraps a void member command in a menu action. A std::exception thrown by the command is shown in
// an error box instead of leaving the Qt event loop. Other exception types are not caught here.
QAction* MemTab::addCmd(QMenu* menu, const QString& text, void (MemTab::*slot)(),
                        const QKeySequence& key) {
    QAction* a = menu->addAction(text);
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, [this, slot] {
        // Errors inside a command never take the program down.
        try {
            (this->*slot)();
        } catch (const std::exception& ex) {
            QMessageBox::critical(this, QString(),
                                  QString("Unexpected error#0 occured: %1").arg(ex.what()));
        }
    });
    return a;
}

// Adds a greyed-out entry that has no command attached.
QAction* MemTab::addDisabled(QMenu* menu, const QString& text, const QKeySequence& key) {
    QAction* a = menu->addAction(text);
    if (!key.isEmpty()) a->setShortcut(key);
    a->setEnabled(false);
    return a;
}

void MemTab::buildMenus() {
    QMenuBar* mb = menuBar();
    QMenu* file = mb->addMenu("&File");
    file->setObjectName("mnufile");
    addCmd(file, "&New", &MemTab::fileNew, QKeySequence::New);
    addCmd(file, "&Open...", &MemTab::fileOpen, QKeySequence::Open);
    addCmd(file, "Open ZYR780 mem file", &MemTab::fileOpen780);
    // Save and Save As return bool, which does not fit addCmd's void member-pointer type. They are
    // therefore connected directly, without addCmd's exception box.
    connect(file->addAction("&Save"), &QAction::triggered, this, [this] { fileSave(); });
    // Sets the key on the entry just added, which is the last action of the menu at this point.
    file->actions().last()->setShortcut(QKeySequence("Ctrl+S"));
    connect(file->addAction("Save &As..."), &QAction::triggered, this, [this] { fileSaveAs(); });
    // The recent-files list is part of the File menu. A chosen path goes to fileOpenRecent, which
    // asks about unsaved data first.
    m_recent = new RecentFilesMenu(file, m_doc.userSettings(),
                                   [this](const QString& path) { fileOpenRecent(path); });
    file->addSeparator();
    addCmd(file, "&Print...", &MemTab::cmdPrint, QKeySequence::Print);
    file->addSeparator();
    addCmd(file, "E&xit", &MemTab::cmdExit);

    QMenu* edit = mb->addMenu("&Edit");
    m_actUndo = addCmd(edit, "&Undo", &MemTab::cmdUndo);
    m_actUndo->setObjectName("mnuUndo");
    m_actUndo->setShortcuts(QKeySequence::Undo);
    m_actRedo = addCmd(edit, "&Redo", &MemTab::cmdRedo);
    m_actRedo->setObjectName("mnuRedo");
    {
        // The desktop's Redo keys, and Ctrl+Y where the desktop uses another.
        QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Redo);
        if (!keys.contains(QKeySequence("Ctrl+Y"))) keys << QKeySequence("Ctrl+Y");
        m_actRedo->setShortcuts(keys);
    }
    edit->addSeparator();
    addCmd(edit, "Cu&t", &MemTab::cmdCut, QKeySequence("Ctrl+X"));
    addCmd(edit, "&Copy", &MemTab::cmdCopy, QKeySequence("Ctrl+C"));
    addCmd(edit, "&Paste", &MemTab::cmdPaste, QKeySequence("Ctrl+V"));
    addCmd(edit, "Paste Frequencies", &MemTab::cmdPasteFrequencies);
    addCmd(edit, "&Delete", &MemTab::cmdDelete);
    edit->addSeparator();
    addCmd(edit, "Cut Line(s)", &MemTab::cmdCutLines);
    addCmd(edit, "Copy Line(s)", &MemTab::cmdCopyLines);
    addCmd(edit, "Paste Line(s)", &MemTab::cmdPasteLines);
    edit->addSeparator();
    addCmd(edit, "Copy/Move/Swap Memory &Channels", &MemTab::cmdCopyMoveSwapChannels);
    addCmd(edit, "Copy/Move/Swap Memory &Banks", &MemTab::cmdCopyMoveSwapBanks);
    edit->addSeparator();
    addCmd(edit, "Shift Channel Up", &MemTab::cmdShiftUp);
    addCmd(edit, "Shift Channel Down", &MemTab::cmdShiftDown);
    edit->addSeparator();
    addCmd(edit, "Select &All", &MemTab::cmdSelectAll, QKeySequence("Ctrl+A"));
    addCmd(edit, "C&lear Current Bank", &MemTab::cmdClearBank);
    edit->addSeparator();
    addCmd(edit, "&Find...", &MemTab::cmdFind, QKeySequence("Ctrl+F"));
    addCmd(edit, "Replace", &MemTab::cmdReplace, QKeySequence("Ctrl+R"));

    QMenu* view = mb->addMenu("&View");
    m_actToolbar = addCmd(view, "Toolbar", &MemTab::cmdToggleToolbar);
    m_actToolbar->setCheckable(true);
    view->addSeparator();
    // The action group makes the eleven bank entries mutually exclusive. refreshBankCaptions and
    // bankShown keep the checked one in step with the shown bank.
    m_viewBankGroup = new QActionGroup(this);
    for (int i = 0; i < 11; ++i) {
        QAction* a = view->addAction(QString());
        a->setCheckable(true);
        m_viewBankGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            if (i != currentBank()) switchBank(i);
        });
        m_viewBanks[i] = a;
    }

    QMenu* opt = mb->addMenu("&Options");
    addCmd(opt, "&Clear Selected Lines", &MemTab::cmdClearSelectedLines);
    addCmd(opt, "&Insert Empty Line", &MemTab::cmdInsertLine);
    addCmd(opt, "Remove &All Empty Lines", &MemTab::cmdRemoveEmptyLines);
    addCmd(opt, "&Remove Selected Lines", &MemTab::cmdRemoveSelectedLines);
    addCmd(opt, "Clear All &Lockout Channels", &MemTab::cmdClearLockouts);
    opt->addSeparator();
    addCmd(opt, "&Fill Down", &MemTab::cmdFillDown, QKeySequence("Ctrl+D"));
    m_actFillSeries = addCmd(opt, "Fill Series", &MemTab::cmdFillSeries, QKeySequence("Ctrl+T"));
    opt->addSeparator();
    QMenu* dup = opt->addMenu("Find &Duplicate Channels");
    addCmd(dup, "in Current Bank", &MemTab::cmdDuplicatesCurrent);
    addCmd(dup, "in All Banks", &MemTab::cmdDuplicatesAll);
    addCmd(dup, "Including Subtone", &MemTab::cmdDuplicatesSubtone);
    addCmd(opt, "Remove D&uplicate Channels", &MemTab::cmdRemoveDuplicates);
    QMenu* sort = opt->addMenu("&Sort by Frequency ");
    addCmd(sort, "&Ascending", &MemTab::cmdSortAscending);
    addCmd(sort, "&Descending", &MemTab::cmdSortDescending);
    opt->addSeparator();
    addCmd(opt, "Check Data In &Table", &MemTab::cmdCheckData, QKeySequence("F3"));
    QMenu* bp = opt->addMenu("Check Table using &Bandplan");
    addCmd(bp, "Current Bank", &MemTab::cmdBandplanCurrent);
    addCmd(bp, "All Banks", &MemTab::cmdBandplanAll);
    QMenu* tags = opt->addMenu("Table Tags Options");
    addCmd(tags, "Center Memory Tags", &MemTab::cmdCenterTags);
    addCmd(tags, "Left Justify", &MemTab::cmdLeftTags);
    addCmd(opt, "Show Bank Empty Status", &MemTab::cmdBankEmptyStatus);
    opt->addSeparator();
    addCmd(opt, "&Easy Fill", &MemTab::cmdEasyFill);

    QMenu* setupMenu = mb->addMenu("&Setup");
    addCmd(setupMenu, "Software Options", &MemTab::cmdSoftwareSetup);
    addCmd(setupMenu, "&Bank Tags", &MemTab::cmdBankTags);
    addCmd(setupMenu, "&Active Banks", &MemTab::cmdActiveBanks);
    addCmd(setupMenu, "Setup &Default Data", &MemTab::cmdDefaultData);
    setupMenu->addSeparator();
    addCmd(setupMenu, "Rs232 &Communication and Scanner Model Setup", &MemTab::cmdComSetup);

    // The title set here is replaced by the model's menu caption in applyLayout.
    m_receiverMenu = mb->addMenu("BC250D");
    m_receiverMenu->setObjectName("mnuscanner");
    addCmd(m_receiverMenu, "&Read Data From Scanner", &MemTab::cmdReadData, QKeySequence("F5"));
    addCmd(m_receiverMenu, "&Send Data To Scanner", &MemTab::cmdSendData, QKeySequence("F6"));
    m_receiverMenu->addSeparator();
    m_actVirtualControl =
        addCmd(m_receiverMenu, "&Virtual Control", &MemTab::cmdVirtualControl, QKeySequence("F12"));
    m_actVirtualControl->setObjectName("mnuVirtualControl");
    // Direct Tune has no command. directTune reads its checked state on every selection change.
    m_actDirectTune = m_receiverMenu->addAction("Direct Tune");
    m_actDirectTune->setObjectName("mnuDirectTune");
    m_actDirectTune->setCheckable(true);
    m_receiverMenu->addSeparator();
    addCmd(m_receiverMenu, "&Other Options", &MemTab::cmdGeneralParameters);
    addCmd(m_receiverMenu, "Priority Channels", &MemTab::cmdPriorityChannels);
    addCmd(m_receiverMenu, "&Bank Tags", &MemTab::cmdBankTags);
    addCmd(m_receiverMenu, "&Easy program", &MemTab::cmdEasyProgram);

    QMenu* trunk = mb->addMenu("&Trunk");
    addCmd(trunk, "System Settings", &MemTab::cmdTrunkConfig);
    addCmd(trunk, "Trunk Id's", &MemTab::cmdTrunkIds);

    QMenu* search = mb->addMenu("Sea&rch");
    addCmd(search, "&Range Editor", &MemTab::cmdSearchEditor);
    addCmd(search, "Search Range &Extender", &MemTab::cmdSearchExtender);

    QMenu* io = mb->addMenu("&Import/Export");
    QAction* rrImport = io->addAction("RadioReference Webservice");
    rrImport->setObjectName("mnuRadioReference");
    connect(rrImport, &QAction::triggered, this, [this] {
        // One import window, beside the grid (it does not block it).
        if (auto* open = findChild<FrmImportRR*>()) {
            open->show();
            open->raise();
            open->activateWindow();
            return;
        }
        // The document is synced before the import window gets the store, as it is before every
        // window that reads it.
        m_doc.sync();
        auto* w = new FrmImportRR(
            store(),
            [this](const std::string& label) {
                // The window is looked up again when an import begins, so the target bank is the
                // one chosen at that moment; -1 means none, and beginImport then leaves the view
                // as it is.
                const auto* f = findChild<FrmImportRR*>();
                beginImport(label, f ? f->targetBank() : -1);
            },
            [this] { m_doc.endChange(); }, this);
        // Because the window deletes itself on close, findChild no longer finds it, and the next
        // trigger builds a new one.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    });
    {
        // File import/export windows. Each writes into the store only on its own Apply / Ok /
        // Import, and every write runs between the Undo snapshot and the redisplay below.
        const auto access = [this] {
            // Every call syncs first, then hands a window the store together with begin and end
            // callbacks. The window calls these around each of its writes.
            m_doc.sync();
            return fileioui::StoreAccess{
                store(), [this](const std::string& label, int bank) { beginImport(label, bank); },
                [this] { m_doc.endChange(); }};
        };
        const auto add = [this, io](const QString& text, const char* name,
                                    std::function<void()> fn) {
            QAction* a = io->addAction(text);
            a->setObjectName(name);
            connect(a, &QAction::triggered, this, std::move(fn));
        };
        // Modal. The bank is shown again after the window closes, whether or not it wrote
        // anything.
        const auto advanced = [this, access](bool fromClipboard) {
            CsvFileWindow w(access(), this);
            if (fromClipboard) w.importClipboard();
            w.exec();
            showBank();
        };
        add("Web Frequency &Catcher", "mnuWebCatcher", [this, advanced] {
            // The info window gets a callback that opens the advanced import on the clipboard
            // text.
            Info2Window info([advanced] { advanced(true); }, this);
            info.exec();
        });
        add("&Advanced Data Import", "mnuAdvancedImport", [advanced] { advanced(false); });
        add("Import &CSV File", "mnuCsvMapper", [this, access] {
            CsvImportWindow w(access(), this);
            w.useSettings(&m_doc.userSettings());
            w.exec();
            showBank();
        });
        io->addSeparator();
        // A part import opens only when the user picks a file. The bank is redisplayed either way.
        const auto part = [this](PartImportWindow& w) {
            if (w.chooseFile()) w.exec();
            showBank();
        };
        add("Import ICF File &Advanced...", "mnuIcfImport", [access, part, this] {
            IcfPart2Window w(access(), this);
            part(w);
        });
        add("Frequencies from MEM File...", "mnuMemImport", [access, part, this] {
            I2cPartWindow w(access(), this);
            part(w);
        });
        add("Trunk ID's and Tags from MEM file", "mnuTrunkMemImport", [access, part, this] {
            TrcPartWindow w(access(), this);
            part(w);
        });
        io->addSeparator();
        add("&Export CSV Data", "mnuExportCsv", [access, this] {
            ExpCsvD w(access(), this);
            w.exec();
        });
    }

    QMenu* help = mb->addMenu("&Help");
    addCmd(help, "&Contents", &MemTab::cmdHelpContents, QKeySequence::HelpContents);
    addCmd(help, "&Search For Help On..", &MemTab::cmdHelpSearch);
    addCmd(help, "Read User Manual", &MemTab::cmdManual);
    addCmd(help, "&Keyboard Shortcuts", &MemTab::cmdShortcuts);
    help->addSeparator();
    addCmd(help, "&About", &MemTab::cmdAbout);
}

void MemTab::buildToolbars() {
    m_toolbar1 = addToolBar("Toolbar1");
    m_toolbar1->setObjectName("Toolbar1");
    m_toolbar1->setMovable(false);
    m_toolbar1->setIconSize(QSize(24, 24));
    // btnf connects any callable and btn wraps a member command. Unlike addCmd, neither catches
    // exceptions from the command.
    auto btnf = [this](QToolBar* tb, const QString& icon, const QString& tip,
                       std::function<void()> fn, const char* name) {
        QAction* a = tb->addAction(appIcon(icon), tip);
        a->setToolTip(tip);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, std::move(fn));
        return a;
    };
    auto btn = [this, btnf](QToolBar* tb, const QString& icon, const QString& tip,
                            void (MemTab::*slot)(), const char* name) {
        return btnf(
            tb, icon, tip, [this, slot] { (this->*slot)(); }, name);
    };
    btn(m_toolbar1, "application-exit", "End program", &MemTab::cmdExit, "tbExit");
    btn(m_toolbar1, "document-open", "Open a file from disk", &MemTab::fileOpen, "tbOpen");
    // fileSave returns bool, so it goes through btnf with a lambda instead of btn.
    btnf(
        m_toolbar1, "document-save", "Save a file", [this] { fileSave(); }, "tbSave");
    m_toolbar1->addSeparator();
    btn(m_toolbar1, "edit-undo", "Undo", &MemTab::cmdUndo, "tbUndo");
    btn(m_toolbar1, "edit-cut", "Cut", &MemTab::cmdCut, "tbCut");
    btn(m_toolbar1, "edit-copy", "Copy", &MemTab::cmdCopy, "tbCopy");
    btn(m_toolbar1, "edit-paste", "Paste", &MemTab::cmdPaste, "tbPaste");
    m_toolbar1->addSeparator();
    btn(m_toolbar1, "channels-cms", "Copy/Move/Swap channels", &MemTab::cmdCopyMoveSwapChannels,
        "tbCmsChannels");
    btn(m_toolbar1, "banks-cms", "Copy/Move/Swap Banks", &MemTab::cmdCopyMoveSwapBanks,
        "tbCmsBanks");
    m_toolbar1->addSeparator();
    btn(m_toolbar1, "clear-lines", "Clear selected lines", &MemTab::cmdClearSelectedLines,
        "tbClearLines");
    btn(m_toolbar1, "insert-line", "Insert empty line", &MemTab::cmdInsertLine, "tbInsert");
    btn(m_toolbar1, "remove-empty", "Remove empty lines", &MemTab::cmdRemoveEmptyLines,
        "tbRemoveEmpty");
    btn(m_toolbar1, "remove-lines", "Remove lines and shift up", &MemTab::cmdRemoveSelectedLines,
        "tbRemoveLines");
    btn(m_toolbar1, "edit-clear", "Clear selected area", &MemTab::cmdDelete, "tbDelete");
    m_toolbar1->addSeparator();
    btn(m_toolbar1, "fill-down", "Fill Down", &MemTab::cmdFillDown, "tbFillDown");
    btn(m_toolbar1, "fill-series", "Fill Series", &MemTab::cmdFillSeries, "tbFillSeries");
    btn(m_toolbar1, "data-check", "Fill line with default data", &MemTab::cmdCheckData, "tbCheck");
    m_toolbar1->addSeparator();
    btn(m_toolbar1, "search-range", "Search Range Editor", &MemTab::cmdSearchEditor,
        "tbSearchEditor");
    btn(m_toolbar1, "scanner-read", "Read data from scanner", &MemTab::cmdReadData, "tbRead");
    btn(m_toolbar1, "scanner-send", "Send data to scanner", &MemTab::cmdSendData, "tbSend");
    m_toolbar1->addSeparator();
    btn(m_toolbar1, "popup-menu", "Use right mouse button click in grid to show the popup menu",
        &MemTab::cmdPopupHint, "tbPopup");
    btn(m_toolbar1, "help-contents", "Help", &MemTab::cmdHelpContents, "tbHelp");

    m_toolbar2 = addToolBar("Toolbar2");
    m_toolbar2->setObjectName("Toolbar2");
    m_toolbar2->setMovable(false);
    m_toolbar2->setIconSize(QSize(24, 24));
    btn(m_toolbar2, "format-justify-center", "Center memory tags", &MemTab::cmdCenterTags,
        "tbCenter");
    btn(m_toolbar2, "easy-fill", "EasyFill", &MemTab::cmdEasyFill, "tbEasyFill");
    btn(m_toolbar2, "edit-find", "Find", &MemTab::cmdFind, "tbFind");
    btn(m_toolbar2, "view-sort-ascending", "Sort by frequency", &MemTab::cmdSortAscending,
        "tbSort");

    // Starts a new toolbar row, so the edit band runs below the two command toolbars.
    addToolBarBreak();
    m_editBand = addToolBar("Edit");
    m_editBand->setObjectName("editband");
    m_editBand->setMovable(false);
    m_editBand->addWidget(m_editStack);
}

void MemTab::buildStatusBar() {
    QStatusBar* sb = statusBar();
    sb->setSizeGripEnabled(true);
    // Panel widths in pixels. Panel 0 stretches and carries messages, panel 1 the bank empty map,
    // and panel 3 the progress bar. Panels 4 and 5, centred, show the cursor channel and the
    // selection-end channel.
    const int widths[6] = {160, 200, 90, 160, 70, 70};
    for (int i = 0; i < 6; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QString("panel_%1").arg(i + 1));
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        m_panels[i]->setMinimumWidth(widths[i]);
        m_panels[i]->setAlignment(i >= 4 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
        if (i == 3) {
            auto* l = new QHBoxLayout(m_panels[i]);
            l->setContentsMargins(2, 2, 2, 2);
            m_progress = new QProgressBar(m_panels[i]);
            m_progress->setObjectName("ProgressBar1");
            m_progress->setTextVisible(false);
            m_progress->setRange(0, 100);
            m_progress->setValue(0);
            m_progress->setMaximumHeight(14);
            l->addWidget(m_progress);
        }
        // Stretch factor 1 only for the first panel, so it alone grows with the window.
        sb->addPermanentWidget(m_panels[i], i == 0 ? 1 : 0);
    }
    m_panels[0]->setText("Ready");
    // The panels take the whole bar, so a message is shown in the first one.
    connect(sb, &QStatusBar::messageChanged, this, [this](const QString& msg) {
        m_panels[0]->setText(msg.isEmpty() ? QString("Ready") : msg);
        m_panels[0]->setToolTip(msg);
    });
}

void MemTab::buildPopup() {
    // The grid's context menu, opened by the grid's onPopup callback at the click position. It
    // repeats commands from the Edit and Options menus under shorter wordings.
    m_tabpop = new QMenu(this);
    m_tabpop->setObjectName("tabpop");
    addCmd(m_tabpop, "Cut ", &MemTab::cmdCut);
    addCmd(m_tabpop, "Copy", &MemTab::cmdCopy);
    addCmd(m_tabpop, "Paste", &MemTab::cmdPaste);
    addCmd(m_tabpop, "Paste Frequencies", &MemTab::cmdPasteFrequencies);
    m_tabpop->addSeparator();
    addCmd(m_tabpop, "Cut Line", &MemTab::cmdCutLines);
    addCmd(m_tabpop, "Copy Line", &MemTab::cmdCopyLines);
    addCmd(m_tabpop, "Paste Line", &MemTab::cmdPasteLines);
    m_tabpop->addSeparator();
    addCmd(m_tabpop, "Shift Channel Up", &MemTab::cmdShiftUp);
    addCmd(m_tabpop, "Shift Channel Down", &MemTab::cmdShiftDown);
    m_tabpop->addSeparator();
    addCmd(m_tabpop, "Clear Selected Lines", &MemTab::cmdClearSelectedLines);
    addCmd(m_tabpop, "Insert Line", &MemTab::cmdInsertLine);
    addCmd(m_tabpop, "Remove Selected Lines", &MemTab::cmdRemoveSelectedLines);
    m_tabpop->addSeparator();
    addCmd(m_tabpop, "Fill Down", &MemTab::cmdFillDown);
    addCmd(m_tabpop, "Easy Fill", &MemTab::cmdEasyFill);
}

// ======================================================================================
// Layout
// ======================================================================================

void MemTab::setReceiverModel(ReceiverModel m) {
    // Order matters: the model first, then the layout for it (columns, value lists, menu title),
    // then the bank through that layout, then a default cursor that setSelection clamps into
    // range.
    m_doc.setModel(m);
    applyLayout();
    showBank();
    GridSelection s;
    setSelection(s);
}

void MemTab::applyLayout() {
    // Two column layouts exist, and isLayout785 picks one for the model. The bank base sets the
    // row numbering: with bank index 3 the base is 300, so row 5 shows as channel 305.
    const bool l785 = isLayout785(model());
    m_model_->setLayout(l785);
    m_model_->setAlignment(setup().align);
    m_model_->setBankBase(currentBank() * 100);

    auto fill = [](QComboBox* c, const std::vector<std::string>& items) {
        c->clear();
        for (const auto& s : items)
            c->addItem(fromStore(s));
    };
    // The value lists come from the editor for the current model, which is why a model change must
    // pass through here.
    fill(m_offsetcombo, m_editor.pickList(FDelayTime));
    fill(m_combostep, m_editor.pickList(FStep));
    fill(m_ctc, m_editor.pickList(FPlDpl));
    m_receiverMenu->setTitle(fromStore(modelMenuCaption(model())));
    applyColumnWidths();
    updateTitle();
}

void MemTab::applyColumnWidths() {
    const QFontMetrics fm(m_grid->font());
    const int n = m_model_->dataColumns();
    // Model columns are numbered from 1 and grid columns from 0, hence c - 1.
    for (int c = 1; c <= n; ++c)
        m_grid->setColumnWidth(c - 1,
                               fm.horizontalAdvance(widthSample(m_model_->fieldOfColumn(c))));
    m_grid->verticalHeader()->setMinimumWidth(fm.horizontalAdvance(" Channel "));
    m_grid->verticalHeader()->setDefaultSectionSize(fm.height() + 4);
    // The header row is 500 twips high.
    m_grid->horizontalHeader()->setMinimumHeight(500 / kTwipsPerPixel);
    // With tabwidth 1, the widths saved for this layout replace the sample widths. 1500 twips
    // gives 100 pixels, and anything under 15 twips still gives 1 pixel. If the saved list is
    // shorter, the remaining columns keep their sample widths.
    if (setup().tabwidth == 1) {
        const auto widths =
            readColumnWidths(columnWidthPath(m_model_->layout785()), m_model_->layout785());
        for (int c = 1; c <= n && c <= static_cast<int>(widths.size()); ++c)
            m_grid->setColumnWidth(c - 1, std::max(1, widths[c - 1] / kTwipsPerPixel));
    }
}

// Tab and menu captions show "&" as a mnemonic; a tag's own "&" must be doubled.
static QString captionText(QString text) {
    // For example, the tag "R&D" becomes "R&&D", which the tab shows as "R&D" instead of
    // underlining D.
    return text.replace('&', "&&");
}

void MemTab::refreshBankCaptions() {
    const BankStore& st = store();
    for (int i = 0; i < 10; ++i) {
        const QString tag = fromStore(st.bankTags[i]);
        // Numbered tabs show "n: tag" with n counted from 1. The View menu entries show the tag
        // with its leading spaces trimmed.
        m_tabs->setTabText(i, captionText(QString("%1: %2").arg(i + 1).arg(tag)));
        m_viewBanks[i]->setText(captionText(fromStore(trimLeft(st.bankTags[i]))));
    }
    // The last tab shows its tag alone, without a number.
    m_tabs->setTabText(10, captionText(fromStore(st.bankTags[10])));
    m_viewBanks[10]->setText(captionText(fromStore(trimLeft(st.bankTags[10]))));
    // The clamp keeps the index inside the eleven View entries, whatever currentBank returns.
    m_viewBanks[std::clamp(currentBank(), 0, 10)]->setChecked(true);
}

void MemTab::updateTitle() {
    setWindowTitle(fromStore(m_doc.title()));
}

// ======================================================================================
// The shown bank
// ======================================================================================

void MemTab::showBank() {
    // Redisplays the current bank: numbering base, editor cells, edit frame, help, status and undo
    // captions. Commands call it after modal windows that may have written the store outside the
    // editor.
    m_model_->setBankBase(currentBank() * 100);
    m_editor.show();
    updateEditor();
    updateHelpAndStatus();
    updateUndoActions();
}

// An import shows the bank it writes before it writes: the user sees what it changes, and
// its undo step is that bank's.
void MemTab::beginImport(const std::string& label, int bank) {
    // Switches only to a valid channel bank that is not already shown. Out-of-range values such as
    // -1 leave the view alone, yet the bank still goes to beginChange with the label.
    if (bank >= 0 && bank < kChannelBanks && bank != currentBank()) switchBank(bank);
    m_doc.beginChange(label, bank);
}

void MemTab::switchBank(int bank) {
    // The wait cursor covers the document's bank switch. The document announces the switch as a
    // Bank event, which documentChanged passes to bankShown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_doc.showBank(bank);
    QApplication::restoreOverrideCursor();
}

// Listener callback of the document. Each event kind refreshes only the parts of the window that
// depend on it.
void MemTab::documentChanged(const DocumentEvent& e) {
    switch (e.kind) {
    case DocumentEvent::Kind::Store:
        // The editor has shown the bank again unless the change was its own typing.
        if (e.source != &m_editor) {
            updateEditor();
            updateHelpAndStatus();
        }
        updateUndoActions();
        break;
    case DocumentEvent::Kind::Bank:
        bankShown();
        break;
    case DocumentEvent::Kind::File:
        updateTitle();
        break;
    case DocumentEvent::Kind::Tags:
        rebuildTagCombos();
        break;
    case DocumentEvent::Kind::Model:
        break; // setReceiverModel lays the window out
    }
}

// Rebuilds the edit band for a newly shown bank: it hides every pick list, prefills the edit box
// and moves the cursor to the first cell. m_updatingEditor is held meanwhile, so the selection
// signals stay quiet and the refresh runs once at the end.
void MemTab::bankShown() {
    const int bank = currentBank();
    m_bankLabel->setText(bank == kDummyBank ? QString("Dummy Bank")
                                            : QString("Bank %1").arg(bank + 1));
    m_model_->setBankBase(bank * 100);
    m_viewBanks[bank]->setChecked(true);
    // The index is set only when it differs. Together with the check in the constructor's tab
    // handler, this keeps the tab signal from switching the bank a second time.
    if (m_tabs->currentIndex() != bank) m_tabs->setCurrentIndex(bank);
    m_editStack->setCurrentWidget(m_frame3d2);
    for (QComboBox* c : {m_combostep, m_ctc, m_offsetcombo, m_dcsc, m_textcombo})
        c->hide();
    for (auto* c : m_bankcombo)
        c->hide();
    m_updatingEditor = true;
    const std::string& f1 = store().cell(bank, 1, FFrequency);
    // The edit box shows row 1's value only when the stored frequency there evaluates above zero.
    // Otherwise it starts empty.
    m_text1->setText(frequencyValue(f1) > 0 ? fromStore(m_editor.cell(1, 1)) : QString());
    m_text1->setMaxLength(10);
    m_text1->show();
    setSelection(GridSelection{});
    m_updatingEditor = false;
    // Reset after the cursor has moved to the first cell, so the editor's first-key state belongs
    // to the new bank.
    m_editor.resetFirstKey();
    updateEditor();
    updateHelpAndStatus();
    updateUndoActions();
}

GridSelection MemTab::selection() const {
    GridSelection s;
    const QModelIndex cur = m_grid->currentIndex();
    // With no current index, the cursor counts as cell (1,1). All fields of GridSelection are
    // 1-based.
    s.row = cur.isValid() ? cur.row() + 1 : 1;
    s.col = cur.isValid() ? cur.column() + 1 : 1;
    s.rowSel = s.row;
    s.colSel = s.col;
    const QItemSelection sel = m_grid->selectionModel()->selection();
    if (!sel.isEmpty()) {
        // Starting values that any real range replaces, giving the bounding box of all selected
        // ranges.
        int top = 1000, bottom = -1, left = 1000, right = -1;
        for (const QItemSelectionRange& r : sel) {
            top = std::min(top, r.top() + 1);
            bottom = std::max(bottom, r.bottom() + 1);
            left = std::min(left, r.left() + 1);
            right = std::max(right, r.right() + 1);
        }
        // The cursor is one corner; the selection's end is the opposite one.
        if (s.row >= top && s.row <= bottom && s.col >= left && s.col <= right) {
            // Example: cursor (5,2) inside rows 3..5 and columns 2..4. Row 5 is not the top, so
            // rowSel is 3; column 2 is the left edge, so colSel is 4. With the cursor outside the
            // box, the end stays equal to the cursor.
            s.rowSel = (s.row == top) ? bottom : top;
            s.colSel = (s.col == left) ? right : left;
        }
    }
    return s;
}

void MemTab::setSelection(const GridSelection& s) {
    const int n = m_model_->dataColumns();
    // Both corners are clamped to the bank's rows and the layout's data columns, so a default or
    // out-of-range selection still lands on real cells; for example, row 0 becomes row 1.
    const int r1 = std::clamp(s.row, 1, kRowsPerBank), c1 = std::clamp(s.col, 1, n);
    const int r2 = std::clamp(s.rowSel, 1, kRowsPerBank), c2 = std::clamp(s.colSel, 1, n);
    const bool was = m_updatingEditor;
    m_updatingEditor = true;
    auto* sm = m_grid->selectionModel();
    // NoUpdate moves only the cursor; the next call then sets the rectangle between the two
    // corners in one step.
    sm->setCurrentIndex(m_model_->index(r1 - 1, c1 - 1), QItemSelectionModel::NoUpdate);
    sm->select(QItemSelection(m_model_->index(std::min(r1, r2) - 1, std::min(c1, c2) - 1),
                              m_model_->index(std::max(r1, r2) - 1, std::max(c1, c2) - 1)),
               QItemSelectionModel::ClearAndSelect);
    m_grid->scrollTo(m_model_->index(r1 - 1, c1 - 1));
    // The previous flag is restored rather than cleared. A caller that already held it (bankShown,
    // applyKeyResult) then does its own refresh, and the editor is refreshed here only for outside
    // callers.
    m_updatingEditor = was;
    if (!was) {
        updateEditor();
        updateHelpAndStatus();
    }
}

// ======================================================================================
// Editing surface
// ======================================================================================

int MemTab::currentField() const {
    return m_editor.fieldAt(selection());
}

// The option button checked now (a visible one), -1 for none.
int MemTab::checkedOption() const {
    // Hidden buttons have empty captions (see updateEditor), so a checked but hidden button does
    // not count.
    for (int i = 0; i < 5; ++i)
        if (m_options[i]->isChecked() && !m_options[i]->text().isEmpty()) return i;
    return -1;
}

int MemTab::listIndex(int field) const {
    QComboBox* box = pickListForField(field);
    // -1 when the field has no pick list.
    return box ? box->currentIndex() : -1;
}

// Shows what a key or a double click did to the edit frame and the cursor.
void MemTab::applyKeyResult(const GridKeyResult& r) {
    // Held while the window sets buttons and lists itself, so the handlers that check
    // m_updatingEditor do not write these values back through the editor.
    m_updatingEditor = true;
    // An option index outside 0..4 is ignored.
    if (r.option && *r.option >= 0 && *r.option < 5) m_options[*r.option]->setChecked(true);
    if (r.listIndex) {
        if (QComboBox* box = pickListForField(currentField())) box->setCurrentIndex(*r.listIndex);
    }
    m_updatingEditor = false;
    if (r.editBoxText) m_text1->setText(fromStore(*r.editBoxText));
    if (r.refreshEditFrame) updateEditor();
    if (r.moveTo) {
        setSelection(*r.moveTo);
        // After a move, the editor's first-key state is reset for the new cell.
        m_editor.resetFirstKey();
    }
    if (r.beep) QApplication::beep();
    // Notices stay for 15 seconds, shown in the first status panel by the handler in
    // buildStatusBar.
    if (!r.notice.empty()) statusBar()->showMessage(fromStore(r.notice), 15000);
}

QComboBox* MemTab::pickListForField(int field) const {
    switch (field) {
    case FStep:
        return m_combostep;
    case FPlDpl:
        // PL/DPL has two lists: the DCS list while it is visible, and m_ctc otherwise.
        return m_dcsc->isVisible() ? m_dcsc : m_ctc;
    case FDelayTime:
        return m_offsetcombo;
    default:
        return nullptr;
    }
}

void MemTab::onCurrentChanged() {
    // The editor is told the cell was left even during the window's own moves. Only the display
    // refresh is skipped then.
    m_editor.leaveCell();
    if (m_updatingEditor) return;
    updateEditor();
    updateHelpAndStatus();
}

void MemTab::updateEditor() {
    const GridSelection s = selection();
    // Fill Series is offered only while the cursor is in field 2. This is checked before the early
    // return, so it tracks multi-column selections too.
    m_actFillSeries->setEnabled(currentField() == 2);
    // A selection spanning several columns leaves the edit band as it was.
    if (!s.singleColumn()) return;
    const int field = currentField();
    const std::string& text = m_editor.cell(s.row, s.col);
    const bool wasUpdating = m_updatingEditor;
    m_updatingEditor = true;
    // Every pick list is hidden first, and the branch below shows only the ones for this field.
    for (QComboBox* c : {m_combostep, m_ctc, m_offsetcombo, m_dcsc, m_textcombo})
        c->hide();
    for (auto* c : m_bankcombo)
        c->hide();
    if (field == FFrequency || field == FTag) {
        m_editStack->setCurrentWidget(m_frame3d2);
        m_text1->show();
        // A frequency takes up to 10 characters and a tag up to 17.
        m_text1->setMaxLength(field == FFrequency ? 10 : 17);
        m_text1->setText(fromStore(text));
        // option9 set to 1 shows the tag recall lists: the list of all tags, plus the current
        // bank's own list for the ten numbered banks.
        if (field == FTag && setup().option9 == 1) {
            m_textcombo->show();
            if (currentBank() < 10) m_bankcombo[currentBank()]->show();
        }
    } else if (GridEditor::isListField(field)) {
        m_editStack->setCurrentWidget(m_frame3d2);
        m_text1->hide();
        QComboBox* c = field == FStep ? m_combostep : (field == FPlDpl ? m_ctc : m_offsetcombo);
        c->show();
        // Only a single cell selects its value. findText returns -1 for a value not in the list,
        // which leaves the combo showing no item.
        if (s.singleCell()) c->setCurrentIndex(c->findText(fromStore(text), Qt::MatchExactly));
    } else if (GridEditor::isOptionField(field)) {
        m_editStack->setCurrentWidget(m_frame3d3);
        QStringList caps;
        for (const auto& c : GridEditor::optionCaptions(field))
            caps << fromStore(c);
        // Padding to five captions with empty strings hides the unused buttons in the loop below.
        while (caps.size() < 5)
            caps << QString();
        for (int i = 0; i < 5; ++i) {
            // Auto-exclusivity is off while a button is unchecked, because an exclusive group
            // refuses to uncheck its checked button. It is switched on again afterwards.
            m_options[i]->setAutoExclusive(false);
            m_options[i]->setChecked(false);
            m_options[i]->setText(caps[i]);
            m_options[i]->setVisible(!caps[i].isEmpty());
            if (s.singleCell() && !caps[i].isEmpty() && caps[i] == fromStore(text))
                m_options[i]->setChecked(true);
            m_options[i]->setAutoExclusive(true);
        }
    }
    m_updatingEditor = wasUpdating;
}

QString MemTab::helpText() const {
    // Returns the help line the label shows right now.
    return m_label4->text();
}

void MemTab::updateHelpAndStatus() {
    const GridSelection s = selection();
    if (currentBank() == kDummyBank)
        m_label4->setText(kDummyHelp);
    else
        m_label4->setText(helpForField(m_editor.fieldOfColumn(s.col)));
    // Example: bank index 2, cursor row 7 and selection end row 12 show 207 and 212 in panels 4
    // and 5.
    const int base = currentBank() * 100;
    m_panels[4]->setText(QString::number(base + s.row));
    m_panels[5]->setText(QString::number(base + s.rowSel));
}

void MemTab::optionClicked(int index) {
    // Ignored while the window sets the buttons itself. Otherwise the caption is written to the
    // selection, and focus goes back to the grid so the next keys edit cells.
    if (m_updatingEditor) return;
    m_editor.chooseOption(selection(), toStore(m_options[index]->text()));
    m_grid->setFocus();
}

void MemTab::pickListActivated(QComboBox* box) {
    // Same guard and focus rule as optionClicked, but for a value list: the chosen text is written
    // to the selection.
    if (m_updatingEditor) return;
    m_editor.chooseListItem(selection(), toStore(box->currentText()));
    m_grid->setFocus();
}

void MemTab::gridDoubleClick(int, int) {
    try {
        // Row and column come from the current selection, not from the arguments. Any exception is
        // swallowed, so a failing double click leaves editing as it was.
        const int field = currentField();
        applyKeyResult(m_editor.doubleClick(selection(), checkedOption(), listIndex(field)));
    } catch (...) {
    }
}

// Key translation only: what a key means is the grid editor's.
bool MemTab::gridKey(QKeyEvent* e) {
    try {
        const int key = e->key();
        const auto mods = e->modifiers();
        const bool ctrl = mods & Qt::ControlModifier;
        const bool shift = mods & Qt::ShiftModifier;
        const GridSelection s = selection();

        switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Tab and Backtab never leave the grid. The editor picks the next cell, and Shift
            // moves backwards.
            setSelection(m_editor.tabMove(s, key == Qt::Key_Backtab || shift));
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            return false; // the grid moves the cursor
        default:
            break;
        }
        // Ctrl+U shifts the channel up. The document is told a key was typed before the shift
        // runs.
        if (ctrl && key == Qt::Key_U) {
            m_doc.markKeyTyped();
            cmdShiftUp();
            return true;
        }
        // Any other Ctrl or Alt combination is left to the menus and to the grid.
        if (ctrl || (mods & Qt::AltModifier)) return false;

        GridKey k;
        const QString t = e->text();
        // First character of the key's text, or a null character for keys that produce none.
        const QChar ch = t.isEmpty() ? QChar() : t.at(0);
        k.ch = ch.unicode();
        k.printable = !ch.isNull() && ch.isPrint();
        k.shift = shift;
        k.keypad = mods & Qt::KeypadModifier;
        if (key == Qt::Key_Delete)
            k.special = GridKey::Special::Delete;
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            k.special = GridKey::Special::Enter;
        else if (key == Qt::Key_Backspace)
            k.special = GridKey::Special::Backspace;
        else if (key == Qt::Key_Space)
            k.ch = U' ';
        const int field = currentField();
        const GridKeyResult r = m_editor.key(s, k, checkedOption(), listIndex(field));
        applyKeyResult(r);
        // Keys the editor does not handle go on to the grid's default handling.
        return r.handled;
    } catch (...) {
        // A failing key never stops editing.
        return true;
    }
}

bool MemTab::eventFilter(QObject* obj, QEvent* ev) {
    // Only key presses in the edit box are intercepted. A true result from text1Key swallows the
    // key.
    if (obj == m_text1 && ev->type() == QEvent::KeyPress)
        return text1Key(static_cast<QKeyEvent*>(ev));
    return QMainWindow::eventFilter(obj, ev);
}

bool MemTab::text1Key(QKeyEvent* e) {
    const int key = e->key();
    // Enter commits the box and never reaches QLineEdit.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        text1Enter();
        return true;
    }
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const QString t = e->text();
    // Keys without text pass through, so the cursor and delete keys keep working inside the box.
    if (t.isEmpty()) return false; // navigation keys
    // The editor decides from the cell, the character, the current length and whether some text is
    // selected.
    const bool takes =
        m_editor.editBoxTakes(selection(), t.at(0).unicode(),
                              static_cast<int>(m_text1->text().size()), m_text1->hasSelectedText());
    if (!takes && !m_editor.notice().empty())
        statusBar()->showMessage(fromStore(m_editor.notice()), 15000);
    // A refused character is swallowed here, before QLineEdit inserts it.
    return !takes;
}

void MemTab::text1Enter() {
    // The editor writes the box into the selection. When it returns a display form of the value,
    // the box shows that form instead of what was typed.
    if (const auto shown = m_editor.enterEditBox(selection(), toStore(m_text1->text())))
        m_text1->setText(fromStore(*shown));
    if (!m_editor.notice().empty()) statusBar()->showMessage(fromStore(m_editor.notice()), 15000);
}

// ---- tag recall lists ------------------------------------------------------------------

void MemTab::rebuildTagCombos() {
    std::vector<std::string> sorted = m_doc.tagList();
    // The list of all tags is sorted. The per-bank lists keep the order the document gives.
    std::sort(sorted.begin(), sorted.end());
    m_textcombo->clear();
    for (const auto& s : sorted)
        m_textcombo->addItem(fromStore(s));
    for (int b = 0; b < 10; ++b) {
        m_bankcombo[b]->clear();
        for (const auto& s : m_doc.bankTagList(b))
            m_bankcombo[b]->addItem(fromStore(s));
    }
}

// ======================================================================================
// Commands
// ======================================================================================

template <typename F> void MemTab::storeCommand(const char* label, F&& fn) {
    // One undo step; the table operations set the changed state themselves.
    ChangeScope change(m_doc, label);
    // The scope's destructor closes the undo step when fn returns and also when it throws.
    fn();
}

void MemTab::updateUndoActions() {
    // The menu entries and the toolbar button name the step they take back or bring again.
    const auto named = [](const char* verb, const std::string& label) {
        // Example: the label "Sort by Frequency" gives "&Undo Sort by Frequency", and an empty
        // label gives plain "&Undo".
        return label.empty() ? QString(verb) : QString("%1 %2").arg(verb, fromStore(label));
    };
    if (m_actUndo) {
        m_actUndo->setEnabled(m_doc.canUndo());
        m_actUndo->setText(named("&Undo", m_doc.undoLabel()));
    }
    if (m_actRedo) {
        m_actRedo->setEnabled(m_doc.canRedo());
        m_actRedo->setText(named("&Redo", m_doc.redoLabel()));
    }
    // The toolbar button is found by the object name buildToolbars gave it.
    if (auto* tb = findChild<QAction*>("tbUndo")) tb->setToolTip(named("Undo", m_doc.undoLabel()));
}

bool MemTab::confirmLineCommand() {
    // The expert setting decides whether line commands ask first. Only Yes lets the command go on.
    if (!lineCommandNeedsConfirm(setup().expert != 0)) return true;
    return QMessageBox::question(this, QString(), kAreYouSureQuestion,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void MemTab::showProblem(const QString& text) {
    QMessageBox::critical(this, QString(), text);
}

void MemTab::cmdUndo() {
    // The tags are copied before undo, so a changed bank name can be detected by comparison and
    // the captions redrawn only then.
    const auto tags = store().bankTags;
    m_doc.undo();
    // A step may have renamed banks (bank tags, Copy/Move/Swap Banks, an import).
    if (store().bankTags != tags) refreshBankCaptions();
    updateUndoActions();
}

void MemTab::cmdRedo() {
    const auto tags = store().bankTags;
    m_doc.redo();
    if (store().bankTags != tags) refreshBankCaptions();
    updateUndoActions();
}

void MemTab::cmdCopy() {
    QGuiApplication::clipboard()->setText(fromStore(m_editor.copyText(selection())));
}

void MemTab::cmdCut() {
    // The editor clears the selected cells and returns their text for the clipboard.
    QGuiApplication::clipboard()->setText(fromStore(m_editor.cut(selection())));
}

void MemTab::cmdPaste() {
    // UTF-8, so that the editor can name what it leaves out (characters above code 126).
    const QByteArray clip = QGuiApplication::clipboard()->text().toUtf8();
    const CellRect r =
        m_editor.paste(selection(), std::string_view(clip.constData(), std::size_t(clip.size())));
    // After a paste, the selection covers exactly the cells that were written.
    setSelection(GridSelection{r.top, r.left, r.bottom, r.right});
    if (!m_editor.notice().empty()) statusBar()->showMessage(fromStore(m_editor.notice()), 15000);
}

void MemTab::cmdPasteFrequencies() {
    // Goes through toStore, whereas cmdPaste hands the editor raw UTF-8 bytes.
    m_editor.pasteFrequencies(selection(), toStore(QGuiApplication::clipboard()->text()));
}

void MemTab::cmdDelete() {
    if (!confirmLineCommand()) return;
    m_editor.clearSelection(selection());
}

void MemTab::cmdCopyLines() {
    // The selection is first set to the line rectangle, so the copy takes whole lines and the user
    // sees what was copied.
    const CellRect r = lineRect(m_editor.grid(), selection().rect());
    setSelection(GridSelection{r.top, r.left, r.bottom, r.right});
    cmdCopy();
}

void MemTab::cmdCutLines() {
    const CellRect r = lineRect(m_editor.grid(), selection().rect());
    setSelection(GridSelection{r.top, r.left, r.bottom, r.right});
    cmdCut();
}

void MemTab::cmdPasteLines() {
    const GridSelection s = selection();
    // Paste Line(s) first spans every data column of the selected rows, then pastes as a normal
    // paste.
    setSelection(GridSelection{s.top(), 1, s.bottom(), m_editor.dataColumns()});
    cmdPaste();
}

void MemTab::cmdShiftUp() {
    const GridSelection s = selection();
    // Only a single-row selection shifts. A beep marks a refused shift and leaves the cursor in
    // place; otherwise the cursor follows the channel to res.cursorRow in the same column.
    if (!s.singleRow()) return;
    const ShiftResult res = m_editor.shiftChannel(s, true);
    if (res.beep) {
        QApplication::beep();
        return;
    }
    setSelection(GridSelection{res.cursorRow, s.col, res.cursorRow, s.col});
}

void MemTab::cmdShiftDown() {
    const GridSelection s = selection();
    if (!s.singleRow()) return;
    const ShiftResult res = m_editor.shiftChannel(s, false);
    if (res.beep) {
        QApplication::beep();
        return;
    }
    setSelection(GridSelection{res.cursorRow, s.col, res.cursorRow, s.col});
}

void MemTab::cmdSelectAll() {
    setSelection(GridSelection{1, 1, kRowsPerBank, m_editor.dataColumns()});
}

void MemTab::cmdClearBank() {
    // Clearing a whole bank always asks, whatever the expert setting says.
    if (QMessageBox::question(this, QString(), fromStore(clearBankQuestion()),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    storeCommand("Clear Current Bank", [&] { clearCurrentBank(store(), currentBank()); });
}

void MemTab::cmdClearSelectedLines() {
    if (!confirmLineCommand()) return;
    const GridSelection s = selection();
    // The rows are captured before the change. Afterwards the cursor goes to the top row of the
    // cleared range.
    storeCommand("Clear Selected Lines", [&] {
        clearSelectedLines(store(), currentBank(), RowRange{s.top(), s.bottom()});
    });
    setSelection(GridSelection{s.top(), s.col, s.top(), s.col});
}

void MemTab::cmdInsertLine() {
    const GridSelection s = selection();
    // A question comes back only in some store states. With no question, the insert goes ahead at
    // once.
    if (auto q = insertNeedsConfirm(store(), currentBank())) {
        QMessageBox box(QMessageBox::Question, "Warning", fromStore(*q),
                        QMessageBox::Yes | QMessageBox::No, this);
        if (box.exec() != QMessageBox::Yes) return;
    }
    storeCommand("Insert Empty Line", [&] {
        // Inserts as many empty lines as rows are selected, at the cursor row: three selected rows
        // insert three lines at s.row.
        insertEmptyLines(store(), currentBank(), s.row, s.bottom() - s.top() + 1);
    });
    setSelection(s);
}

void MemTab::cmdRemoveEmptyLines() {
    storeCommand("Remove All Empty Lines", [&] { removeAllEmptyLines(store(), currentBank()); });
}

void MemTab::cmdRemoveSelectedLines() {
    if (!confirmLineCommand()) return;
    const GridSelection s = selection();
    storeCommand("Remove Selected Lines", [&] {
        // Removes the selected rows from the top row down and lets the following rows move up.
        removeSelectedLines(store(), currentBank(), s.top(), s.bottom() - s.top() + 1);
    });
    setSelection(s);
}

void MemTab::cmdClearLockouts() {
    storeCommand("Clear All Lockout Channels",
                 [&] { clearAllLockoutChannels(store(), currentBank()); });
}

void MemTab::cmdFillDown() {
    m_editor.fillDown(selection());
}

void MemTab::cmdFillSeries() {
    m_editor.fillSeries(selection());
}

void MemTab::duplicates(int scope) {
    // Read only, so there is no change scope. The callback shows each message and answers true for
    // Ok and false for Cancel.
    m_doc.sync();
    findDuplicateChannels(store(), static_cast<DuplicateScope>(scope), currentBank(),
                          [this](const std::string& msg) {
                              QMessageBox box(QMessageBox::Information, QString(), fromStore(msg),
                                              QMessageBox::Ok | QMessageBox::Cancel, this);
                              return box.exec() == QMessageBox::Ok;
                          });
}

void MemTab::cmdDuplicatesCurrent() {
    duplicates(int(DuplicateScope::CurrentBank));
}
void MemTab::cmdDuplicatesAll() {
    duplicates(int(DuplicateScope::AllBanks));
}
void MemTab::cmdDuplicatesSubtone() {
    duplicates(int(DuplicateScope::IncludingSubtone));
}

void MemTab::cmdRemoveDuplicates() {
    storeCommand("Remove Duplicate Channels",
                 [&] { removeDuplicateChannels(store(), currentBank()); });
}

void MemTab::sortBank(bool ascending) {
    const GridSelection s = selection();
    // option6 goes to sortNeedsConfirm. A returned question beeps before it is asked, and only Yes
    // sorts.
    if (auto q = sortNeedsConfirm(store(), currentBank(), setup().option6 == 1)) {
        QApplication::beep();
        QMessageBox box(QMessageBox::Question, QString(), fromStore(*q),
                        QMessageBox::Yes | QMessageBox::No, this);
        if (box.exec() != QMessageBox::Yes) return;
    }
    // The bar reads 0, jumps to 100 when sorting ends inside the change, and goes back to 0.
    m_progress->setValue(0);
    storeCommand("Sort by Frequency", [&] {
        sortByFrequency(store(), currentBank(), sortRange(s.top(), s.bottom()),
                        ascending ? SortOrder::Ascending : SortOrder::Descending);
        m_progress->setValue(100);
    });
    m_progress->setValue(0);
}

void MemTab::cmdSortAscending() {
    sortBank(true);
}
void MemTab::cmdSortDescending() {
    sortBank(false);
}

void MemTab::cmdCheckData() {
    const GridSelection s = selection();
    // applyChange with the ShownBank mark. With option1 set to 1, the bandplan check also runs
    // over the rows from the cursor to the selection end.
    m_doc.applyChange(
        "Check Data In Table",
        [&] {
            dataCheck(store(), dataCheckOptions(model(), setup()));
            if (setup().option1 == 1)
                bandplanCheckCurrentBank(store(), setup().bandplan, currentBank(), s.row, s.rowSel);
        },
        ChangeMark::ShownBank);
}

void MemTab::cmdBandplanCurrent() {
    const GridSelection s = selection();
    m_doc.applyChange(
        "Check Table using Bandplan",
        [&] {
            bandplanCheckCurrentBank(store(), setup().bandplan, currentBank(), s.row, s.rowSel);
        },
        ChangeMark::ShownBank);
}

void MemTab::cmdBandplanAll() {
    // All banks are checked, and no ShownBank mark is passed, unlike the current-bank check.
    m_doc.applyChange("Check Table using Bandplan",
                      [&] { bandplanCheckAllBanks(store(), setup().bandplan); });
}

void MemTab::cmdCenterTags() {
    storeCommand("Center Memory Tags", [&] { centerMemoryTags(store(), currentBank()); });
}

void MemTab::cmdLeftTags() {
    storeCommand("Left Justify", [&] { leftJustifyTags(store(), currentBank()); });
}

void MemTab::cmdBankEmptyStatus() {
    // The map stays in status panel 1 after the box closes. CRLF pairs become single newlines for
    // the message box.
    m_doc.sync();
    const BankEmptyStatus st = bankEmptyStatus(store());
    m_panels[1]->setText(fromStore(st.map));
    QString msg = fromStore(st.message);
    msg.replace("\r\n", "\n");
    QMessageBox::information(this, QString(), msg);
}

void MemTab::cmdEasyFill() {
    const GridSelection s = selection();
    // The initial channel range comes from the selected rows of the current bank. The dialog
    // writes the store directly, inside the undo step.
    const ChannelRange r = easyFillInitialRange(currentBank(), s.top(), s.bottom());
    storeCommand("Easy Fill", [&] {
        Easy2 dlg(store(), model(), r.from, r.to, this);
        dlg.exec();
        if (!dlg.rangeNote().isEmpty()) statusBar()->showMessage(dlg.rangeNote(), 15000);
    });
}

void MemTab::cmdFind() {
    // Find only reads the store, so no change scope is opened.
    m_doc.sync();
    Find dlg(store(), setup(), this);
    dlg.exec();
}

void MemTab::cmdReplace() {
    storeCommand("Replace", [&] {
        Vervang dlg(store(), this);
        dlg.exec();
    });
}

void MemTab::cmdPrint() {
    m_doc.sync();
    Printie dlg(store(), model(), this);
    dlg.exec();
}

void MemTab::cmdCopyMoveSwapChannels() {
    storeCommand("Copy/Move/Swap Memory Channels", [&] {
        EditMenu dlg(store(), setup(), EditMenuMode::Channels, this);
        dlg.exec();
    });
}

void MemTab::cmdCopyMoveSwapBanks() {
    storeCommand("Copy/Move/Swap Memory Banks", [&] {
        EditMenu dlg(store(), setup(), EditMenuMode::Banks, this);
        dlg.exec();
        // The captions are refreshed inside the scope, before the undo step closes.
        refreshBankCaptions();
    });
}

void MemTab::cmdSoftwareSetup() {
    storeCommand("Software Options", [&] {
        SoftSet dlg(setup(), m_doc.folders(), store(), model(), this);
        dlg.bindEditPrefs(&m_doc.editPrefs());
        // Edit preferences are saved only on OK. Alignment is reapplied either way, since the
        // dialog works on the live setup.
        if (dlg.exec() == QDialog::Accepted) m_doc.saveEditPrefs();
        m_model_->setAlignment(setup().align);
    });
}

void MemTab::cmdBankTags() {
    {
        ChangeScope change(m_doc, "Bank Tags");
        BankNamen dlg(store(), setup(), this);
        // The dialog gets the link only when the lease is granted; without one it still edits the
        // tags. The lease lasts until the block ends, after the dialog has closed.
        LinkLease lease = borrowLink(LinkUser::BankTags);
        if (lease) dlg.setLink(*LinkSession::instance(), linkSettingsFrom(m_doc.com(), setup()));
        dlg.exec();
    }
    refreshBankCaptions();
    // After the general refresh, the last tab shows its tag with a "D: " prefix.
    m_tabs->setTabText(10, captionText("D: " + fromStore(store().bankTags[10])));
}

void MemTab::cmdActiveBanks() {
    ChangeScope change(m_doc, "Active Banks");
    ActBank dlg(store(), this);
    // The shown bank is marked only when the dialog is accepted.
    if (dlg.exec() == QDialog::Accepted) change.setMark(ChangeMark::ShownBank);
}

void MemTab::cmdDefaultData() {
    // Default data is not part of the store, so no undo step is opened.
    DefData dlg(m_doc.defaults(), model(), this);
    dlg.exec();
}

void MemTab::cmdToggleToolbar() {
    Setup& st = setup();
    // Flips between 0 and 1 and applies the result to both toolbars and the View entry.
    st.toolbar = st.toolbar ? 0 : 1;
    m_toolbar1->setVisible(st.toolbar == 1);
    m_toolbar2->setVisible(st.toolbar == 1);
    m_actToolbar->setChecked(st.toolbar == 1);
}

void MemTab::cmdHelpContents() {
    showHelpContents(this);
}
void MemTab::cmdHelpSearch() {
    showHelpSearch(this);
}
void MemTab::cmdManual() {
    openUserManual();
}
void MemTab::cmdShortcuts() {
    showKeyboardShortcuts(this);
}
void MemTab::cmdAbout() {
    About dlg(this);
    dlg.exec();
}
void MemTab::cmdPopupHint() {
    QMessageBox::information(this, QString(),
                             "Use right mouse button click in grid to show the popup menu");
}
void MemTab::cmdExit() {
    close();
}

// ======================================================================================
// Files
// ======================================================================================

namespace {

const char* kClearQuestion = "This will clear your table.\nIf not saved, data is lost!\nSave data?";

// Matches the extensions anywhere in the name, in the two spellings shown. R3C counts only where
// it is allowed: Open passes true, Save As passes false.
bool containsMemExtension(const QString& name, bool allowR3c) {
    return name.contains(".MEM") || name.contains(".mem") || (allowR3c && name.contains(".R3C"));
}

} // namespace

// Asks the unsaved-data question while the table is dirty. False = the command stops.
static bool askSaveFirst(MemTab* w, const MemDocument& doc, const std::function<bool()>& save) {
    // An unchanged table never asks.
    if (!doc.changed()) return true;
    QMessageBox box(QMessageBox::Question, "Warning", kClearQuestion,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, w);
    const int r = box.exec();
    if (r == QMessageBox::Cancel) return false;
    // A save that did not happen (dialog cancelled, write failed) must not lose the table.
    if (r == QMessageBox::Yes) return save();
    return true;
}

void MemTab::fileNew() {
    if (!askSaveFirst(this, m_doc, [this] { return fileSave(); })) return;
    // Captions and cursor are reset after the new file has replaced the table.
    m_doc.newFile();
    refreshBankCaptions();
    setSelection(GridSelection{});
}

static QString MemTab_openFolder(const Folders& f) {
    // The resolved open folder is the start folder of every file dialog here.
    return QString::fromStdString(resolveFolder(f.opendir).string());
}

static std::filesystem::path toPath(const QString& name) {
    return std::filesystem::path(name.toStdString());
}

void MemTab::fileOpen() {
    if (!askSaveFirst(this, m_doc, [this] { return fileSave(); })) return;
    const QString name =
        QFileDialog::getOpenFileName(this, "Open", MemTab_openFolder(m_doc.folders()),
                                     "ZYR250 Data Files (*.mem);;All Files (*)");
    // A cancelled dialog, or a name without a MEM or R3C extension, ends the command silently.
    if (name.isEmpty() || !containsMemExtension(name, true)) return;
    loadFile(name);
}

void MemTab::fileOpenRecent(const QString& path) {
    if (!askSaveFirst(this, m_doc, [this] { return fileSave(); })) return;
    loadFile(path);
}

void MemTab::fileOpen780() {
    if (!askSaveFirst(this, m_doc, [this] { return fileSave(); })) return;
    const QString name = QFileDialog::getOpenFileName(
        this, "Open", MemTab_openFolder(m_doc.folders()), "Bank Files (*.mem);;All Files (*)");
    if (name.isEmpty()) return;
    // open780 reads the other file format. A failure shows its message, and the captions are
    // refreshed in either case.
    const MemIoResult res = m_doc.open780(toPath(name));
    if (!res.ok) showProblem(fromStore(res.message));
    refreshBankCaptions();
}

bool MemTab::loadFile(const QString& path) {
    // Kept before the load, because refreshBankCaptions also rewrites the last tab's text.
    const QString tab10 = m_tabs->tabText(10);
    const MemIoResult res = m_doc.open(toPath(path));
    // A complete failure shows the message and returns false. A partial load shows the message but
    // goes on to display what was read.
    if (!res.ok && !res.partial) {
        showProblem(fromStore(res.message));
        return false;
    }
    if (!res.ok) showProblem(fromStore(res.message));
    // Only a full load goes into the recent-files list, and only a full load returns true.
    if (res.ok) m_recent->add(path);
    refreshBankCaptions();
    m_tabs->setTabText(10, tab10); // loading refreshes the ten bank tabs only
    m_grid->show();
    return res.ok;
}

bool MemTab::fileSave() {
    // With no path yet, Save works as Save As.
    if (!m_doc.path()) return fileSaveAs();
    const MemIoResult res = m_doc.save();
    if (!res.ok) {
        showProblem(fromStore(res.message));
        return false;
    }
    return true;
}

bool MemTab::fileSaveAs() {
    // The checked data is on show while the user picks a name.
    m_doc.checkData();
    QString name = QFileDialog::getSaveFileName(this, "Save As", MemTab_openFolder(m_doc.folders()),
                                                "ZYR250 data files (*.mem)");
    if (name.isEmpty()) {
        // A cancelled Save As marks the document untitled and returns false, which stops
        // askSaveFirst and the exit sequence.
        m_doc.setUntitled();
        return false;
    }
    // For example, "bank" becomes "bank.mem", and "bank.R3C" also gets ".mem" appended, since R3C
    // is not accepted here.
    if (!containsMemExtension(name, false)) name += ".mem";
    const MemIoResult res = m_doc.saveAs(toPath(name));
    if (!res.ok) {
        showProblem(fromStore(res.message));
        return false;
    }
    m_recent->add(name);
    return true;
}

bool MemTab::writeBackupNow() {
    return m_doc.writeBackup().ok;
}

void MemTab::backupTick() {
    // No backup while a transfer or trunk window works on the store.
    if (linkInUse() || trunkWindowOpen()) return;
    // Called once a minute. Whether a backup is written each time is decided by the document.
    m_doc.backupMinute();
}

void MemTab::loadLastTick() {
    const std::string name = readLastFile(sideFilePath("lastfile.ini"));
    // An empty name means there is no last file. Otherwise the name goes through loadFile, which
    // reports any failure.
    if (name.empty()) return;
    loadFile(QString::fromStdString(name));
}

// ======================================================================================
// Start-up and exit
// ======================================================================================

bool MemTab::startUp(bool withSplash) {
    StartupState st;
    if (withSplash) {
        Splash splash;
        // The splash runs the read, and st is filled inside the lambda.
        splash.run([&] { st = m_doc.readStartup(); });
    } else {
        st = m_doc.readStartup();
    }
    if (!st.ok()) {
        // A fatal state shows its message without a parent window and returns false, so the caller
        // does not show the window.
        QMessageBox::critical(nullptr, QString(), fromStore(st.fatalMessage));
        return false;
    }
    // First start: the receiver is asked for before anything else, so that the grid, the
    // value lists, the title and the set-up follow a model someone chose.
    std::string simDevice = "sim:BC296D";
    if (!st.modelStored && m_askForModel) {
        const FirstModelChoice c = askFirstModel(this, LinkSession::instance(), st.com);
        applyChosenModel(st, c.model, m_doc.userSettings());
        // After a first-run choice, the simulated device is named after the chosen model.
        simDevice = "sim:" + modelName(c.model);
        if (c.detected) {
            takeDetectedPort(st.com, *c.detected);
            // comFileFound becomes true only when the detected port was written to disk.
            if (writeComSettings(comSettingsPath(), st.com)) st.comFileFound = true;
        }
    }
    // Applied after the model choice, so the document starts with the chosen model.
    m_doc.applyStartup(st);
    // The search editor's preset ranges; a user's own file is left alone.
    ensureSearchPresetFile();
    // A first run on a machine without serial ports talks to the simulated receiver, so that
    // Read Data works out of the box.
    if (!st.comFileFound && m_doc.com().device.empty() && systemPortNames().empty()) {
        m_doc.com().device = simDevice;
        // A zero timer delays the message until the event loop runs and the status bar is on
        // screen.
        QTimer::singleShot(0, this, [this, simDevice] {
            statusBar()->showMessage("No serial port found: using the simulated receiver " +
                                         fromStore(simDevice),
                                     15000);
        });
    }
    m_courierInstalled = QFontDatabase::families().contains("Courier New");

    const Setup& set = setup();
    // The saved placement is used only when window is 1. Twips become pixels with a minimum of 200
    // by 150: 9000 twips wide gives 600 pixels. Otherwise the window starts maximised.
    if (st.window && set.window == 1) {
        const WindowPlacement& w = *st.window;
        if (w.found) {
            setGeometry(w.left / kTwipsPerPixel, w.top / kTwipsPerPixel,
                        std::max(200, w.width / kTwipsPerPixel),
                        std::max(150, w.height / kTwipsPerPixel));
        }
        m_startMaximised = w.maximised();
    } else {
        m_startMaximised = true;
    }

    m_toolbar1->setVisible(set.toolbar == 1);
    m_toolbar2->setVisible(set.toolbar == 1);
    m_actToolbar->setChecked(set.toolbar == 1);
    applyLayout();
    // Saved column widths from start-up override the widths applyLayout just set, converted from
    // twips the same way.
    if (st.columnWidths) {
        const int n = m_model_->dataColumns();
        for (int c = 1; c <= n && c <= static_cast<int>(st.columnWidths->size()); ++c)
            m_grid->setColumnWidth(c - 1, std::max(1, (*st.columnWidths)[c - 1] / kTwipsPerPixel));
    }
    refreshBankCaptions();
    m_bankLabel->setText("Bank 1");
    m_tabs->setCurrentIndex(0);
    showBank();
    setSelection(GridSelection{});
    // From here on, tab clicks switch banks.
    m_startedUp = true;

    for (const std::string& msg : st.messages) {
        const QString text = fromStore(msg);
        // Each start-up message waits for the event loop and gets its own warning box.
        QTimer::singleShot(0, this, [this, text] { QMessageBox::warning(this, QString(), text); });
    }
    if (set.loadlast == 1) m_loadLastTimer->start();
    if (set.vstart == 1) m_vstartTimer->start();
    m_backupTimer->start();
    return true;
}

void MemTab::showStarted() {
    // Uses the state startUp decided, so it must run after startUp.
    if (m_startMaximised)
        showMaximized();
    else
        show();
}

bool MemTab::runExitSequence() {
    // The model flags are written and the timers stopped before any question is asked.
    m_doc.writeExitModelFlags();
    for (QTimer* t : {m_loadLastTimer, m_vstartTimer, m_backupTimer, m_redisplayTimer, m_busyTimer})
        t->stop();
    // option4 set to 1 skips the exit confirmation.
    if (setup().option4 != 1) {
        QMessageBox box(QMessageBox::Question, "Exit", "Exit ZYR250?",
                        QMessageBox::Ok | QMessageBox::Cancel, this);
        if (box.exec() != QMessageBox::Ok) return false;
    }
    {
        // The save question is asked even for an unchanged table. Cancel, or a failed save, stops
        // the exit.
        QMessageBox box(QMessageBox::Question, "Warning", "Save data?",
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        const int r = box.exec();
        if (r == QMessageBox::Cancel) return false;
        if (r == QMessageBox::Yes && !fileSave()) return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ExitData exitData = m_doc.exitData();
    // normalGeometry keeps the un-maximised size, so a window 800 pixels wide is stored as 12000
    // twips.
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    exitData.window.found = true;
    exitData.window.left = g.x() * kTwipsPerPixel;
    exitData.window.top = g.y() * kTwipsPerPixel;
    exitData.window.width = g.width() * kTwipsPerPixel;
    exitData.window.height = g.height() * kTwipsPerPixel;
    // State codes: 2 maximised, 1 minimised, 0 normal.
    exitData.window.state = isMaximized() ? 2 : (isMinimized() ? 1 : 0);
    // Column widths are stored in twips, one per data column of the current layout.
    for (int c = 0; c < m_model_->dataColumns(); ++c)
        exitData.columnWidths.push_back(m_grid->columnWidth(c) * kTwipsPerPixel);
    m_doc.writeExitFiles(exitData);
    QApplication::restoreOverrideCursor();
    return true;
}

void MemTab::closeEvent(QCloseEvent* e) {
    // Once the sequence has run, later closes (including those from the loop below) are accepted
    // at once.
    if (m_exitDone) {
        e->accept();
        return;
    }
    if (runExitSequence()) {
        m_exitDone = true;
        e->accept();
        // Any remaining windows go with the main window.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible()) w->close();
    } else {
        e->ignore();
    }
}

// ---- receiver windows ---------------------------------------------------------------------

void MemTab::cmdReadData() {
    LinkLease lease = borrowLink(LinkUser::Transfer);
    // No lease means the line is lent or there is no session. borrowLink has already said what it
    // can.
    if (!lease) return;
    // Unsaved changes: asked once the window knows what the read replaces (the whole table,
    // or one bank or range and what goes with it).
    auto beforeRead = [this](const TransferSelection& sel) {
        // An unchanged table reads without asking.
        if (!m_doc.changed()) return true;
        const std::string question = readQuestion(sel, setup().synctagsr == 1);
        // An empty question means the read replaces nothing that needs asking about.
        if (question.empty()) return true;
        // The box is parented to the active modal window (the transfer window), so it appears
        // above it.
        QWidget* over = QApplication::activeModalWidget();
        QMessageBox box(QMessageBox::Question, "Warning", fromStore(question),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                        over ? over : this);
        const int r = box.exec();
        if (r == QMessageBox::Cancel) return false;
        // Yes saves first, and a failed save stops the read. No reads without saving.
        return r == QMessageBox::Yes ? fileSave() : true;
    };
    TransferWindowResult r;
    // The grid shows what was read before the model may change and lay it out again.
    storeCommand("Read Data From Scanner", [&] {
        r = openTransferWindow(this, *LinkSession::instance(), TransferDirection::Read, store(),
                               setup(), m_doc.com(), m_doc.flags(), beforeRead);
    });
    // The line is given back before the model change, which lays the window out again.
    lease.release();
    if (r.modelChanged) setReceiverModel(modelFromFlags(m_doc.flags()));
    if (!r.rangeNote.isEmpty()) statusBar()->showMessage(r.rangeNote, 15000);
    // After a read, the table no longer belongs to a file.
    m_doc.setUntitled();
    refreshBankCaptions();
    // The summary stays without a timeout, prefixed by the range note when there is one.
    if (!r.summary.empty())
        statusBar()->showMessage((r.rangeNote.isEmpty() ? QString() : r.rangeNote + " ") +
                                 fromStore(r.summary));
}

void MemTab::cmdSendData() {
    LinkLease lease = borrowLink(LinkUser::Transfer);
    if (!lease) return;
    // Prepared before the window reads the store for sending.
    m_doc.prepareForSend();
    const TransferWindowResult r =
        openTransferWindow(this, *LinkSession::instance(), TransferDirection::Send, store(),
                           setup(), m_doc.com(), m_doc.flags());
    lease.release();
    if (r.modelChanged) setReceiverModel(modelFromFlags(m_doc.flags()));
    if (!r.rangeNote.isEmpty()) statusBar()->showMessage(r.rangeNote, 15000);
    showBank();
    if (!r.summary.empty())
        statusBar()->showMessage((r.rangeNote.isEmpty() ? QString() : r.rangeNote + " ") +
                                 fromStore(r.summary));
}

void MemTab::cmdComSetup() {
    LinkLease lease = borrowLink(LinkUser::Setup);
    if (!lease) return;
    m_doc.sync();
    openComSetup(this, *LinkSession::instance(), m_doc.com(), setup(), m_doc.flags());
    lease.release();
    // AutoDetect may change the model even when the dialog was cancelled.
    if (modelFromFlags(m_doc.flags()) != model()) setReceiverModel(modelFromFlags(m_doc.flags()));
    showBank();
}

void MemTab::cmdTrunkConfig() {
    storeCommand("Trunk System Settings", [&] {
        // The captions are refreshed inside the undo step, after the trunk window closes.
        openTrunkConfig(this, store(), model(), setup());
        refreshBankCaptions();
    });
}

void MemTab::cmdTrunkIds() {
    storeCommand("Trunk Id's", [&] {
        openTrunkIds(this, store(), model(), setup());
        refreshBankCaptions();
    });
}

// The link session lends the line to one user at a time. A command that finds it lent is
// refused, with the text of that situation when it has one (none yet but Virtual Control's).
LinkLease MemTab::borrowLink(LinkUser who) {
    LinkSession* link = LinkSession::instance();
    // Without a session, an empty lease comes back and nothing is shown.
    if (!link) return {};
    LinkLease lease = link->acquire(who);
    if (!lease) {
        const std::string why = link->refusal(who);
        if (!why.empty())
            showLinkMessageBox(this, {why, {}, LinkMessage::Icon::Information}, "ZYR250");
    }
    return lease;
}

// Virtual Control runs beside the Memory Manager and holds the line until its window closes;
// F12 while it runs brings it to the front.
void MemTab::cmdVirtualControl() {
    if (m_vcWindow) {
        m_vcWindow->showNormal();
        m_vcWindow->raise();
        m_vcWindow->activateWindow();
        return;
    }
    LinkLease lease = borrowLink(LinkUser::VirtualControl);
    if (!lease) return;
    vc::VcOpenSettings s;
    s.link = linkSettingsFrom(m_doc.com(), setup());
    s.model = model();
    s.stayOnTop = setup().qview == 1;
    s.storePosition = setup().vpos == 1;
    s.programFolder = programFolder();
    s.statusWindow = setup().vcstat == 1;
    s.enc = {setup().enc1 == 1, setup().enc2 == 1, setup().enc3 == 1, setup().enc4 == 1};
    s.user = &m_doc.userSettings();
    s.store = &store();
    // The lease moves into the window, which holds the line until it closes. Until then, other
    // link commands are refused.
    m_vcWindow = vc::openVirtualControl(*LinkSession::instance(), std::move(lease), s);
    // Out of the way while it runs, unless "vcm" keeps it open; back as it was afterwards.
    if (setup().vcm != 1) {
        const Qt::WindowStates before = windowState();
        connect(m_vcWindow, &QObject::destroyed, this, [this, before] { setWindowState(before); });
        // Example: a maximised window becomes minimised and maximised, and is set back to
        // maximised when Virtual Control is destroyed.
        setWindowState(before | Qt::WindowMinimized);
    }
}

// A window that holds the line (Direct Tune's short recalls aside) keeps the automatic
// backup out of its way.
bool MemTab::linkInUse() const {
    const LinkSession* link = LinkSession::instance();
    return link && link->inUse() && link->holder() != LinkUser::DirectTune;
}

// The receiver-side windows each hold the line while they are open. False when it was lent.
bool MemTab::runPortWindow(LinkUser who, const std::function<void(LinkSession&)>& open) {
    LinkLease lease = borrowLink(who);
    if (!lease) return false;
    // Synced only after the lease is granted, just before the window opens.
    m_doc.sync();
    open(*LinkSession::instance());
    return true;
}

void MemTab::cmdGeneralParameters() {
    // Copied so the change is marked only when the window really altered the codes.
    const auto before = store().fipsCodes;
    ChangeScope change(m_doc, "FIPS Codes");
    // runPortWindow may refuse the line, and then nothing changed and no mark is set.
    runPortWindow(LinkUser::GeneralParameters, [this](LinkSession& link) {
        openGeneralParameters(this, link, store(), model(), setup(), m_doc.com());
    });
    // "Store" keeps the FIPS codes
    if (store().fipsCodes != before) change.setMark(ChangeMark::ShownBank);
}

void MemTab::cmdPriorityChannels() {
    const auto before = store().priorityChannels;
    ChangeScope change(m_doc, "Priority Channels");
    runPortWindow(LinkUser::PriorityChannels, [this](LinkSession& link) {
        openPriorityChannels(this, link, store(), model(), setup(), m_doc.com());
    });
    // As with the FIPS codes, the shown bank is marked only when the list changed.
    if (store().priorityChannels != before) change.setMark(ChangeMark::ShownBank);
}

void MemTab::cmdEasyProgram() {
    runPortWindow(LinkUser::EasyProgram,
                  [this](LinkSession& link) { openEasyProgram(this, link, setup(), m_doc.com()); });
}

void MemTab::cmdSearchExtender() {
    runPortWindow(LinkUser::SearchExtender, [this](LinkSession& link) {
        openSearchExtender(this, link, setup(), m_doc.com());
    });
}

void MemTab::cmdSearchEditor() {
    // Storing rows marks the file changed when anything did change.
    SearchEditorResult result;
    bool ran = false;
    {
        ChangeScope change(m_doc, "Search Range Editor");
        // The scope closes before the redisplay below, so the undo step holds exactly the editor's
        // writes.
        ran = runPortWindow(LinkUser::SearchEditor, [this, &result](LinkSession& link) {
            result = openSearchEditor(this, link, store(), setup(), m_doc.com(), m_doc.flags());
        });
    }
    // When the line was lent, the window never opened, so there is no note and no model change.
    if (!ran) return;
    if (!result.rangeNote.isEmpty()) statusBar()->showMessage(result.rangeNote, 15000);
    if (modelFromFlags(m_doc.flags()) != model()) setReceiverModel(modelFromFlags(m_doc.flags()));
    showBank();
}

// Direct Tune: every selection change recalls the channel under the cursor on the receiver,
// through the link session (skipped silently while the line is lent or the port is missing).
void MemTab::directTune() {
    if (!m_actDirectTune || !m_actDirectTune->isChecked()) return;
    // Nothing happens when the box is unchecked, the current bank is outside the channel banks, or
    // there is no session.
    if (currentBank() < 0 || currentBank() >= kChannelBanks) return;
    LinkSession* link = LinkSession::instance();
    if (!link) return;
    // Recalls the channel number of the cursor row in the current bank.
    link->directTune(linkSettingsFrom(m_doc.com(), setup()),
                     channelNumber(currentBank(), selection().row));
}

} // namespace zyr
