/*
 * Runs a window that logs into the RadioReference web service and walks country, state, county and
 * then trunk system, agency or conventional categories. It shows the fetched sites, talkgroups and
 * frequencies in two checkable trees, previews the ticked entries against one channel bank and
 * writes them into the BankStore. Every service call runs as a coroutine Task through startFlow,
 * which raises a busy count that locks the controls until the Task ends. The m_filling flag keeps
 * combo handlers quiet while combos are filled by code, and m_ticking keeps itemChanged quiet
 * while check states are set by code. Tree items carry a kind and up to three indices that lead
 * back into the service data or m_freqs, and the ticked* collectors use these to build the import
 * input.
 */
#include "rrimport/ui/frmimportrr.h"

#include "platform/qt/storetext.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/qthttp.h"
#include "platform/qt/qtkeychainstore.h"
#include "platform/qt/qtusersettings.h"
#include "platform/secretstore.h"
#include "store/bankstore.h"
#include "store/frequency.h"
#include "store/textutil.h"

namespace zyr {

namespace {

// Default title of every message box, and the window caption.
constexpr const char* kCaption = "RadioReference WebService - build 36";
// First entry of the state box, so state box index i maps to states[i - 1].
constexpr const char* kSelectState = ">>>  Select State <<<";
// First entry of the county and system boxes, so combo index i maps to list entry i - 1.
constexpr const char* kSelect = ">>>  Select  <<<";
constexpr const char* kSiteUrlBase = "https://www.radioreference.com/";
// Stored window geometry is in twips: 15 of them make one pixel here.
constexpr int kTwipsPerPixel = 15;
// Fixed window width in twips, 11595 / 15 = 773 pixels, also used as the minimum width.
constexpr int kWidthTwips = 11595;

// Kind of each tree item, kept under RoleKind. RoleA, RoleB and RoleC hold indices: KSite has the
// site, KSiteFreq has site and frequency, KTgCat has the category, KTg has category and talkgroup,
// KFCat has the category, KFSub has category and subcategory, and KFreq has category, subcategory
// and frequency within m_freqs.
enum Kind { KRoot = 0, KSite, KSiteFreq, KTgCat, KTg, KFCat, KFSub, KFreq };
constexpr int RoleKind = Qt::UserRole;
constexpr int RoleA = Qt::UserRole + 1;
constexpr int RoleB = Qt::UserRole + 2;
constexpr int RoleC = Qt::UserRole + 3;

// Description and tag texts as the trees show them.
std::string cleanForDisplay(std::string s) {
    // Works on its own copy. For example, a description `A,B` followed by a newline and `"x"`
    // becomes `A;B'x'`.
    std::string out;
    for (char c : s) {
        if (c == '\t' || c == '\n' || c == '\r') continue;
        if (c == ',') c = ';';
        if (c == '"') c = '\'';
        out += c;
    }
    return out;
}

// Pads on the left to width w and never cuts. For example, "851.0125" at width 11 gets three
// leading spaces, and a 12-character text comes back unchanged.
std::string rightAlign(const std::string& s, std::size_t w) {
    return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
}
std::string leftAlign(const std::string& s, std::size_t w) {
    return s.size() >= w ? s : s + std::string(w - s.size(), ' ');
}
// An odd leftover space goes to the right. For example, "ABC" in width 12 gives left = 9 / 2 = 4
// spaces and right = 5 spaces.
std::string centre(const std::string& s, std::size_t w) {
    if (s.size() >= w) return s;
    const std::size_t left = (w - s.size()) / 2;
    return std::string(left, ' ') + s + std::string(w - s.size() - left, ' ');
}

// Builds a checkable, unchecked child that is appended to parent; roles not passed stay -1.
// Setting data on an item already in a tree sends itemChanged, so callers set m_ticking around it.
QTreeWidgetItem* addItem(QTreeWidgetItem* parent, const QString& text, int kind, int a = -1,
                         int b = -1, int c = -1) {
    auto* it = new QTreeWidgetItem(parent, QStringList{text});
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(0, Qt::Unchecked);
    it->setData(0, RoleKind, kind);
    it->setData(0, RoleA, a);
    it->setData(0, RoleB, b);
    it->setData(0, RoleC, c);
    return it;
}

bool ticked(const QTreeWidgetItem* it) {
    return it->checkState(0) == Qt::Checked;
}

// Counts every item of the given kind in the subtree, visible or hidden. It adds to total and on
// rather than resetting them, so the caller starts both at zero.
void leaves(QTreeWidgetItem* it, int kind, int& total, int& on) {
    if (it->data(0, RoleKind).toInt() == kind) {
        ++total;
        if (ticked(it)) ++on;
    }
    for (int i = 0; i < it->childCount(); ++i)
        leaves(it->child(i), kind, total, on);
}

} // namespace

// Delegates to the full constructor with default Options.
FrmImportRR::FrmImportRR(BankStore& store, std::function<void(const std::string&)> beforeChange,
                         std::function<void()> afterChange, QWidget* parent)
    : FrmImportRR(store, std::move(beforeChange), std::move(afterChange), Options{}, parent) {}

// Each option left empty falls back to a default: own user settings (kept alive by m_ownSettings),
// the app secret store, the desktop URL opener and the rr data and documents folders. The client
// is built after the HTTP client and log it refers to, and the service after the client. buildUi
// must run before loadSettings, which writes into the widgets. m_loading is cleared last, so
// handlers that check it ignore the signals that loading raises.
FrmImportRR::FrmImportRR(BankStore& store, std::function<void(const std::string&)> beforeChange,
                         std::function<void()> afterChange, Options options, QWidget* parent)
    : QWidget(parent, Qt::Window), m_store(store), m_beforeChange(std::move(beforeChange)),
      m_afterChange(std::move(afterChange)), m_opt(std::move(options)) {
    setObjectName("FrmImportRR");
    setWindowTitle(kCaption);
    // With delete-on-close off, closing only hides the window, and the object keeps its fetched
    // data for the next show.
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (m_opt.settings) {
        m_settings = m_opt.settings;
    } else {
        m_ownSettings = std::make_unique<QtUserSettings>();
        m_settings = m_ownSettings.get();
    }
    m_secrets = m_opt.secrets ? m_opt.secrets : &appSecretStore();
    if (!m_opt.openUrl)
        m_opt.openUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    if (m_opt.dataFolder.empty()) m_opt.dataFolder = rr::rrDataFolder();
    if (m_opt.documentsFolder.empty()) m_opt.documentsFolder = rr::rrDocumentsFolder();
    std::error_code ec;
    // The error_code form does not throw; a folder that cannot be made is ignored here.
    std::filesystem::create_directories(m_opt.dataFolder, ec);

    m_http = std::make_unique<QtHttpClient>();
    if (!m_opt.trustedCertificates.isEmpty())
        m_http->addTrustedCertificates(m_opt.trustedCertificates);
    m_log = std::make_unique<rr::SoapLog>(m_opt.documentsFolder / rr::kSoapLogName,
                                          m_opt.dataFolder / rr::kFaultLogName);
    m_client = std::make_unique<rr::SoapClient>(*m_http, *m_log);
    m_service = std::make_unique<rr::RrService>(*m_client);
    // Messages raised inside the SOAP client reach the user as non-blocking message boxes.
    m_client->setMessageSink([this](const rr::UserMessage& m) {
        showMessage(QString::fromStdString(m.text), m.error, QString::fromStdString(m.title));
    });

    buildUi();
    loadSettings();
    m_loading = false;
}

FrmImportRR::~FrmImportRR() {
    // A call still on its way ends with the HTTP client; its coroutine never resumes.
    if (m_client) m_client->cancel();
    // setBusy sets the override cursor once, when the count goes from 0 to 1, so a single restore
    // balances it when a flow is still open.
    if (m_busy > 0) QApplication::restoreOverrideCursor();
}

int FrmImportRR::targetBank() const {
    // An empty bank box reports -1, which is clamped to bank 0.
    return std::max(0, m_bankBox->currentIndex());
}

// ======================================================================================
// Layout
// ======================================================================================

void FrmImportRR::buildUi() {
    auto* root = new QVBoxLayout(this);
    // Each label made here is kept in m_labels and filtered by this window, so eventFilter can
    // react to right-clicks and double-clicks on it. The "Search:" label is made directly and is
    // not filtered.
    auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString("Label1_%1").arg(m_labels.size()));
        l->installEventFilter(this);
        m_labels.push_back(l);
        return l;
    };

    // Login row.
    auto* login = new QHBoxLayout;
    login->addWidget(label("UserName:"));
    m_user = new QLineEdit(this);
    m_user->setObjectName("UNameTxt");
    login->addWidget(m_user);
    login->addWidget(label("PassWord:"));
    m_pass = new QLineEdit(this);
    m_pass->setObjectName("UPassTxt");
    m_pass->setEchoMode(QLineEdit::Password);
    login->addWidget(m_pass);
    m_connect = new QPushButton("Connect", this);
    m_connect->setObjectName("LogInBtn");
    login->addWidget(m_connect);
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("CancelBtn");
    m_cancel->setEnabled(false);
    login->addWidget(m_cancel);
    login->addWidget(label("Country:"));
    m_country = new QComboBox(this);
    m_country->setObjectName("cmb_country");
    // Item data is the numeric country id that countryFlow passes to getCountryInfo; 0 on "Select"
    // means no country.
    for (auto [name, id] : std::initializer_list<std::pair<const char*, int>>{
             {"Select", 0}, {"USA", 1}, {"Canada", 2}, {"Australia", 16}, {"New Zealand", 165}})
        m_country->addItem(name, id);
    login->addWidget(m_country);
    root->addLayout(login);

    // Selection.
    auto* sel = new QGridLayout;
    sel->addWidget(label("State:"), 0, 0);
    m_stateBox = new QComboBox(this);
    m_stateBox->setObjectName("CboState");
    m_stateBox->setEnabled(false);
    sel->addWidget(m_stateBox, 0, 1);
    auto* types = new QHBoxLayout;
    const char* typeNames[3] = {"Trunk Systems", "Conventional Frequencies", "Agencies"};
    // The button index is later cast straight to Mode, so this order must match the Mode
    // enumerators.
    for (int i = 0; i < 3; ++i) {
        m_type[i] = new QRadioButton(typeNames[i], this);
        m_type[i]->setObjectName(QString("TypeOpt_%1").arg(i));
        m_type[i]->setEnabled(false);
        types->addWidget(m_type[i]);
    }
    sel->addLayout(types, 0, 2, 1, 2);
    sel->addWidget(label("County:"), 1, 0);
    m_countyBox = new QComboBox(this);
    m_countyBox->setObjectName("CboCounty");
    m_countyBox->setEnabled(false);
    sel->addWidget(m_countyBox, 1, 1);
    m_viewCounty = new QPushButton("View", this);
    m_viewCounty->setObjectName("Command7_0");
    m_viewCounty->setEnabled(false);
    m_viewCounty->setMaximumWidth(80);
    sel->addWidget(m_viewCounty, 1, 2, Qt::AlignLeft);
    m_systemLabel = label("Trunk Systems:");
    sel->addWidget(m_systemLabel, 2, 0);
    m_systemBox = new QComboBox(this);
    m_systemBox->setObjectName("CboSystem");
    m_systemBox->setEnabled(false);
    sel->addWidget(m_systemBox, 2, 1);
    m_viewSystem = new QPushButton("View", this);
    m_viewSystem->setObjectName("Command7_1");
    m_viewSystem->setEnabled(false);
    m_viewSystem->setMaximumWidth(80);
    sel->addWidget(m_viewSystem, 2, 2, Qt::AlignLeft);
    sel->addWidget(new QLabel("Search:", this), 3, 0);
    m_search = new QLineEdit(this);
    m_search->setObjectName("txtSearch");
    m_search->setPlaceholderText("name, tag or category of the fetched talkgroups and frequencies");
    m_search->setClearButtonEnabled(true);
    sel->addWidget(m_search, 3, 1, 1, 3);
    sel->setColumnStretch(1, 1);
    root->addLayout(sel);

    // Tabs.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("SSTab1");
    auto* dataTab = new QWidget(m_tabs);
    auto* dl = new QVBoxLayout(dataTab);
    auto* split = new QSplitter(Qt::Horizontal, dataTab);
    const char* treeNames[2] = {"TV1", "tv2"};
    for (int t = 0; t < 2; ++t) {
        auto* box = new QWidget(split);
        auto* bl = new QVBoxLayout(box);
        bl->setContentsMargins(0, 0, 0, 0);
        auto* tree = new QTreeWidget(box);
        tree->setObjectName(treeNames[t]);
        tree->setHeaderHidden(true);
        // A fixed-pitch font keeps the padded columns of each item line aligned.
        tree->setFont(QFont("Monospace"));
        tree->setUniformRowHeights(true);
        bl->addWidget(tree);
        auto* buttons = new QHBoxLayout;
        // m_selectAll holds Select/Unselect for the first tree at 0 and 1, and for the second tree
        // at 2 and 3.
        for (int k = 0; k < 2; ++k) {
            auto* b = new QPushButton(k == 0 ? "Select All" : "Unselect All", box);
            b->setObjectName(QString("Command1_%1").arg(t * 2 + k));
            m_selectAll[t * 2 + k] = b;
            buttons->addWidget(b);
            connect(b, &QPushButton::clicked, this, [this, tree, k] { setTree(tree, k == 0); });
        }
        bl->addLayout(buttons);
        (t == 0 ? m_tv1 : m_tv2) = tree;
        // Both trees feed the same handler, which passes a tick on to the item's visible children.
        connect(tree, &QTreeWidget::itemChanged, this, &FrmImportRR::itemChanged);
    }
    dl->addWidget(split, 1);
    m_counter = new QLabel("0 / 0", dataTab);
    m_counter->setObjectName("Label3");
    dl->addWidget(m_counter);
    m_tabs->addTab(dataTab, "Data");

    auto* tagTab = new QWidget(m_tabs);
    auto* tl = new QVBoxLayout(tagTab);
    m_check3 = new QCheckBox("Automatically Remove Spaces from Tags", tagTab);
    m_check3->setObjectName("Check3");
    m_check5 = new QCheckBox("Use Display tags (if available)", tagTab);
    m_check5->setObjectName("Check5");
    m_check7 = new QCheckBox("Convert To Upper Case", tagTab);
    m_check7->setObjectName("Check7");
    // Any tag option change shows up in the Preview tab at once.
    for (auto* c : {m_check3, m_check5, m_check7}) {
        tl->addWidget(c);
        connect(c, &QCheckBox::toggled, this, [this] { refreshPreview(); });
    }
    tl->addStretch(1);
    m_tabs->addTab(tagTab, "Alpha Tag Options");

    auto* trunkTab = new QWidget(m_tabs);
    auto* trl = new QVBoxLayout(trunkTab);
    const char* ccNames[2] = {"Import Primary Control Channels",
                              "Import Alternate Control Channels"};
    for (int i = 0; i < 2; ++i) {
        m_cc[i] = new QCheckBox(ccNames[i], trunkTab);
        m_cc[i]->setObjectName(QString("Check8_%1").arg(i));
        trl->addWidget(m_cc[i]);
        connect(m_cc[i], &QCheckBox::toggled, this, [this] { refreshPreview(); });
    }
    trl->addStretch(1);
    m_tabs->addTab(trunkTab, "Trunk Options");

    auto* prevTab = new QWidget(m_tabs);
    auto* pl = new QVBoxLayout(prevTab);
    m_previewNote = new QLabel("Nothing is ticked.", prevTab);
    m_previewNote->setObjectName("lblPreview");
    m_previewNote->setWordWrap(true);
    pl->addWidget(m_previewNote);
    // Read-only table of the rows an import would write, rebuilt by refreshPreview.
    m_preview = new QTableWidget(0, 3, prevTab);
    m_preview->setObjectName("lstPreview");
    m_preview->setHorizontalHeaderLabels({"Row", "Now", "After the import"});
    m_preview->horizontalHeader()->setStretchLastSection(true);
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->verticalHeader()->hide();
    pl->addWidget(m_preview, 1);
    m_tabs->addTab(prevTab, "Preview");
    root->addWidget(m_tabs, 1);

    // Import frame.
    auto* frame = new QGroupBox(this);
    auto* fl = new QGridLayout(frame);
    fl->addWidget(new QLabel("Import In Bank:", frame), 0, 0);
    m_bankBox = new QComboBox(frame);
    m_bankBox->setObjectName("Combo7");
    fl->addWidget(m_bankBox, 0, 1);
    fl->addWidget(new QLabel("Starting at channel:", frame), 0, 2);
    m_start = new QLineEdit(frame);
    m_start->setObjectName("Text9");
    // At most three digits for the start channel; the text is passed raw to the import as
    // startChannel.
    m_start->setMaxLength(3);
    m_start->setMaximumWidth(50);
    fl->addWidget(m_start, 0, 3);
    const char* nameOpts[3] = {"Don't change", "Use Agency/County Name:", "Custom:"};
    for (int i = 0; i < 3; ++i) {
        m_nameOpt[i] = new QRadioButton(nameOpts[i], frame);
        m_nameOpt[i]->setObjectName(QString("option1_%1").arg(i));
        fl->addWidget(m_nameOpt[i], 1 + i, 0);
        connect(m_nameOpt[i], &QRadioButton::toggled, this, [this] { refreshPreview(); });
    }
    // The default is to leave the bank name as it is.
    m_nameOpt[0]->setChecked(true);
    m_nameText = new QLineEdit(frame);
    m_nameText->setObjectName("Text1");
    fl->addWidget(m_nameText, 2, 1);
    m_customText = new QLineEdit(frame);
    m_customText->setObjectName("Text10");
    m_customText->setMaxLength(16);
    fl->addWidget(m_customText, 3, 1);
    m_import = new QPushButton("Import", frame);
    m_import->setObjectName("Command2");
    fl->addWidget(m_import, 2, 3);
    m_copy = new QPushButton("Copy To Clipboard", frame);
    m_copy->setObjectName("Command3");
    fl->addWidget(m_copy, 3, 3);
    // Hidden until the debug setting is on or a filtered label is right-clicked.
    m_debug = new QCheckBox("debug", frame);
    m_debug->setObjectName("Check10");
    m_debug->hide();
    fl->addWidget(m_debug, 1, 3);
    root->addWidget(frame);

    auto* statusRow = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName("lbl_status");
    statusRow->addWidget(m_status, 1);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("ProgressBar1");
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setMaximumWidth(160);
    statusRow->addWidget(m_progress);
    root->addLayout(statusRow);

    // Single-shot timers: the auto-login starts 2 s after a stored password is filled in, the
    // retry starts 30 s after a failed auto-login, and the counter waits 1 s after the last tick.
    m_autoLogin = new QTimer(this);
    m_autoLogin->setSingleShot(true);
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    m_counterTimer = new QTimer(this);
    m_counterTimer->setSingleShot(true);

    connect(m_connect, &QPushButton::clicked, this, &FrmImportRR::onConnect);
    connect(m_cancel, &QPushButton::clicked, this, &FrmImportRR::onCancel);
    // These combo handlers also fire on every index set by code, so each handler checks m_filling
    // and busy first.
    connect(m_country, &QComboBox::currentIndexChanged, this, [this] { onCountryChosen(); });
    connect(m_stateBox, &QComboBox::currentIndexChanged, this, [this] { onStateChosen(); });
    connect(m_countyBox, &QComboBox::currentIndexChanged, this, [this] { onCountyChosen(); });
    connect(m_systemBox, &QComboBox::currentIndexChanged, this, [this] { onSystemChosen(); });
    for (int i = 0; i < 3; ++i)
        connect(m_type[i], &QRadioButton::clicked, this,
                [this, i] { onTypeChosen(static_cast<Mode>(i)); });
    connect(m_viewCounty, &QPushButton::clicked, this, [this] { onView(true); });
    connect(m_viewSystem, &QPushButton::clicked, this, [this] { onView(false); });
    connect(m_import, &QPushButton::clicked, this, &FrmImportRR::onImport);
    connect(m_copy, &QPushButton::clicked, this, &FrmImportRR::onCopyToClipboard);
    connect(m_debug, &QCheckBox::toggled, this, &FrmImportRR::onDebugToggled);
    connect(m_search, &QLineEdit::textChanged, this, [this] { applySearch(); });
    connect(m_bankBox, &QComboBox::currentIndexChanged, this, [this] { refreshPreview(); });
    connect(m_start, &QLineEdit::textChanged, this, [this] { refreshPreview(); });
    connect(m_customText, &QLineEdit::textChanged, this, [this] { refreshPreview(); });
    connect(m_counterTimer, &QTimer::timeout, this, &FrmImportRR::refreshCounter);
    // Auto-login passes retryLater true, so a failure arms m_retry once. The retry passes false
    // and does not arm it again, so there is at most one retry.
    connect(m_autoLogin, &QTimer::timeout, this, [this] {
        setStatus("Wait connecting.");
        if (!busy() && !m_loggedIn) startFlow(connectFlow(true));
    });
    connect(m_retry, &QTimer::timeout, this, [this] {
        if (!busy() && !m_loggedIn) startFlow(connectFlow(false));
    });
}

