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
#include <QPainter>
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
#include "app/ui/helpbrowser.h"
#include "app/ui/memtabel.h"
#include "app/ui/memtabmodel.h"
#include "app/ui/printie.h"
#include "app/ui/softset.h"
#include "app/ui/splash.h"
#include "app/ui/vervang.h"
#include "link/commands.h"
#include "rrimport/ui/frmimportrr.h"
#include "link/transport.h"
#include "link/ui/bc780set.h"
#include "link/ui/comsetup.h"
#include "link/ui/easyprog.h"
#include "link/ui/linkports.h"
#include "link/ui/prio.h"
#include "link/ui/zyrcomm8.h"
#include "platform/folders.h"
#include "platform/qt/portfactory.h"
#include "platform/qt/qtclock.h"
#include "platform/usersettings.h"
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

namespace zyr {

namespace {

constexpr int kTwipsPerPixel = 15; // at 96 dpi

const char* kDummyHelp =
    "Data in dummy bank is for temporary storage only! Data is not saved nor send to scanner.";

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

bool isOptionField(int field) {
    return field == 3 || field == 4 || field == 6 || field == 7 || field == 9 || field == 10 ||
           field == 11;
}

// A small square icon with a glyph, so the toolbar reads without image files.
QIcon glyphIcon(const QString& glyph, const QColor& colour = QColor(40, 70, 130)) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(130), 1));
    p.setBrush(QColor(236, 242, 252));
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(glyph.size() > 2 ? 8 : (glyph.size() > 1 ? 10 : 13));
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

} // namespace

// ======================================================================================
// Construction
// ======================================================================================

MemTab::MemTab(std::unique_ptr<UserSettings> userSettings, QWidget* parent)
    : QMainWindow(parent), m_userSettings(std::move(userSettings)) {
    setObjectName("memtab");
    m_store.clearForStart();

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(2, 2, 2, 0);
    v->setSpacing(2);

    m_tabs = new QTabBar(central);
    m_tabs->setObjectName("tabbed1");
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(true);
    m_tabs->setUsesScrollButtons(true);
    for (int i = 0; i < 11; ++i)
        m_tabs->addTab(QString());
    v->addWidget(m_tabs);

    m_model_ = new MemTabModel(this);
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
    m_label4->setMinimumHeight(m_label4->fontMetrics().height() + 6);
    m_label4->setStyleSheet("QLabel { padding: 2px 4px; color: #203050; }");
    v->addWidget(m_label4);
    setCentralWidget(central);

    buildEditFrames();
    buildMenus();
    buildToolbars();
    buildStatusBar();
    buildPopup();

    m_grid->onKey = [this](QKeyEvent* e) { return gridKey(e); };
    m_grid->onDoubleClick = [this](int r, int c) { gridDoubleClick(r, c); };
    m_grid->onPopup = [this](const QPoint& p) { m_tabpop->popup(p); };
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { onCurrentChanged(); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_updatingEditor) {
            updateEditor();
            updateHelpAndStatus();
            directTune();
        }
    });
    connect(m_grid, &QTableView::clicked, this, [this] { m_firstKey = true; });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) {
        if (m_startedUp && i >= 0 && i != m_store.currentBank) switchBank(i);
    });

    m_loadLastTimer = new QTimer(this);
    m_loadLastTimer->setSingleShot(true);
    m_loadLastTimer->setInterval(200);
    connect(m_loadLastTimer, &QTimer::timeout, this, &MemTab::loadLastTick);
    m_vstartTimer = new QTimer(this);
    m_vstartTimer->setSingleShot(true);
    m_vstartTimer->setInterval(750);
    connect(m_vstartTimer, &QTimer::timeout, this, [this] {
        // Virtual Control comes with its own window; until then the entry stays disabled.
        if (m_actVirtualControl && m_actVirtualControl->isEnabled()) m_actVirtualControl->trigger();
    });
    m_backupTimer = new QTimer(this);
    m_backupTimer->setInterval(60 * 1000);
    connect(m_backupTimer, &QTimer::timeout, this, &MemTab::backupTick);
    m_redisplayTimer = new QTimer(this);
    m_redisplayTimer->setSingleShot(true);
    m_redisplayTimer->setInterval(500);
    connect(m_redisplayTimer, &QTimer::timeout, this, &MemTab::showBank);
    m_busyTimer = new QTimer(this);
    m_busyTimer->setSingleShot(true);
    m_busyTimer->setInterval(3000);
    connect(m_busyTimer, &QTimer::timeout, this, [] { QApplication::restoreOverrideCursor(); });

    applyLayout();
    refreshBankCaptions();
    updateTitle();
}

MemTab::~MemTab() = default;