// ======================================================================================
// Settings
// ======================================================================================

void FrmImportRR::loadSettings() {
    // Geometry checks below drop saved values that would put the window off screen.
    m_ws = rr::loadRrSettings(*m_settings);
    // Window position and height in twips, as the settings keep them.
    QRect screen(0, 0, 1920, 1080);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry();
    const int sw = screen.width() * kTwipsPerPixel, sh = screen.height() * kTwipsPerPixel;
    // A saved left of 30000 twips on a 1920-pixel screen (28800 twips) is not below 28300, so it
    // falls back to 100 twips, which is 6 pixels.
    const int left = (m_ws.left > 0 && m_ws.left < sw - 500) ? m_ws.left : 100;
    const int top = (m_ws.top > 0 && m_ws.top < sh - 500) ? m_ws.top : 100;
    // The height is kept only between 8000 twips (533 pixels) and the screen height. The saved
    // width is not read back: the width always comes from kWidthTwips.
    const int height = (m_ws.height > 8000 && m_ws.height < sh) ? m_ws.height : 8000;
    move(left / kTwipsPerPixel, top / kTwipsPerPixel);
    resize(kWidthTwips / kTwipsPerPixel, height / kTwipsPerPixel);
    setMinimumWidth(kWidthTwips / kTwipsPerPixel);

    // An endpoint passed in the options overrides the one in the settings.
    m_client->settings().endpointBase = m_opt.endpoint ? *m_opt.endpoint : m_ws.endpoint;
    // Makes the base end in '/', so paths can be appended; an empty base becomes just "/".
    if (m_client->settings().endpointBase.empty() ||
        m_client->settings().endpointBase.back() != '/')
        m_client->settings().endpointBase += '/';
    m_client->settings().appKey = m_ws.appKey;
    m_client->settings().dataFolder = m_opt.dataFolder;
    m_client->settings().timeoutMs = m_opt.timeoutMs;

    m_user->setText(fromStore(m_ws.user));
    int countryIndex = 0;
    // The last item whose id matches the saved country wins. With no match, "Select" stays
    // current.
    for (int i = 0; i < m_country->count(); ++i)
        if (m_country->itemData(i).toInt() == m_ws.country) countryIndex = i;
    // m_filling keeps onCountryChosen from starting a flow for the restored country; connectFlow
    // picks it up after login.
    m_filling = true;
    m_country->setCurrentIndex(countryIndex);
    m_filling = false;
    m_check3->setChecked(m_ws.removeSpaces);
    m_check5->setChecked(m_ws.displayTags);
    m_check7->setChecked(m_ws.upperCase);
    m_cc[0]->setChecked(m_ws.ccPrimary);
    m_cc[1]->setChecked(m_ws.ccAlternate);
    // m_loading is still true here, so checking the box does not reach onDebugToggled, and the log
    // is turned on directly.
    if (m_ws.debug) {
        m_debug->show();
        m_debug->setChecked(true);
        m_log->setEnabled(true);
        setStatus("Warning running debug mode!");
    }
    fillBankList();
    m_bankBox->setCurrentIndex(0);

    // The password is in the secret store (or in memory from earlier this run).
    if (!m_ws.user.empty()) {
        // The read may answer after the window is gone, so the callback holds a QPointer and
        // checks it first.
        QPointer<FrmImportRR> self(this);
        m_secrets->read(radioReferenceSecretKey(m_ws.user),
                        [self](std::optional<std::string> secret, std::string) {
                            // A password the user has already typed is not overwritten, and a
                            // missing secret leaves the field empty.
                            if (!self || !secret || !self->m_pass->text().isEmpty()) return;
                            self->m_pass->setText(QString::fromStdString(*secret));
                            if (self->m_opt.autoLogin && !self->m_user->text().isEmpty())
                                self->m_autoLogin->start(2000);
                        });
    }
}

void FrmImportRR::saveSettings() {
    // Writes every option and the geometry back in twips. For example, x = 100 pixels is saved as
    // 1500.
    m_ws.user = toStore(m_user->text());
    m_ws.country = m_country->currentData().toInt();
    m_ws.removeSpaces = m_check3->isChecked();
    m_ws.displayTags = m_check5->isChecked();
    m_ws.upperCase = m_check7->isChecked();
    m_ws.ccPrimary = m_cc[0]->isChecked();
    m_ws.ccAlternate = m_cc[1]->isChecked();
    m_ws.debug = m_debug->isChecked();
    m_ws.left = x() * kTwipsPerPixel;
    m_ws.top = y() * kTwipsPerPixel;
    m_ws.width = width() * kTwipsPerPixel;
    m_ws.height = height() * kTwipsPerPixel;
    rr::saveRrSettings(*m_settings, m_ws);
}

void FrmImportRR::fillBankList() {
    // Keeps the selected bank across the rebuild, since an import can change the bank names shown
    // here.
    const int keep = std::max(0, m_bankBox->currentIndex());
    // Restores the caller's m_filling instead of clearing it, so a call made inside another fill
    // keeps that guard.
    const bool old = m_filling;
    m_filling = true;
    m_bankBox->clear();
    // Banks are shown from 1 while bankTags is indexed from 0.
    for (int n = 1; n <= kChannelBanks; ++n)
        m_bankBox->addItem(QString("Bank %1: %2")
                               .arg(n)
                               .arg(fromStore(m_store.bankTags[static_cast<std::size_t>(n - 1)])));
    m_bankBox->setCurrentIndex(keep);
    m_filling = old;
}