void MemTab::buildEditFrames() {
    m_editStack = new QStackedWidget(this);
    m_editStack->setObjectName("editframes");

    m_frame3d2 = new QFrame(m_editStack);
    m_frame3d2->setObjectName("frame3d2");
    auto* h = new QHBoxLayout(m_frame3d2);
    h->setContentsMargins(4, 1, 4, 1);
    h->setSpacing(6);
    m_bankLabel = new QLabel("Bank 1", m_frame3d2);
    m_bankLabel->setObjectName("banklabel");
    m_bankLabel->setMinimumWidth(m_bankLabel->fontMetrics().horizontalAdvance("Dummy Bank") + 8);
    QFont bf = m_bankLabel->font();
    bf.setBold(true);
    m_bankLabel->setFont(bf);
    h->addWidget(m_bankLabel);

    m_text1 = new QLineEdit(m_frame3d2);
    m_text1->setObjectName("Text1");
    m_text1->setMaxLength(10);
    m_text1->setMinimumWidth(m_text1->fontMetrics().horizontalAdvance("WWWWWWWWWWWWWWWWW") + 12);
    m_text1->installEventFilter(this);
    h->addWidget(m_text1);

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
    for (const auto& s : dcsPickList())
        m_dcsc->addItem(fromStore(s));
    m_textcombo = makeCombo("textcombo", 14);
    for (int i = 0; i < 10; ++i) {
        m_bankcombo[i] = makeCombo(qPrintable(QString("bankcombo_%1").arg(i)), 14);
    }
    h->addStretch(1);

    for (QComboBox* c : {m_combostep, m_ctc, m_offsetcombo, m_dcsc})
        connect(c, &QComboBox::activated, this, [this, c] { pickListActivated(c); });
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
    connect(file->addAction("&Save"), &QAction::triggered, this, [this] { fileSave(); });
    file->actions().last()->setShortcut(QKeySequence("Ctrl+S"));
    connect(file->addAction("Save &As..."), &QAction::triggered, this, [this] { fileSaveAs(); });
    file->addSeparator();
    addCmd(file, "&Print...", &MemTab::cmdPrint, QKeySequence::Print);
    file->addSeparator();
    addCmd(file, "E&xit", &MemTab::cmdExit);

    QMenu* edit = mb->addMenu("&Edit");
    m_actUndo = addCmd(edit, "&Undo", &MemTab::cmdUndo, QKeySequence("Ctrl+Z"));
    m_actRedo = addCmd(edit, "&Redo", &MemTab::cmdRedo, QKeySequence("Ctrl+Y"));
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
    m_viewBankGroup = new QActionGroup(this);
    for (int i = 0; i < 11; ++i) {
        QAction* a = view->addAction(QString());
        a->setCheckable(true);
        m_viewBankGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            if (i != m_store.currentBank) switchBank(i);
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

    m_receiverMenu = mb->addMenu("BC250D");
    m_receiverMenu->setObjectName("mnuscanner");
    addCmd(m_receiverMenu, "&Read Data From Scanner", &MemTab::cmdReadData, QKeySequence("F5"));
    addCmd(m_receiverMenu, "&Send Data To Scanner", &MemTab::cmdSendData, QKeySequence("F6"));
    m_receiverMenu->addSeparator();
    m_actVirtualControl = addDisabled(m_receiverMenu, "&Virtual Control", QKeySequence("F12"));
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
        commitBank();
        auto* w = new FrmImportRR(
            m_store,
            [this](const std::string&) {
                commitBank();
                if (auto* f = findChild<FrmImportRR*>()) m_store.takeSnapshot(f->targetBank());
                updateUndoActions();
            },
            [this] {
                m_store.dirty = true;
                afterStoreCommand();
                updateTitle();
            },
            this);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    });
    addDisabled(io, "Web Frequency &Catcher");
    addDisabled(io, "&Advanced Data Import");
    addDisabled(io, "Import &CSV File");
    io->addSeparator();
    addDisabled(io, "Import ICF File &Advanced...");
    addDisabled(io, "Frequencies from MEM File...");
    addDisabled(io, "Trunk ID's and Tags from MEM file");
    io->addSeparator();
    addDisabled(io, "&Export CSV Data");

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
    auto btnf = [this](QToolBar* tb, const QString& glyph, const QString& tip,
                       std::function<void()> fn, const char* name) {
        QAction* a = tb->addAction(glyphIcon(glyph), tip);
        a->setToolTip(tip);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, std::move(fn));
        return a;
    };
    auto btn = [this, btnf](QToolBar* tb, const QString& glyph, const QString& tip,
                            void (MemTab::*slot)(), const char* name) {
        return btnf(
            tb, glyph, tip, [this, slot] { (this->*slot)(); }, name);
    };
    QStyle* st = style();
    QAction* a = btn(m_toolbar1, "", "End program", &MemTab::cmdExit, "tbExit");
    a->setIcon(st->standardIcon(QStyle::SP_DialogCloseButton));
    a = btn(m_toolbar1, "", "Open a file from disk", &MemTab::fileOpen, "tbOpen");
    a->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
    a = btnf(
        m_toolbar1, "", "Save a file", [this] { fileSave(); }, "tbSave");
    a->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    m_toolbar1->addSeparator();
    btn(m_toolbar1, QString::fromUtf8("\u21B6"), "Undo", &MemTab::cmdUndo, "tbUndo");
    btn(m_toolbar1, QString::fromUtf8("\u2702"), "Cut", &MemTab::cmdCut, "tbCut");
    btn(m_toolbar1, "C", "Copy", &MemTab::cmdCopy, "tbCopy");
    btn(m_toolbar1, "P", "Paste", &MemTab::cmdPaste, "tbPaste");
    m_toolbar1->addSeparator();
    btn(m_toolbar1, "Ch", "Copy/Move/Swap channels", &MemTab::cmdCopyMoveSwapChannels,
        "tbCmsChannels");
    btn(m_toolbar1, "Bk", "Copy/Move/Swap Banks", &MemTab::cmdCopyMoveSwapBanks, "tbCmsBanks");
    m_toolbar1->addSeparator();
    btn(m_toolbar1, "CL", "Clear selected lines", &MemTab::cmdClearSelectedLines, "tbClearLines");
    btn(m_toolbar1, "+", "Insert empty line", &MemTab::cmdInsertLine, "tbInsert");
    btn(m_toolbar1, "RE", "Remove empty lines", &MemTab::cmdRemoveEmptyLines, "tbRemoveEmpty");
    btn(m_toolbar1, "RL", "Remove lines and shift up", &MemTab::cmdRemoveSelectedLines,
        "tbRemoveLines");
    btn(m_toolbar1, "X", "Clear selected area", &MemTab::cmdDelete, "tbDelete");
    m_toolbar1->addSeparator();
    btn(m_toolbar1, QString::fromUtf8("\u2193"), "Fill Down", &MemTab::cmdFillDown, "tbFillDown");
    btn(m_toolbar1, "1..", "Fill Series", &MemTab::cmdFillSeries, "tbFillSeries");
    btn(m_toolbar1, "D", "Fill line with default data", &MemTab::cmdCheckData, "tbCheck");
    m_toolbar1->addSeparator();
    QAction* srch = m_toolbar1->addAction(glyphIcon("SR"), "Search Range Editor");
    connect(srch, &QAction::triggered, this, &MemTab::cmdSearchEditor);
    QAction* rd =
        m_toolbar1->addAction(glyphIcon("Rd", QColor(20, 110, 40)), "Read data from scanner");
    connect(rd, &QAction::triggered, this, &MemTab::cmdReadData);
    QAction* sd =
        m_toolbar1->addAction(glyphIcon("Sd", QColor(150, 40, 30)), "Send data to scanner");
    connect(sd, &QAction::triggered, this, &MemTab::cmdSendData);
    m_toolbar1->addSeparator();
    btn(m_toolbar1, "M", "Use right mouse button click in grid to show the popup menu",
        &MemTab::cmdPopupHint, "tbPopup");
    btn(m_toolbar1, "?", "Help", &MemTab::cmdHelpContents, "tbHelp");

    m_toolbar2 = addToolBar("Toolbar2");
    m_toolbar2->setObjectName("Toolbar2");
    m_toolbar2->setMovable(false);
    m_toolbar2->setIconSize(QSize(24, 24));
    btn(m_toolbar2, "CT", "Center memory tags", &MemTab::cmdCenterTags, "tbCenter");
    btn(m_toolbar2, "EF", "EasyFill", &MemTab::cmdEasyFill, "tbEasyFill");
    btn(m_toolbar2, "F", "Find", &MemTab::cmdFind, "tbFind");
    btn(m_toolbar2, QString::fromUtf8("\u2191"), "Sort by frequency", &MemTab::cmdSortAscending,
        "tbSort");

    addToolBarBreak();
    m_editBand = addToolBar("Edit");
    m_editBand->setObjectName("editband");
    m_editBand->setMovable(false);
    m_editBand->addWidget(m_editStack);
}

void MemTab::buildStatusBar() {
    QStatusBar* sb = statusBar();
    sb->setSizeGripEnabled(true);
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
        sb->addPermanentWidget(m_panels[i], i == 0 ? 1 : 0);
    }
    m_panels[0]->setText("Ready");
}