// ======================================================================================
// Messages, status, busy state
// ======================================================================================

void FrmImportRR::showMessage(const QString& text, bool error, const QString& title) {
    // Every text shown is also kept in m_messages.
    m_messages << text;
    // Never a blocking box: the window and the Memory Manager stay usable.
    auto* box =
        new QMessageBox(error ? QMessageBox::Critical : QMessageBox::Information,
                        title.isEmpty() ? QString(kCaption) : title, text, QMessageBox::Ok, this);
    box->setObjectName("rrMessage");
    // open() returns at once; the box deletes itself when dismissed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void FrmImportRR::setStatus(const QString& s) {
    m_status->setText(s);
    // Each status line also goes to the SOAP log.
    m_log->log(s.toStdString());
}

void FrmImportRR::setBusy(bool on) {
    // A counter rather than a flag, so nested setBusy calls undo in pairs.
    m_busy += on ? 1 : -1;
    const bool b = m_busy > 0;
    if (on && m_busy == 1) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!on && m_busy == 0) QApplication::restoreOverrideCursor();
    m_cancel->setEnabled(b);
    m_connect->setEnabled(!b);
    m_import->setEnabled(!b);
    m_copy->setEnabled(!b);
    m_country->setEnabled(!b);
    for (QComboBox* c : {m_stateBox, m_countyBox, m_systemBox})
        c->setEnabled(!b && c->count() > 0);
    if (b) {
        // The type buttons' enabled state is saved in a "wasEnabled" property and restored when
        // the window goes idle. Flows that change which types exist write that property directly,
        // so the restore applies the new state.
        for (auto* t : m_type)
            t->setProperty("wasEnabled", t->isEnabled());
        for (auto* t : m_type)
            t->setEnabled(false);
    } else {
        for (auto* t : m_type)
            t->setEnabled(t->property("wasEnabled").toBool());
        // Conventional frequencies have no system to choose, so the system box stays off in that
        // mode.
        if (m_mode == Mode::Conventional && m_type[1]->isChecked()) m_systemBox->setEnabled(false);
    }
}

void FrmImportRR::startFlow(Task<void> flow) {
    // Busy is raised before the Task starts, so the completion's setBusy(false) always balances
    // it, even for a Task that ends at once.
    setBusy(true);
    QPointer<FrmImportRR> self(this);
    // The completion ignores any exception, lowers busy, and emits idle(); the QPointer skips both
    // once the window is gone.
    startDetached(std::move(flow), [self](std::exception_ptr) {
        if (!self) return;
        self->setBusy(false);
        emit self->idle();
    });
}

void FrmImportRR::onCancel() {
    if (!busy()) return;
    // Running flows notice the cancel through m_service->cancelled() or the call result, and stop
    // with "Cancelled.".
    m_client->cancel();
    setStatus("Cancelled.");
}

// ======================================================================================
// Connect and the walk down the database
// ======================================================================================

void FrmImportRR::onConnect() {
    if (busy()) return;
    if (m_user->text().isEmpty()) {
        showMessage("Please enter your RadioReference user name.", false);
        return;
    }
    if (m_pass->text().isEmpty()) {
        showMessage("Please enter your RadioReference password.", false);
        return;
    }
    // Passes retryLater false: a failed manual connect is not retried.
    startFlow(connectFlow(false));
}

Task<void> FrmImportRR::connectFlow(bool retryLater) {
    const std::string user = m_user->text().toStdString();
    const std::string password = m_pass->text().toStdString();
    // Credentials are set before initSoap, which is the first call that uses them.
    m_client->setCredentials(user, password);
    m_log->log("Login " + user); // the user name only, never the password
    m_log->log("INIT");
    // Stays false until a subscription date arrives; onCountryChosen and the timers test it.
    m_loggedIn = false;
    const bool init = co_await m_client->initSoap();
    if (!init) {
        setStatus("INIT not ok, check firewall settings.");
        if (retryLater) m_retry->start(30000);
        co_return;
    }
    // A failure here arms the retry only when it was not a cancel.
    const bool got = co_await m_service->getUserData();
    if (!got) {
        m_log->log("INIT3, exit sub");
        if (m_service->cancelled())
            setStatus("Cancelled.");
        else if (retryLater)
            m_retry->start(30000);
        co_return;
    }
    const std::string expires = m_service->data().user.subExpireDate;
    // An empty expiry date counts as no answer from the service.
    if (expires.empty()) {
        showMessage("No Response From Web Service.");
        if (retryLater) m_retry->start(30000);
        co_return;
    }
    m_loggedIn = true;
    m_retry->stop();
    setStatus("Subscription expires on: " + fromStore(expires));
    // The password is stored only after a successful login, under a key built from the user name.
    m_secrets->write(radioReferenceSecretKey(toStore(m_user->text())), password, nullptr);
    m_ws.user = toStore(m_user->text());
    // A failure of the lookup tables is reported as "Cancelled.".
    if (!co_await m_service->getLookupTables()) {
        setStatus("Cancelled.");
        co_return;
    }
    // A country restored from the settings is read inside the same busy Task, so the state list
    // arrives without a second click.
    if (m_country->currentData().toInt() != 0) co_await countryFlow();
}

void FrmImportRR::onCountryChosen() {
    // Before login, choosing a country does nothing; connectFlow reads it after the login
    // succeeds.
    if (m_loading || m_filling || !m_loggedIn || busy()) return;
    if (m_country->currentData().toInt() == 0) return;
    startFlow(countryFlow());
}

Task<void> FrmImportRR::countryFlow() {
    setStatus("Reading States for Country " + m_country->currentText());
    // Drops the type choice, counties, systems, trees and fetched frequencies of the previous
    // country.
    clearLowerLevels(false);
    // Emptying the state box under m_filling keeps onStateChosen from running.
    m_filling = true;
    m_stateBox->clear();
    m_filling = false;
    const bool ok = co_await m_service->getCountryInfo(m_country->currentData().toInt());
    if (!ok) {
        if (m_service->cancelled()) setStatus("Cancelled.");
        co_return;
    }
    const auto& states = m_service->data().states;
    // With no states, the box stays empty, and setBusy leaves it disabled.
    if (states.empty()) co_return;
    m_filling = true;
    m_stateBox->addItem(kSelectState);
    for (const auto& s : states)
        m_stateBox->addItem(fromStore(s.stateName + " / " + s.stateCode));
    m_stateBox->setCurrentIndex(0);
    m_filling = false;
    m_stateBox->setEnabled(true);
    setStatus("Please select State.");
}

// Resets everything below the state, or below the county when keepCounty is true. A running
// frequencyTreeFlow sees m_freqCats change and stops at its next step.
void FrmImportRR::clearLowerLevels(bool keepCounty) {
    m_filling = true;
    for (auto* t : m_type) {
        // A checked auto-exclusive radio button cannot be unchecked with setChecked(false), so
        // exclusivity is turned off around it.
        t->setAutoExclusive(false);
        t->setChecked(false);
        t->setAutoExclusive(true);
        t->setEnabled(false);
        // With "wasEnabled" false, the setBusy restore at the end of the flow leaves the button
        // disabled.
        t->setProperty("wasEnabled", false);
    }
    if (!keepCounty) {
        m_countyBox->clear();
        m_countyBox->setEnabled(false);
        m_viewCounty->setEnabled(false);
    }
    m_systemBox->clear();
    m_systemBox->setEnabled(false);
    m_viewSystem->setEnabled(false);
    m_filling = false;
    m_tv1->clear();
    m_tv2->clear();
    m_freqs.clear();
    m_freqCats = nullptr;
    m_freqsLoaded = false;
    m_summary = {};
    m_counter->setText("0 / 0");
    m_nameText->clear();
    m_progress->setValue(0);
    refreshPreview();
}

void FrmImportRR::onStateChosen() {
    // Index 0 is the prompt line, and -1 means the box is empty.
    if (m_filling || busy() || m_stateBox->currentIndex() <= 0) return;
    startFlow(stateFlow());
}

Task<void> FrmImportRR::stateFlow() {
    const int idx = m_stateBox->currentIndex() - 1;
    const auto& states = m_service->data().states;
    // Re-checks the index against the fetched list, since the box could have changed before the
    // Task began.
    if (idx < 0 || idx >= static_cast<int>(states.size())) co_return;
    clearLowerLevels(false);
    setStatus("Wait retrieving data from database..");
    const bool ok = co_await m_service->getStateInfo(states[static_cast<std::size_t>(idx)].stid);
    if (!ok) {
        if (m_service->cancelled()) setStatus("Cancelled.");
        co_return;
    }
    const auto& si = m_service->data().stateInfo;
    if (!si.counties.empty()) {
        m_filling = true;
        m_countyBox->addItem(kSelect);
        for (const auto& c : si.counties)
            m_countyBox->addItem(fromStore(c.countyName));
        m_countyBox->setCurrentIndex(0);
        m_filling = false;
        m_countyBox->setEnabled(true);
        setStatus("Please select County or Agency");
    }
    // At state level only trunk systems and agencies can be offered; conventional categories come
    // with a county.
    m_type[0]->setEnabled(!si.systems.empty());
    m_type[2]->setEnabled(!si.agencies.empty());
    m_type[0]->setProperty("wasEnabled", !si.systems.empty());
    m_type[2]->setProperty("wasEnabled", !si.agencies.empty());
    // Agencies win over trunk systems when both exist. setChecked does not emit clicked, so
    // onTypeChosen is called by hand.
    if (!si.agencies.empty()) {
        m_type[2]->setChecked(true);
        onTypeChosen(Mode::Agencies);
    } else if (!si.systems.empty()) {
        m_type[0]->setChecked(true);
        onTypeChosen(Mode::Trunk);
    }
}

void FrmImportRR::onCountyChosen() {
    if (m_filling || busy()) return;
    // View opens only for a real county; choosing the prompt line just turns it off.
    m_viewCounty->setEnabled(m_countyBox->currentIndex() > 0);
    if (m_countyBox->currentIndex() <= 0) return;
    startFlow(countyFlow());
}

Task<void> FrmImportRR::countyFlow() {
    const int idx = m_countyBox->currentIndex() - 1;
    const auto& counties = m_service->data().stateInfo.counties;
    if (idx < 0 || idx >= static_cast<int>(counties.size())) co_return;
    // Keeps the county list that was just used to choose.
    clearLowerLevels(true);
    m_viewCounty->setEnabled(true);
    setStatus("Wait retrieving data from database...");
    const bool ok = co_await m_service->getCountyInfo(counties[static_cast<std::size_t>(idx)].ctid);
    if (!ok) {
        if (m_service->cancelled()) setStatus("Cancelled.");
        co_return;
    }
    const auto& ci = m_service->data().countyInfo;
    m_filling = true;
    // Holds only the prompt until a type is picked; onTypeChosen refills the box.
    m_systemBox->addItem(kSelect);
    m_filling = false;
    // The three types map to systems, conventional categories and agencies of the county. None is
    // chosen by code here; the user picks one.
    const bool enable[3] = {!ci.systems.empty(), !ci.categories.empty(), !ci.agencies.empty()};
    for (int i = 0; i < 3; ++i) {
        m_type[i]->setEnabled(enable[i]);
        m_type[i]->setProperty("wasEnabled", enable[i]);
    }
    setStatus("Done");
}

// County lists are used when a county is chosen, state lists otherwise. The system box was filled
// from the same choice, so its index i maps to entry i - 1 of this list as long as the county
// stays the same.
const std::vector<rr::SystemEntry>& FrmImportRR::shownSystems() const {
    return m_countyBox->currentIndex() > 0 ? m_service->data().countyInfo.systems
                                           : m_service->data().stateInfo.systems;
}

const std::vector<rr::AgencyEntry>& FrmImportRR::shownAgencies() const {
    return m_countyBox->currentIndex() > 0 ? m_service->data().countyInfo.agencies
                                           : m_service->data().stateInfo.agencies;
}

// Called on a button click, or by stateFlow. Each mode refills the system box from the matching
// list, or, for conventional, starts loading the county's categories right away.
void FrmImportRR::onTypeChosen(Mode m) {
    m_mode = m;
    m_tv1->clear();
    m_tv2->clear();
    m_freqs.clear();
    m_freqCats = nullptr;
    m_counter->setText("0 / 0");
    m_filling = true;
    m_systemBox->clear();
    m_filling = false;
    m_viewSystem->setEnabled(false);
    if (m == Mode::Trunk) {
        // m_frequencySource is 0 for trunk, 1 for a state agency, 2 for a county agency and 3 for
        // county conventional.
        m_frequencySource = 0;
        m_systemLabel->setText("Trunk Systems:");
        m_tv2->parentWidget()->show();
        m_filling = true;
        m_systemBox->addItem(kSelect);
        for (const auto& s : shownSystems())
            m_systemBox->addItem(fromStore(s.sName) + " / " +
                                 QString::fromStdString(rr::systemTypeName(s.sType)));
        m_filling = false;
        m_systemBox->setEnabled(true);
    } else if (m == Mode::Agencies) {
        m_frequencySource = m_countyBox->currentIndex() > 0 ? 2 : 1;
        m_systemLabel->setText("Agency:");
        // Agencies and conventional mode use only the first tree, so the second tree's panel is
        // hidden.
        m_tv2->parentWidget()->hide();
        m_filling = true;
        m_systemBox->addItem(kSelect);
        for (const auto& a : shownAgencies())
            m_systemBox->addItem(fromStore(a.aName));
        m_filling = false;
        m_systemBox->setEnabled(true);
    } else {
        m_frequencySource = 3;
        m_tv2->parentWidget()->hide();
        m_systemBox->setEnabled(false);
        m_nameText->setText(fromStore(m_service->data().countyInfo.countyName));
        startFlow(frequencyTreeFlow(&m_service->data().countyInfo.categories, "Done."));
    }
    if (m_systemBox->isEnabled()) {
        // Sets the prompt under m_filling so onSystemChosen does not start a fetch.
        m_filling = true;
        m_systemBox->setCurrentIndex(0);
        m_filling = false;
    }
    refreshPreview();
}

void FrmImportRR::onSystemChosen() {
    if (m_filling || busy()) return;
    // View opens only for a real system or agency.
    m_viewSystem->setEnabled(m_systemBox->currentIndex() > 0);
    if (m_systemBox->currentIndex() <= 0) return;
    startFlow(systemFlow());
}

Task<void> FrmImportRR::systemFlow() {
    // Index 0 is the prompt, so idx -1 ends the flow in the range checks below.
    const int idx = m_systemBox->currentIndex() - 1;
    setStatus("Wait retrieving data from database.....");
    m_tv1->clear();
    m_tv2->clear();
    m_counter->setText("0 / 0");
    if (m_mode == Mode::Trunk) {
        const auto& systems = shownSystems();
        if (idx < 0 || idx >= static_cast<int>(systems.size())) co_return;
        const std::int32_t sid = systems[static_cast<std::size_t>(idx)].sid;
        m_nameText->setText(fromStore(systems[static_cast<std::size_t>(idx)].sName));
        // The four trunk calls run in order. Their results are not checked, only whether the user
        // cancelled, so a failed step still leads on to the next.
        co_await m_service->getTrsSites(sid);
        if (m_service->cancelled()) {
            setStatus("Cancelled.");
            co_return;
        }
        co_await m_service->getTrsDetails(sid);
        if (m_service->cancelled()) {
            setStatus("Cancelled.");
            co_return;
        }
        co_await m_service->getTrsTalkgroupCats(sid);
        if (m_service->cancelled()) {
            setStatus("Cancelled.");
            co_return;
        }
        setStatus("Wait retrieving data from database");
        co_await m_service->getTrsTalkgroups(sid);
        if (m_service->cancelled()) {
            setStatus("Cancelled.");
            co_return;
        }
        // The summary is built from all four answers before the trees, since the talkgroup root
        // shows its count.
        m_summary = rr::systemSummary(m_service->data());
        buildTrunkTrees();
        setStatus("Done");
    } else {
        const auto& agencies = shownAgencies();
        if (idx < 0 || idx >= static_cast<int>(agencies.size())) co_return;
        m_nameText->setText(fromStore(agencies[static_cast<std::size_t>(idx)].aName));
        const bool ok =
            co_await m_service->getAgencyInfo(agencies[static_cast<std::size_t>(idx)].aid);
        if (!ok) {
            if (m_service->cancelled()) setStatus("Cancelled.");
            co_return;
        }
        // The agency's categories are loaded subcategory by subcategory inside this same busy
        // Task.
        co_await frequencyTreeFlow(&m_service->data().agencyInfo.categories, "Done....");
        setStatus("Done");
    }
    refreshPreview();
}

// ======================================================================================
// Trees
// ======================================================================================