void MemTab::buildPopup() {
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

DisplayContext MemTab::displayContext() const {
    DisplayContext ctx;
    ctx.model = m_model;
    ctx.zero = m_setup.zero != 0;
    return ctx;
}

void MemTab::setReceiverModel(ReceiverModel m) {
    if (m_startedUp) commitBank();
    m_model = m;
    m_flags = flagsForModel(m);
    applyLayout();
    showBank();
    GridSelection s;
    setSelection(s);
}

void MemTab::applyLayout() {
    const bool l785 = isLayout785(m_model);
    m_model_->setLayout(l785);
    m_model_->setAlignment(m_setup.align);
    m_model_->setBankBase(m_store.currentBank * 100);

    auto fill = [](QComboBox* c, const std::vector<std::string>& items) {
        c->clear();
        for (const auto& s : items)
            c->addItem(fromStore(s));
    };
    fill(m_offsetcombo, delayPickList(l785));
    fill(m_combostep, zyr::stepPickList(m_model));
    fill(m_ctc, plDplPickList());
    m_receiverMenu->setTitle(fromStore(modelMenuCaption(m_model)));
    applyColumnWidths();
    updateTitle();
}

void MemTab::applyColumnWidths() {
    const QFontMetrics fm(m_grid->font());
    const int n = m_model_->dataColumns();
    for (int c = 1; c <= n; ++c)
        m_grid->setColumnWidth(c - 1,
                               fm.horizontalAdvance(widthSample(m_model_->fieldOfColumn(c))));
    m_grid->verticalHeader()->setMinimumWidth(fm.horizontalAdvance(" Channel "));
    m_grid->verticalHeader()->setDefaultSectionSize(fm.height() + 4);
    // The header row is 500 twips high.
    m_grid->horizontalHeader()->setMinimumHeight(500 / kTwipsPerPixel);
    if (m_setup.tabwidth == 1) {
        const auto widths =
            readColumnWidths(columnWidthPath(m_model_->layout785()), m_model_->layout785());
        for (int c = 1; c <= n && c <= static_cast<int>(widths.size()); ++c)
            m_grid->setColumnWidth(c - 1, std::max(1, widths[c - 1] / kTwipsPerPixel));
    }
}

// Tab and menu captions show "&" as a mnemonic; a tag's own "&" must be doubled.
static QString captionText(QString text) {
    return text.replace('&', "&&");
}

void MemTab::refreshBankCaptions() {
    for (int i = 0; i < 10; ++i) {
        const QString tag = fromStore(m_store.bankTags[i]);
        m_tabs->setTabText(i, captionText(QString("%1: %2").arg(i + 1).arg(tag)));
        m_viewBanks[i]->setText(captionText(fromStore(trimLeft(m_store.bankTags[i]))));
    }
    m_tabs->setTabText(10, captionText(fromStore(m_store.bankTags[10])));
    m_viewBanks[10]->setText(captionText(fromStore(trimLeft(m_store.bankTags[10]))));
    m_viewBanks[std::clamp(m_store.currentBank, 0, 10)]->setChecked(true);
}

void MemTab::updateTitle() {
    setWindowTitle(fromStore(zyr::windowTitle(m_model, m_store.fileName)));
}

// ======================================================================================
// The shown bank
// ======================================================================================

void MemTab::commitBank() {
    const int bank = m_store.currentBank;
    if (bank < 0 || bank > 10) {
        QApplication::beep();
        QMessageBox::warning(this, QString(), "Create error, click tabs and try again.");
        return;
    }
    m_model_->commitBank(m_store, bank, displayContext());
    if (m_setup.option9 == 1) {
        for (int r = 1; r <= kRowsPerBank; ++r)
            collectTag(m_store.cell(bank, r, FTag), bank);
        rebuildTagCombos();
    }
}

void MemTab::showBank() {
    const int bank = m_store.currentBank;
    if (bank < 0 || bank > 10) {
        QApplication::beep();
        QMessageBox::warning(this, QString(), "convert error");
        return;
    }
    m_model_->setBankBase(bank * 100);
    m_model_->showBank(m_store, bank, displayContext());
    updateEditor();
    updateHelpAndStatus();
    updateUndoActions();
}

void MemTab::switchBank(int bank) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    commitBank();
    m_store.takeSnapshot(m_store.currentBank);
    bank = std::clamp(bank, 0, 10);
    m_store.currentBank = bank;
    m_bankLabel->setText(bank == kDummyBank ? QString("Dummy Bank")
                                            : QString("Bank %1").arg(bank + 1));
    m_model_->setBankBase(bank * 100);
    m_viewBanks[bank]->setChecked(true);
    if (m_tabs->currentIndex() != bank) m_tabs->setCurrentIndex(bank);
    m_editStack->setCurrentWidget(m_frame3d2);
    for (QComboBox* c : {m_combostep, m_ctc, m_offsetcombo, m_dcsc, m_textcombo})
        c->hide();
    for (auto* c : m_bankcombo)
        c->hide();
    m_updatingEditor = true;
    m_model_->showBank(m_store, bank, displayContext());
    const std::string& f1 = m_store.cell(bank, 1, FFrequency);
    m_text1->setText(frequencyValue(f1) > 0 ? fromStore(m_model_->cell(1, 1)) : QString());
    m_text1->setMaxLength(10);
    m_text1->show();
    setSelection(GridSelection{});
    m_updatingEditor = false;
    m_firstKey = true;
    updateEditor();
    updateHelpAndStatus();
    updateUndoActions();
    QApplication::restoreOverrideCursor();
}

GridSelection MemTab::selection() const {
    GridSelection s;
    const QModelIndex cur = m_grid->currentIndex();
    s.row = cur.isValid() ? cur.row() + 1 : 1;
    s.col = cur.isValid() ? cur.column() + 1 : 1;
    s.rowSel = s.row;
    s.colSel = s.col;
    const QItemSelection sel = m_grid->selectionModel()->selection();
    if (!sel.isEmpty()) {
        int top = 1000, bottom = -1, left = 1000, right = -1;
        for (const QItemSelectionRange& r : sel) {
            top = std::min(top, r.top() + 1);
            bottom = std::max(bottom, r.bottom() + 1);
            left = std::min(left, r.left() + 1);
            right = std::max(right, r.right() + 1);
        }
        // The cursor is one corner; the selection's end is the opposite one.
        if (s.row >= top && s.row <= bottom && s.col >= left && s.col <= right) {
            s.rowSel = (s.row == top) ? bottom : top;
            s.colSel = (s.col == left) ? right : left;
        }
    }
    return s;
}

void MemTab::setSelection(const GridSelection& s) {
    const int n = m_model_->dataColumns();
    const int r1 = std::clamp(s.row, 1, kRowsPerBank), c1 = std::clamp(s.col, 1, n);
    const int r2 = std::clamp(s.rowSel, 1, kRowsPerBank), c2 = std::clamp(s.colSel, 1, n);
    const bool was = m_updatingEditor;
    m_updatingEditor = true;
    auto* sm = m_grid->selectionModel();
    sm->setCurrentIndex(m_model_->index(r1 - 1, c1 - 1), QItemSelectionModel::NoUpdate);
    sm->select(QItemSelection(m_model_->index(std::min(r1, r2) - 1, std::min(c1, c2) - 1),
                              m_model_->index(std::max(r1, r2) - 1, std::max(c1, c2) - 1)),
               QItemSelectionModel::ClearAndSelect);
    m_grid->scrollTo(m_model_->index(r1 - 1, c1 - 1));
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
    const int f = m_model_->fieldOfColumn(selection().col);
    // In the search bank the ninth field counts as a frequency.
    if (m_store.currentBank == kSearchBank && f == 9) return 1;
    return f;
}

QComboBox* MemTab::pickListForField(int field) const {
    switch (field) {
    case 12:
        return m_combostep;
    case 8:
        return m_dcsc->isVisible() ? m_dcsc : m_ctc;
    case 5:
        return m_offsetcombo;
    default:
        return nullptr;
    }
}

void MemTab::onCurrentChanged() {
    m_firstKey = true;
    if (m_updatingEditor) return;
    updateEditor();
    updateHelpAndStatus();
}

void MemTab::updateEditor() {
    const GridSelection s = selection();
    m_actFillSeries->setEnabled(currentField() == 2);
    if (!s.singleColumn()) return;
    const int field = currentField();
    const std::string& text = m_model_->cell(s.row, s.col);
    const bool wasUpdating = m_updatingEditor;
    m_updatingEditor = true;
    for (QComboBox* c : {m_combostep, m_ctc, m_offsetcombo, m_dcsc, m_textcombo})
        c->hide();
    for (auto* c : m_bankcombo)
        c->hide();
    if (field == 1 || field == 2) {
        m_editStack->setCurrentWidget(m_frame3d2);
        m_text1->show();
        m_text1->setMaxLength(field == 1 ? 10 : 17);
        m_text1->setText(fromStore(text));
        if (field == 2 && m_setup.option9 == 1) {
            m_textcombo->show();
            if (m_store.currentBank < 10) m_bankcombo[m_store.currentBank]->show();
        }
    } else if (field == 5 || field == 8 || field == 12) {
        m_editStack->setCurrentWidget(m_frame3d2);
        m_text1->hide();
        QComboBox* c = field == 12 ? m_combostep : (field == 8 ? m_ctc : m_offsetcombo);
        c->show();
        if (s.singleCell()) c->setCurrentIndex(c->findText(fromStore(text), Qt::MatchExactly));
    } else if (isOptionField(field)) {
        m_editStack->setCurrentWidget(m_frame3d3);
        const QStringList caps = field == 11 ? QStringList{"AM", "FM", "WFM", "NFM", ""}
                                             : QStringList{"Off", "On", "", "", ""};
        for (int i = 0; i < 5; ++i) {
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
    return m_label4->text();
}

void MemTab::updateHelpAndStatus() {
    const GridSelection s = selection();
    if (m_store.currentBank == kDummyBank)
        m_label4->setText(kDummyHelp);
    else
        m_label4->setText(helpForField(m_model_->fieldOfColumn(s.col)));
    const int base = m_store.currentBank * 100;
    m_panels[4]->setText(QString::number(base + s.row));
    m_panels[5]->setText(QString::number(base + s.rowSel));
}

void MemTab::markDirty() {
    if (m_store.currentBank >= 0 && m_store.currentBank < kChannelBanks) m_store.dirty = true;
}

void MemTab::writeSelection(const std::string& text) {
    const GridSelection s = selection();
    for (int r = s.top(); r <= s.bottom(); ++r)
        for (int c = s.left(); c <= s.right(); ++c)
            m_model_->setCell(r, c, text);
}

void MemTab::writeSelectionColumn(const std::string& text) {
    const GridSelection s = selection();
    for (int r = s.top(); r <= s.bottom(); ++r)
        m_model_->setCell(r, s.col, text);
}

void MemTab::optionClicked(int index) {
    if (m_updatingEditor) return;
    writeSelectionColumn(toStore(m_options[index]->text()));
    markDirty();
    m_grid->setFocus();
}

void MemTab::pickListActivated(QComboBox* box) {
    if (m_updatingEditor) return;
    writeSelection(toStore(box->currentText()));
    markDirty();
    m_grid->setFocus();
}

void MemTab::cycleSelection() {
    const GridSelection s = selection();
    const int field = currentField();
    if (s.singleColumn() && s.top() == 1 && s.bottom() == kRowsPerBank) {
        const std::string row2 = m_model_->cell(2, s.col);
        std::string v;
        if (field == 11) {
            v = row2 == "AM" ? "FM" : row2 == "FM" ? "WFM" : row2 == "WFM" ? "NFM" : "FM";
        } else {
            v = row2 == "Off" ? "On" : "Off";
        }
        for (int r = 1; r <= kRowsPerBank; ++r)
            m_model_->setCell(r, s.col, v);
        return;
    }
    // Advance the option frame's button to the next visible one.
    int cur = -1;
    for (int i = 0; i < 5; ++i)
        if (m_options[i]->isChecked() && !m_options[i]->text().isEmpty()) cur = i;
    int next = -1;
    for (int i = cur + 1; i < 5; ++i)
        if (!m_options[i]->text().isEmpty()) {
            next = i;
            break;
        }
    if (next < 0) next = 0;
    m_updatingEditor = true;
    m_options[next]->setChecked(true);
    m_updatingEditor = false;
    writeSelection(toStore(m_options[next]->text()));
}

void MemTab::stepSelectionList(int delta) {
    QComboBox* box = pickListForField(currentField());
    if (!box || box->count() == 0) return;
    const GridSelection s = selection();
    const QString text = fromStore(m_model_->cell(s.row, s.col));
    int idx = -1;
    for (int i = 0; i < box->count() && idx < 0; ++i)
        if (box->itemText(i) == text) idx = i;
    if (idx < 0) idx = box->currentIndex();
    idx += delta;
    // Beyond either end the list starts again at its first item.
    if (idx < 0 || idx >= box->count()) idx = 0;
    m_updatingEditor = true;
    box->setCurrentIndex(idx);
    m_updatingEditor = false;
    writeSelection(toStore(box->itemText(idx)));
}

void MemTab::gridDoubleClick(int, int) {
    try {
        const int field = currentField();
        if (isOptionField(field)) {
            cycleSelection();
            markDirty();
        } else if (field == 5 || field == 8 || field == 12) {
            stepSelectionList(1);
            markDirty();
        }
    } catch (...) {
    }
}

bool MemTab::gridKey(QKeyEvent* e) {
    try {
        const int key = e->key();
        const auto mods = e->modifiers();
        const bool ctrl = mods & Qt::ControlModifier;
        const bool shift = mods & Qt::ShiftModifier;
        const bool keypad = mods & Qt::KeypadModifier;
        GridSelection s = selection();
        const int n = m_model_->dataColumns();
        const int field = currentField();

        const bool navigation = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left ||
                                key == Qt::Key_Right || key == Qt::Key_PageUp ||
                                key == Qt::Key_PageDown || key == Qt::Key_Home ||
                                key == Qt::Key_End || key == Qt::Key_Tab ||
                                key == Qt::Key_Backtab || key == Qt::Key_Shift ||
                                key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
        if (navigation && key != Qt::Key_Tab && key != Qt::Key_Backtab) return false;
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            const bool back = key == Qt::Key_Backtab || shift;
            int c = s.col + (back ? -1 : 1);
            if (c > n) c = 1;
            if (c < 1) c = n;
            setSelection(GridSelection{s.row, c, s.row, c});
            return true;
        }
        if (ctrl && key == Qt::Key_U) {
            markDirty();
            cmdShiftUp();
            return true;
        }
        if (ctrl || (mods & Qt::AltModifier)) return false;
        if (key == Qt::Key_Delete) {
            markDirty();
            startCommand();
            writeSelection(std::string());
            return true;
        }
        const QString t = e->text();
        const QChar ch = t.isEmpty() ? QChar() : t.at(0);
        const QChar up = ch.toUpper();

        if (isOptionField(field)) {
            if (key == Qt::Key_Space) {
                cycleSelection();
                markDirty();
                return true;
            }
            std::string v;
            if (field == 11) {
                if (up == 'F' || up == 'M')
                    v = "FM";
                else if (up == 'W')
                    v = "WFM";
                else if (up == 'A')
                    v = "AM";
                else if (up == 'N')
                    v = "NFM";
            } else {
                if (up == 'O' || up == 'N' || ch == '1')
                    v = "On";
                else if (up == 'F' || ch == '0')
                    v = "Off";
            }
            if (!v.empty()) {
                writeSelection(v);
                markDirty();
                updateEditor();
                return true;
            }
        }
        if (field == 5 || field == 8 || field == 12) {
            if (key == Qt::Key_Space) {
                stepSelectionList(shift ? -1 : 1);
                markDirty();
                return true;
            }
            if (field == 8 && keypad && !shift && (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
                stepSelectionList(key == Qt::Key_Plus ? 10 : -10);
                markDirty();
                return true;
            }
            if (field == 8 && up == 'L') {
                std::string v = m_model_->cell(s.row, s.col);
                if (!v.empty() && v != "None" && v.size() > 2) {
                    if (v[0] == '-')
                        v.erase(0, 1);
                    else
                        v.insert(0, "-");
                    writeSelection(v);
                    updateEditor();
                }
                markDirty();
                return true;
            }
        }
        if (field == 1) {
            std::string v = m_model_->cell(s.row, s.col);
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_firstKey = true;
                if (frequencyValue(v) != 0) {
                    markDirty();
                    for (int r = s.top(); r <= s.bottom(); ++r)
                        acceptFrequency(r, v, false);
                    m_text1->setText(fromStore(m_model_->cell(s.row, s.col)));
                }
                const int next = std::min(s.bottom() + 1, kRowsPerBank);
                setSelection(GridSelection{next, s.col, next, s.col});
                m_firstKey = true;
                return true;
            }
            if (key == Qt::Key_Backspace) {
                if (!v.empty()) v.pop_back();
                m_firstKey = false;
                writeSelection(v);
                m_text1->setText(fromStore(v));
                markDirty();
                return true;
            }
            if (ch.isDigit() || ch == '.' || ch == '-') {
                if (m_firstKey) v.clear();
                m_firstKey = false;
                if (v.size() < 10) v.push_back(static_cast<char>(ch.toLatin1()));
                writeSelection(v);
                m_text1->setText(fromStore(v));
                markDirty();
                return true;
            }
            return !ch.isNull() && ch.isPrint();
        }
        if (field == 2) {
            std::string v = m_model_->cell(s.row, s.col);
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (v.size() > 16) v.resize(16);
                writeSelection(v);
                collectTag(v, m_store.currentBank);
                rebuildTagCombos();
                markDirty();
                const int next = std::min(s.bottom() + 1, kRowsPerBank);
                setSelection(GridSelection{next, s.col, next, s.col});
                return true;
            }
            if (key == Qt::Key_Backspace) {
                if (!v.empty()) v.pop_back();
                writeSelection(v);
                m_text1->setText(fromStore(v));
                markDirty();
                return true;
            }
            const ushort code = ch.unicode();
            if (code >= 32 && code <= 126 && ch != '"') {
                if (v.size() <= 16) v.push_back(static_cast<char>(code));
                writeSelection(v);
                m_text1->setText(fromStore(v));
                markDirty();
                return true;
            }
            return !ch.isNull() && ch.isPrint();
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int next = std::min(s.bottom() + 1, kRowsPerBank);
            setSelection(GridSelection{next, s.col, next, s.col});
            return true;
        }
        // Other printable keys change nothing in list and option columns.
        return !ch.isNull() && ch.isPrint();
    } catch (...) {
        // A failing key never stops editing.
        return true;
    }
}