void FrmImportRR::buildTrunkTrees() {
    const auto& d = m_service->data();
    // The flag keeps itemChanged from reacting to the check states set while the trees are built.
    m_ticking = true;
    m_tv1->clear();
    auto* sitesRoot =
        new QTreeWidgetItem(m_tv1, QStringList{QString("Sites: %1").arg(d.sites.size())});
    sitesRoot->setFlags(sitesRoot->flags() | Qt::ItemIsUserCheckable);
    sitesRoot->setCheckState(0, Qt::Unchecked);
    sitesRoot->setData(0, RoleKind, KRoot);
    for (std::size_t i = 0; i < d.sites.size(); ++i) {
        const auto& s = d.sites[i];
        // Site line: description, channel count and notes. The item remembers the site index.
        auto* site =
            addItem(sitesRoot,
                    fromStore(s.siteDescr) + QString(" (%1 channels) ").arg(s.freqs.size()) +
                        fromStore(s.siteNotes),
                    KSite, static_cast<int>(i));
        for (std::size_t k = 0; k < s.freqs.size(); ++k) {
            const auto& f = s.freqs[k];
            // Frequency line, e.g. "   851.0125  LCN: 3  " followed by the use. RoleB is the index
            // into the site's freqs.
            addItem(site,
                    fromStore(rightAlign(f.freqText, 11)) + QString("  LCN: %1  ").arg(f.lcn) +
                        fromStore(f.use),
                    KSiteFreq, static_cast<int>(i), static_cast<int>(k));
        }
    }
    sitesRoot->setExpanded(true);

    m_tv2->clear();
    auto* tgRoot = new QTreeWidgetItem(
        m_tv2, QStringList{QString("TalkGroups: %1").arg(m_summary.talkgroupCount)});
    tgRoot->setFlags(tgRoot->flags() | Qt::ItemIsUserCheckable);
    tgRoot->setCheckState(0, Qt::Unchecked);
    tgRoot->setData(0, RoleKind, KRoot);
    for (std::size_t c = 0; c < d.talkgroupCategories.size(); ++c) {
        const auto& cat = d.talkgroupCategories[c];
        QString text = fromStore(cat.tgCname);
        // The count is added only when the category holds talkgroups.
        if (!cat.talkgroups.empty()) text += QString(" /%1").arg(cat.talkgroups.size());
        auto* ci = addItem(tgRoot, text, KTgCat, static_cast<int>(c));
        for (std::size_t t = 0; t < cat.talkgroups.size(); ++t) {
            const auto& tg = cat.talkgroups[t];
            // Example: tgDec 123 and alpha "ABC" give "ID:   123  [    ABC     ]  " followed by
            // the description.
            const std::string line = "ID: " + rightAlign(std::to_string(tg.tgDec), 5) + "  [" +
                                     centre(cleanForDisplay(tg.tgAlpha), 12) + "]  " +
                                     cleanForDisplay(tg.tgDescr);
            addItem(ci, fromStore(line), KTg, static_cast<int>(c), static_cast<int>(t));
        }
    }
    tgRoot->setExpanded(true);
    m_ticking = false;
    // New items are filtered by the current search, and the counter is refreshed without waiting
    // for the timer.
    applySearch();
    refreshCounter();
}

QString FrmImportRR::modeName(const std::string& code) const {
    const auto& modes = m_service->data().modes;
    if (modes.empty()) return {};
    // The code is read as an integer and looked up in the mode table. An unknown mode shows the
    // first mode's name, and an empty table gives an empty text.
    const auto v = valInteger(code);
    for (const auto& m : modes)
        if (m.mode == v) return fromStore(m.modeName);
    return fromStore(modes.front().modeName);
}

Task<void> FrmImportRR::frequencyTreeFlow(const std::vector<rr::CategoryEntry>* cats,
                                          const QString& doneText) {
    // Marks these categories as current, so a later change of m_freqCats tells the loop below to
    // stop.
    m_freqCats = cats;
    m_ticking = true;
    m_tv1->clear();
    // One slot per category and subcategory, so RoleA and RoleB of each frequency item index
    // m_freqs directly.
    m_freqs.assign(cats->size(), {});
    std::size_t total = 0, done = 0;
    for (const auto& c : *cats)
        total += c.subcats.size();
    std::vector<QTreeWidgetItem*> subItems;
    // All category and subcategory items are built first, so the tree is complete while the
    // frequencies arrive; subItems keeps them in the same order as the fetch loop.
    for (std::size_t c = 0; c < cats->size(); ++c) {
        const auto& cat = (*cats)[c];
        auto* ci = addItem(m_tv1->invisibleRootItem(), fromStore(rr::commasToSemicolons(cat.cName)),
                           KFCat, static_cast<int>(c));
        m_freqs[c].resize(cat.subcats.size());
        for (std::size_t s = 0; s < cat.subcats.size(); ++s)
            subItems.push_back(addItem(ci, fromStore(cat.subcats[s].scName), KFSub,
                                       static_cast<int>(c), static_cast<int>(s)));
    }
    m_ticking = false;
    // k walks subItems in step with the nested c and s loops.
    std::size_t k = 0;
    for (std::size_t c = 0; c < cats->size(); ++c) {
        for (std::size_t s = 0; s < (*cats)[c].subcats.size(); ++s, ++k) {
            auto& list = m_freqs[c][s];
            const rr::CallResult r =
                co_await m_service->getSubcatFreqs((*cats)[c].subcats[s].scid, list);
            // Stops on a cancel, or when another flow or a reset has replaced m_freqCats, since
            // the items this loop writes to may be gone.
            if (r.cancelled || m_freqCats != cats) {
                setStatus("Cancelled.");
                co_return;
            }
            ++done;
            // Example: after 3 of 8 subcategories, 300 / 8 gives 37 %. With no subcategories at
            // all, it shows 100.
            const int pct = total ? static_cast<int>(done * 100 / total) : 100;
            m_progress->setValue(pct);
            setStatus(QString("%1 %").arg(pct));
            QTreeWidgetItem* si = subItems[k];
            m_ticking = true;
            si->setText(0, fromStore((*cats)[c].subcats[s].scName) +
                               QString(" / %1").arg(list.size()) +
                               (list.size() == 1 ? " Frequency" : " Frequencies"));
            for (std::size_t f = 0; f < list.size(); ++f) {
                const auto& fr = list[f];
                // Skipped entries keep their place in list, so RoleC still indexes m_freqs
                // correctly.
                if (fr.out <= 0) continue; // an empty slot of the answer
                // Columns: output frequency right-aligned to 11, mode name in 4, tone in 8, then
                // alpha tag and description.
                const std::string line =
                    rightAlign(fr.outText, 11) + "  " + leftAlign(toStore(modeName(fr.mode)), 4) +
                    "  CT: " + leftAlign(fr.tone, 8) + "  [" + cleanForDisplay(fr.alpha) + "]  / " +
                    cleanForDisplay(fr.descr);
                addItem(si, fromStore(line), KFreq, static_cast<int>(c), static_cast<int>(s),
                        static_cast<int>(f));
            }
            m_ticking = false;
        }
    }
    // Only a complete load sets this; a cancelled or replaced one leaves it false.
    m_freqsLoaded = true;
    applySearch();
    refreshCounter();
    setStatus(doneText);
}

void FrmImportRR::itemChanged(QTreeWidgetItem* item, int column) {
    // Ignores changes made by code, and changes to any column but the check box.
    if (m_ticking || column != 0) return;
    m_ticking = true;
    const Qt::CheckState st = item->checkState(0);
    // Every node below gets the same state (only the ones the search shows).
    std::vector<QTreeWidgetItem*> stack{item};
    while (!stack.empty()) {
        QTreeWidgetItem* it = stack.back();
        stack.pop_back();
        for (int i = 0; i < it->childCount(); ++i) {
            QTreeWidgetItem* ch = it->child(i);
            if (ch->isHidden()) continue;
            ch->setCheckState(0, st);
            stack.push_back(ch);
        }
    }
    m_ticking = false;
    // Restarting the single-shot timer on every tick delays the count until ticking has paused for
    // 1 s.
    m_counterTimer->start(1000);
}

void FrmImportRR::setTree(QTreeWidget* tree, bool on) {
    m_ticking = true;
    // Starts from the invisible root, so the top root items are set as well.
    std::vector<QTreeWidgetItem*> stack{tree->invisibleRootItem()};
    while (!stack.empty()) {
        QTreeWidgetItem* it = stack.back();
        stack.pop_back();
        for (int i = 0; i < it->childCount(); ++i) {
            QTreeWidgetItem* ch = it->child(i);
            // Hidden children and their whole subtree keep their state.
            if (ch->isHidden()) continue;
            ch->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
            stack.push_back(ch);
        }
    }
    m_ticking = false;
    m_counterTimer->start(1000);
}