void MemTab::acceptFrequency(int row, const std::string& text, bool editBoxPath) {
    AcceptOptions opt;
    opt.model = m_model;
    opt.round = m_setup.round;
    opt.bandplan = m_setup.bandplan;
    opt.option11 = m_setup.option11;
    opt.zero = m_setup.zero != 0;
    opt.editBoxPath = editBoxPath;
    opt.bank = m_store.currentBank;
    const BandplanTable custom = customBandplan(m_store);
    opt.customPlan = &custom;
    std::vector<std::string> cells = m_model_->rowCells(row);
    if (acceptFrequencyIntoRow(cells, text, opt, m_defaults)) m_model_->setRowCells(row, cells);
}

bool MemTab::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == m_text1 && ev->type() == QEvent::KeyPress)
        return text1Key(static_cast<QKeyEvent*>(ev));
    return QMainWindow::eventFilter(obj, ev);
}

bool MemTab::text1Key(QKeyEvent* e) {
    const int field = currentField();
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        text1Enter();
        return true;
    }
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const QString t = e->text();
    if (t.isEmpty()) return false; // navigation keys
    const QChar ch = t.at(0);
    const ushort code = ch.unicode();
    if (field == 1) {
        if (code < 32) {
            markDirty();
            return false; // Backspace and the other control characters
        }
        if (ch.isDigit() || ch == '.' || ch == '-') {
            markDirty();
            return false;
        }
        return true;
    }
    if (field == 2) {
        if (code < 32) {
            markDirty();
            return false;
        }
        if (code > 126 || ch == '"') return true;
        if (m_text1->text().size() >= 16 && !m_text1->hasSelectedText()) return true;
        markDirty();
        return false;
    }
    markDirty();
    return false;
}

void MemTab::text1Enter() {
    const int field = currentField();
    const GridSelection s = selection();
    std::string v = toStore(m_text1->text());
    if (field == 2) {
        if (v.size() > 16) v.resize(16);
        writeSelection(v);
        collectTag(v, m_store.currentBank);
        rebuildTagCombos();
        markDirty();
    } else if (field == 1) {
        v = trimLeft(v);
        if (frequencyValue(v) != 0) {
            for (int r = s.top(); r <= s.bottom(); ++r)
                acceptFrequency(r, v, true);
            m_text1->setText(fromStore(m_model_->cell(s.row, s.col)));
        } else {
            writeSelection(v);
        }
        markDirty();
    }
}

// ---- tag recall lists ------------------------------------------------------------------

void MemTab::collectTag(const std::string& tag, int bank) {
    const std::string t = trimLeft(tag);
    if (t.empty()) return;
    if (m_tagList.size() < 1000 &&
        std::find(m_tagList.begin(), m_tagList.end(), t) == m_tagList.end())
        m_tagList.push_back(t);
    if (bank >= 0 && bank < 10) {
        auto& l = m_bankTagLists[bank];
        if (l.size() < 100 && std::find(l.begin(), l.end(), t) == l.end()) l.push_back(t);
    }
}

void MemTab::rebuildTagCombos() {
    std::vector<std::string> sorted = m_tagList;
    std::sort(sorted.begin(), sorted.end());
    m_textcombo->clear();
    for (const auto& s : sorted)
        m_textcombo->addItem(fromStore(s));
    for (int b = 0; b < 10; ++b) {
        m_bankcombo[b]->clear();
        for (const auto& s : m_bankTagLists[b])
            m_bankcombo[b]->addItem(fromStore(s));
    }
}

void MemTab::clearTagLists() {
    m_tagList.clear();
    for (auto& l : m_bankTagLists)
        l.clear();
    rebuildTagCombos();
}

// ======================================================================================
// Commands
// ======================================================================================

void MemTab::startCommand() {
    commitBank();
    m_store.takeSnapshot(m_store.currentBank);
    updateUndoActions();
}

void MemTab::afterStoreCommand() {
    showBank();
    updateUndoActions();
}

void MemTab::updateUndoActions() {
    if (m_actUndo) m_actUndo->setEnabled(canUndo(m_store));
    if (m_actRedo) m_actRedo->setEnabled(canRedo(m_store));
}