void FrmImportRR::refreshCounter() {
    int total = 0, on = 0;
    // Trunk mode counts talkgroups in the second tree, ignoring sites; the other modes count
    // frequency items in the first tree.
    if (m_mode == Mode::Trunk)
        leaves(m_tv2->invisibleRootItem(), KTg, total, on);
    else
        leaves(m_tv1->invisibleRootItem(), KFreq, total, on);
    m_counter->setText(QString("%1 / %2").arg(on).arg(total));
    refreshPreview();
}

void FrmImportRR::applySearch() {
    // Trimmed, case-insensitive substring match on the item text. An empty query shows every item.
    const QString q = m_search->text().trimmed();
    for (QTreeWidget* tree : {m_tv1, m_tv2}) {
        // A node is shown when it, a node above it or a node below it matches.
        std::function<bool(QTreeWidgetItem*, bool)> walk = [&](QTreeWidgetItem* it, bool above) {
            const bool self = q.isEmpty() || it->text(0).contains(q, Qt::CaseInsensitive);
            bool any = false;
            for (int i = 0; i < it->childCount(); ++i)
                any = walk(it->child(i), above || self) || any;
            // Root items are never hidden, so the Select buttons and counts keep a visible top.
            const bool show = above || self || any || it->data(0, RoleKind).toInt() == KRoot;
            it->setHidden(!show);
            // Expands only while searching; clearing the query leaves the items expanded as they
            // are.
            if (!q.isEmpty() && any) it->setExpanded(true);
            return self || any;
        };
        // The walk runs for each tree, so a query filters both lists at once.
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            walk(tree->topLevelItem(i), false);
    }
}

// ======================================================================================
// Import
// ======================================================================================

std::vector<rr::SiteFrequencyInput> FrmImportRR::tickedSiteFrequencies(int* sitesTicked) const {
    std::vector<rr::SiteFrequencyInput> out;
    int count = 0;
    const auto& sites = m_service->data().sites;
    // Only trunk mode has sites; otherwise the result is empty and the count is 0.
    if (m_tv1->topLevelItemCount() == 0 || m_mode != Mode::Trunk) {
        if (sitesTicked) *sitesTicked = 0;
        return out;
    }
    QTreeWidgetItem* root = m_tv1->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* site = root->child(i);
        const int si = site->data(0, RoleA).toInt();
        const bool only = sites.size() == 1; // one site: taken whole, ticked or not
        // Only the tick of each item counts, not whether the search hides it.
        if (!only && !ticked(site)) continue;
        ++count;
        for (int k = 0; k < site->childCount(); ++k) {
            QTreeWidgetItem* f = site->child(k);
            if (!only && !ticked(f)) continue;
            out.push_back(
                rr::siteInput(sites[static_cast<std::size_t>(si)]
                                  .freqs[static_cast<std::size_t>(f->data(0, RoleB).toInt())]));
        }
    }
    if (sitesTicked) *sitesTicked = count;
    return out;
}

// Only talkgroup ticks count; a ticked category with no ticked talkgroups adds nothing.
std::vector<rr::TalkgroupInput> FrmImportRR::tickedTalkgroups() const {
    std::vector<rr::TalkgroupInput> out;
    const auto& cats = m_service->data().talkgroupCategories;
    if (m_tv2->topLevelItemCount() == 0) return out;
    QTreeWidgetItem* root = m_tv2->topLevelItem(0);
    for (int c = 0; c < root->childCount(); ++c) {
        QTreeWidgetItem* ci = root->child(c);
        for (int t = 0; t < ci->childCount(); ++t) {
            QTreeWidgetItem* ti = ci->child(t);
            if (!ticked(ti)) continue;
            out.push_back(rr::talkgroupInput(
                cats[static_cast<std::size_t>(ti->data(0, RoleA).toInt())]
                    .talkgroups[static_cast<std::size_t>(ti->data(0, RoleB).toInt())]));
        }
    }
    return out;
}

std::vector<rr::ConventionalInput> FrmImportRR::tickedFrequencies() const {
    std::vector<rr::ConventionalInput> out;
    std::vector<QTreeWidgetItem*> stack;
    // Roots are pushed in reverse, and so are the children below, so the output follows the tree
    // from top to bottom.
    for (int i = m_tv1->topLevelItemCount() - 1; i >= 0; --i)
        stack.push_back(m_tv1->topLevelItem(i));
    while (!stack.empty()) {
        QTreeWidgetItem* it = stack.back();
        stack.pop_back();
        if (it->data(0, RoleKind).toInt() == KFreq && ticked(it)) {
            const auto c = static_cast<std::size_t>(it->data(0, RoleA).toInt());
            const auto s = static_cast<std::size_t>(it->data(0, RoleB).toInt());
            const auto f = static_cast<std::size_t>(it->data(0, RoleC).toInt());
            // Entries outside m_freqs, for example after a reset, are dropped.
            if (c < m_freqs.size() && s < m_freqs[c].size() && f < m_freqs[c][s].size())
                out.push_back(rr::conventionalInput(m_freqs[c][s][f]));
        }
        for (int i = it->childCount() - 1; i >= 0; --i)
            stack.push_back(it->child(i));
    }
    return out;
}

rr::ImportOptions FrmImportRR::importOptions() const {
    rr::ImportOptions o;
    o.bank = std::max(0, m_bankBox->currentIndex());
    o.startChannel = toStore(m_start->text());
    o.bankName = m_nameOpt[1]->isChecked()   ? rr::BankNameChoice::UseName
                 : m_nameOpt[2]->isChecked() ? rr::BankNameChoice::Custom
                                             : rr::BankNameChoice::DontChange;
    o.nameText = toStore(m_nameText->text());
    o.customText = toStore(m_customText->text());
    o.removeSpaces = m_check3->isChecked();
    o.useDisplayTags = m_check5->isChecked();
    o.upperCase = m_check7->isChecked();
    // The tag filter comes from the settings only; no widget here sets it.
    o.tagFilter = m_ws.tagFilter;
    o.ccPrimary = m_cc[0]->isChecked();
    o.ccAlternate = m_cc[1]->isChecked();
    return o;
}

// Builds the outcome on a snapshot of the target bank; the store is not changed.
rr::ImportOutcome FrmImportRR::previewOutcome() {
    const rr::ImportOptions o = importOptions();
    const rr::BankImage before = rr::takeBankImage(m_store, o.bank);
    if (m_mode == Mode::Trunk)
        return rr::buildTrunkImport(before, o, m_summary, tickedSiteFrequencies(nullptr),
                                    tickedTalkgroups());
    return rr::buildFrequencyImport(before, o, tickedFrequencies());
}

void FrmImportRR::refreshPreview() {
    // Skipped while loading and before the table exists, since option widgets fire while they are
    // set up.
    if (m_loading || !m_preview) return;
    const rr::ImportOutcome out = previewOutcome();
    // The snapshot is taken for the bank the outcome names, to compare each written row with what
    // is there now.
    const rr::BankImage before = rr::takeBankImage(m_store, out.image.bank);
    m_preview->setRowCount(0);
    int overwritten = 0;
    auto add = [&](const QString& row, const QString& now, const QString& after, bool over) {
        const int r = m_preview->rowCount();
        m_preview->insertRow(r);
        m_preview->setItem(r, 0, new QTableWidgetItem(row));
        m_preview->setItem(r, 1, new QTableWidgetItem(now));
        auto* a = new QTableWidgetItem(after);
        if (over) {
            QFont f = a->font();
            f.setBold(true);
            a->setFont(f);
            a->setForeground(Qt::darkRed);
        }
        m_preview->setItem(r, 2, a);
    };
    for (int row : out.channelRows) {
        const auto& was = before.rows[static_cast<std::size_t>(row)];
        const auto& now = out.image.rows[static_cast<std::size_t>(row)];
        // A channel counts as overwritten when it holds a nonzero frequency now; such rows are
        // shown bold in dark red.
        const bool over = frequencyValue(was[FFrequency]) != 0;
        if (over) ++overwritten;
        // Example: index 2 (shown as bank 3) and row 5 give "Channel 205".
        add(QString("Channel %1").arg(out.image.bank * 100 + row),
            over ? fromStore(was[FFrequency] + "  " + was[FTag]) : QString(),
            fromStore(now[FFrequency] + "  " + now[FTag]), over);
    }
    for (int row : out.idRows) {
        const auto& was = before.trunkIdTable[static_cast<std::size_t>(row)];
        const auto& now = out.image.trunkIdTable[static_cast<std::size_t>(row)];
        // A trunk ID row counts as overwritten when its first column is not blank.
        const bool over = !trim(was[0]).empty();
        if (over) ++overwritten;
        add(QString("Trunk ID row %1").arg(row),
            over ? fromStore(was[0] + "  " + was[1]) : QString(), fromStore(now[0] + "  " + now[1]),
            over);
    }
    if (out.channelRows.empty() && out.idRows.empty())
        m_previewNote->setText("Nothing is ticked.");
    else
        m_previewNote->setText(QString("Import writes %1 channels and %2 trunk IDs into bank %3 "
                                       "only; %4 of these rows hold data now and are replaced.")
                                   .arg(out.channelRows.size())
                                   .arg(out.idRows.size())
                                   .arg(out.image.bank + 1)
                                   .arg(overwritten));
}

void FrmImportRR::onImport() {
    // Ignored while a flow runs, since the fetched data may be changing.
    if (busy()) return;
    // The name box follows the selection: system or agency name, or the county's.
    if (m_mode == Mode::Conventional)
        m_nameText->setText(fromStore(m_service->data().countyInfo.countyName));
    else if (m_systemBox->currentIndex() > 0)
        m_nameText->setText(m_systemBox->currentText().section(" / ", 0, 0));
    rr::ImportOptions o = importOptions();
    const rr::BankImage before = rr::takeBankImage(m_store, o.bank);
    rr::ImportOutcome out;
    if (m_mode == Mode::Trunk) {
        int sites = 0;
        const auto freqs = tickedSiteFrequencies(&sites);
        // Counts ticked sites; a system with one site always counts as 1.
        if (sites == 0) {
            showMessage("Please select at least one site.", false);
            return;
        }
        const std::string type = toUpperLatin1(m_summary.typeText);
        // The warning does not stop the import; the ticked sites are still written.
        if (sites > 1 && (type == "LTR" || type == "EDACS"))
            showMessage("Warning: You selected more than one site, your scanner may not trunk "
                        "this system properly.\nPlease select only one site.",
                        false, "Edacs/LTR LCN warning");
        out = rr::buildTrunkImport(before, o, m_summary, freqs, tickedTalkgroups());
    } else {
        out = rr::buildFrequencyImport(before, o, tickedFrequencies());
    }
    // One step: the undo snapshot, the bank written, the Memory Manager told.
    if (m_beforeChange) m_beforeChange("RadioReference import");
    rr::applyBankImage(m_store, out.image);
    if (m_afterChange) m_afterChange();
    // Warnings from the import builder are shown only after the bank is written.
    for (const auto& w : out.warnings)
        showMessage(QString::fromStdString(w), false);
    // The bank name may have changed, so the list is rebuilt while keeping the selected bank.
    fillBankList();
    setStatus(QString("Imported %1 channels and %2 trunk IDs into bank %3.")
                  .arg(out.channelRows.size())
                  .arg(out.idRows.size())
                  .arg(o.bank + 1));
    // The preview now compares against the written bank, so these rows show as overwritten.
    refreshPreview();
}

void FrmImportRR::onCopyToClipboard() {
    // Tab-separated rows ending in CR LF, headed by a line of column names.
    QString text;
    const QString eol = "\r\n";
    if (m_mode == Mode::Trunk) {
        // The last header is empty; under it goes the talkgroup mode.
        for (const char* h :
             {"#", "Talkgroup:", "Description:", "Display:", "Group:", "Subfleet:", ""})
            text += QString(h) + "\t";
        text += eol;
        const auto& cats = m_service->data().talkgroupCategories;
        int n = 0;
        if (m_tv2->topLevelItemCount() > 0) {
            QTreeWidgetItem* root = m_tv2->topLevelItem(0);
            for (int c = 0; c < root->childCount(); ++c) {
                for (int t = 0; t < root->child(c)->childCount(); ++t) {
                    QTreeWidgetItem* ti = root->child(c)->child(t);
                    if (!ticked(ti)) continue;
                    const auto& cat = cats[static_cast<std::size_t>(ti->data(0, RoleA).toInt())];
                    const auto& tg =
                        cat.talkgroups[static_cast<std::size_t>(ti->data(0, RoleB).toInt())];
                    // Rows are numbered from 1 in tree order; only ticked talkgroups are copied.
                    text += QString::number(++n) + "\t" + QString::number(tg.tgDec) + "\t" +
                            fromStore(tg.tgDescr) + "\t" + fromStore(tg.tgAlpha) + "\t" +
                            fromStore(cat.tgCname) + "\t" + fromStore(tg.tgSubfleet) + "\t" +
                            fromStore(tg.tgMode) + eol;
                }
            }
        }
    } else {
        for (const char* h : {"Frequencies:", "Description:", "Display:", "Subtone:",
                              "SubCategory/Category:", "Callsign:", "SubCategory:"})
            text += QString(h) + "\t";
        text += eol;
        // Without loaded categories only the header line is copied.
        if (m_freqCats) {
            std::vector<QTreeWidgetItem*> stack;
            // Same reverse pushing as tickedFrequencies, so rows come out in tree order.
            for (int i = m_tv1->topLevelItemCount() - 1; i >= 0; --i)
                stack.push_back(m_tv1->topLevelItem(i));
            while (!stack.empty()) {
                QTreeWidgetItem* it = stack.back();
                stack.pop_back();
                if (it->data(0, RoleKind).toInt() == KFreq && ticked(it)) {
                    const auto c = static_cast<std::size_t>(it->data(0, RoleA).toInt());
                    const auto s = static_cast<std::size_t>(it->data(0, RoleB).toInt());
                    const auto& f =
                        m_freqs[c][s][static_cast<std::size_t>(it->data(0, RoleC).toInt())];
                    const auto& cat = (*m_freqCats)[c];
                    text += fromStore(f.outText) + "\t" + fromStore(f.descr) + "\t" +
                            fromStore(f.alpha) + "\t" + fromStore(f.tone) + "\t" +
                            fromStore(cat.subcats[s].scName + "/" + cat.cName) + "\t" +
                            fromStore(f.callsign) + "\t" + fromStore(cat.subcats[s].scName) + eol;
                }
                for (int i = it->childCount() - 1; i >= 0; --i)
                    stack.push_back(it->child(i));
            }
        }
    }
    QGuiApplication::clipboard()->setText(text);
}

void FrmImportRR::onView(bool county) {
    const auto& d = m_service->data();
    QString path;
    if (county) {
        const int idx = m_countyBox->currentIndex() - 1;
        // Uses the state's county list, which the county box was filled from.
        if (idx < 0 || idx >= static_cast<int>(d.stateInfo.counties.size())) return;
        path = QString("modules.php?name=RR&ctid=%1")
                   .arg(d.stateInfo.counties[static_cast<std::size_t>(idx)].ctid);
    } else {
        const int idx = m_systemBox->currentIndex() - 1;
        // Index 0 is the prompt, so nothing opens without a real choice.
        if (idx < 0) return;
        if (m_mode == Mode::Agencies) {
            const auto& a = shownAgencies();
            if (idx >= static_cast<int>(a.size())) return;
            path = QString("modules.php?name=RR&aid=%1").arg(a[static_cast<std::size_t>(idx)].aid);
        } else if (m_mode == Mode::Trunk) {
            const auto& s = shownSystems();
            if (idx >= static_cast<int>(s.size())) return;
            path =
                QString("modules.php?name=TRSDB&sid=%1").arg(s[static_cast<std::size_t>(idx)].sid);
        }
    }
    // Conventional mode builds no path for the system button, so nothing opens.
    if (!path.isEmpty()) m_opt.openUrl(QString(kSiteUrlBase) + path);
}

void FrmImportRR::onDebugToggled(bool on) {
    // During loadSettings the log is set up directly, so the toggle from restoring the box is
    // ignored.
    if (m_loading) return;
    m_log->setEnabled(on);
    if (!on) {
        // Turning debug off deletes the log file and tells the user.
        m_log->deleteLog();
        showMessage("Log file deleted.", false);
    }
}

bool FrmImportRR::eventFilter(QObject* o, QEvent* e) {
    auto* l = qobject_cast<QLabel*>(o);
    // Only labels made through the label helper in buildUi are handled here.
    if (l && std::find(m_labels.begin(), m_labels.end(), l) != m_labels.end()) {
        if (e->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            // A right-click on any of these labels reveals the hidden debug box.
            m_debug->show(); // the hidden debug box
        } else if (e->type() == QEvent::MouseButtonDblClick) {
            if (l->text() == "County:") onView(true);
            // The system label opens the page only in agency mode, when it reads "Agency:".
            if (l == m_systemLabel && l->text() == "Agency:") onView(false);
        }
    }
    // Events are always passed on, so the labels behave as usual.
    return QWidget::eventFilter(o, e);
}

void FrmImportRR::closeEvent(QCloseEvent* e) {
    // Stops a call still running before the window hides, since the window itself is kept.
    if (busy()) m_client->cancel();
    saveSettings();
    // Stopping the timers keeps an auto-login, retry or count from firing while the window is
    // hidden.
    m_autoLogin->stop();
    m_retry->stop();
    m_counterTimer->stop();
    // Accepting only hides the window: it is not deleted on close.
    e->accept();
}

} // namespace zyr