bool MemTab::confirmLineCommand() {
    if (!lineCommandNeedsConfirm(m_setup.expert != 0)) return true;
    return QMessageBox::question(this, QString(), kAreYouSureQuestion,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void MemTab::showProblem(const QString& text) {
    QMessageBox::critical(this, QString(), text);
}

static CellRect rectOf(const GridSelection& s) {
    return CellRect{s.top(), s.left(), s.bottom(), s.right()};
}

void MemTab::cmdUndo() {
    commitBank();
    if (undo(m_store)) afterStoreCommand();
    updateUndoActions();
}

void MemTab::cmdRedo() {
    commitBank();
    if (redo(m_store)) afterStoreCommand();
    updateUndoActions();
}

void MemTab::cmdCopy() {
    const std::string text = clipboardText(m_model_->gridText(), rectOf(selection()));
    QGuiApplication::clipboard()->setText(fromStore(text));
}

void MemTab::cmdCut() {
    startCommand();
    cmdCopy();
    m_model_->editGrid([&](GridText& g) { clearCells(g, rectOf(selection())); });
    markDirty();
}

static std::string clipboardForPaste() {
    // Characters above code 126 are dropped by Paste anyway; drop them before the 8-bit
    // conversion so that they cannot turn into "?".
    QString t = QGuiApplication::clipboard()->text();
    QString out;
    out.reserve(t.size());
    for (QChar c : t)
        if (c.unicode() <= 126) out.append(c);
    return toStore(out);
}

void MemTab::cmdPaste() {
    startCommand();
    const GridSelection s = selection();
    const std::string text = clipboardForPaste();
    const CellRect r =
        m_model_->editGrid([&](GridText& g) { return paste(g, s.row, s.col, text); });
    setSelection(GridSelection{r.top, r.left, r.bottom, r.right});
    markDirty();
}

void MemTab::cmdPasteFrequencies() {
    startCommand();
    const GridSelection s = selection();
    const std::string text = toStore(QGuiApplication::clipboard()->text());
    m_model_->editGrid([&](GridText& g) { return pasteFrequencies(g, s.row, 1, text); });
    markDirty();
}

void MemTab::cmdDelete() {
    if (!confirmLineCommand()) return;
    startCommand();
    m_model_->editGrid([&](GridText& g) { clearCells(g, rectOf(selection())); });
    markDirty();
}

void MemTab::cmdCopyLines() {
    const CellRect r = lineRect(m_model_->gridText(), rectOf(selection()));
    setSelection(GridSelection{r.top, r.left, r.bottom, r.right});
    cmdCopy();
}

void MemTab::cmdCutLines() {
    const CellRect r = lineRect(m_model_->gridText(), rectOf(selection()));
    setSelection(GridSelection{r.top, r.left, r.bottom, r.right});
    cmdCut();
}

void MemTab::cmdPasteLines() {
    const GridSelection s = selection();
    setSelection(GridSelection{s.top(), 1, s.bottom(), m_model_->dataColumns()});
    cmdPaste();
}

void MemTab::cmdShiftUp() {
    const GridSelection s = selection();
    if (!s.singleRow()) return;
    startCommand();
    const ShiftResult res = m_model_->editGrid([&](GridText& g) {
        return shiftChannel(g, s.row, ShiftCommand::Up, m_setup.shiftdir == 1);
    });
    if (res.beep) {
        QApplication::beep();
        return;
    }
    setSelection(GridSelection{res.cursorRow, s.col, res.cursorRow, s.col});
    markDirty();
}

void MemTab::cmdShiftDown() {
    const GridSelection s = selection();
    if (!s.singleRow()) return;
    startCommand();
    const ShiftResult res = m_model_->editGrid([&](GridText& g) {
        return shiftChannel(g, s.row, ShiftCommand::Down, m_setup.shiftdir == 1);
    });
    if (res.beep) {
        QApplication::beep();
        return;
    }
    setSelection(GridSelection{res.cursorRow, s.col, res.cursorRow, s.col});
    markDirty();
}

void MemTab::cmdSelectAll() {
    setSelection(GridSelection{1, 1, kRowsPerBank, m_model_->dataColumns()});
}

void MemTab::cmdClearBank() {
    if (QMessageBox::question(this, QString(), fromStore(clearBankQuestion()),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    commitBank();
    clearCurrentBank(m_store, m_store.currentBank);
    afterStoreCommand();
}

void MemTab::cmdClearSelectedLines() {
    if (!confirmLineCommand()) return;
    const GridSelection s = selection();
    commitBank();
    clearSelectedLines(m_store, m_store.currentBank, RowRange{s.top(), s.bottom()});
    afterStoreCommand();
    setSelection(GridSelection{s.top(), s.col, s.top(), s.col});
}

void MemTab::cmdInsertLine() {
    const GridSelection s = selection();
    commitBank();
    if (auto q = insertNeedsConfirm(m_store, m_store.currentBank)) {
        QMessageBox box(QMessageBox::Critical, "Warning", fromStore(*q),
                        QMessageBox::Yes | QMessageBox::No, this);
        if (box.exec() != QMessageBox::Yes) return;
    }
    insertEmptyLines(m_store, m_store.currentBank, s.row, s.bottom() - s.top() + 1);
    afterStoreCommand();
    setSelection(s);
}

void MemTab::cmdRemoveEmptyLines() {
    commitBank();
    removeAllEmptyLines(m_store, m_store.currentBank);
    afterStoreCommand();
}

void MemTab::cmdRemoveSelectedLines() {
    if (!confirmLineCommand()) return;
    const GridSelection s = selection();
    commitBank();
    removeSelectedLines(m_store, m_store.currentBank, s.top(), s.bottom() - s.top() + 1);
    afterStoreCommand();
    setSelection(s);
}

void MemTab::cmdClearLockouts() {
    commitBank();
    clearAllLockoutChannels(m_store, m_store.currentBank);
    afterStoreCommand();
}

void MemTab::cmdFillDown() {
    startCommand();
    m_model_->editGrid([&](GridText& g) { fillDown(g, rectOf(selection())); });
    markDirty();
}

void MemTab::cmdFillSeries() {
    const GridSelection s = selection();
    if (currentField() != 2 || !s.singleColumn()) return;
    startCommand();
    m_model_->editGrid([&](GridText& g) { return fillSeries(g, s.col, s.top(), s.bottom()); });
    markDirty();
}

void MemTab::duplicates(int scope) {
    commitBank();
    findDuplicateChannels(m_store, static_cast<DuplicateScope>(scope), m_store.currentBank,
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
    commitBank();
    removeDuplicateChannels(m_store, m_store.currentBank);
    afterStoreCommand();
}

void MemTab::sortBank(bool ascending) {
    const GridSelection s = selection();
    commitBank();
    if (auto q = sortNeedsConfirm(m_store, m_store.currentBank, m_setup.option6 == 1)) {
        QApplication::beep();
        QMessageBox box(QMessageBox::Critical, QString(), fromStore(*q),
                        QMessageBox::Yes | QMessageBox::No, this);
        if (box.exec() != QMessageBox::Yes) return;
    }
    m_progress->setValue(0);
    sortByFrequency(m_store, m_store.currentBank, sortRange(s.top(), s.bottom()),
                    ascending ? SortOrder::Ascending : SortOrder::Descending);
    m_progress->setValue(100);
    afterStoreCommand();
    m_progress->setValue(0);
}

void MemTab::cmdSortAscending() {
    sortBank(true);
}
void MemTab::cmdSortDescending() {
    sortBank(false);
}

void MemTab::cmdCheckData() {
    startCommand();
    DataCheckOptions opt;
    opt.model = m_model;
    opt.bandplan = m_setup.bandplan;
    opt.option5 = m_setup.option5 == 1;
    opt.option12 = m_setup.option12 == 1;
    dataCheck(m_store, opt);
    if (m_setup.option1 == 1) {
        const GridSelection s = selection();
        bandplanCheckCurrentBank(m_store, m_setup.bandplan, m_store.currentBank, s.row, s.rowSel);
    }
    markDirty();
    afterStoreCommand();
}

void MemTab::cmdBandplanCurrent() {
    const GridSelection s = selection();
    startCommand();
    bandplanCheckCurrentBank(m_store, m_setup.bandplan, m_store.currentBank, s.row, s.rowSel);
    markDirty();
    afterStoreCommand();
}

void MemTab::cmdBandplanAll() {
    startCommand();
    bandplanCheckAllBanks(m_store, m_setup.bandplan);
    m_store.dirty = true;
    afterStoreCommand();
}

void MemTab::cmdCenterTags() {
    commitBank();
    centerMemoryTags(m_store, m_store.currentBank);
    afterStoreCommand();
}

void MemTab::cmdLeftTags() {
    commitBank();
    leftJustifyTags(m_store, m_store.currentBank);
    afterStoreCommand();
}

void MemTab::cmdBankEmptyStatus() {
    commitBank();
    const BankEmptyStatus st = bankEmptyStatus(m_store);
    m_panels[1]->setText(fromStore(st.map));
    QString msg = fromStore(st.message);
    msg.replace("\r\n", "\n");
    QMessageBox::information(this, QString(), msg);
}

void MemTab::cmdEasyFill() {
    const GridSelection s = selection();
    commitBank();
    const ChannelRange r = easyFillInitialRange(m_store.currentBank, s.top(), s.bottom());
    Easy2 dlg(m_store, m_model, r.from, r.to, this);
    dlg.exec();
    afterStoreCommand();
}

void MemTab::cmdFind() {
    commitBank();
    Find dlg(m_store, m_setup, this);
    dlg.exec();
}

void MemTab::cmdReplace() {
    commitBank();
    Vervang dlg(m_store, this);
    dlg.exec();
    afterStoreCommand();
}

void MemTab::cmdPrint() {
    commitBank();
    Printie dlg(m_store, m_model, this);
    dlg.exec();
}

void MemTab::cmdCopyMoveSwapChannels() {
    commitBank();
    EditMenu dlg(m_store, m_setup, EditMenuMode::Channels, this);
    dlg.exec();
    afterStoreCommand();
}

void MemTab::cmdCopyMoveSwapBanks() {
    commitBank();
    EditMenu dlg(m_store, m_setup, EditMenuMode::Banks, this);
    dlg.exec();
    refreshBankCaptions();
    afterStoreCommand();
}

void MemTab::cmdSoftwareSetup() {
    commitBank();
    SoftSet dlg(m_setup, m_folders, m_store, m_model, this);
    dlg.exec();
    m_model_->setAlignment(m_setup.align);
    showBank();
}

void MemTab::cmdBankTags() {
    BankNamen dlg(m_store, m_setup, this);
    if (!m_transferOpen)
        dlg.setLink(m_com.device.empty() ? portDeviceName(m_com.port) : m_com.device, m_com.baud,
                    m_setup.delay1);
    dlg.exec();
    refreshBankCaptions();
    m_tabs->setTabText(10, captionText("D: " + fromStore(m_store.bankTags[10])));
}

void MemTab::cmdActiveBanks() {
    ActBank dlg(m_store, this);
    if (dlg.exec() == QDialog::Accepted) markDirty();
}

void MemTab::cmdDefaultData() {
    DefData dlg(m_defaults, m_model, this);
    dlg.exec();
}

void MemTab::cmdToggleToolbar() {
    m_setup.toolbar = m_setup.toolbar ? 0 : 1;
    m_toolbar1->setVisible(m_setup.toolbar == 1);
    m_toolbar2->setVisible(m_setup.toolbar == 1);
    m_actToolbar->setChecked(m_setup.toolbar == 1);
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

bool containsMemExtension(const QString& name, bool allowR3c) {
    return name.contains(".MEM") || name.contains(".mem") || (allowR3c && name.contains(".R3C"));
}

} // namespace

// Asks the unsaved-data question while the table is dirty. False = the command stops.
static bool askSaveFirst(MemTab* w, BankStore& store, const std::function<bool()>& save) {
    if (!store.dirty) return true;
    QMessageBox box(QMessageBox::Critical, "Warning", kClearQuestion,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, w);
    const int r = box.exec();
    if (r == QMessageBox::Cancel) return false;
    // A save that did not happen (dialog cancelled, write failed) must not lose the table.
    if (r == QMessageBox::Yes) return save();
    return true;
}

void MemTab::fileNew() {
    commitBank();
    if (!askSaveFirst(this, m_store, [this] { return fileSave(); })) return;
    m_store.resetForNew(m_setup.cleartag == 1);
    clearTagLists();
    refreshBankCaptions();
    updateTitle();
    showBank();
    setSelection(GridSelection{});
}

static QString MemTab_openFolder(const Folders& f) {
    return QString::fromStdString(resolveFolder(f.opendir).string());
}

void MemTab::fileOpen() {
    commitBank();
    if (!askSaveFirst(this, m_store, [this] { return fileSave(); })) return;
    const QString name = QFileDialog::getOpenFileName(this, "Open", MemTab_openFolder(m_folders),
                                                      "ZYR250 Data Files (*.mem);;All Files (*)");
    if (name.isEmpty() || !containsMemExtension(name, true)) return;
    loadFile(name);
}

void MemTab::fileOpen780() {
    commitBank();
    if (!askSaveFirst(this, m_store, [this] { return fileSave(); })) return;
    const QString name = QFileDialog::getOpenFileName(this, "Open", MemTab_openFolder(m_folders),
                                                      "Bank Files (*.mem);;All Files (*)");
    if (name.isEmpty()) return;
    clearTagLists();
    const MemIoResult res = loadMem780(m_store, std::filesystem::path(name.toStdString()));
    if (!res.ok) showProblem(fromStore(res.message));
    for (int i = 0; i < 10; ++i)
        m_tabs->setTabText(
            i, captionText(QString("%1: %2").arg(i + 1).arg(fromStore(m_store.bankTags[i]))));
    refreshBankCaptions();
    updateTitle();
    showBank();
}

bool MemTab::loadFile(const QString& path) {
    clearTagLists();
    const QString tab10 = m_tabs->tabText(10);
    const MemIoResult res = loadMem(m_store, std::filesystem::path(path.toStdString()));
    if (!res.ok && !res.partial) {
        showProblem(fromStore(res.message));
        return false;
    }
    if (!res.ok) showProblem(fromStore(res.message));
    refreshBankCaptions();
    m_tabs->setTabText(10, tab10); // loading refreshes the ten bank tabs only
    if (m_setup.option9 == 1) {
        for (int b = 0; b < 10; ++b)
            for (int r = 1; r <= kRowsPerBank; ++r)
                collectTag(m_store.cell(b, r, FTag), b);
        rebuildTagCombos();
    }
    updateTitle();
    showBank();
    m_grid->show();
    return res.ok;
}

static DataCheckOptions checkOptions(ReceiverModel model, const Setup& s) {
    DataCheckOptions opt;
    opt.model = model;
    opt.bandplan = s.bandplan;
    opt.option5 = s.option5 == 1;
    opt.option12 = s.option12 == 1;
    return opt;
}

bool MemTab::fileSave() {
    commitBank();
    dataCheck(m_store, checkOptions(m_model, m_setup));
    if (QString::fromStdString(m_store.fileName).startsWith("Untitled")) return fileSaveAs();
    MemSaveOptions opt;
    opt.saveNames = m_setup.savenames == 1;
    const MemIoResult res = saveMem(m_store, m_store.fileName, opt);
    showBank();
    if (!res.ok) {
        showProblem(fromStore(res.message));
        return false;
    }
    return true;
}

bool MemTab::fileSaveAs() {
    commitBank();
    dataCheck(m_store, checkOptions(m_model, m_setup));
    showBank();
    QString name = QFileDialog::getSaveFileName(this, "Save As", MemTab_openFolder(m_folders),
                                                "ZYR250 data files (*.mem)");
    if (name.isEmpty()) {
        m_store.fileName = "Untitled";
        updateTitle();
        return false;
    }
    if (!containsMemExtension(name, false)) name += ".mem";
    MemSaveOptions opt;
    opt.saveNames = m_setup.savenames == 1;
    const MemIoResult res = saveMem(m_store, std::filesystem::path(name.toStdString()), opt);
    if (!res.ok) {
        showProblem(fromStore(res.message));
        return false;
    }
    m_store.fileName = res.path.empty() ? name.toStdString() : res.path.string();
    updateTitle();
    return true;
}

bool MemTab::writeBackupNow() {
    commitBank();
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    MemSaveOptions opt;
    opt.saveNames = m_setup.savenames == 1;
    const MemIoResult res = writeBackup(m_store, resolveFolder(m_folders.backdir), tm, opt);
    return res.ok;
}

void MemTab::backupTick() {
    // No backup while a transfer or trunk window works on the store.
    if (m_setup.backena != 1 || m_transferOpen || trunkWindowOpen()) return;
    std::error_code ec;
    std::filesystem::create_directories(resolveFolder(m_folders.backdir) / "backup", ec);
    if (++m_backupCount >= m_setup.backupdelay) {
        writeBackupNow();
        m_backupCount = 0;
    }
}

void MemTab::loadLastTick() {
    const std::string name = readLastFile(sideFilePath("lastfile.ini"));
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
        splash.run([&] { st = loadStartup(*m_userSettings); });
    } else {
        st = loadStartup(*m_userSettings);
    }
    if (!st.ok()) {
        QMessageBox::critical(nullptr, QString(), fromStore(st.fatalMessage));
        return false;
    }
    m_setup = st.setup;
    m_com = st.com;
    m_flags = st.flags;
    m_folders = st.folders;
    m_defaults = st.defaults;
    m_model = st.model();
    // The search editor's preset ranges; a user's own file is left alone.
    ensureSearchPresetFile();
    // A first run on a machine without serial ports talks to the simulated receiver, so that
    // Read Data works out of the box.
    if (!st.comFileFound && m_com.device.empty() && systemPortNames().empty()) {
        m_com.device = "sim:BC296D";
        QTimer::singleShot(0, this, [this] {
            statusBar()->showMessage(
                "No serial port found: using the simulated receiver sim:BC296D", 15000);
        });
    }
    m_courierInstalled = QFontDatabase::families().contains("Courier New");

    if (st.window && m_setup.window == 1) {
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

    applyStartupToStore(st, m_store);
    m_store.currentBank = 0;
    m_toolbar1->setVisible(m_setup.toolbar == 1);
    m_toolbar2->setVisible(m_setup.toolbar == 1);
    m_actToolbar->setChecked(m_setup.toolbar == 1);
    applyLayout();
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
    m_startedUp = true;

    for (const std::string& msg : st.messages) {
        const QString text = fromStore(msg);
        QTimer::singleShot(0, this, [this, text] { QMessageBox::warning(this, QString(), text); });
    }
    if (m_setup.loadlast == 1) m_loadLastTimer->start();
    if (m_setup.vstart == 1) m_vstartTimer->start();
    m_backupTimer->start();
    return true;
}

void MemTab::showStarted() {
    if (m_startMaximised)
        showMaximized();
    else
        show();
}

bool MemTab::runExitSequence() {
    writeExitModelFlags(*m_userSettings, m_flags);
    for (QTimer* t : {m_loadLastTimer, m_vstartTimer, m_backupTimer, m_redisplayTimer, m_busyTimer})
        t->stop();
    if (m_setup.option4 != 1) {
        QMessageBox box(QMessageBox::Question, "Exit", "Exit ZYR250?",
                        QMessageBox::Ok | QMessageBox::Cancel, this);
        if (box.exec() != QMessageBox::Ok) return false;
    }
    {
        QMessageBox box(QMessageBox::Critical, "Warning", "Save data?",
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        const int r = box.exec();
        if (r == QMessageBox::Cancel) return false;
        if (r == QMessageBox::Yes && !fileSave()) return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    commitBank();
    ExitData exitData;
    exitData.setup = m_setup;
    exitData.folders = m_folders;
    exitData.flags = m_flags;
    exitData.defaults = m_defaults;
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    exitData.window.found = true;
    exitData.window.left = g.x() * kTwipsPerPixel;
    exitData.window.top = g.y() * kTwipsPerPixel;
    exitData.window.width = g.width() * kTwipsPerPixel;
    exitData.window.height = g.height() * kTwipsPerPixel;
    exitData.window.state = isMaximized() ? 2 : (isMinimized() ? 1 : 0);
    for (int c = 0; c < m_model_->dataColumns(); ++c)
        exitData.columnWidths.push_back(m_grid->columnWidth(c) * kTwipsPerPixel);
    writeExitFiles(m_store, exitData, *m_userSettings);
    QApplication::restoreOverrideCursor();
    return true;
}

void MemTab::closeEvent(QCloseEvent* e) {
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
    if (m_transferOpen) return;
    commitBank();
    if (!askSaveFirst(this, m_store, [this] { return fileSave(); })) return;
    m_transferOpen = true;
    const TransferWindowResult r =
        openTransferWindow(this, TransferDirection::Read, m_store, m_setup, m_com, m_flags);
    m_transferOpen = false;
    if (r.modelChanged) setReceiverModel(modelFromFlags(m_flags));
    m_store.fileName = "Untitled";
    updateTitle();
    refreshBankCaptions();
    showBank();
}

void MemTab::cmdSendData() {
    if (m_transferOpen) return;
    commitBank();
    dataCheck(m_store, checkOptions(m_model, m_setup));
    if (m_setup.option3 == 1) bandplanCheckAllBanks(m_store, m_setup.bandplan);
    showBank();
    m_transferOpen = true;
    const TransferWindowResult r =
        openTransferWindow(this, TransferDirection::Send, m_store, m_setup, m_com, m_flags);
    m_transferOpen = false;
    if (r.modelChanged) setReceiverModel(modelFromFlags(m_flags));
    showBank();
}

void MemTab::cmdComSetup() {
    if (m_transferOpen) return;
    commitBank();
    m_transferOpen = true;
    openComSetup(this, m_com, m_setup, m_flags);
    m_transferOpen = false;
    // AutoDetect may change the model even when the dialog was cancelled.
    if (modelFromFlags(m_flags) != m_model) setReceiverModel(modelFromFlags(m_flags));
    showBank();
}

void MemTab::cmdTrunkConfig() {
    commitBank();
    openTrunkConfig(this, m_store, m_model, m_setup);
    refreshBankCaptions();
    showBank();
}

void MemTab::cmdTrunkIds() {
    commitBank();
    openTrunkIds(this, m_store, m_model, m_setup);
    refreshBankCaptions();
    showBank();
}

// The receiver-side windows each own the port while they are open, so Direct Tune and the
// automatic backup keep out of their way. False when another such window is open.
bool MemTab::runPortWindow(const std::function<void()>& open) {
    if (m_transferOpen) return false;
    commitBank();
    m_transferOpen = true;
    open();
    m_transferOpen = false;
    return true;
}

void MemTab::cmdGeneralParameters() {
    const auto before = m_store.fipsCodes;
    runPortWindow([this] { openGeneralParameters(this, m_store, m_model, m_setup, m_com); });
    if (m_store.fipsCodes != before) markDirty(); // "Store" keeps the FIPS codes
}

void MemTab::cmdPriorityChannels() {
    const auto before = m_store.priorityChannels;
    runPortWindow([this] { openPriorityChannels(this, m_store, m_model, m_setup, m_com); });
    if (m_store.priorityChannels != before) markDirty();
}

void MemTab::cmdEasyProgram() {
    runPortWindow([this] { openEasyProgram(this, m_setup, m_com); });
}

void MemTab::cmdSearchExtender() {
    runPortWindow([this] { openSearchExtender(this, m_setup, m_com); });
}

void MemTab::cmdSearchEditor() {
    // Storing rows marks the file changed when anything did change.
    const bool ran =
        runPortWindow([this] { openSearchEditor(this, m_store, m_setup, m_com, m_flags); });
    if (!ran) return;
    if (modelFromFlags(m_flags) != m_model) setReceiverModel(modelFromFlags(m_flags));
    showBank();
}

// Direct Tune: every selection change recalls the channel under the cursor on the receiver.
// The port is opened, "MA" + channel sent and closed again; a port that does not open is
// skipped silently.
void MemTab::directTune() {
    if (!m_actDirectTune || !m_actDirectTune->isChecked() || m_transferOpen) return;
    if (m_store.currentBank < 0 || m_store.currentBank >= kChannelBanks) return;
    const int ch = channelNumber(m_store.currentBank, selection().row);
    static QtClock clock;
    const std::string device = m_com.device.empty() ? portDeviceName(m_com.port) : m_com.device;
    std::shared_ptr<SerialPort> port = makeLinkPort(device, clock);
    if (!port || port->open(device, m_com.baud) != PortError::None) return;
    port->write(cmdSelectChannel(ch) + "\r\n");
    // Give the line time to carry the bytes before the port closes.
    QTimer::singleShot(100, this, [port] { port->close(); });
}

} // namespace zyr
